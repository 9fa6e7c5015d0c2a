// The ANI reader and frame decoder on arbitrary files: every frame decoded at
// every depth, and decoding restarted at each key frame's offset as streamed
// playback does.
#include "fuzz_files.h"

#include "anim/anim_local.h"
#include "anim/animplay.h"
#include "bmpman/pixel_format.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "osapi/dialogs.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.ani");
    // A negative size is a fatal report by design: it throws here and is
    // caught below; assertions still end the run.
    Cmdline_noninteractive = false;
    dialog_exception_mode = true;
    Gr_screen_components = {{5, 11, 8, 0xF800}, {6, 5, 4, 0x7E0}, {5, 0, 8, 0x1F}, {}};
    bm_restore_screen_pixel_format();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    cfile_stream* fp = cfile_open(LOCATION, "fuzz.ani", "rb");
    if (fp == nullptr) {
        return 0;
    }
    anim record;
    std::strcpy(record.name, "fuzz.ani");
    const char* damage = nullptr;
    try {
        damage = anim_read_file(&record, fp);
    } catch (const os::dialogs::ErrorException&) {
        damage = "negative size";
    }
    cfile_close(fp);
    if (damage != nullptr) {
        return 0;
    }

    const uint64_t pixels = static_cast<uint64_t>(record.width) * static_cast<uint64_t>(record.height);
    if (pixels * 4 > fuzz::MAX_DECODE_BYTES || pixels * static_cast<uint64_t>(record.total_frames) > (1u << 26)) {
        return 0;
    }

    struct depth_case {
        int bpp;
        bool aabitmap;
    };
    for (const depth_case& d : {depth_case{8, true}, depth_case{16, true}, depth_case{8, false},
             depth_case{16, false}, depth_case{24, false}, depth_case{32, false}}) {
        anim_instance* inst = init_anim_instance(&record, d.bpp);
        while (anim_get_next_raw_buffer(inst, d.aabitmap, d.bpp) != nullptr) {
        }
        for (const key_frame& key : record.keys) {
            // Offsets past the data are the decoder's to refuse; one far
            // outside it is not even a pointer that may be formed.
            const bool inside = key.offset >= 0 && static_cast<std::size_t>(key.offset) <= record.data.size();
            ubyte* start = inside ? record.data.data() + key.offset : nullptr;
            unpack_frame(inst, start, inst->frame.data(), record.width * record.height, record.palette_translation,
                d.aabitmap, d.bpp);
        }
        free_anim_instance(inst);
    }
    return 0;
}
