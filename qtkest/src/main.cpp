// Entry of the editor program.
#include "io/timer.h"
#include "osapi/callstack.h"
#include "osapi/outwnd.h"

#include "globalincs/pstypes.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;

    init_call_stack_symbols();
    open_debug_log();

    // The timer starts once the log can take its lines; its stop runs at exit.
    timer_start();

    log_printf("qtKEST starting.\n");

    close_debug_log();
    release_call_stack_symbols();
    return 0;
}
