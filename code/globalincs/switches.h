// Engine-wide settings that the command-line switches set and the lowest
// modules read (failure reports, log, OS layer, file system). They live at the
// bottom of the library stack so that those modules can read them without
// depending on the switch registry; the registry in code/cmdline assigns them.
#pragma once

#include <string>

// True for the whole run of this program: engine code behaves as the editor.
extern bool Kest_running;

extern bool Cmdline_noninteractive;    // "-noninteractive": no dialogs, errors abort
extern bool Cmdline_extra_warn;        // "-extra_warn"
extern bool Cmdline_stdout_log;        // "-stdout_log": debug log to standard output
extern bool Cmdline_window;            // "-window"
extern bool Cmdline_fullscreen_window; // "-fullscreen_window"
extern bool Cmdline_standalone;        // "-standalone" (never set while the editor runs)
extern bool Cmdline_noparseerrors;     // "-noparseerrors"
extern bool Cmdline_portable_mode;     // "-portable_mode"
extern bool Cmdline_set_cpu_affinity;  // "-set_cpu_affinity"
extern bool Cmdline_nograb;            // "-nograb"
extern bool Cmdline_fix_registry;      // "-fix_registry"
extern bool Cmdline_stretch_menu;      // "-stretch_menu": interface art fills the screen
extern bool Cmdline_normal;            // normal maps and tangent data; "-nonormal" clears it
extern bool Cmdline_env;               // environment mapping; "-noenv" clears it

// "-mod": the comma-separated mod list, empty when none was given.
extern std::string Cmdline_mod;
