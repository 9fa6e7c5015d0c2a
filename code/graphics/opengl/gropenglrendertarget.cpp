/*
 * Gives bitmaps a colour texture with a framebuffer around it, redirects drawing into it and reads
 * its pixels back. The link between a bitmap and its framebuffer is an id kept in the bitmap's
 * texture slot and looked up in a slot list, so the list can grow or reuse entries without leaving
 * pointers behind. Creation ends with the screen bound; drawing starts when a target is switched
 * to. Switching back to the screen finishes the target that was in use, rebuilding its mipmaps and
 * saving it if asked. The current target's id and the rendering flag are shared state that
 * switching, freeing and shut-down keep in step.
 */
#include "graphics/opengl/gropenglrendertarget.h"

#include "graphics/opengl/gropengldebug.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"

#include "cmdline/cmdline.h"
#include "ddsutils/ddsutils.h"
#include "globalincs/pstypes.h"

#include <algorithm>

using namespace kgl;

bool GL_rendering_to_texture = false;

namespace {

// Slots are found by their fbo_id, not by position, and appending may move them, so code here
// holds on to ids across calls that can take a slot.
std::vector<opengl_fbo> Gl_fbo_slots;
int Gl_next_fbo_id = 0;
// Id of the framebuffer slot drawn into, -1 while drawing to the screen.
int Gl_current_render_target = -1;

// Level count of a full mipmap chain: the bit length of the larger side.
int opengl_rt_mip_levels(int width, int height)
{
    // For 800x600 the size runs 800, 400, 200, 100, 50, 25, 12, 6, 3 and stops at 1: nine
    // halvings, so ten levels. A larger side of 1 gives one level.
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1) {
        ++levels;
    }
    return levels;
}

const char* opengl_framebuffer_status_text(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "Incomplete attachments!";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "Missing one or more image attachments!";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
        return "Draw buffer attachment point is NONE!";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
        return "Read buffer attachment point is NONE!";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "Attached images violate current FBO restrictions!";
    default:
        return "Unknown error!\n";
    }
}

// Bytes export_image writes for these sizes.
std::size_t opengl_export_size(int width, int height, int faces, int levels, int bytes_per_pixel)
{
    // A 4x2 image with one face, three levels and 4 bytes per pixel takes 32 + 8 + 4 = 44 bytes.
    // The sides are held at 1 or more, so the last level is 1x1 and not 1x0.
    std::size_t total = 0;
    for (int face = 0; face < faces; ++face) {
        int w = width;
        int h = height;
        for (int level = 0; level < levels; ++level) {
            total += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(bytes_per_pixel);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
    }
    return total;
}

// Writes a static target's pixels as a DDS file ("-save_render_target"). The
// export has to fill the bitmap's memory exactly; anything else is reported
// and nothing is written.
void opengl_save_render_target(int handle, const tcache_slot_opengl* ts)
{
    // mem_taken has to be positive here because export_image returns 0 on refusal; the comparison
    // below then catches a refused export as well as a size that differs.
    bitmap_slot_entry* entry = bm_get_entry(handle);
    if (entry == nullptr || entry->bm.data == nullptr || entry->mem_taken <= 0) {
        log_printf("OpenGL: Render target %d has no memory to save its pixels in.\n", handle);
        return;
    }
    const bool is_32bit = entry->bm.true_bpp == 32;
    const int written = export_image(handle, entry->bm.w, entry->bm.h, is_32bit, ts->mipmap_levels, entry->bm.data,
        static_cast<std::size_t>(entry->mem_taken));
    if (written != entry->mem_taken) {
        log_printf("OpenGL: Exported %d bytes of render target %d, which holds %d; it is not saved.\n", written,
            handle, entry->mem_taken);
        return;
    }
    dds_save_image(entry->bm.w, entry->bm.h, entry->bm.true_bpp, ts->mipmap_levels, entry->bm.data,
        ts->texture_target == GL_TEXTURE_CUBE_MAP);
}

} // namespace

// ---- Framebuffer slots ----

opengl_fbo& opengl_get_fbo_slot()
{
    // The scan does not stop at the first hit, so the free slot nearest the end is taken.
    opengl_fbo* slot = nullptr;
    for (opengl_fbo& candidate : Gl_fbo_slots) {
        if (candidate.fbo_id < 0) {
            slot = &candidate;
        }
    }
    if (slot == nullptr) {
        Gl_fbo_slots.emplace_back();
        slot = &Gl_fbo_slots.back();
    }
    // Because the counter only goes up, an id left in a texture slot after its framebuffer was
    // freed finds nothing instead of another bitmap's framebuffer.
    slot->fbo_id = Gl_next_fbo_id++;
    return *slot;
}

opengl_fbo* opengl_get_fbo(int id)
{
    // Free slots carry -1, so without this test a lookup of -1 would return a free slot as if it
    // were in use.
    if (id < 0) {
        return nullptr;
    }
    for (opengl_fbo& slot : Gl_fbo_slots) {
        if (slot.fbo_id == id) {
            return &slot;
        }
    }
    return nullptr;
}

void opengl_free_fbo_slot(int id)
{
    opengl_fbo* fbo = opengl_get_fbo(id);
    Assertion(fbo != nullptr, "Invalid id passed to opengl_free_fbo_slot!");
    if (fbo == nullptr) {
        return;
    }
    // Forgetting the id here keeps the switch back to the screen from working on a target that is
    // gone. Resetting the slot then puts fbo_id back to -1, which marks it free. The GL objects
    // are not deleted here; callers do that first.
    if (Gl_current_render_target == id) {
        Gl_current_render_target = -1;
    }
    *fbo = opengl_fbo();
}

const std::vector<opengl_fbo>& opengl_fbo_slots()
{
    return Gl_fbo_slots;
}

void opengl_kill_render_target(bitmap_slot* slot)
{
    if (Gl_fbo_slots.empty() || slot == nullptr || !slot->gr_info) {
        return;
    }
    // A bitmap that never was a render target has a negative fbo_id and is left alone. The id
    // stays in the texture slot afterwards, but a second call ends at the failed lookup. The
    // colour texture is not deleted here.
    const auto* ts = static_cast<const tcache_slot_opengl*>(slot->gr_info.get());
    if (ts->fbo_id < 0) {
        return;
    }
    opengl_fbo* fbo = opengl_get_fbo(ts->fbo_id);
    if (fbo == nullptr) {
        return;
    }
    if (fbo->framebuffer_id != 0) {
        // Deleting a bound framebuffer makes OpenGL fall back to 0 by itself, which the state
        // tracker would not notice. Binding 0 through the tracker first keeps its record true,
        // which matters because OpenGL may hand the same name out again.
        if (GL_state.GetCurrentFramebuffer() == fbo->framebuffer_id) {
            GL_state.BindFrameBuffer(0);
            GL_rendering_to_texture = false;
        }
        glDeleteFramebuffers(1, &fbo->framebuffer_id);
        fbo->framebuffer_id = 0;
    }
    if (fbo->renderbuffer_id != 0) {
        glDeleteRenderbuffers(1, &fbo->renderbuffer_id);
        fbo->renderbuffer_id = 0;
    }
    opengl_free_fbo_slot(ts->fbo_id);
}

void opengl_kill_all_render_targets()
{
    for (opengl_fbo& fbo : Gl_fbo_slots) {
        if (fbo.framebuffer_id != 0) {
            glDeleteFramebuffers(1, &fbo.framebuffer_id);
            fbo.framebuffer_id = 0;
        }
        if (fbo.renderbuffer_id != 0) {
            glDeleteRenderbuffers(1, &fbo.renderbuffer_id);
            fbo.renderbuffer_id = 0;
        }
    }
    // The id counter is not reset, so ids from before the shut-down match no slot made later.
    Gl_fbo_slots.clear();
    Gl_current_render_target = -1;
    GL_rendering_to_texture = false;
}

GLenum opengl_check_framebuffer()
{
    // Checks whatever is bound to GL_FRAMEBUFFER, so the caller has to bind the framebuffer and
    // attach its images first.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        return 0;
    }
    log_printf("Framebuffer ERROR: %s\n", opengl_framebuffer_status_text(status));
    return status;
}

// ---- Making and switching render targets ----

bool opengl_make_render_target(int handle, int* w, int* h, int* bpp, int* mm_lvl, int flags)
{
    opengl_debug_scope group("Make OpenGL render target");

    // Creation binds its own framebuffer and ends with the screen bound, which would cut off a
    // target being drawn into.
    Assertion(!GL_rendering_to_texture, "!GL_rendering_to_texture");
    Verify(w != nullptr && h != nullptr);

    tcache_slot_opengl* ts = opengl_tcache_slot(handle);
    Assertion(ts != nullptr, "ts != NULL");
    if (ts == nullptr) {
        return false;
    }

    *w = std::min(*w, static_cast<int>(GL_max_renderbuffer_size));
    *h = std::min(*h, static_cast<int>(GL_max_renderbuffer_size));

    opengl_fbo& new_fbo = opengl_get_fbo_slot();
    // The id is copied because it outlives the reference: the failure path needs it after the
    // texture slot has been reset, and the success path looks the slot up again by it.
    const int fbo_id = new_fbo.fbo_id;
    ts->fbo_id = fbo_id;

    const bool cube = (flags & BMP_FLAG_CUBEMAP) != 0;
    const bool mipmapped = (flags & BMP_FLAG_RENDER_TARGET_MIPMAP) != 0;
    // A flat target is an array texture with a single layer, which is why it is attached by layer
    // below while a cube map is attached by face.
    const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D_ARRAY;

    GLuint texture = 0;
    glGenTextures(1, &texture);
    GL_state.Texture.SetActiveUnit(0);
    GL_state.Texture.SetTarget(target);
    GL_state.Texture.Enable(texture);

    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // With mipmaps, a 512x256 target gets ten levels, counted from the size after the limit above
    // was applied. Without them it has one level and a minifying filter that reads no other.
    const int levels = mipmapped ? opengl_rt_mip_levels(*w, *h) : 1;
    ts->mipmap_levels = levels;
    opengl_tex_array_storage(target, levels, GL_RGBA8, *w, *h, 1);
    if (mipmapped) {
        glGenerateMipmap(target);
    }
    // Sampling stops at the last level that has storage; OpenGL's default maximum is far higher.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);

    GL_state.Texture.Enable(0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    GL_state.BindFrameBuffer(framebuffer);
    if (cube) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X, texture, 0);
    } else {
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, 0, 0);
    }

    // The failure path undoes everything made so far: the framebuffer is unbound before it is
    // deleted, the texture is dropped from the tracker before its name is released, and both the
    // texture slot and the framebuffer slot return to their empty state. The limited width and
    // height stay written to the caller's variables.
    if (opengl_check_framebuffer() != 0) {
        log_printf("OpenGL: Unable to create FBO!\n");
        GL_state.BindFrameBuffer(0);
        GL_state.Texture.UnbindTexture(texture);
        glDeleteTextures(1, &texture);
        ts->reset();
        glDeleteFramebuffers(1, &framebuffer);
        opengl_free_fbo_slot(fbo_id);
        return false;
    }

    ts->texture_id = texture;
    ts->w = static_cast<ushort>(*w);
    ts->h = static_cast<ushort>(*h);
    ts->bpp = 24;
    ts->texture_target = target;
    ts->bitmap_handle = -1;
    ts->u_scale = 1.0f;
    ts->v_scale = 1.0f;
    ts->used = true;
    ts->array_index = 0;

    opengl_fbo* fbo = opengl_get_fbo(fbo_id);
    fbo->framebuffer_id = framebuffer;
    fbo->width = *w;
    fbo->height = *h;

    if (bpp != nullptr) {
        *bpp = 24;
    }
    if (mm_lvl != nullptr) {
        *mm_lvl = levels;
    }

    // glClear obeys the colour mask, so a mask left by earlier drawing would keep channels from
    // being cleared. The clear leaves opaque black in the attached image.
    GL_state.ColorMask(true, true, true, true);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GL_state.BindFrameBuffer(0);

    log_printf("OpenGL: Created %ix%i FBO!\n", *w, *h);
    return true;
}

bool set_render_target(int handle, int face, bool is_static)
{
    opengl_check_for_errors("start of set_render_target()");

    // A negative handle means the screen. The target being left is finished first, while
    // Gl_current_render_target still names it.
    if (handle < 0) {
        opengl_fbo* current = opengl_get_fbo(Gl_current_render_target);
        if (current != nullptr && current->working_handle >= 0) {
            const tcache_slot_opengl* ts = opengl_tcache_slot(current->working_handle);
            if (ts != nullptr && ts->texture_id != 0) {
                // Drawing reaches only level 0, the attached one, so the smaller levels are
                // rebuilt from it once drawing has ended. This comes before saving so that the
                // file gets the new levels.
                if (ts->mipmap_levels > 1) {
                    GL_state.Texture.SetActiveUnit(0);
                    GL_state.Texture.SetTarget(ts->texture_target);
                    GL_state.Texture.Enable(ts->texture_id);
                    glGenerateMipmap(ts->texture_target);
                }
                if (current->is_static && Cmdline_save_render_targets && !Cmdline_no_fbo) {
                    opengl_save_render_target(current->working_handle, ts);
                }
            }
        }

        GL_state.BindFrameBuffer(0);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        Gl_current_render_target = -1;
        GL_rendering_to_texture = false;

        opengl_check_for_errors("end of set_render_target(0)");
        return true;
    }

    const tcache_slot_opengl* ts = opengl_tcache_slot(handle);
    Assertion(ts != nullptr, "ts != NULL");
    Assertion(ts == nullptr || ts->texture_id != 0, "ts->texture_id != 0");
    if (ts == nullptr || ts->texture_id == 0) {
        return false;
    }

    opengl_fbo* fbo = opengl_get_fbo(ts->fbo_id);
    if (fbo == nullptr) {
        log_printf("Tried to get an OpenGL FBO that didn't exist!\n");
        return false;
    }
    Verify(glIsFramebuffer(fbo->framebuffer_id));

    // A cube map needs a face from 0 to 5. A flat target takes 0 or a negative face, so callers
    // may pass -1 for no particular face. The checks come before the bind, so a refused request
    // leaves the current target as it was.
    if (ts->texture_target == GL_TEXTURE_CUBE_MAP) {
        Assertion((face >= 0) && (face < 6), "(face >= 0) && (face < 6)");
        if (face < 0 || face >= 6) {
            return false;
        }
    } else {
        Assertion(face <= 0, "face <= 0");
        if (face > 0) {
            return false;
        }
    }

    GL_state.BindFrameBuffer(fbo->framebuffer_id);
    // One framebuffer serves all six faces, so the wanted face is attached at each switch. A flat
    // target keeps the layer attached when it was made.
    if (ts->texture_target == GL_TEXTURE_CUBE_MAP) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
            static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), ts->texture_id, 0);
    }

    // These fields are what the later switch back to the screen reads to find the texture to
    // finish and to decide whether to save it.
    fbo->working_handle = handle;
    fbo->is_static = is_static ? 1 : 0;
    Gl_current_render_target = fbo->fbo_id;
    GL_rendering_to_texture = true;

    opengl_check_for_errors("end of set_render_target()");
    return true;
}

int gr_opengl_bm_make_render_target(int handle, int* width, int* height, int* bpp, int* mm_lvl, int flags)
{
    if (Cmdline_no_fbo) {
        return 0;
    }
    // A 256x128 request becomes 256x256, and the caller sees the new size. The framebuffer limit
    // applied later cuts both sides alike, so the map stays square.
    if ((flags & BMP_FLAG_CUBEMAP) != 0 && *width != *height) {
        const int side = std::max(*width, *height);
        *width = side;
        *height = side;
    }
    return opengl_make_render_target(handle, width, height, bpp, mm_lvl, flags) ? 1 : 0;
}

int gr_opengl_bm_set_render_target(int handle, int face)
{
    if (Cmdline_no_fbo) {
        return 0;
    }
    if (handle < 0) {
        set_render_target(-1, -1, false);
        return 1;
    }
    const bool is_static = bm_is_render_target(handle) == BM_TYPE_RENDER_TARGET_STATIC;
    return set_render_target(handle, face, is_static) ? 1 : 0;
}

// ---- Reading a target back ----

int export_image(int handle, int width, int height, bool is_32bit, int mm_lvl, std::uint8_t* destination,
    std::size_t capacity)
{
    opengl_check_for_errors("start of export_image()");

    const tcache_slot_opengl* ts = opengl_tcache_slot(handle);
    if (destination == nullptr) {
        log_printf("OpenGL ERROR: Tried to export a texture without a valid export location!\n");
        return 0;
    }
    if (ts == nullptr || ts->texture_target == 0) {
        log_printf("OpenGL ERROR: Tried to export a texture for which I don't know the texture target!\n");
        return 0;
    }
    if (mm_lvl != ts->mipmap_levels) {
        log_printf("OpenGL ERROR: Number of mipmap levels requested is different from number available!\n");
        return 0;
    }
    if (ts->texture_target != GL_TEXTURE_2D && ts->texture_target != GL_TEXTURE_CUBE_MAP) {
        log_printf("OpenGL ERROR: Only 2D textures and cube maps can be exported!\n");
        return 0;
    }
    if (width != ts->w || height != ts->h) {
        log_printf("OpenGL ERROR: Passed width and height do not match values for texture!\n");
        return 0;
    }

    const int faces = ts->texture_target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    const int bytes_per_pixel = is_32bit ? 4 : 3;
    // glGetTexImage is not told how large the destination is, so the whole size is worked out and
    // compared before the first byte is written.
    if (opengl_export_size(width, height, faces, mm_lvl, bytes_per_pixel) > capacity) {
        log_printf("OpenGL ERROR: The texture does not fit the export location!\n");
        return 0;
    }

    GL_state.Texture.SetActiveUnit(0);
    GL_state.Texture.SetTarget(ts->texture_target);
    GL_state.Texture.Enable(ts->texture_id);

    // The pixels are packed face by face, each face with its levels from largest to smallest, and
    // offset advances by the same sums as opengl_export_size.
    std::size_t offset = 0;
    for (int face = 0; face < faces; ++face) {
        const GLenum face_target = ts->texture_target == GL_TEXTURE_CUBE_MAP
                                       ? static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face)
                                       : ts->texture_target;
        int w = width;
        int h = height;
        for (int level = 0; level < mm_lvl; ++level) {
            if (is_32bit) {
                // The reversed packed type puts blue in the lowest byte of each 32-bit pixel and
                // alpha in the highest.
                glGetTexImage(face_target, level, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, destination + offset);
            } else {
                glGetTexImage(face_target, level, GL_BGR, GL_UNSIGNED_BYTE, destination + offset);
            }
            offset += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
                      static_cast<std::size_t>(bytes_per_pixel);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
    }

    opengl_check_for_errors("end of export_image()");
    return static_cast<int>(offset);
}
