// Entry of the editor program.
#include "osapi/callstack.h"
#include "osapi/outwnd.h"

#include "globalincs/pstypes.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;

    init_call_stack_symbols();
    open_debug_log();

    // The timer starts here, once the log can take its lines.

    log_printf("qtKEST starting.\n");

    close_debug_log();
    release_call_stack_symbols();
    return 0;
}
