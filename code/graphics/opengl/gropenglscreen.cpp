/*
 * Copies pixels from the framebuffer into memory, for a saved screen that can be redrawn as a
 * bitmap, for region reads and for PNG screenshots. One saved copy can exist at a time: saving
 * fills GL_saved_screen and GL_saved_screen_id, restoring draws from them as often as wanted, and
 * freeing clears both so that the next save is accepted. With Use_PBOs, saves and screenshots read
 * into a pixel buffer and map it; otherwise they read straight into memory.
 */
#include "graphics/opengl/gropenglscreen.h"

#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropenglstate.h"

#include "graphics/2d.h"
#include "graphics/render.h"

#include "bmpman/bmpman.h"
#include "osapi/osapi.h"
#include "pngutils/pngutils.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

using namespace kgl;

int GL_saved_screen_id = -1;

namespace {

// Non-null means a copy is held; save, restore and free all test this and not the handle.
std::unique_ptr<ubyte[]> GL_saved_screen;
// Nonzero only while a save is running, as the save deletes the buffer before it returns.
GLuint GL_screen_pbo = 0;

// Reads the whole screen from the current read buffer into pixels, rows in
// reverse order so that row 0 is the top of the screen.
void opengl_read_screen_flipped(ubyte* pixels, const ubyte* source)
{
    // Four bytes per pixel and no padding. GL delivers the bottom row first, so with a height of
    // 600 source row 0 goes to row 599 and row 599 to row 0.
    const size_t row = static_cast<size_t>(gr_screen.width) * 4;
    const int height = gr_screen.height;
    for (int i = 0; i < height; ++i) {
        std::memcpy(pixels + static_cast<size_t>(height - 1 - i) * row, source + static_cast<size_t>(i) * row, row);
    }
}

} // namespace

int gr_opengl_save_screen()
{
    gr_screen.op_reset_clip();

    if (GL_saved_screen || GL_screen_pbo != 0) {
        return -1;
    }

    const size_t size = static_cast<size_t>(gr_screen.width) * static_cast<size_t>(gr_screen.height) * 4;
    GL_saved_screen.reset(new (std::nothrow) ubyte[size]);
    if (!GL_saved_screen) {
        log_printf("Couldn't get memory for saved screen!\n");
        return -1;
    }

    // The setter returns the old setting; each exit from here on has to put it back.
    const bool depth_test = GL_state.DepthTest(GL_FALSE);
    glReadBuffer(GL_FRONT);

    if (Use_PBOs) {
        glGenBuffers(1, &GL_screen_pbo);
        if (GL_screen_pbo == 0) {
            // Dropped so that the next save is not refused as if a copy were held.
            GL_saved_screen.reset();
            GL_state.DepthTest(depth_test ? GL_TRUE : GL_FALSE);
            return -1;
        }
        glBindBuffer(GL_PIXEL_PACK_BUFFER, GL_screen_pbo);
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_STATIC_READ);
        // While a pack buffer is bound, the last argument is an offset into it and not an address,
        // so nullptr means its start. Mapping the buffer then waits until the pixels have arrived.
        glReadPixels(0, 0, gr_screen.width, gr_screen.height, GL_read_format, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        const auto* mapped = static_cast<const ubyte*>(glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
        if (mapped != nullptr) {
            opengl_read_screen_flipped(GL_saved_screen.get(), mapped);
            glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        }
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glDeleteBuffers(1, &GL_screen_pbo);
        GL_screen_pbo = 0;
    } else {
        std::unique_ptr<ubyte[]> temporary(new (std::nothrow) ubyte[size]);
        if (!temporary) {
            GL_saved_screen.reset();
            log_printf("Couldn't get memory for temporary saved screen!\n");
            GL_state.DepthTest(depth_test ? GL_TRUE : GL_FALSE);
            return -1;
        }
        glReadPixels(0, 0, gr_screen.width, gr_screen.height, GL_read_format, GL_UNSIGNED_INT_8_8_8_8_REV,
            temporary.get());
        opengl_read_screen_flipped(GL_saved_screen.get(), temporary.get());
    }

    GL_saved_screen_id = bm_create_from_pixels(32, gr_screen.width, gr_screen.height, GL_saved_screen.get(), 0);

    GL_state.DepthTest(depth_test ? GL_TRUE : GL_FALSE);
    return GL_saved_screen_id;
}

// A negative bmp_id stands for whichever copy is held; any other value must be the handle that the
// save returned.
void gr_opengl_restore_screen(int bmp_id)
{
    gr_screen.op_reset_clip();

    if (!GL_saved_screen) {
        gr_screen.op_clear();
        return;
    }

    Assertion((bmp_id < 0) || (bmp_id == GL_saved_screen_id), "(bmp_id < 0) || (bmp_id == GL_saved_screen_id)");
    if (GL_saved_screen_id < 0) {
        return;
    }

    gr_set_current_bitmap(GL_saved_screen_id, 0, 1.0f);
    gr_draw_bitmap(0, 0, RESIZE_NONE);
}

void gr_opengl_free_screen(int bmp_id)
{
    if (!GL_saved_screen) {
        return;
    }
    GL_saved_screen.reset();

    Assertion((bmp_id < 0) || (bmp_id == GL_saved_screen_id), "(bmp_id < 0) || (bmp_id == GL_saved_screen_id)");
    if (GL_saved_screen_id < 0) {
        return;
    }
    bm_release(GL_saved_screen_id);
    GL_saved_screen_id = -1;
}

void gr_opengl_get_region(int front, int w, int h, ubyte* data)
{
    glReadBuffer(GL_BACK);

    GL_state.BlendFunc(GL_ONE, GL_ZERO);
    GL_state.Blend(GL_FALSE);
    GL_state.DepthFunc(GL_ALWAYS);
    GL_state.DepthMask(GL_FALSE);
    GL_state.DepthTest(GL_FALSE);

    if (gr_screen.bits_per_pixel == 16) {
        // GL counts rows from the bottom, so the top h rows start at height - h: with a height of
        // 768 and h = 128, at row 640. At 16 bits data receives two bytes a pixel, at 32 bits
        // four; at other depths it is left untouched.
        glReadPixels(0, gr_screen.height - h, w, h, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, data);
    } else if (gr_screen.bits_per_pixel == 32) {
        glReadPixels(0, gr_screen.height - h, w, h, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, data);
    }
}

void gr_opengl_print_screen(const char* name)
{
    // The name may come from a script; it names a file, never a folder.
    if (name == nullptr || std::strpbrk(name, "/\\") != nullptr || std::strstr(name, "..") != nullptr) {
        log_printf("Refused screenshot name \"%s\".\n", name != nullptr ? name : "(null)");
        return;
    }

    char filename[256];
    // The folder and extension take 16 of the 255 usable characters, so names of up to 239
    // characters fit whole; longer ones are cut at the end.
    std::snprintf(filename, sizeof(filename), "screenshots/%s.png", name);

    const std::string folder = std::string(preference_path()) + "screenshots";
    std::error_code error;
    // This overload reports through error and does not throw, and a folder that already exists is
    // no failure. If the folder cannot be made, the PNG write is what fails.
    std::filesystem::create_directories(folder, error);

    const size_t size = static_cast<size_t>(gr_screen.width) * static_cast<size_t>(gr_screen.height) * 4;
    const std::string path = std::string(preference_path()) + filename;

    if (Use_PBOs) {
        Assertion(GL_screen_pbo == 0, "!pbo");
        GLuint pbo = 0;
        glGenBuffers(1, &pbo);
        if (pbo == 0) {
            return;
        }
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo);
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_STATIC_READ);
        glReadBuffer(GL_FRONT);
        glReadPixels(0, 0, gr_screen.width, gr_screen.height, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        const auto* pixels = static_cast<const ubyte*>(glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
        if (pixels != nullptr) {
            // The mapped pointer is valid only until glUnmapBuffer, so the file is written first.
            if (!png_write_bitmap(path.c_str(), gr_screen.width, gr_screen.height, false, pixels, true)) {
                report_warning(LOCATION, "Failed to write screenshot to \"%s\".", path.c_str());
            }
            glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        }
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glDeleteBuffers(1, &pbo);
    } else {
        std::unique_ptr<ubyte[]> pixels(new (std::nothrow) ubyte[size]);
        if (!pixels) {
            return;
        }
        glReadPixels(0, 0, gr_screen.width, gr_screen.height, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.get());
        glFlush();
        if (!png_write_bitmap(path.c_str(), gr_screen.width, gr_screen.height, false, pixels.get(), true)) {
            report_warning(LOCATION, "Failed to write screenshot to \"%s\".", path.c_str());
        }
    }
}
