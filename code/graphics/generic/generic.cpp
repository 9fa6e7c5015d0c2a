/*
 * Plays animations and loads still images through bitmap handles. An animation is either loaded
 * whole, as a run of consecutive handles from first_frame, or streamed, where one bitmap is
 * refilled as the frame changes. A render call moves the clock, settles current_frame, fetches
 * that frame when streaming, then notes it in previous_frame and draws. The fetches compare these
 * two numbers to skip needless work, so previous_frame has to change after the fetch. Init comes
 * before load or stream, and unload gives back what they took.
 */
#include "graphics/generic/generic.h"

#include "anim/animplay.h"
#include "anim/packunpack.h"
#include "bmpman/bmpman.h"
#include "bmpman/pixel_format.h"
#include "cfile/cfile.h"
#include "globalincs/string_copy.h"
#include "graphics/2d.h"
#include "graphics/render.h"
#include "osapi/dialogs.h"
#include "pngutils/apngreader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>

namespace {

// Nothing to show: empty, "none" or "<none>".
bool generic_name_is_none(const char* name)
{
    return name[0] == '\0' || strcasecmp(name, "none") == 0 || strcasecmp(name, "<none>") == 0;
}

// A key frame outside the animation would make the looping part of the
// clock empty or negative: it counts as none.
int generic_valid_keyframe(int keyframe, int num_frames)
{
    // Zero doubles as "no key frame", so a key on frame 0 counts as none too. Of 10 frames, 9 is
    // kept while 10 gives 0.
    return keyframe > 0 && keyframe < num_frames ? keyframe : 0;
}

void generic_cut_at_first_dot(char* name)
{
    // The first dot counts, not the last: "a.b.ani" becomes "a". The stream search then adds an
    // extension of its own.
    char* dot = std::strchr(name, '.');
    if (dot != nullptr) {
        *dot = '\0';
    }
}

int generic_ani_depth(const generic_animation* ga)
{
    // HUD colour wins over the hint. The depth is asked for at set-up and again at each ANI fetch,
    // so use_hud_color and depth_hint must stay as they are while the stream is open: its frame
    // buffer and bitmap were made for the first answer.
    if (ga->use_hud_color) {
        return 8;
    }
    return ga->depth_hint == 2 ? 16 : 32;
}

// "<name>_<frame>" of an EFF frame set, cut to 31 characters.
void generic_eff_frame_name(char (&out)[GENERIC_NAME_LENGTH], const char* base, int frame)
{
    char number[16];
    // Frame 7 gives "_0007". The suffix takes five characters up to frame 9999, so a base of at
    // most 26 keeps its whole number within the 31.
    std::snprintf(number, sizeof(number), "_%.4d", frame);
    std::string name = base;
    name += number;
    string_copy_cut(out, name.c_str());
}

// ---- Streaming set-up ----

// Gives back what a stream took (its bitmaps first: they show the buffers of
// the ANI instance and the animated-PNG reader), leaving the record without
// frames under its name.
void generic_stream_release(generic_animation* ga)
{
    // Each handle becomes -1 once released, so a second call, or a kind of stream that has no
    // second bitmap, finds nothing to release.
    for (int* handle : {&ga->bitmap_id, &ga->eff_stream_bitmap}) {
        if (*handle >= 0) {
            bm_release(*handle);
            *handle = -1;
        }
    }
    // The instance was made from the animation, so it goes first.
    ga->ani_instance.reset();
    ga->ani.reset();
    ga->png_reader.reset();
    ga->buffer = nullptr;
    ga->num_frames = 0;
    ga->type = 0;
    ga->streaming = false;
}

// The set-up of each kind of stream: 0, or -1 leaving what it took for the
// caller to give back (generic_stream_release).
int generic_stream_ani(generic_animation* ga, int* fps)
{
    const int depth = generic_ani_depth(ga);
    // An animation or instance the record already holds is used again. Init clears both pointers,
    // so a fresh record loads its own.
    if (!ga->ani) {
        ga->ani.reset(anim_load(ga->filename, CF_TYPE_ANY));
    }
    if (!ga->ani) {
        log_printf("Cannot load ani for streaming. ani Filename: %s\n", ga->filename);
        return -1;
    }
    if (!ga->ani_instance) {
        ga->ani_instance.reset(init_anim_instance(ga->ani.get(), depth));
    }
    if (!ga->ani_instance) {
        return -1;
    }
    anim* record = ga->ani.get();
    safe_string_copy(LOCATION, record->name, sizeof(record->name), ga->filename);

    ga->num_frames = record->total_frames;
    ga->height = record->height;
    ga->width = record->width;
    *fps = record->fps;
    // The buffer and the bitmap both refer to the instance's frame storage, which the decoder
    // writes into. That storage must not be resized while the stream is open.
    ga->buffer = ga->ani_instance->frame.data();
    ga->bitmap_id = bm_create_from_pixels(depth, ga->width, ga->height, ga->ani_instance->frame.data(),
        depth == 8 ? BMP_AABITMAP : 0);
    // No frame has this number, so the first fetch decodes even frame 0.
    ga->previous_frame = -1;

    // A loop point only from a file with exactly two keys inside the animation.
    if (record->num_keys == 2 && record->keys.size() == 2) {
        // The later of the two keys is taken, whatever their order in the file. Keys 0 and 12 of
        // 30 frames give a loop from 12; keys 5 and 40 give none, because 40 lies outside and 5 is
        // not the later one. keyoffset is where the packed data of that frame starts.
        const key_frame& first = record->keys[0];
        const key_frame& second = record->keys[1];
        const auto counts = [ga](const key_frame& key) { return key.frame_num >= 0 && key.frame_num < ga->num_frames; };
        if (counts(first) && first.frame_num >= second.frame_num) {
            ga->keyframe = first.frame_num;
            ga->keyoffset = first.offset;
        } else if (counts(second) && second.frame_num >= first.frame_num) {
            ga->keyframe = second.frame_num;
            ga->keyoffset = second.offset;
        }
    }
    return 0;
}

int generic_stream_eff(generic_animation* ga, int* fps)
{
    int keyframe = 0;
    if (!bm_parse_eff(ga->filename, CF_TYPE_ANY, &ga->num_frames, fps, &keyframe, nullptr)) {
        log_printf("Cannot read eff descriptor for streaming. eff Filename: %s\n", ga->filename);
        return -1;
    }
    ga->keyframe = generic_valid_keyframe(keyframe, ga->num_frames);

    // The extension that the caller appended comes off again, because each fetch builds its frame
    // name from the bare base: "x.eff" becomes "x" and its first frame "x_0000".
    char* dot = std::strrchr(ga->filename, '.');
    if (dot != nullptr) {
        *dot = '\0';
    }
    char frame_name[GENERIC_NAME_LENGTH];
    generic_eff_frame_name(frame_name, ga->filename, 0);
    ga->bitmap_id = bm_load(frame_name);
    if (ga->bitmap_id < 0) {
        log_printf("Cannot find first frame for eff streaming. eff Filename: %s\n", ga->filename);
        return -1;
    }
    generic_eff_frame_name(frame_name, ga->filename, 1);
    // The second slot starts with frame 1. A failure here does not end the set-up: with a negative
    // handle the fetch returns at once and the first frame stays on show.
    ga->eff_stream_bitmap = bm_load(frame_name);
    bm_get_info(ga->bitmap_id, &ga->width, &ga->height);
    // The bitmap already shows frame 0, so a fetch of that frame has nothing to do.
    ga->previous_frame = 0;
    return 0;
}

int generic_stream_png(generic_animation* ga, bool cache)
{
    try {
        if (!ga->png_reader) {
            ga->png_reader = std::make_unique<apng::ApngReader>(ga->filename, cache);
            log_printf_category("apng", "apng read OK (%ix%i@%i) duration (%f)\n", ga->png_reader->width(),
                ga->png_reader->height(), ga->png_reader->bpp(), ga->png_reader->total_time());
        }
        // A reader kept from before may stand anywhere, so it is rewound. This sits inside the try
        // block so that an ApngException from it also becomes -1.
        ga->png_reader->goto_start();
    } catch (const apng::ApngException& e) {
        log_printf("Failed to load apng: %s\n", e.what());
        return -1;
    }
    apng::ApngReader& reader = *ga->png_reader;
    // These restart together with the rewound reader. With previous_frame at -1 the first fetch
    // takes a frame from the reader.
    ga->current_frame = 0;
    ga->previous_frame_time = 0.0f;
    ga->previous_frame = -1;
    ga->num_frames = static_cast<int>(reader.num_frames());
    ga->height = static_cast<int>(reader.height());
    ga->width = static_cast<int>(reader.width());
    ga->buffer = reader.frame_data();
    // The manager reads the reader's frame, never writes it.
    ga->bitmap_id = bm_create_from_pixels(reader.bpp(), ga->width, ga->height, const_cast<ubyte*>(reader.frame_data()));
    return 0;
}

// ---- Frame fetches of streamed animations ----

void generic_fetch_png_frame(generic_animation* ga)
{
    // The reader moves one frame per call from its own position. A changed current_frame only
    // tells that a step is due; its number is not passed on.
    if (ga->current_frame == ga->previous_frame || !ga->png_reader) {
        return;
    }
    apng::ApngReader& reader = *ga->png_reader;
    try {
        // Before the first draw previous_frame is -1, and then even reversed play steps forwards.
        if ((ga->direction & GA_FLAG_REVERSE) && ga->previous_frame != -1) {
            reader.prev_frame();
        } else {
            reader.next_frame();
        }
    } catch (const apng::ApngException& e) {
        log_printf_category("apng", "Unable to get next/prev apng frame: %s\n", e.what());
        return;
    }
    if (bm_lock(ga->bitmap_id, reader.bpp(), BMP_TEX_XPARENT | BMP_TEX_OTHER, true) != nullptr) {
        gr_screen.op_update_texture(ga->bitmap_id, ga->use_hud_color ? 8 : reader.bpp(), reader.frame_data(),
            ga->width, ga->height);
        bm_release_lock(ga->bitmap_id);
    }
}

// Decodes frames first through last in order from pos (each over the one
// before); stops at damaged data.
void generic_decode_ani_frames(generic_animation* ga, ubyte* pos, int first, int last, int depth)
{
    anim_instance* instance = ga->ani_instance.get();
    const int pixels = ga->width * ga->height;
    for (int frame = first; frame <= last && pos != nullptr; ++frame) {
        // Returns the position behind the frame just unpacked, which is where the next one starts,
        // or null when the data is damaged, which ends the loop.
        pos = unpack_frame(instance, pos, instance->frame.data(), pixels, nullptr, depth == 8, depth);
        if (pos == nullptr) {
            log_printf("ANI %s: frame %d is damaged and cannot be decoded.\n", ga->filename, frame);
        }
        instance->frame_num = frame;
    }
    // Damage leaves null here. Later forward fetches then decode nothing, until a return to frame
    // 0 or a jump back sets a new position.
    instance->file_offset = pos;
}

// The packed data at offset, or null when the offset lies outside it.
ubyte* generic_ani_data_at(anim* record, int offset)
{
    // An offset equal to the size already lies outside, and so does any offset into empty data.
    if (offset < 0 || static_cast<std::size_t>(offset) >= record->data.size()) {
        return nullptr;
    }
    return record->data.data() + offset;
}

void generic_fetch_ani_frame(generic_animation* ga)
{
    if (ga->current_frame == ga->previous_frame || !ga->ani || !ga->ani_instance) {
        return;
    }
    anim* record = ga->ani.get();
    anim_instance* instance = ga->ani_instance.get();
    const int depth = generic_ani_depth(ga);
    anim_check_for_palette_change(record);
    // From here to the restore below, pixels are packed in the texture format. A return added in
    // between would have to restore the screen format first.
    bm_select_pixel_format(&Gr_texture_components, bm_pack_texture_pixel);

    ubyte* key = nullptr;
    if ((ga->direction & GA_FLAG_REVERSE) && (record->flags & ANF_ALL_KEYFRAMES) &&
        ga->current_frame < static_cast<int>(record->keys.size())) {
        // With a key for each frame, the frame number itself is the index into keys. If the offset
        // is unusable, key stays null and the slower path below decodes from the start.
        key = generic_ani_data_at(record, record->keys[static_cast<std::size_t>(ga->current_frame)].offset);
    }
    if (key != nullptr) {
        // Every frame is a key frame: the one frame alone.
        generic_decode_ani_frames(ga, key, ga->current_frame, ga->current_frame, depth);
    } else {
        // Forward, or backwards through an ANI without a key per frame (from
        // the start up to the frame).
        int previous = ga->previous_frame;
        ubyte* pos = instance->file_offset;
        // The stored position only leads forwards. Frame 0, a jump back or reversed play needs a
        // new starting point: the loop key when playing forwards to a frame at or past it,
        // otherwise the start of the data.
        if (ga->current_frame == 0 || ga->current_frame < previous || (ga->direction & GA_FLAG_REVERSE)) {
            ubyte* keyed = ga->keyframe != 0 && ga->current_frame > 0 && !(ga->direction & GA_FLAG_REVERSE)
                               ? generic_ani_data_at(record, ga->keyoffset)
                               : nullptr;
            if (keyed != nullptr && ga->current_frame >= ga->keyframe) {
                pos = keyed;
                // The decoder begins at previous + 1, so this names the frame before the key. With
                // a key at 12 and frame 14 wanted, previous is 11 and frames 12 to 14 are decoded.
                previous = ga->keyframe - 1;
            } else {
                pos = record->data.data();
                previous = -1;
            }
        }
        // Frames build on each other, so skipped ones are decoded as well: going from 3 to 6
        // unpacks 4, 5 and 6, and uploads just the last.
        generic_decode_ani_frames(ga, pos, previous + 1, ga->current_frame, depth);
    }

    bm_restore_screen_pixel_format();
    gr_screen.op_update_texture(ga->bitmap_id, depth, instance->frame.data(), ga->width, ga->height);
}

void generic_fetch_eff_frame(generic_animation* ga)
{
    // Each EFF frame is a file of its own, so a jump in either direction costs one load, with no
    // frames in between to decode.
    if (ga->current_frame == ga->previous_frame || ga->eff_stream_bitmap < 0) {
        return;
    }
    char frame_name[GENERIC_NAME_LENGTH];
    generic_eff_frame_name(frame_name, ga->filename, ga->current_frame);
    // A locked slot cannot take another file: the shown frame stays.
    if (bm_reload(ga->eff_stream_bitmap, frame_name) != ga->eff_stream_bitmap) {
        return;
    }
    const int bpp = ga->use_hud_color ? 8 : 32;
    const ushort flags = ga->use_hud_color ? BMP_AABITMAP : (BMP_TEX_XPARENT | BMP_TEX_OTHER);
    const bitmap* frame = bm_lock(ga->eff_stream_bitmap, bpp, flags, true);
    if (frame != nullptr) {
        if (frame->data != nullptr) {
            // The second slot only does the loading. Its pixels are copied into the texture of
            // bitmap_id, the handle that is drawn, which therefore stays the same for the whole
            // stream.
            gr_screen.op_update_texture(ga->bitmap_id, bpp, frame->data, ga->width, ga->height);
        }
        bm_release_lock(ga->eff_stream_bitmap);
    }
    // One frame's pixels at a time.
    bm_unload_pixels(ga->eff_stream_bitmap, true);

    // After the last frame the slot is set back to frame 1, the state it had after set-up.
    if (ga->current_frame == ga->num_frames - 1) {
        generic_eff_frame_name(frame_name, ga->filename, 1);
        bm_reload(ga->eff_stream_bitmap, frame_name);
    }
}

} // namespace

void generic_ani_record_release::operator()(anim* record) const
{
    // Records come from anim_load, so they end in its counterpart and not in a plain delete.
    anim_free(record);
}

void generic_ani_instance_release::operator()(anim_instance* instance) const
{
    free_anim_instance(instance);
}

// Defined here, where apngreader.h makes the reader's type complete: std::unique_ptr needs the
// full type to destroy what it holds.
generic_animation::generic_animation() = default;
generic_animation::~generic_animation() = default;
generic_animation::generic_animation(generic_animation&&) noexcept = default;
generic_animation& generic_animation::operator=(generic_animation&&) noexcept = default;

// ---- Set-up ----

void generic_animation_init(generic_animation* ga, const char* filename)
{
    // A null name is stored as an empty one, which the load function treats as nothing to show.
    if (filename != nullptr) {
        safe_string_copy(LOCATION, ga->filename, sizeof(ga->filename), filename);
    } else {
        ga->filename[0] = '\0';
    }
    ga->first_frame = -1;
    ga->num_frames = 0;
    ga->keyframe = 0;
    ga->keyoffset = 0;
    ga->current_frame = 0;
    ga->previous_frame = -1;
    ga->direction = 0;
    ga->done_playing = false;
    ga->total_time = 0.0f;
    ga->anim_time = 0.0f;
    // The pointers are forgotten, not freed: unload gives them back.
    ga->ani_instance.release();
    ga->ani.release();
    ga->png_reader.release();
    ga->previous_frame_time = 0.0f;
    ga->eff_stream_bitmap = -1;
    ga->depth_hint = 0;
    ga->type = 0;
    ga->streaming = false;
    ga->buffer = nullptr;
    ga->height = 0;
    ga->width = 0;
    ga->bitmap_id = -1;
    ga->use_hud_color = false;
}

int generic_animation_load(generic_animation* ga)
{
    if (generic_name_is_none(ga->filename)) {
        return -1;
    }
    int fps = 0;
    int keyframe = 0;
    ga->first_frame = bm_load_animation(ga->filename, &ga->num_frames, &fps, &keyframe, &ga->total_time);
    if (ga->first_frame < 0) {
        return -1;
    }
    // A key outside the animation is dropped. No keyoffset is needed here, since a frame of a
    // whole animation is reached by adding its number to first_frame.
    ga->keyframe = generic_valid_keyframe(keyframe, ga->num_frames);
    ga->done_playing = false;
    ga->anim_time = 0.0f;
    return 0;
}

int generic_animation_stream(generic_animation* ga, bool cache)
{
    ga->type = 0;
    static const char* const extensions[] = {".eff", ".ani", ".png"};
    static const int types[] = {BM_TYPE_EFF, BM_TYPE_ANI, BM_TYPE_PNG};
    // The found index picks from both extensions and types, so the two lists, the count passed
    // here and the upper limit tested below have to change together.
    const cfile_location_ext found = cfile_find_with_extensions(ga->filename, 3, const_cast<const char**>(extensions),
        CF_TYPE_ANY);
    if (!found.found || found.extension_index < 0 || found.extension_index > 2) {
        return -1;
    }
    // Opened only to prove that it can be; nothing is read. The set-up functions open the
    // animation again by name.
    cfile_stream* file = cfile_open_location(LOCATION, found, "rb");
    if (file == nullptr) {
        return -1;
    }
    // The extension is added to the name in place, so the record must come in with a bare name, as
    // the hires loader makes sure by cutting at the first dot.
    safe_string_append(LOCATION, ga->filename, sizeof(ga->filename), extensions[found.extension_index]);
    ga->type = types[found.extension_index];
    cfile_close(file);

    int fps = 0;
    int result = 0;
    switch (ga->type) {
    case BM_TYPE_ANI:
        result = generic_stream_ani(ga, &fps);
        break;
    case BM_TYPE_EFF:
        result = generic_stream_eff(ga, &fps);
        break;
    default:
        result = generic_stream_png(ga, cache);
        break;
    }
    if (result != 0) {
        generic_stream_release(ga);
        return -1;
    }

    ga->streaming = true;
    // PNG frames have their own delays, so the reader supplies the length. The other kinds have
    // one rate: 30 frames at 15 per second last 2 seconds.
    if (ga->type == BM_TYPE_PNG) {
        ga->total_time = ga->png_reader->total_time();
    } else {
        // Zero is refused before it is used as a divisor. streaming is already set by now, and the
        // release clears it again.
        if (fps == 0) {
            report_error(LOCATION, "animation (%s) has invalid fps of zero, fix this!", ga->filename);
            generic_stream_release(ga);
            return -1;
        }
        ga->total_time = static_cast<float>(ga->num_frames) / static_cast<float>(fps);
    }
    ga->done_playing = false;
    ga->anim_time = 0.0f;
    return 0;
}

int generic_animation_load_hires(generic_animation* ga, const char* filename)
{
    Assertion(ga != nullptr, "ga != NULL");
    Assertion(filename != nullptr, "anim_filename != NULL");
    if (ga == nullptr || filename == nullptr) {
        return -1;
    }

    char name[GENERIC_NAME_LENGTH];
    if (gr_screen.res == GR_1024) {
        // The prefix and at most 29 characters make 31, the most a name holds. "foo.ani" is looked
        // for as "2_foo".
        std::snprintf(name, sizeof(name), "2_%.29s", filename);
        generic_cut_at_first_dot(name);
        generic_animation_init(ga, name);
        ga->depth_hint = 0;
        if (generic_animation_stream(ga, true) == 0) {
            return 0;
        }
    }

    safe_string_copy(LOCATION, name, sizeof(name), filename);
    generic_cut_at_first_dot(name);
    // This also runs after a failed "2_" attempt. The stream function has then given back what it
    // took, so init forgets no live pointers, and it replaces the name, which may have gained an
    // extension.
    generic_animation_init(ga, name);
    ga->depth_hint = 0;
    return generic_animation_stream(ga, true);
}

void generic_animation_unload(generic_animation* ga)
{
    // A stream holds its bitmap whatever its kind and frame count.
    if (ga->streaming) {
        generic_stream_release(ga);
    } else if (ga->num_frames > 0) {
        bm_release(ga->first_frame);
    }
    // Must come last, because init wipes the handles, pointers and counts that the release above
    // works from.
    generic_animation_init(ga);
}

// ---- Play ----

namespace {

// Playing backwards: from the key frame on, the time runs forward to the end
// and jumps back before the key frame; before it, the time runs back and
// wraps round (or stops at the start without looping).
void generic_animation_step_reverse(generic_animation* ga, float frametime, float kt)
{
    if (ga->keyframe != 0 && ga->anim_time >= kt) {
        ga->anim_time += frametime;
        if (ga->anim_time >= ga->total_time) {
            ga->done_playing = false;
            // Just below the key's time, so the next call takes the backwards branch. With the key
            // at 1.2 seconds the clock lands on 1.199.
            ga->anim_time = kt - 0.001f;
        }
        return;
    }
    ga->anim_time -= frametime;
    if (!(ga->anim_time <= 0.0f)) {
        return;
    }
    if (ga->direction & GA_FLAG_NO_LOOP) {
        ga->anim_time = 0.0f;
    } else if (ga->total_time > 0.0f) {
        // Several turns may be needed after a long frame: -2.5 with a length of 1 ends at 0.5. The
        // loop ends because total_time was found to be above zero.
        while (ga->anim_time <= 0.0f) {
            ga->anim_time += ga->total_time;
        }
    }
}

} // namespace

void generic_animation_advance(generic_animation* ga, float frametime)
{
    // The key frame's place on the clock: frame 12 of 30 in 3 seconds is at 1.2. A key is kept
    // only when it lies below num_frames, so the divisor is positive and kt stays short of the
    // end.
    const float kt = ga->keyframe != 0
                         ? static_cast<float>(ga->keyframe) / static_cast<float>(ga->num_frames) * ga->total_time
                         : 0.0f;

    if (!(ga->direction & GA_FLAG_PAUSED)) {
        if (ga->direction & GA_FLAG_REVERSE) {
            generic_animation_step_reverse(ga, frametime, kt);
        } else {
            ga->anim_time += frametime;
            if (ga->anim_time >= ga->total_time) {
                if (ga->direction & GA_FLAG_NO_LOOP) {
                    // Slightly short of the end, because the full length would wrap to 0 below and
                    // show the first frame in place of the last.
                    ga->anim_time = ga->total_time - 0.001f;
                }
                // Also set when looping: it marks the first pass as complete, and from then on a
                // key frame changes how the time wraps.
                ga->done_playing = true;
            }
        }
    }

    // The clock above runs even without frames, but the frame arithmetic and its upper limit need
    // at least one.
    if (ga->num_frames <= 0) {
        return;
    }

    // A pass without length (no frame rate) shows its first frame.
    float t = 0.0f;
    if (ga->total_time > 0.0f) {
        if (ga->done_playing && ga->keyframe != 0) {
            // Only the part from the key on repeats, so what comes before it plays once. With kt
            // 1.2 and a length of 3, a time of 3.3 gives fmod(2.1, 1.8) + 1.2 = 1.5.
            t = std::fmod(ga->anim_time - kt, ga->total_time - kt) + kt;
        } else {
            t = std::fmod(ga->anim_time, ga->total_time);
        }
    }
    // Storing the wrapped time keeps the clock small, however long the animation loops.
    ga->anim_time = t;
    ga->current_frame =
        ga->total_time > 0.0f ? static_cast<int>(static_cast<float>(ga->num_frames) * t / ga->total_time) : 0;
    // Rounding close to the end can give num_frames itself, one past the last frame.
    if (ga->current_frame < 0) {
        ga->current_frame = 0;
    } else if (ga->current_frame > ga->num_frames - 1) {
        ga->current_frame = ga->num_frames - 1;
    }

    int bitmap;
    if (ga->streaming) {
        if (ga->type == BM_TYPE_ANI) {
            generic_fetch_ani_frame(ga);
        } else if (ga->type == BM_TYPE_EFF) {
            generic_fetch_eff_frame(ga);
        }
        bitmap = ga->bitmap_id;
    } else {
        bitmap = ga->first_frame + ga->current_frame;
    }
    gr_set_current_bitmap(bitmap, ALPHABLEND_NONE, 1.0f);
}

// Since PNG frames have delays of their own, the frame is not computed from the time as in
// generic_animation_advance. The clock runs on, and the play moves by a single frame when the time
// passes the next boundary, so a long frametime is caught up over several calls.
void generic_animation_apng_frame(generic_animation* ga, float frametime, float alpha)
{
    Assertion(ga->type == BM_TYPE_PNG, "only valid for apngs (currently); get a coder!");
    if (ga->keyframe != 0) {
        report_warning(LOCATION, "apngs don't support keyframes");
        return;
    }
    if (!ga->png_reader) {
        return;
    }
    apng::ApngReader& reader = *ga->png_reader;
    const int last_index = static_cast<int>(reader.num_frames()) - 1;

    if (!(ga->direction & GA_FLAG_PAUSED)) {
        if (ga->direction & GA_FLAG_REVERSE) {
            ga->anim_time -= frametime;
            if (ga->anim_time <= 0.0f && reader.index() == 0) {
                if (ga->direction & GA_FLAG_NO_LOOP) {
                    ga->anim_time = 0.0f;
                } else {
                    ga->anim_time = ga->total_time;
                    ga->previous_frame_time = ga->total_time;
                    ga->current_frame = ga->num_frames - 1;
                }
            }
        } else {
            ga->anim_time += frametime;
            // Both tests are needed: the clock can run out while the reader is still catching up,
            // and the pass ends only when its last frame has been reached.
            if (ga->anim_time >= ga->total_time && reader.index() >= last_index) {
                if (ga->direction & GA_FLAG_NO_LOOP) {
                    ga->anim_time = ga->total_time;
                } else {
                    ga->anim_time = 0.0f;
                    ga->previous_frame_time = 0.0f;
                    ga->current_frame = 0;
                    // The reader keeps its own position, so it goes back together with the clock
                    // and current_frame.
                    reader.goto_start();
                }
                ga->done_playing = true;
            }
        }
    }

    if (ga->num_frames <= 0) {
        return;
    }
    // Read after a possible rewind, so that it belongs to the frame where the reader now stands.
    const float delay = reader.delay();
    if (ga->direction & GA_FLAG_REVERSE) {
        // The mirror of the forward case: from 0.5 with a delay of 0.1, the play steps back once
        // the clock is down to 0.4.
        const float t = ga->previous_frame_time - delay;
        if (t >= ga->anim_time && reader.index() > 0) {
            --ga->current_frame;
            ga->previous_frame_time = t;
        }
    } else {
        // previous_frame_time is the moment of the last step. From 0.5 with a delay of 0.1, the
        // next step comes when the clock reaches 0.6. It then becomes 0.6 and not the clock's
        // value, so late calls do not add up to a drift.
        const float t = ga->previous_frame_time + delay;
        if (ga->anim_time >= t && reader.index() < last_index) {
            ++ga->current_frame;
            ga->previous_frame_time = t;
        }
    }
    log_printf_category("apng", "apng generic render timings/frames: %04f %04f %04f %04f | %03i %03i %03i\n",
        frametime, ga->anim_time, delay, ga->previous_frame_time, ga->previous_frame, ga->current_frame,
        reader.index());

    Assertion(ga->streaming, "non-streaming apngs not implemented yet");
    generic_fetch_png_frame(ga);
    gr_set_current_bitmap(ga->bitmap_id, ALPHABLEND_FILTER, alpha);
}

void generic_animation_render(generic_animation* ga, int x, int y, float frametime, const generic_extras* extras)
{
    if (extras != nullptr && ga->use_hud_color) {
        // Refused before the clock moves, so the animation stands still as well as staying
        // undrawn.
        report_warning(LOCATION, "Monochrome generic anims can't use extra info (yet)");
        return;
    }

    const float alpha = extras != nullptr ? extras->alpha : 1.0f;
    if (ga->type == BM_TYPE_PNG) {
        generic_animation_apng_frame(ga, frametime, alpha);
    } else {
        generic_animation_advance(ga, frametime);
    }

    if (ga->num_frames <= 0) {
        return;
    }
    // The frame counts as shown even if its fetch failed, so it is not tried again until
    // current_frame changes.
    ga->previous_frame = ga->current_frame;
    if (ga->use_hud_color) {
        gr_draw_aa_bitmap(x, y, RESIZE_STRETCH);
    } else if (extras == nullptr) {
        gr_draw_bitmap(x, y, RESIZE_STRETCH);
    } else if (extras->draw) {
        // With draw unset, only the drawing is left out: the clock has moved and the bitmap has
        // been set.
        gr_draw_bitmap_uv(x, y, extras->width, extras->height, extras->u_start, extras->v_start, extras->u_end,
            extras->v_end);
    }
}

// ---- Still images ----

void generic_image_init(generic_image* gi, const char* filename)
{
    if (filename != nullptr) {
        // A name too long for the field is cut and still ends in a null character.
        std::snprintf(gi->filename, sizeof(gi->filename), "%s", filename);
    } else {
        gi->filename[0] = '\0';
    }
    gi->bitmap_id = -1;
}

int generic_image_load(generic_image* gi)
{
    if (generic_name_is_none(gi->filename)) {
        return -1;
    }
    gi->bitmap_id = bm_load(gi->filename);
    // Handle 0 is valid, so success is tested by sign. The caller gets just 0 or -1 and finds the
    // handle in bitmap_id.
    return gi->bitmap_id >= 0 ? 0 : -1;
}
