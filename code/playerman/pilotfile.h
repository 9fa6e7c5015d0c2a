// The player records' link to the pilot-file module, which sits above them:
// clearing the local pilot's record also clears the statistics copies the
// pilot-file reader keeps. The pilot-file module installs the reset.
#pragma once

// Resets the statistics copies of the pilot read last; nothing until the
// pilot-file module installed its reset.
void pilot_file_stats_reset();
void pilot_file_set_stats_reset_hook(void (*reset)());
