// Installs the sound layer's device query for the launcher's "openal" object
// and its voice list for "voices" before main runs: "-get_flags" is answered
// while the command line is read, before sound starts.
#include "sound/openal.h"
#include "sound/speech.h"

namespace {

const bool Launcher_query_installed = (openal_install_launcher_query(), speech_install_launcher_query(), true);

} // namespace
