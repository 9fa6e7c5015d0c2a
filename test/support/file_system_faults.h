// Real file-system faults for tests of code that saves files: a small file
// system of its own mounted over a folder, which can be filled up or made
// read-only (which stops root too, unlike a folder's permissions), and a
// record of what happened to the names of a folder, as the kernel saw it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kest {
namespace testing {

// A memory file system (tmpfs) of the given size mounted over the folder
// (created when missing) for the object's lifetime. The mount lives in a
// mount namespace private to the test process, so no other process sees it
// and none outlives the process. Mounting needs root with CAP_SYS_ADMIN:
// when it fails, mounted() is false and why_not() says why (tests skip).
class ScopedSmallFileSystem {
public:
    ScopedSmallFileSystem(const std::string& folder, std::size_t bytes);
    ~ScopedSmallFileSystem();
    ScopedSmallFileSystem(const ScopedSmallFileSystem&) = delete;
    ScopedSmallFileSystem& operator=(const ScopedSmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why_not() const { return m_why_not; }

    // Takes all the room that is left with a file of its own (".filler"), so
    // that the next write fails for want of space; false when it could not.
    bool fill();
    // Gives the filler's room back.
    void unfill();
    // Mounts it again read-only: every write and every new file is refused,
    // for root as well. False when that failed.
    bool make_read_only();
    bool make_writable();

private:
    std::string m_folder;
    bool m_mounted = false;
    std::string m_why_not;
};

// What happens to the entries of one folder from construction on, in order,
// one line per event of the kernel's file watch (inotify): "created NAME",
// "written NAME" (opened for writing and changed, truncated or written),
// "moved-from NAME", "moved-to NAME", "deleted NAME".
class FolderEvents {
public:
    explicit FolderEvents(const std::string& folder);
    ~FolderEvents();
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    bool watching() const { return m_watch >= 0; }
    // The events queued since construction or the last call. The kernel
    // queues them as the calls happen, so they are all there once the calls
    // returned.
    std::vector<std::string> take();
    // The same, only those of the entry of that name.
    std::vector<std::string> take(const std::string& name);

private:
    int m_fd = -1;
    int m_watch = -1;
};

} // namespace testing
} // namespace kest
