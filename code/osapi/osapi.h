// OS layer: SDL start and stop, event listeners, viewports, the application's
// active state and the configuration folder.
#pragma once

#include <string>

// Full path below the configuration folder of the given relative path.
std::string config_file_path(const std::string& relative);
