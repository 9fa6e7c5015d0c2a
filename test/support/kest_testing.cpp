/*
 * Lends a test process-wide state through guards: each constructor sets the report mode, the log
 * switches or the user folder settings, and the destructor ends that use. ScopedUserFolder builds
 * on TempDir, whose folders lie below the working folder, and keep_configuration_in_user_folder()
 * accepts a preference folder only there, so such a guard must be alive before it is called. The
 * remaining functions find the project's folders, read and write whole files, and let a forked
 * child leave early.
 */
#include "kest_testing.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kest {
namespace testing {

ScopedExceptionMode::ScopedExceptionMode() : m_previous(dialog_exception_mode)
{
    dialog_exception_mode = true;
}

ScopedExceptionMode::~ScopedExceptionMode()
{
    dialog_exception_mode = m_previous;
}

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    fs::path base = fs::current_path() / "tmp";
    for (;;) {
        // The process id keeps parallel test programs apart and the counter keeps folders within
        // one program apart: process 4711 gets t4711_0, then t4711_1.
        fs::path candidate = base / ("t" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::error_code ec;
        fs::create_directories(base, ec);
        // create_directory() is false for a folder that already exists, so one left behind under a
        // reused process id is passed over and the folder handed out is new and empty.
        if (fs::create_directory(candidate, ec)) {
            m_path = candidate.string();
            break;
        }
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

std::string TempDir::file(const std::string& relative) const
{
    return m_path + "/" + relative;
}

LogCapture::LogCapture()
{
    // The capture has to be running before the log opens, or the first lines would miss it. Google
    // Test allows one standard output capture at a time, so two unfinished LogCaptures cannot
    // coexist.
    outwnd_reset();
    Cmdline_stdout_log = true;
    ::testing::internal::CaptureStdout();
    open_debug_log();
}

LogCapture::~LogCapture()
{
    text();
}

std::string LogCapture::text()
{
    // The destructor calls this too, so the flag keeps a capture already taken from being ended
    // twice.
    if (!m_done) {
        close_debug_log();
        m_text = ::testing::internal::GetCapturedStdout();
        outwnd_reset();
        Cmdline_stdout_log = false;
        m_done = true;
    }
    return m_text;
}

ScopedUserFolder::ScopedUserFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Remembers unset apart from empty, because the destructor must remove the variable in the
    // first case and set it in the second.
    m_had_xdg = xdg != nullptr;
    m_old_xdg = xdg != nullptr ? xdg : "";
    m_old_mod = Cmdline_mod;
    m_old_portable = Cmdline_portable_mode;
    setenv("XDG_DATA_HOME", m_home.path().c_str(), 1);
    os_reset_config_decision_for_tests();
    Cmdline_mod.clear();
    Cmdline_portable_mode = false;
}

ScopedUserFolder::~ScopedUserFolder()
{
    if (m_had_xdg) {
        setenv("XDG_DATA_HOME", m_old_xdg.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    os_reset_config_decision_for_tests();
    Cmdline_mod = m_old_mod;
    Cmdline_portable_mode = m_old_portable;
}

bool keep_configuration_in_user_folder()
{
    const char* data_home = std::getenv("XDG_DATA_HOME");
    const std::string working = fs::current_path().string() + "/";
    // The slash at the end of working makes this a whole-folder match: /work/ does not accept
    // /workshop.
    if (data_home == nullptr || std::string(data_home).rfind(working, 0) != 0) {
        return false;
    }
    const std::string folder = preference_path();
    if (folder.rfind(data_home, 0) != 0) {
        return false;
    }
    if (!legacy_config_mode_active()) {
        return true;
    }
    if (!write_file(folder + "mv2_open.ini", "")) {
        return false;
    }
    // The new file can only count once the earlier decision is forgotten; the next line then
    // checks that it did.
    os_reset_config_decision_for_tests();
    return !legacy_config_mode_active();
}

std::string source_dir()
{
    const char* dir = std::getenv("KEST_SOURCE_DIR");
    return dir ? dir : KEST_SOURCE_ROOT;
}

std::string binary_dir()
{
    const char* dir = std::getenv("KEST_BINARY_DIR");
    return dir ? dir : KEST_BINARY_ROOT;
}

std::string sample_data_dir()
{
    return source_dir() + "/sample";
}

bool write_file(const std::string& path, const std::string& contents)
{
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) {
        fs::create_directories(p.parent_path(), ec);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return static_cast<bool>(out);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void leave_forked_child_without_exit_handlers()
{
    // Handlers run in the reverse order of their registration: this one,
    // registered last, runs first and leaves before any of the parent's.
    ::on_exit(
        [](int status, void*) {
            // _exit() does not flush the stdio buffers, so pending output is written here first.
            std::fflush(nullptr);
            ::_exit(status);
        },
        nullptr);
}

} // namespace testing
} // namespace kest
