// Texture binding, updates, read-back and lifetime.
#include "graphics/opengl/gropengltexture.h"

#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropengldebug.h"
#include "graphics/opengl/gropenglrendertarget.h"
#include "graphics/opengl/gropenglstate.h"

#include "graphics/2d.h"

#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "mod_table/mod_table.h"
#include "osapi/osregistry.h"
#include "systemvars/systemvars.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

using namespace kgl;

// Binds, updates, reads back and frees the GL textures of bitmap slots. A bind looks up the slot's
// record, creates the texture if the record has no bitmap yet, enables it on the unit and brings
// its wrap mode up to date. Frames of an animation can share one texture, so freeing clears a
// record's used flag and deletes the GL object once no frame's record is still marked used. Size
// limits, filter, anisotropy and addressing mode are module state that opengl_tcache_init fills,
// so it must run with a current context before textures are bound; opengl_tcache_shutdown flushes
// the records again.
int GL_min_texture_width = 16;
int GL_min_texture_height = 16;
GLint GL_max_texture_width = 0;
GLint GL_max_texture_height = 0;
GLint GL_max_renderbuffer_size = 0;
int GL_mipmap_filter = 0;
GLfloat GL_anisotropy = 1.0f;
int GL_textures_in_frame = 0;

namespace {

// Set by opengl_tcache_init and cleared by opengl_tcache_shutdown. gr_opengl_preload tests it;
// tcache_set does not.
bool GL_textures_initialized = false;
// The wrap mode applied to textures when they are bound.
GLenum GL_texture_addressing = GL_REPEAT;
// Detects changes of the detail settings between binds.
int GL_last_detail = -1;

// Smallest texture size every draw may use, and the framebuffer size below
// which render targets are switched off.
constexpr GLint OPENGL_MIN_TEXTURE_SIZE = 1024;
constexpr GLint OPENGL_MIN_RENDERBUFFER_SIZE = 128;

// Render targets are told apart because binding must not try to build their texture from bitmap
// pixels.
bool opengl_is_render_target(int handle)
{
    const BM_TYPE type = bm_get_type(handle);
    return type == BM_TYPE_RENDER_TARGET_STATIC || type == BM_TYPE_RENDER_TARGET_DYNAMIC;
}

} // namespace

// Null comes back in two cases: the handle has no slot, or the slot has no record yet. The cast
// relies on gr_opengl_bm_init having stored exactly this record type.
tcache_slot_opengl* opengl_tcache_slot(int bitmap_handle)
{
    bitmap_slot* slot = bm_get_slot(bitmap_handle);
    if (slot == nullptr) {
        return nullptr;
    }
    return static_cast<tcache_slot_opengl*>(slot->gr_info.get());
}

GLfloat opengl_max_anisotropy()
{
    const GLfloat maximum = GL_state.Constants.GetMaxAnisotropy();
    return maximum > 1.0f ? maximum : 1.0f;
}

// Writes the out pointers only on success, so after false the caller still has its own values. The
// type passed in matters twice: for how a missing texture is created, and for whether the wrap
// mode is applied.
bool opengl_tcache_set_internal(int bitmap_handle, int bitmap_type, float* u_scale, float* v_scale,
    int* array_index, int tex_unit)
{
    opengl_debug_scope group("Activate texture");

    // A changed hardware_textures setting frees the cached textures. Freed records return to
    // bitmap_handle -1, so the creation step below rebuilds this one now and the others at their
    // next bind.
    if (Detail_settings.hardware_textures != GL_last_detail) {
        GL_last_detail = Detail_settings.hardware_textures;
        opengl_tcache_flush();
    }

    tcache_slot_opengl* t = opengl_tcache_slot(bitmap_handle);
    if (t == nullptr) {
        return false;
    }

    // A negative bitmap_handle in the record marks a texture not yet created. Creation works on
    // the active unit, so the unit is selected first.
    if (!opengl_is_render_target(bitmap_handle) && t->bitmap_handle < 0) {
        // The cast also catches negative units: -1 becomes a huge unsigned number and fails the
        // same comparison.
        Verify(static_cast<GLuint>(tex_unit) < GL_state.Texture.GetNumTextureUnits());
        GL_state.Texture.SetActiveUnit(static_cast<GLuint>(tex_unit));
        if (!opengl_create_texture(bitmap_handle, bitmap_type, t)) {
            char name[BM_FILENAME_LEN];
            bm_get_filename(bitmap_handle, name);
            log_printf("Texturing disabled for bitmap %d (%s) due to internal error.\n", bitmap_handle, name);
            return false;
        }
    }

    // Also catches a render target that has no texture, since the creation step above passes it
    // by.
    if (t->texture_id == 0) {
        char name[BM_FILENAME_LEN];
        bm_get_filename(bitmap_handle, name);
        log_printf("Texturing disabled for bitmap %d (%s) due to internal error.\n", bitmap_handle, name);
        return false;
    }

    *u_scale = t->u_scale;
    *v_scale = t->v_scale;
    *array_index = t->array_index;
    GL_state.Texture.Enable(static_cast<GLuint>(tex_unit), t->texture_target, t->texture_id);

    // Wrap mode is stored in the GL texture object, so the record remembers it and the calls are
    // made only on a difference. Bitmaps bound as AABITMAP, INTERFACE or CUBEMAP keep the wrap
    // mode they have.
    if (t->wrap_mode != GL_texture_addressing && bitmap_type != TCACHE_TYPE_AABITMAP &&
        bitmap_type != TCACHE_TYPE_INTERFACE && bitmap_type != TCACHE_TYPE_CUBEMAP) {
        // glTexParameteri changes the texture bound to the active unit, so the right unit must be
        // active or another texture would be altered.
        GL_state.Texture.SetActiveUnit(static_cast<GLuint>(tex_unit));
        glTexParameteri(t->texture_target, GL_TEXTURE_WRAP_S, static_cast<GLint>(GL_texture_addressing));
        glTexParameteri(t->texture_target, GL_TEXTURE_WRAP_T, static_cast<GLint>(GL_texture_addressing));
        glTexParameteri(t->texture_target, GL_TEXTURE_WRAP_R, static_cast<GLint>(GL_texture_addressing));
        t->wrap_mode = GL_texture_addressing;
    }
    return true;
}

int tcache_set(int bitmap_handle, int bitmap_type, float* u_scale, float* v_scale, int* array_index, int tex_unit)
{
    Assertion(u_scale != nullptr, "U scale must be a valid pointer!");
    Assertion(v_scale != nullptr, "V scale must be a valid pointer!");
    Assertion(array_index != nullptr, "Array index must be a valid pointer!");

    if (bitmap_handle < 0) {
        return 0;
    }

    opengl_check_for_errors("start of tcache_set()");
    // Compression overrides the requested type, cube maps excepted. A compressed bitmap requested
    // as INTERFACE is therefore bound as COMPRESSED and does follow the current addressing mode.
    if (bitmap_type != TCACHE_TYPE_CUBEMAP && bm_is_compressed(bitmap_handle) != 0) {
        bitmap_type = TCACHE_TYPE_COMPRESSED;
    }
    const bool result = opengl_tcache_set_internal(bitmap_handle, bitmap_type, u_scale, v_scale, array_index,
        tex_unit);
    opengl_check_for_errors("end of tcache_set()");
    return result ? 1 : 0;
}

// Takes the same path as a draw on unit 0, so the texture exists before it is needed, and throws
// away the scales and layer. Being compressed wins over is_aabitmap.
int gr_opengl_preload(int bitmap_num, int is_aabitmap)
{
    Assertion(gr_screen.mode == GR_OPENGL, "gr_screen.mode == GR_OPENGL");
    if (!GL_textures_initialized) {
        return 0;
    }
    if (bitmap_num < 0) {
        log_printf("Texture upload failed!\n");
        return 0;
    }

    int bitmap_type = TCACHE_TYPE_NORMAL;
    if (bm_is_compressed(bitmap_num) != 0) {
        bitmap_type = TCACHE_TYPE_COMPRESSED;
    } else if (is_aabitmap) {
        bitmap_type = TCACHE_TYPE_AABITMAP;
    }

    float u = 0.0f;
    float v = 0.0f;
    int array_index = 0;
    opengl_check_for_errors("start of tcache_set()");
    const bool bound = opengl_tcache_set_internal(bitmap_num, bitmap_type, &u, &v, &array_index, 0);
    opengl_check_for_errors("end of tcache_set()");
    if (!bound) {
        log_printf("Texture upload failed!\n");
        return 0;
    }
    return 1;
}

// Stores the mode without calling GL; a texture picks it up when it is next bound.
void gr_opengl_set_texture_addressing(int mode)
{
    opengl_check_for_errors("start of set_texture_addressing()");
    switch (mode) {
    case TEXTURE_ADDRESS_WRAP:
        GL_texture_addressing = GL_REPEAT;
        break;
    case TEXTURE_ADDRESS_MIRROR:
        GL_texture_addressing = GL_MIRRORED_REPEAT;
        break;
    case TEXTURE_ADDRESS_CLAMP:
        GL_texture_addressing = GL_CLAMP_TO_EDGE;
        break;
    default:
        Verify(false && "Invalid texture addressing mode");
        break;
    }
    opengl_check_for_errors("end of set_texture_addressing()");
}

// Overwrites the top left width x height pixels of the bitmap's layer, at mip level 0. The source
// layout follows the record's depth, while bpp 8 asks for the pixels to be reduced to one channel
// first. Does nothing if the texture has not been created.
void gr_opengl_update_texture(int bitmap_handle, int bpp, const ubyte* data, int width, int height)
{
    tcache_slot_opengl* t = opengl_tcache_slot(bitmap_handle);
    if (t == nullptr || t->texture_id == 0 || data == nullptr || width <= 0 || height <= 0) {
        return;
    }

    // Bits to bytes: 32 gives 4 and 24 gives 3. Other depths keep the 16-bit 1-5-5-5 format set as
    // the default below.
    const int bytes_per_pixel = t->bpp >> 3;
    GLenum glFormat = GL_BGRA;
    GLenum texFormat = GL_UNSIGNED_SHORT_1_5_5_5_REV;
    if (bytes_per_pixel == 4) {
        texFormat = GL_UNSIGNED_INT_8_8_8_8_REV;
    } else if (bytes_per_pixel == 3) {
        glFormat = GL_BGR;
        texFormat = GL_UNSIGNED_BYTE;
    }

    std::unique_ptr<ubyte[]> texmem;
    const ubyte* source = data;
    if (bpp == 8) {
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        texmem.reset(new (std::nothrow) ubyte[count]);
        if (!texmem) {
            report_out_of_memory();
        }
        Assertion(texmem != nullptr, "texmem != NULL");
        if (!texmem) {
            return;
        }
        // A record depth under 8 bits would give a stride of 0 and read the first pixel over and
        // over, so the stride is at least 1.
        const int step = std::max(bytes_per_pixel, 1);
        for (size_t i = 0; i < count; ++i) {
            const ubyte* pixel = data + i * static_cast<size_t>(step);
            switch (step) {
            case 1:
                texmem[i] = pixel[0];
                break;
            case 2:
                texmem[i] = static_cast<ubyte>((pixel[0] + pixel[1]) / 2);
                break;
            case 3:
                texmem[i] = static_cast<ubyte>((pixel[0] + pixel[1] + pixel[2]) / 3);
                break;
            default: {
                // Brightness is the mean of the three colours, scaled by alpha. Bytes 200, 100, 0
                // with alpha 128 give a mean of 100, then 100 * 128 / 255, stored as 50.
                const int mean = (pixel[0] + pixel[1] + pixel[2]) / 3;
                texmem[i] = static_cast<ubyte>(static_cast<float>(mean) * (static_cast<float>(pixel[3]) / 255.0f));
                break;
            }
            }
        }
        // From here the upload reads the reduced copy, which texmem keeps alive until the function
        // returns.
        source = texmem.get();
        glFormat = GL_RED;
        texFormat = GL_UNSIGNED_BYTE;
    }

    // Rows are tightly packed. With GL's default alignment of 4, a one-byte row 5 pixels wide
    // would be read as 8 bytes and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GL_state.Texture.SetActiveUnit(0);
    GL_state.Texture.SetTarget(t->texture_target);
    GL_state.Texture.Enable(t->texture_id);
    // The layer is passed as the z offset with a depth of 1, so other frames in the same array
    // stay as they are.
    glTexSubImage3D(t->texture_target, 0, 0, 0, t->array_index, width, height, 1, glFormat, texFormat, source);
}

// Copies the bitmap's layer at level 0 to data_out, which must hold w * h * 3 bytes, or w * h * 4
// for a 32-bit bitmap that is not PCX. On failure data_out is left untouched.
void gr_opengl_get_bitmap_from_texture(void* data_out, int bitmap_num)
{
    float u = 0.0f;
    float v = 0.0f;
    int array_index = 0;
    if (tcache_set(bitmap_num, TCACHE_TYPE_NORMAL, &u, &v, &array_index, 0) == 0) {
        return;
    }
    tcache_slot_opengl* t = opengl_tcache_slot(bitmap_num);
    if (t == nullptr) {
        return;
    }

    GLenum pixel_format = GL_RGB;
    size_t bytes_per_pixel = 3;
    if (bm_get_type(bitmap_num) != BM_TYPE_PCX && t->bpp == 32) {
        pixel_format = GL_RGBA;
        bytes_per_pixel = 4;
    }

    int frames = 1;
    if (bm_is_anim(bm_get_entry(bitmap_num)) && bm_is_texture_array(bitmap_num)) {
        bm_get_base_frame(bitmap_num, &frames);
    }

    Assertion(t->texture_target == GL_TEXTURE_2D_ARRAY, "Unexpected texture target encountered!");
    if (t->texture_target != GL_TEXTURE_2D_ARRAY) {
        return;
    }

    const size_t layer_bytes = static_cast<size_t>(t->w) * static_cast<size_t>(t->h) * bytes_per_pixel;
    // glGetTexImage returns all layers of an array texture at once, so the buffer must have room
    // for each frame even though one is wanted.
    std::unique_ptr<ubyte[]> buffer(new (std::nothrow) ubyte[layer_bytes * static_cast<size_t>(frames)]);
    if (!buffer) {
        report_out_of_memory();
        return;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(t->texture_target, 0, pixel_format, GL_UNSIGNED_BYTE, buffer.get());
    // Layers lie one after another. At 256 x 128 with 4 bytes per pixel a layer takes 131072
    // bytes, so layer 2 starts at byte 262144.
    std::memcpy(data_out, buffer.get() + layer_bytes * static_cast<size_t>(t->array_index), layer_bytes);
}

void gr_opengl_bm_init(bitmap_slot* slot)
{
    slot->gr_info = std::make_unique<tcache_slot_opengl>();
}

void gr_opengl_bm_create(bitmap_slot* slot)
{
}

void gr_opengl_bm_page_in_start()
{
}

bool gr_opengl_bm_data(int handle, bitmap* bm)
{
    return true;
}

// With release false the texture and its record stay usable. Before graphics are initialised, or
// after they are closed, no GL call is made.
void gr_opengl_bm_free_data(bitmap_slot* slot, bool release)
{
    auto* t = static_cast<tcache_slot_opengl*>(slot->gr_info.get());
    if (t == nullptr) {
        return;
    }
    // A render target's framebuffer goes first: freeing the texture forgets
    // which framebuffer slot it had.
    if (release && gr_inited && t->fbo_id >= 0) {
        opengl_kill_render_target(slot);
    }
    if (release && gr_inited) {
        opengl_free_texture(t);
    }
}

void opengl_free_texture_slot(bitmap_slot* slot)
{
    if (gr_inited && slot->gr_info) {
        opengl_free_texture(static_cast<tcache_slot_opengl*>(slot->gr_info.get()));
    }
}

// Frames sharing a texture are counted through their used flags. With three frames in use, freeing
// the first two just resets their records; the third finds no used frame left and deletes the GL
// texture. A record without a texture counts as freed already.
bool opengl_free_texture(tcache_slot_opengl* t)
{
    if (t->texture_id == 0) {
        return true;
    }

    Assertion(t->used, "Tried to free unused texture slot. This shouldn't happen!");
    // Must be cleared before the loop below, which visits this record too; otherwise it would find
    // itself in use and the texture would never be deleted.
    t->used = false;

    if (t->bitmap_handle >= 0) {
        if (!bm_inited) {
            return false;
        }
        const bitmap_slot_entry* entry = bm_get_entry(t->bitmap_handle);
        // A different handle in the entry means that the slot now belongs to another bitmap, whose
        // frames say nothing about this texture.
        if (entry == nullptr || entry->type == BM_TYPE_NONE || entry->handle != t->bitmap_handle) {
            return false;
        }
        int frames = 1;
        const int first = bm_get_base_frame(t->bitmap_handle, &frames);
        for (int i = 0; i < frames; ++i) {
            const tcache_slot_opengl* other = opengl_tcache_slot(first + i);
            if (other != nullptr && other->used) {
                // Another frame still draws from the shared texture.
                t->reset();
                return true;
            }
        }
    } else {
        Assertion(t->fbo_id >= 0, "Found texture slot with invalid bitmap number which wasn't an FBO!");
    }

    opengl_debug_scope group("Delete texture");
    // The state tracker has to forget the name before it is deleted. GL may hand the same name out
    // again, and a stale entry would make the new texture look already bound.
    GL_state.Texture.UnbindTexture(t->texture_id);
    glDeleteTextures(1, &t->texture_id);
    // Clearing texture_id makes a second free harmless, and bitmap_handle -1 lets the next bind
    // create the texture anew.
    t->reset();
    return true;
}

// Walks all slots in turn; a shared texture goes when the walk reaches its last used frame.
void opengl_tcache_flush()
{
    for (const auto& block : bm_blocks) {
        for (bitmap_slot& slot : *block) {
            if (slot.gr_info) {
                opengl_free_texture(static_cast<tcache_slot_opengl*>(slot.gr_info.get()));
            }
        }
    }
}

void opengl_tcache_init()
{
    GL_textures_initialized = true;
    GL_min_texture_width = 16;
    GL_min_texture_height = 16;

    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    GL_max_texture_width = max_size;
    GL_max_texture_height = max_size;
    // GL reports a single limit for both dimensions, hence the same value twice in the message.
    if (max_size < OPENGL_MIN_TEXTURE_SIZE) {
        report_error(LOCATION,
            "A minimum texture size of \"1024x1024\" is required for MV2_Open but only \"%ix%i\" was found.  Can not "
            "continue.",
            max_size, max_size);
    }

    // Any configured value above 1 counts as 1, and a missing entry gives 1.
    GL_mipmap_filter = static_cast<int>(std::min(config_read_uint(nullptr, "TextureFilter", 1), 1u));

    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &GL_max_renderbuffer_size);
    if (GL_max_renderbuffer_size < OPENGL_MIN_RENDERBUFFER_SIZE) {
        log_printf("WARNING: Max dimensions of FBO, %ix%i, is less the required minimum!!  Extension will be "
                   "disabled!\n",
            GL_max_renderbuffer_size, GL_max_renderbuffer_size);
        // A limit under 128 turns framebuffer objects off through the same switch as the command
        // line.
        Cmdline_no_fbo = true;
    }

    if (GLAD_GL_EXT_texture_filter_anisotropic) {
        const GLfloat maximum = opengl_max_anisotropy();
        GLfloat level = maximum;
        if (Using_in_game_options) {
            // The option "Graphics.Anisotropy" holds its default, the maximum.
            level = opengl_anisotropy_option_default();
        } else if (Cmdline_anisotropic_level != 0) {
            level = static_cast<GLfloat>(Cmdline_anisotropic_level);
        }
        // Keeps the level between 1 and what the driver allows: a command-line level of 32 on a
        // driver with a maximum of 16 gives 16.
        GL_anisotropy = std::max(1.0f, std::min(level, maximum));
    } else {
        GL_anisotropy = 1.0f;
    }

    GL_texture_addressing = GL_REPEAT;
    // Recording the current setting keeps the first bind from seeing a change and flushing.
    GL_last_detail = Detail_settings.hardware_textures;
    GL_textures_in_frame = 0;
}

void opengl_tcache_shutdown()
{
    opengl_tcache_flush();
    GL_textures_initialized = false;
    GL_textures_in_frame = 0;
}

// Asks through gr_screen rather than GL_state, and tests that the property function is set before
// calling it. A failed query or a maximum under 1 gives 1.
float opengl_anisotropy_option_default()
{
    float maximum = 0.0f;
    if (!gr_screen.op_get_property || !gr_screen.op_get_property(gr_property::MAX_ANISOTROPY, &maximum) ||
        maximum < 1.0f) {
        return 1.0f;
    }
    return maximum;
}

std::string opengl_anisotropy_option_display(float value)
{
    if (value < 2.0f) {
        return "None";
    }
    char text[32];
    // Rounds to a whole number, so 16.0 reads "16x".
    std::snprintf(text, sizeof(text), "%.0fx", value);
    return text;
}

std::vector<float> opengl_anisotropy_option_values()
{
    std::vector<float> values;
    float maximum = 0.0f;
    if (!gr_screen.op_get_property || !gr_screen.op_get_property(gr_property::MAX_ANISOTROPY, &maximum) ||
        maximum <= 2.0f) {
        return values;
    }
    // Doubling is exact in floating point, so a power-of-two maximum is itself included: 16 gives
    // 1, 2, 4, 8, 16, while 12 stops at 8.
    for (float value = 1.0f; value <= maximum; value *= 2.0f) {
        values.push_back(value);
    }
    return values;
}
