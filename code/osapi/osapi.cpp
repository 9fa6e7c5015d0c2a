#include "osapi/osapi.h"

// Until the configuration mode is decided by the OS layer proper, the
// configuration folder is the working folder.
std::string config_file_path(const std::string& relative)
{
    return relative;
}
