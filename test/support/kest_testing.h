// Helpers shared by every test program: exception mode for the failure reports,
// per-test scratch folders and the locations of the project's sample data.
#pragma once

#include <string>

namespace kest {
namespace testing {

// Switches the failure reports into exception mode for the guard's lifetime:
// warnings throw os::dialogs::WarningException, errors ErrorException, and so
// on, so tests check reports without boxes.
class ScopedExceptionMode {
public:
    ScopedExceptionMode();
    ~ScopedExceptionMode();
    ScopedExceptionMode(const ScopedExceptionMode&) = delete;
    ScopedExceptionMode& operator=(const ScopedExceptionMode&) = delete;

private:
    bool m_previous;
};

// An empty folder below the test's working folder, removed with its contents
// when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + relative
    std::string file(const std::string& relative) const;

private:
    std::string m_path;
};

// Collects the debug log, sent to standard output, from construction to text().
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Closes the log and returns what it held; later calls return the same.
    std::string text();

private:
    bool m_done = false;
    std::string m_text;
};

// Points the per-user preference folder at a private folder, forgets the
// configuration-mode decision, and clears the mod list and portable mode;
// puts all of it back when it goes away.
class ScopedUserFolder {
public:
    ScopedUserFolder();
    ~ScopedUserFolder();
    ScopedUserFolder(const ScopedUserFolder&) = delete;
    ScopedUserFolder& operator=(const ScopedUserFolder&) = delete;

    const std::string& path() const { return m_home.path(); }

private:
    TempDir m_home;
    bool m_had_xdg = false;
    std::string m_old_xdg;
    std::string m_old_mod;
    bool m_old_portable = false;
};

// Makes the configuration files (the log's category filter among them) live
// in the preference folder rather than in the working folder, by giving that
// folder a configuration file of its own. The test processes that run side
// by side share their working folder: a filter written there could be read
// half-written, or replaced by another test's. Only a private preference
// folder below the working folder (ScopedUserFolder, GameFolder) is touched;
// returns false, changing nothing, for any other.
bool keep_configuration_in_user_folder();

// The repository root, the build folder and the sample game root (sample/,
// holding the data/ tree). KEST_SOURCE_DIR and KEST_BINARY_DIR override them.
std::string source_dir();
std::string binary_dir();
std::string sample_data_dir();

// Whole-file helpers for fixtures.
bool write_file(const std::string& path, const std::string& contents);
std::string read_file(const std::string& path);

// In the sanitizer build, keeps the software GL and Vulkan drivers loaded
// until the process ends: their loaders unload them when the last context
// goes, and what they still held would be reported as leaked with no names
// to it. Every test program's entry calls it first; elsewhere it does nothing.
void keep_drivers_loaded();

// Puts a box provider in front of the failure reports that shows no window:
// it writes the box to standard error and answers at once, Continue for a
// warning and Exit for an error (so a death test still dies), OK for a plain
// box. Every test program's entry calls it, child runs included; a test that
// installs a provider of its own puts back the one it replaced.
void answer_boxes_at_once();

// Called first in a child forked from a test program: makes exit(), the code
// under test's own among them, leave the child at once with its status, as
// _exit() does. The handlers registered before the fork belong to the
// parent: run in the child, a display library's would shut down the display
// connection the parent goes on using.
void leave_forked_child_without_exit_handlers();

} // namespace testing
} // namespace kest
