/*
 * Gives tests a real file system that can run full or turn read-only, and a record of what happens
 * in a folder. The small file system is a tmpfs mounted over the folder, inside a mount namespace
 * that the process enters first, so the rest of the machine doesn't see it. If a step of the setup
 * fails, the reason is kept in m_why_not and the later operations that need the mount return
 * false. The folder record is an inotify watch whose queued events are turned into short texts on
 * request.
 */
#include "file_system_faults.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

namespace kest {
namespace testing {

namespace {

// Once per process: a mount namespace of its own whose mounts propagate
// nowhere. Empty on success, else why not.
std::string private_mount_namespace()
{
    // The static makes the steps run on the first call only. A failure is remembered too, and
    // later calls return the same reason.
    static const std::string result = [] {
        if (::unshare(CLONE_NEWNS) != 0) {
            return std::string("cannot make a mount namespace: ") + std::strerror(errno);
        }
        // A new namespace can still share mount events with the old one. Without this step the
        // tmpfs could appear outside the process.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("cannot make the mounts private: ") + std::strerror(errno);
        }
        return std::string();
    }();
    return result;
}

std::string filler_path(const std::string& folder)
{
    return folder + "/.filler";
}

} // namespace

ScopedSmallFileSystem::ScopedSmallFileSystem(const std::string& folder, std::size_t bytes) : m_folder(folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    m_why_not = private_mount_namespace();
    if (!m_why_not.empty()) {
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        m_why_not = std::string("cannot mount a small file system: ") + std::strerror(errno);
        return;
    }
    m_mounted = true;
}

ScopedSmallFileSystem::~ScopedSmallFileSystem()
{
    // Only a mount made here is removed. Detaching works even while files in it are open.
    if (m_mounted) {
        ::umount2(m_folder.c_str(), MNT_DETACH);
    }
}

bool ScopedSmallFileSystem::fill()
{
    if (!m_mounted) {
        return false;
    }
    // Appending lets a second call go on after the data of the first.
    const int fd = ::open(filler_path(m_folder).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) {
        return false;
    }
    // Bounded by the file system's size: it ends with no space left.
    static const char block[4096] = {};
    bool full = false;
    for (;;) {
        // A short write isn't the end: the loop goes on until a write fails, and only ENOSPC
        // counts as full.
        const ssize_t put = ::write(fd, block, sizeof(block));
        if (put < 0) {
            full = errno == ENOSPC;
            break;
        }
        if (put == 0) {
            break;
        }
    }
    ::close(fd);
    return full;
}

void ScopedSmallFileSystem::unfill()
{
    ::unlink(filler_path(m_folder).c_str());
}

bool ScopedSmallFileSystem::make_read_only()
{
    // A remount replaces the flags, so nosuid and nodev are given again to keep them.
    return m_mounted && ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                                nullptr) == 0;
}

bool ScopedSmallFileSystem::make_writable()
{
    return m_mounted && ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

FolderEvents::FolderEvents(const std::string& folder)
{
    // Non-blocking, so that take ends when the queue is empty and doesn't wait for the next event.
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        return;
    }
    m_watch = ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE);
}

FolderEvents::~FolderEvents()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::vector<std::string> FolderEvents::take()
{
    std::vector<std::string> events;
    if (m_fd < 0) {
        return events;
    }
    // The bytes are read as inotify_event records, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof(buffer));
        if (got <= 0) {
            break; // EAGAIN: nothing more is queued
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const std::string name = event->len > 0 ? event->name : "";
            if (event->mask & IN_CREATE) {
                events.push_back("created " + name);
            }
            if (event->mask & IN_MODIFY) {
                events.push_back("written " + name);
            }
            if (event->mask & IN_MOVED_FROM) {
                events.push_back("moved-from " + name);
            }
            if (event->mask & IN_MOVED_TO) {
                events.push_back("moved-to " + name);
            }
            if (event->mask & IN_DELETE) {
                events.push_back("deleted " + name);
            }
            // Records vary in size, as len covers the name and its zero padding: a.txt padded to
            // 16 bytes after the 16-byte header moves on by 32.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return events;
}

// Empties the whole queue, so events on other names are dropped and can't be fetched later.
std::vector<std::string> FolderEvents::take(const std::string& name)
{
    std::vector<std::string> on_the_name;
    for (const std::string& event : take()) {
        // Cuts at the first space only, so names that contain spaces still compare whole.
        if (event.substr(event.find(' ') + 1) == name) {
            on_the_name.push_back(event);
        }
    }
    return on_the_name;
}

} // namespace testing
} // namespace kest
