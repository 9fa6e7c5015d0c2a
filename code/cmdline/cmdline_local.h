// Inside the switch registry: the steps of cmdline_parse_all and the switch
// that the launcher output reads.
#pragma once

#include "cmdline/cmdline.h"

#include <string>
#include <vector>

extern cmdline_parm get_flags_arg;

// Clears every switch, then matches and checks the switch file's tokens and the
// arguments.
void cmdline_read_all(int argc, char** argv);

// Copies the switches into the settings; false after the launcher output.
bool cmdline_apply_switches();

// Splits a switch-file line into tokens: blanks separate, double quotes group.
std::vector<std::string> cmdline_split_tokens(const std::string& line);
