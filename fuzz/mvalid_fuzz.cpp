// The standalone server's cache of mission verdicts on arbitrary text: each
// input is the data folder's "mvalid.cfg", read against a short mission list
// whose unknown entries the stand-in lobby answers by the first letter of
// their names (valid, invalid, a failure, or cancelled), and then written
// anew. Lines of any length and status words of any length must leave every
// entry valid, invalid or unknown; assertions are findings.
#include "network/multi_level.h"
#include "network/multi_mvtracker.h"
#include "network/multi_screens.h"

#include "cfile/cfile.h"
#include "localization/localize.h"

#include "fuzz_files.h"

#include <cstdint>
#include <cstdio>

namespace {

int answer(const char* filename)
{
    switch (filename[0]) {
    case 'V':
        return 0;
    case 'I':
        return 1;
    case 'C':
        return -2;
    default:
        return -1;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder(MULTI_VALID_MISSION_FILE, ".");
    Xstr_inited = true;
    multi_mvtracker_set_validate_hook(answer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    Multi_create_mission_list.clear();
    const char* names[] = {"Valid", "Invalid", "Failing", "mission", "Cancelled", "LongNameOfThirtyOneCharacters__"};
    for (const char* name : names) {
        multi_create_info entry;
        std::snprintf(entry.filename, sizeof(entry.filename), "%s", name);
        Multi_create_mission_list.push_back(entry);
    }
    multi_update_valid_missions();
    // The cache written back must not shadow the next input.
    for (int i = 0; i < 3 && cfile_delete(MULTI_VALID_MISSION_FILE, CF_TYPE_DATA); ++i) {
    }
    for (const multi_create_info& entry : Multi_create_mission_list) {
        if (entry.valid_status != MVALID_STATUS_VALID && entry.valid_status != MVALID_STATUS_INVALID &&
            entry.valid_status != MVALID_STATUS_UNKNOWN) {
            __builtin_trap();
        }
    }
    return 0;
}
