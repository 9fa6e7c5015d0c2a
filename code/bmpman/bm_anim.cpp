/*
 * Loads animations from an EFF descriptor with separate frame files, an ANI file or an animated
 * PNG, and picks the frame to show at a given time. A load cleans the name, looks for an animation
 * that is already loaded, finds the file by extension, reads what its header says about all
 * frames, and then fills one bitmap slot per frame at consecutive handles. Only headers are read
 * during a load: the slots keep a null data pointer. The frame count, rate and times stored in the
 * slots are what the time lookup later works from, so first handle plus frame index must stay a
 * valid address for a frame.
 */
#include "bmpman/bmpman.h"

#include "bmpman/bm_local.h"

#include "anim/animplay.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "parse/parselo.h"
#include "pngutils/apngreader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

constexpr int BM_ANI_NUM_TYPES = 3;
// Runs parallel to the type list below: the index that the file search returns for an extension
// also selects the type, so both lists must change together and keep the same order.
const char* const bm_ani_ext_list[BM_ANI_NUM_TYPES] = {".eff", ".ani", ".png"};
const BM_TYPE bm_ani_type_list[BM_ANI_NUM_TYPES] = {BM_TYPE_EFF, BM_TYPE_ANI, BM_TYPE_PNG};

// Longest base name of an animation that still leaves room for the
// extension; the message names one less, as it always has.
constexpr int BM_ANI_MAX_NAME = BM_FILENAME_LEN - 5;
constexpr int BM_ANI_NAME_LIMIT_SHOWN = BM_FILENAME_LEN - 10;

// What one kind of animation file tells about all of its frames.
struct bm_anim_header {
    // For an EFF only the counts, the times and eff_type are filled from the descriptor. Width,
    // height and depth stay 0 here because each frame file brings its own.
    int frames = 0;
    int fps = 0;
    int keyframe = 0;
    float total_time = 0.0f;
    int w = 0;
    int h = 0;
    int bpp = 0;
    int frame_size = 0; // bytes of one frame (animated PNG)
    BM_TYPE eff_type = BM_TYPE_NONE;
};

// Null pointers are skipped, so a caller asks only for the values it wants.
void bm_set_anim_outputs(int* nframes, int* fps, int* keyframe, float* total_time, int n, int f, int k, float t)
{
    if (nframes != nullptr) {
        *nframes = n;
    }
    if (fps != nullptr) {
        *fps = f;
    }
    if (keyframe != nullptr) {
        *keyframe = k;
    }
    if (total_time != nullptr) {
        *total_time = t;
    }
}

// ANI: the header and, with exactly two keys, the larger key frame. False
// (logged) for a file too damaged to use.
bool bm_read_ani_header(const char* filename, cfile_stream* img_cfp, bm_anim_header& out)
{
    anim the_anim;
    std::strncpy(the_anim.name, filename, sizeof(the_anim.name) - 1);
    if (!anim_read_header(&the_anim, img_cfp)) {
        log_printf("ANI %s cannot be loaded: its header is cut short.\n", filename);
        return false;
    }
    if (the_anim.width < 0 || the_anim.height < 0) {
        report_error(LOCATION, "Ani file %s has a faulty header and cannot be loaded.", filename);
        return false;
    }
    // Must come before the play time is worked out below, which divides by the rate.
    if (the_anim.fps == 0) {
        report_error(LOCATION, "animation (%s) has invalid fps of 0, fix this!", filename);
        return false;
    }
    if (the_anim.width == 0 || the_anim.height == 0) {
        log_printf("ANI %s cannot be loaded: it has no pixels.\n", filename);
        return false;
    }

    out.frames = the_anim.total_frames;
    out.fps = the_anim.fps;
    out.w = the_anim.width;
    out.h = the_anim.height;
    out.bpp = 8;
    out.total_time = static_cast<float>(out.frames) / static_cast<float>(out.fps);
    out.keyframe = 0;
    // With any other number of keys the key table is not read and the key frame stays 0. With two
    // keys, say at frames 0 and 12, the larger one, 12, is taken. The keys are read from the same
    // stream, directly after the header.
    if (the_anim.num_keys == 2) {
        if (!anim_read_keys(&the_anim, img_cfp)) {
            log_printf("ANI %s cannot be loaded: its key table is cut short.\n", filename);
            return false;
        }
        out.keyframe = std::max(the_anim.keys[0].frame_num, the_anim.keys[1].frame_num);
    }
    return true;
}

// Animated PNG: frame count, play time, size and frame size from the reader.
bool bm_read_apng_header(const char* filename, bm_anim_header& out)
{
    log_printf_category("apng", "Loading apng: %s\n", filename);
    try {
        // The reader opens the file by name and reports failure by exception, which is turned into
        // a false return here so that callers deal with one kind of failure.
        apng::ApngReader reader(filename, true);
        out.frames = static_cast<int>(reader.num_frames());
        out.total_time = reader.total_time();
        out.w = static_cast<int>(reader.width());
        out.h = static_cast<int>(reader.height());
        out.bpp = static_cast<int>(reader.bpp());
        out.frame_size = static_cast<int>(reader.image_size());
        // The rate is derived from the play time and truncated: 10 frames in 0.8 s give 12.5,
        // stored as 12. A file without play time gets 0, which is accepted here, unlike for ANI
        // and EFF, because the frame lookup for animated PNGs goes by frame times and not by this
        // rate.
        out.fps = out.total_time > 0.0f ? static_cast<int>(static_cast<float>(out.frames) / out.total_time) : 0;
    } catch (const apng::ApngException& e) {
        log_printf_category("apng", "Failed to load apng: %s\n", e.what());
        return false;
    }
    return true;
}

// The base name of an animation: no extension, and room left for one. False
// (warned) for a name too long.
bool bm_anim_base_name(const char* real_filename, char filename[BM_FILENAME_LEN])
{
    std::strncpy(filename, real_filename, BM_FILENAME_LEN - 1);
    filename[BM_FILENAME_LEN - 1] = '\0';
    // Cuts at the first dot, not the last, so "a.b.ani" becomes "a".
    if (char* dot = std::strchr(filename, '.'); dot != nullptr) {
        log_printf("Someone passed an extension to bm_load_animation for file '%s'\n", real_filename);
        *dot = '\0';
    }

    // A standalone server loads this one animation in place of whichever was asked for, so the
    // caller's name no longer matters from here on.
    if (Cmdline_standalone) {
        std::strcpy(filename, "cursorweb");
    }

    // The limit leaves five bytes of the buffer: four for a dot and three letters, one for the
    // terminator. The load relies on this when it appends the extension in place.
    if (static_cast<int>(std::strlen(filename)) > BM_ANI_MAX_NAME) {
        report_warning(LOCATION,
            "Passed filename, '%s', is too long to support an extension!!\n\nMaximum length, minus the extension, is "
            "%i characters.\n",
            filename, BM_ANI_MAX_NAME);
        return false;
    }
    return true;
}

// What the file's kind says about all of its frames. False (logged) for a
// header that cannot be used.
bool bm_read_anim_header(BM_TYPE type, const char* filename, cfile_stream* img_cfp, int dir_type,
    bm_anim_header& header)
{
    switch (type) {
    case BM_TYPE_EFF:
        if (!bm_parse_eff(filename, dir_type, &header.frames, &header.fps, &header.keyframe, &header.eff_type)) {
            log_printf("BMPMAN: Error reading EFF\n");
            return false;
        }
        log_printf("BMPMAN: Found EFF (%s) with %d frames at %d fps.\n", filename, header.frames, header.fps);
        // Rejected before the division that gives the play time. A descriptor that names no rate
        // does not end up here, since the parser then supplies 30.
        if (header.fps == 0) {
            report_error(LOCATION, "animation (%s) has invalid fps of 0, fix this!", filename);
            return false;
        }
        header.total_time = static_cast<float>(header.frames) / static_cast<float>(header.fps);
        return true;
    case BM_TYPE_ANI:
        return bm_read_ani_header(filename, img_cfp, header);
    case BM_TYPE_PNG:
        return bm_read_apng_header(filename, header);
    default:
        report_warning(LOCATION, "Unsupported image type: %i", static_cast<int>(type));
        return false;
    }
}

// Counts and sizes come from the file: an animation lives in one block, and
// every frame's pixels must fit the slot's 16-bit sides.
bool bm_anim_fits(const char* filename, const bm_anim_header& header)
{
    // The sides end up in shorts, so 32767 is the largest allowed. The byte count is checked at 32
    // bits per pixel whatever the real depth: 30000x30000 passes the side test but needs 3.6
    // billion bytes and is refused. An EFF passes the size tests with its zero sides; its frames
    // are checked one at a time during the load.
    if (header.frames >= BM_BLOCK_SIZE || header.w > SHRT_MAX || header.h > SHRT_MAX ||
        bm_pixel_bytes(header.w, header.h, 32) > static_cast<std::size_t>(INT_MAX)) {
        log_printf_category("BmpMan", "Animation %s is too large to load (%d frames of %dx%d).\n", filename,
            header.frames, header.w, header.h);
        return false;
    }
    return true;
}

// Fills the slot of frame i from its header.
void bm_fill_anim_frame_slot(int first_handle, int i, int frames, BM_TYPE type, const char* filename,
    const char* eff_filename, const bm_anim_header& header, const bm_header_info& frame_info, int dir_type)
{
    // Writes every field after clearing the slot, so nothing of an earlier bitmap survives. Each
    // frame carries the shared facts (first handle, frame count, rate, times), so they can be read
    // from any frame's slot.
    const int handle = first_handle + i;
    bitmap_slot_entry* entry = bm_get_entry(handle);
    bm_clear_entry(entry);
    if (type == BM_TYPE_EFF) {
        // The slot's own type stays EFF, while this one tells the format of the single frame file.
        // The copy takes the full buffer length, so eff_filename must be an array of that size.
        entry->info.ani.eff.type = header.eff_type;
        std::memcpy(entry->info.ani.eff.filename, eff_filename, BM_FILENAME_LEN);
    }
    entry->comp_type = frame_info.comp_type;
    entry->num_mipmaps = frame_info.mipmaps;
    entry->info.ani.first_frame = first_handle;
    entry->info.ani.num_frames = frames;
    entry->info.ani.fps = static_cast<ubyte>(header.fps);
    entry->info.ani.keyframe = header.keyframe;
    entry->info.ani.total_time = header.total_time;
    entry->bm.w = static_cast<short>(frame_info.w);
    entry->bm.rowsize = static_cast<short>(frame_info.w);
    entry->bm.h = static_cast<short>(frame_info.h);
    entry->bm.flags = 0;
    entry->bm.bpp = 0;
    entry->bm.true_bpp = static_cast<ubyte>(frame_info.bpp);
    // The load itself counts as one use; a later load that finds this animation adds to the count.
    entry->load_count = 1;
    entry->signature = bm_next_signature();
    entry->handle = handle;
    entry->dir_type = dir_type;
    entry->bm.data = nullptr;
    entry->bm.palette = nullptr;
    entry->type = type;
    entry->mem_taken = frame_info.size;
    // The first frame bears the plain file name and the others get a suffix: "fire.eff" then
    // "fire.eff[1]", or "fire.png" then "fire.png_0001".
    if (i == 0) {
        std::snprintf(entry->filename, sizeof(entry->filename), "%s", filename);
    } else if (type == BM_TYPE_PNG) {
        std::snprintf(entry->filename, sizeof(entry->filename), "%s_%04d", filename, i);
    } else {
        std::snprintf(entry->filename, sizeof(entry->filename), "%s[%d]", filename, i);
    }
    // Added only once the name is written, since the name index is what later loads search for
    // duplicates.
    bm_names_add(*entry);
    entry->info.ani.apng_frame_time = 0.0f;
    entry->info.ani.is_apng = type == BM_TYPE_PNG ? 1 : 0;
}

// Whether frame i matches the first frame in size, compression, pixel format
// and mipmaps, so that the frames can live in one texture array; each
// difference is reported.
bool bm_anim_frame_matches_first(int first_handle, int i, const char* filename)
{
    // Both slots must be filled before this call. All four tests run even after one fails, so that
    // each difference gets its own warning, and frames are reported counting from 1.
    const bitmap_slot_entry* entry = bm_get_entry(first_handle + i);
    const bitmap_slot_entry* first = bm_get_entry(first_handle);
    bool matches = true;
    if (entry->bm.w != first->bm.w || entry->bm.h != first->bm.h) {
        report_warning(LOCATION,
            "Animation '%s' has images that are of different sizes (currently at frame %d).Performance could "
            "be improved by making all images the same size.",
            filename, i + 1);
        matches = false;
    }
    if (entry->comp_type != first->comp_type) {
        report_warning(LOCATION,
            "Animation '%s' has images that are of different compression formats (currently at frame "
            "%d).Performance could be improved by making all images the same compression format.",
            filename, i + 1);
        matches = false;
    }
    // Compares true_bpp because bpp is still 0 in every slot at this stage.
    if (entry->bm.true_bpp != first->bm.true_bpp) {
        report_warning(LOCATION,
            "Animation '%s' has images that are of different pixel formats (currently at frame %d).Performance "
            "could be improved by making all images the same pixel format.",
            filename, i + 1);
        matches = false;
    }
    if (entry->num_mipmaps != first->num_mipmaps) {
        report_warning(LOCATION,
            "Animation '%s' has images that have a different number of mipmaps (currently at frame "
            "%d).Performance could be improved by giving all frames the same number of mipmaps.",
            filename, i + 1);
        matches = false;
    }
    return matches;
}

} // namespace

// Returns the handle of the first frame, with frame i at that handle plus i, or -1 on failure. The
// extension of the name is ignored: the file found on disk decides the kind.
int bm_load_animation(const char* real_filename, int* nframes, int* fps, int* keyframe, float* total_time,
    bool /*can_drop_frames*/, int dir_type)
{
    Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
    // Zeroed before anything can fail, so a caller that gets -1 reads zeros and not leftovers.
    bm_set_anim_outputs(nframes, fps, keyframe, total_time, 0, 0, 0, 0.0f);
    if (real_filename == nullptr || real_filename[0] == '\0') {
        return -1;
    }
    char filename[BM_FILENAME_LEN];
    if (!bm_anim_base_name(real_filename, filename)) {
        return -1;
    }

    if (!bm_ignore_duplicates) {
        // Only an animation loaded with the same dir_type counts as a duplicate; a still image of
        // the same name is passed over. The extra use counted here has to be released like that of
        // a fresh load.
        const int reuse = bm_names_find(filename,
            [dir_type](const bitmap_slot_entry& entry) { return entry.dir_type == dir_type && bm_is_anim(&entry); });
        if (reuse >= 0) {
            bitmap_slot_entry& entry = *bm_get_entry(reuse);
            ++entry.load_count;
            bm_set_anim_outputs(nframes, fps, keyframe, total_time, entry.info.ani.num_frames, entry.info.ani.fps,
                entry.info.ani.keyframe, entry.info.ani.total_time);
            return reuse;
        }
    }

    const cfile_location_ext location = cfile_find_with_extensions(filename, BM_ANI_NUM_TYPES,
        const_cast<const char**>(bm_ani_ext_list), dir_type);
    if (!location.found || location.extension_index < 0 || location.extension_index >= BM_ANI_NUM_TYPES) {
        return -1;
    }
    // Closed however the load ends: an error report may throw through it
    // (a read scope's report hook).
    const std::unique_ptr<cfile_stream, int (*)(cfile_stream*)> img_cfp(
        cfile_open_location(LOCATION, location, "rb", dir_type), &cfile_close);
    if (img_cfp == nullptr) {
        return -1;
    }

    // The base name without extension names the frame files of an EFF set.
    char clean_name[BM_FILENAME_LEN];
    // Has to be copied before the next line appends the extension to filename, or the frame file
    // names would contain ".eff".
    std::strcpy(clean_name, filename);
    std::strcat(filename, bm_ani_ext_list[location.extension_index]);
    const BM_TYPE type = bm_ani_type_list[location.extension_index];

    // The same limit as for the base name, now with the extension included, which leaves room for
    // the frame suffixes.
    if (static_cast<int>(std::strlen(filename)) > BM_ANI_MAX_NAME) {
        report_warning(LOCATION,
            "Passed filename, '%s', is too long to support an extension and frames!!\n\nMaximum length for an "
            "ANI/EFF/APNG, minus the extension, is %i characters.\n",
            filename, BM_ANI_NAME_LIMIT_SHOWN);
        return -1;
    }

    bm_anim_header header;
    // Only the ANI reader uses the open stream; the EFF and PNG readers go by the file name.
    if (!bm_read_anim_header(type, filename, img_cfp.get(), dir_type, header) || !bm_anim_fits(filename, header)) {
        return -1;
    }
    // One run of slots for the whole animation, because frames are addressed by adding their index
    // to the first handle.
    const int first_handle = bm_find_free_slots(header.frames, 0);
    if (first_handle < 0) {
        return -1;
    }

    int frames = header.frames;
    bool frames_as_array = true;
    for (int i = 0; i < frames; ++i) {
        bm_header_info frame_info;
        char eff_filename[BM_FILENAME_LEN] = {};
        if (type == BM_TYPE_EFF) {
            // The base name has at most 23 characters here, the frame number at most 4 digits.
            std::snprintf(eff_filename, sizeof(eff_filename), "%.23s_%.4d", clean_name, i % 10000);
            // Every EFF frame is an image file of its own, so its size, depth, compression and
            // mipmaps are read here and may differ from frame to frame.
            if (!bm_read_header(eff_filename, header.eff_type, nullptr, frame_info)) {
                if (i == 0) {
                    report_warning(LOCATION, "EFF: No frame images were found.  EFF, %s, is invalid.\n", filename);
                    return -1;
                }
                report_warning(LOCATION, "EFF: Unable to load all frames for '%s', stopping at #%d\n", filename, i);
                // A gap shortens the animation instead of failing it. With 10 frames declared and
                // number 6 missing, slots 0 to 5 already hold a count of 10 and are corrected to
                // 6, which is also the count the caller gets.
                for (int j = 0; j < i; ++j) {
                    bm_get_entry(first_handle + j)->info.ani.num_frames = i;
                }
                frames = i;
                break;
            }
            // Some headers give no data size, so it is worked out from the dimensions. This must
            // precede the next check, which may set them to 0.
            if (frame_info.size == 0) {
                frame_info.size = static_cast<int>(bm_pixel_bytes(frame_info.w, frame_info.h, frame_info.bpp));
            }
            // The slot keeps its sides as shorts; a width of 40000 would not survive the cast, so
            // such a frame is stored as 0x0.
            if (frame_info.w > SHRT_MAX || frame_info.h > SHRT_MAX || frame_info.w < 0 || frame_info.h < 0) {
                frame_info.w = frame_info.h = 0;
            }
        } else {
            frame_info.w = header.w;
            frame_info.h = header.h;
            frame_info.bpp = header.bpp;
            frame_info.comp_type = BM_TYPE_NONE;
            frame_info.mipmaps = 0;
            frame_info.size = type == BM_TYPE_PNG ? header.frame_size : 0;
        }

        bm_fill_anim_frame_slot(first_handle, i, frames, type, filename, eff_filename, header, frame_info, dir_type);
        // Runs after the slot is filled, since the comparison reads both slots. One mismatch rules
        // out a texture array for the whole animation, but loading goes on.
        if (i > 0 && !bm_anim_frame_matches_first(first_handle, i, filename)) {
            frames_as_array = false;
        }
    }

    bm_get_entry(first_handle)->info.ani.frames_as_array = frames_as_array ? 1 : 0;
    // Uses the local count, which may be lower than the header's after a missing EFF frame.
    bm_set_anim_outputs(nframes, fps, keyframe, total_time, frames, header.fps, header.keyframe, header.total_time);
    return first_handle;
}

// Expects $Type: and $Frames: first, then optionally $FPS: and $Keyframe: in that order. The
// outputs are written only on success; on failure the caller's values stay as they were.
bool bm_parse_eff(const char* filename, int dir_type, int* nframes, int* nfps, int* key, BM_TYPE* type)
{
    int frames = 0;
    // The rate for descriptors without a $FPS: entry.
    int fps = 30;
    int keyframe = 0;
    char ext[9] = {};

    // The descriptor is read into text of its own, so that a table being
    // read around this call keeps its text as well as its position.
    pause_parse();
    try {
        if (filename == nullptr) {
            // Thrown and not returned directly, so that a null name also passes through the
            // unpause in the handler.
            throw parse::ParseException("Invalid filename");
        }
        // The parser reads straight from this text, so the vector has to live until the last token
        // is taken.
        std::vector<char> text;
        std::vector<char> raw;
        read_text_file(filename, dir_type, &text, &raw);
        reset_parse_position(text.data());

        require_token("$Type:");
        stuff_string(ext, F_NAME, sizeof(ext));
        require_token("$Frames:");
        read_int_token(&frames);
        if (accept_token("$FPS:")) {
            read_int_token(&fps);
        }
        if (accept_token("$Keyframe:")) {
            read_int_token(&keyframe);
        }
    } catch (const parse::ParseException& e) {
        log_printf("BMPMAN: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "",
            e.what());
        unpause_parse();
        return false;
    }
    unpause_parse();

    BM_TYPE c_type = BM_TYPE_NONE;
    // Case does not matter, so "DDS" and "dds" are the same. An extension outside this list fails
    // the parse.
    if (strcasecmp(ext, "dds") == 0) {
        c_type = BM_TYPE_DDS;
    } else if (strcasecmp(ext, "tga") == 0) {
        c_type = BM_TYPE_TGA;
    } else if (strcasecmp(ext, "png") == 0) {
        c_type = BM_TYPE_PNG;
    } else if (strcasecmp(ext, "jpg") == 0) {
        c_type = BM_TYPE_JPG;
    } else if (strcasecmp(ext, "pcx") == 0) {
        c_type = BM_TYPE_PCX;
    } else {
        log_printf("BMPMAN: Unknown file type in EFF parse!\n");
        return false;
    }

    if (frames == 0) {
        log_printf("BMPMAN: EFF parse ERROR!\n");
        return false;
    }

    if (nframes != nullptr) {
        *nframes = frames;
    }
    if (nfps != nullptr) {
        *nfps = fps;
    }
    if (key != nullptr) {
        *key = keyframe;
    }
    if (type != nullptr) {
        *type = c_type;
    }
    return true;
}

// Returns an index from 0 to the frame count less one, to be added to first_frame. A total above 0
// stretches or squeezes the animation to that duration; otherwise it plays at its own speed. A
// negative elapsed time counts as 0, and a bitmap with fewer than two frames gives 0.
int bm_anim_frame_at_time(int first_frame, float elapsed, float total, bool loop)
{
    const bitmap_slot_entry* entry = bm_get_entry(first_frame);
    const int n = entry->info.ani.num_frames;
    if (n < 2) {
        return 0;
    }
    float t = elapsed < 0.0f ? 0.0f : elapsed;

    int frame;
    if (entry->info.ani.is_apng != 0) {
        // The frame times are read as running end times, so the last frame's value is the length
        // of one pass.
        const float last_end = bm_get_entry(first_frame + n - 1)->info.ani.apng_frame_time;
        if (total > 0.0f) {
            // Maps elapsed time onto the file's own time line. With frame ends at 0.1, 0.3 and 0.6
            // s, 1 s of a total of 2 s becomes 0.3 s, which is frame 1.
            t = t / total * last_end;
        }
        // Wraps the time and not the index, since frames can last differently long. Without the
        // test for a length above 0, fmod would yield NaN, no frame would match and the last one
        // would be shown.
        if (loop && last_end > 0.0f) {
            t = std::fmod(t, last_end);
        }
        // Stays at n when the time lies past every frame's end; the final clamp turns that into
        // the last frame.
        frame = n;
        for (int i = 0; i < n; ++i) {
            if (bm_get_entry(first_frame + i)->info.ani.apng_frame_time >= t) {
                frame = i;
                break;
            }
        }
    } else {
        if (total > 0.0f) {
            // Frames share the total evenly: with 10 frames over 2 s, 0.5 s gives frame 2. At
            // exactly 2 s the result is 10, which wraps to 0 when looping and is otherwise clamped
            // to 9.
            frame = static_cast<int>(t / total * static_cast<float>(n));
        } else {
            frame = static_cast<int>(t * static_cast<float>(entry->info.ani.fps));
        }
        if (loop) {
            frame %= n;
        }
    }
    if (frame < 0) {
        frame = 0;
    }
    return std::min(frame, n - 1);
}

bool bm_validate_filename(const char* filename)
{
    if (filename == nullptr || filename[0] == '\0' || strcasecmp(filename, "none") == 0 ||
        strcasecmp(filename, "<none>") == 0) {
        return false;
    }
    int handle = bm_load_animation(filename);
    if (handle < 0) {
        handle = bm_load(filename);
    }
    if (handle < 0) {
        return false;
    }
    // Gives back the use that the successful load above counted, so that the test itself keeps no
    // hold on the bitmap.
    bm_release(handle);
    return true;
}
