// The post-processing table reader on arbitrary text: effects, ship effects
// and light shafts into a fresh manager each time.
#include "fuzz_files.h"

#include "globalincs/switches.h"
#include "graphics/opengl/gropenglpostprocessing.h"
#include "graphics/post_processing.h"
#include "osapi/dialogs.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("post_processing.tbl", "tables");
    Cmdline_noninteractive = false;
    Cmdline_noparseerrors = true;
    dialog_exception_mode = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);
    post_processing_manager manager;
    Ship_effects.clear();
    try {
        parse_post_processing_table(manager);
    } catch (const os::dialogs::ErrorException&) {
    } catch (const os::dialogs::WarningException&) {
    }
    return 0;
}
