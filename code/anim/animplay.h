// Loading and freeing the shared ANI records (see anim/packunpack.h for the
// record, the play instances and frame decoding).
#pragma once

#include "anim/packunpack.h"

struct cfile_stream;

// The record of the file (name with or without ".ani"), loaded on first use;
// each call adds a reference. Null when the file is missing or damaged (a
// damaged file is logged); a negative size is a fatal error.
anim* anim_load(const char* real_filename, int dir_type = -1);

// 0 when the record was released, -1 while still referenced or played, -2
// when it is not loaded.
int anim_free(anim* ptr);

// Reads the header (size, frame count, version, fps, transparent colour,
// packer code, palette and key count) from the file's current position.
// False when the file ends before the header does.
bool anim_read_header(anim* ptr, cfile_stream* fp);

// Reads the key table that follows the header (num_keys entries). False when
// the file ends before the table does.
bool anim_read_keys(anim* ptr, cfile_stream* fp);
