/*
 * Compares, formats and reports version records. The ordering functions take the first difference
 * of major, minor and build from one shared helper and look at the revision only when those three
 * tie. The full text asks the installed query for the renderer on each call, so its wording can
 * change after the graphics layer has started.
 */
#include "globalincs/version.h"

namespace {

// Renderer modes of the screen record that the full version text names.
constexpr int Version_mode_opengl = 104;
constexpr int Version_mode_vulkan = 105;

version_renderer_mode_fn Version_renderer_mode_query = nullptr;

// -1, 0 or 1 for the first difference of major, minor and build.
int version_compare_numbers(const version_record& a, const version_record& b)
{
    if (a.major != b.major) {
        return a.major < b.major ? -1 : 1;
    }
    if (a.minor != b.minor) {
        return a.minor < b.minor ? -1 : 1;
    }
    if (a.build != b.build) {
        return a.build < b.build ? -1 : 1;
    }
    return 0;
}

} // namespace

version_record version_make(std::int32_t major, std::int32_t minor, std::int32_t build, std::int32_t revision)
{
    version_record v;
    v.major = major;
    v.minor = minor;
    v.build = build;
    v.revision = revision;
    return v;
}

version_record version_current()
{
    return version_make(VERSION_MAJOR, VERSION_MINOR, VERSION_BUILD, VERSION_REVISION);
}

bool version_is_valid(const version_record& v)
{
    return v.major != 0 || v.minor != 0 || v.build != 0 || v.revision != 0;
}

bool version_less(const version_record& a, const version_record& b)
{
    const int order = version_compare_numbers(a, b);
    if (order != 0) {
        return order < 0;
    }
    if (a.revision == 0) {
        return false;
    }
    return b.revision != 0 && a.revision < b.revision;
}

bool version_at_least(const version_record& a, const version_record& b)
{
    return !version_less(a, b);
}

bool version_not_newer_than_current(const version_record& v)
{
    const version_record current = version_current();
    const int order = version_compare_numbers(v, current);
    if (order != 0) {
        return order < 0;
    }
    // Without a revision, equal numbers are enough to pass; 21.1.0.20210205 fails against the
    // program's 21.1.0.20210204.
    return !(v.revision != 0 && v.revision > current.revision);
}

std::string version_format(const version_record& v)
{
    std::string text = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build);
    if (v.revision != 0) {
        text += "." + std::to_string(v.revision);
    }
    return text;
}

std::string version_full_text()
{
    std::string text = "Morvane 2 Open v";
    text += VERSION_FULL_STRING;
#if !defined(NDEBUG)
    text += " Debug";
#endif
    if (Version_renderer_mode_query != nullptr) {
        const int mode = Version_renderer_mode_query();
        // A mode other than these two adds no renderer name.
        if (mode == Version_mode_opengl) {
            text += " OpenGL";
        } else if (mode == Version_mode_vulkan) {
            text += " Vulkan";
        }
    }
    return text;
}

void version_set_renderer_mode_query(version_renderer_mode_fn query)
{
    Version_renderer_mode_query = query;
}
