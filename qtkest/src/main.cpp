// Entry of the editor program.
#include "cmdline/cmdline.h"
#include "io/timer.h"
#include "osapi/callstack.h"
#include "osapi/outwnd.h"

#include "globalincs/pstypes.h"
#include "globalincs/version.h"

int main(int argc, char** argv)
{
    init_call_stack_symbols();

    // Switches come first: they decide where the log goes. After "-get_flags"
    // the launcher output is all this run does.
    if (!cmdline_parse_all(argc, argv)) {
        release_call_stack_symbols();
        return 0;
    }

    open_debug_log();

    // The timer starts once the log can take its lines; its stop runs at exit.
    timer_start();

    log_printf("qtKEST starting.\n");
    log_printf("qtKest Open version: %i.%i.%i.%i\n", VERSION_MAJOR, VERSION_MINOR, VERSION_BUILD, VERSION_REVISION);
    cmdline_log_passed();

    close_debug_log();
    release_call_stack_symbols();
    return 0;
}
