// Shared by the bitmap manager's sources only.
#pragma once

#include "bmpman/bmpman.h"

struct cfile_stream;

// The graphics front end's screen record (installed before bm_init).
screen& bm_screen();
const bm_graphics_interface& bm_graphics();

// The next value of the signature counter.
uint bm_next_signature();

// Entry cleared to the state of a fresh slot (type none, dir_type -1, no
// data), keeping nothing of its old contents.
void bm_clear_entry(bitmap_slot_entry* entry);
// Entry marked as released ("IVE_BEEN_RELEASED!", handle -1, ...).
void bm_mark_released(bitmap_slot_entry* entry);

// The used slots by name, for the loaders' reuse lookups: a slot is entered
// once its name and handle are set, and taken out before its name changes or
// it is released. The key is the lower-cased name up to its last '.'.
void bm_names_add(const bitmap_slot_entry& entry);
void bm_names_remove(const bitmap_slot_entry& entry);
void bm_names_clear();
// The lowest handle of a used slot whose name without extension is base
// (without regard to case) and that accept takes; -1 when none.
int bm_names_find(const char* base, const std::function<bool(const bitmap_slot_entry&)>& accept);

// Whether a w x h image of size bytes fits what a slot records (16-bit sides,
// a 32-bit byte count); logs the refusal under name otherwise.
bool bm_size_fits_slot(const char* name, int w, int h, std::size_t size);

// The types of the still-image extensions (bm_ext_list), in the same order.
extern const BM_TYPE bm_type_list[BM_NUM_TYPES];

// What a header reader tells about one image file.
struct bm_header_info {
    int w = 0;
    int h = 0;
    int bpp = 0;
    BM_TYPE comp_type = BM_TYPE_NONE;
    int mipmaps = 0;
    int size = 0; // bytes of pixel data when the reader knows them (DDS)
};

// Reads the header of filename (base name plus the type's extension) with the
// reader of type, from img_cfp when given (the reader opens the file itself
// otherwise). False (logged by the reader's line) on failure.
bool bm_read_header(const char* filename, BM_TYPE type, cfile_stream* img_cfp, bm_header_info& info);

// Pixel readers for the first lock: 0 on success. data holds data_size bytes.
int bm_read_pcx(const char* filename, ubyte* data, std::size_t data_size, int bytes_per_pixel, bool aabitmap,
    bool mask_bitmap, int dir_type);
int bm_read_tga(const char* filename, ubyte* data, std::size_t data_size, int bytes_per_pixel, int dir_type);
int bm_read_jpg(const char* filename, ubyte* data, std::size_t data_size, int dir_type);
// Sets bpp when the file has another depth than 32.
int bm_read_png(const char* filename, ubyte* data, std::size_t data_size, int* bpp, int dir_type);
// The raw (possibly compressed) data; a DDS error code, bpp from the header.
int bm_read_dds(const char* filename, ubyte* data, std::size_t data_size, int* bpp, int dir_type);

// The width and height a slot's pixels must hold, as bytes at a depth;
// guards the size computations against overflow.
std::size_t bm_pixel_bytes(int w, int h, int bpp);
