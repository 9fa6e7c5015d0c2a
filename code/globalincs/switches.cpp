/*
 * Gives each switch the value that holds until something assigns it: normal maps, environment
 * mapping and the running-editor flag start on, the other flags start off.
 */
#include "globalincs/switches.h"

bool Kest_running = true;

bool Cmdline_noninteractive = false;
bool Cmdline_extra_warn = false;
bool Cmdline_stdout_log = false;
bool Cmdline_window = false;
bool Cmdline_fullscreen_window = false;
bool Cmdline_standalone = false;
bool Cmdline_noparseerrors = false;
bool Cmdline_portable_mode = false;
bool Cmdline_set_cpu_affinity = false;
bool Cmdline_nograb = false;
bool Cmdline_fix_registry = false;
bool Cmdline_stretch_menu = false;
bool Cmdline_normal = true;
bool Cmdline_env = true;

std::string Cmdline_mod;
