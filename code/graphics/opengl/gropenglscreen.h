// Reading the screen back: a saved copy of the screen that can be drawn again,
// regions read into memory, and screenshots written as PNG files into the
// preference folder. Context thread only.
#pragma once

#include "globalincs/pstypes.h"

// Bitmap handle wrapping the saved screen, -1 when none.
extern int GL_saved_screen_id;

// Copies the front buffer; the bitmap handle of the copy, or -1 when a copy is
// held already or memory ran out.
int gr_opengl_save_screen();
// Draws the saved copy, or clears the screen when there is none.
void gr_opengl_restore_screen(int bmp_id);
void gr_opengl_free_screen(int bmp_id);
// The top-left w x h pixels of the back buffer, bottom row first.
void gr_opengl_get_region(int front, int w, int h, ubyte* data);
// Writes "screenshots/<name>.png" in the preference folder. Names with folder
// parts are refused.
void gr_opengl_print_screen(const char* name);
