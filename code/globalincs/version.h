// Version records: the program's own version and the versions that data and
// outside components require, with ordered comparison and text formatting.
// A revision of 0 stands for "any revision".
#pragma once

#include <cstdint>
#include <string>

struct version_record {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t build = 0;
    std::int32_t revision = 0;
};

// The program's version and the texts that name it.
constexpr std::int32_t VERSION_MAJOR = 21;
constexpr std::int32_t VERSION_MINOR = 1;
constexpr std::int32_t VERSION_BUILD = 0;
constexpr std::int32_t VERSION_REVISION = 20210204;
constexpr const char* VERSION_REVISION_STR = "20210204_4f1e2d3c0";
constexpr const char* VERSION_FULL_STRING = "21.1.0.20210204_4f1e2d3c0";

version_record version_make(std::int32_t major, std::int32_t minor, std::int32_t build, std::int32_t revision);
version_record version_current();

// False only for the all-zero record, which stands for "no version".
bool version_is_valid(const version_record& v);

// a < b and a >= b over major, minor and build; a zero revision on either side
// makes the revisions tie.
bool version_less(const version_record& a, const version_record& b);
bool version_at_least(const version_record& a, const version_record& b);

// True when the record does not exceed the program's version.
bool version_not_newer_than_current(const version_record& v);

// "major.minor.build", with ".revision" when the revision is not 0.
std::string version_format(const version_record& v);

// "Morvane 2 Open v<version>", then " Debug" in the checking build and the
// renderer (" OpenGL" or " Vulkan") once the graphics layer has said which
// one runs.
std::string version_full_text();

// The graphics layer sits above this library; it installs a query for the
// screen's renderer mode when it starts. Without one no renderer is named.
using version_renderer_mode_fn = int (*)();
void version_set_renderer_mode_query(version_renderer_mode_fn query);
