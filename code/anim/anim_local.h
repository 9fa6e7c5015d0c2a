// Shared by the ANI loader and the frame decoder.
#pragma once

#include "anim/packunpack.h"

struct cfile_stream;

// Identity palette translation, stamped with the current screen signature.
void anim_reset_translation(anim* ptr);

// Reads a whole ANI file (header, keys, packed data) into ptr, whose name is
// set. Null on success, else why the file cannot be used; a negative size is
// reported as a fatal error.
const char* anim_read_file(anim* ptr, cfile_stream* fp);
