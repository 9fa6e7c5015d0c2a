// The file layer's boundary to Linux. Data paths separate folders with "\\"
// and compare names without case; every call that reaches the operating
// system goes through cf_os_path here, and nowhere else.
#include "cfile/cfile_local.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool cfsys_exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The entry of the folder whose name equals the component without case.
bool cfsys_find_without_case(const std::string& folder, const std::string& component, std::string& found)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool matched = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (strcasecmp(entry->d_name, component.c_str()) == 0) {
            found = entry->d_name;
            matched = true;
            break;
        }
    }
    ::closedir(dir);
    return matched;
}

} // namespace

std::string cf_os_path(const std::string& path)
{
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    if (native.empty() || cfsys_exists(native)) {
        return native;
    }

    // Walk the components: each one that does not exist as spelled takes the
    // spelling its folder has for it. The first that matches nothing ends the
    // walk; the rest is kept as given.
    std::string resolved;
    std::size_t pos = 0;
    if (native[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    bool walking = true;
    while (pos <= native.size()) {
        std::size_t next = native.find('/', pos);
        const bool last = next == std::string::npos;
        const std::string component = native.substr(pos, last ? std::string::npos : next - pos);
        if (!component.empty()) {
            std::string spelled = component;
            if (walking && component != "." && component != ".." && !cfsys_exists(resolved + component)) {
                std::string found;
                if (cfsys_find_without_case(resolved, component, found)) {
                    spelled = found;
                } else {
                    walking = false;
                }
            }
            resolved += spelled;
        }
        if (last) {
            break;
        }
        if (!resolved.empty() && resolved.back() != '/') {
            resolved += '/';
        }
        pos = next + 1;
    }
    return resolved;
}

std::string cf_path_from_os(const std::string& os_path)
{
    std::string path = os_path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool cf_os_list_dir(const std::string& dir_path, std::vector<cf_dir_entry>& entries)
{
    entries.clear();
    std::string folder = cf_os_path(dir_path);
    if (folder.empty()) {
        folder = ".";
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    if (folder.back() != '/') {
        folder += '/';
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        struct stat info;
        if (::stat((folder + entry->d_name).c_str(), &info) != 0) {
            continue; // a dangling link or a file removed meanwhile
        }
        cf_dir_entry item;
        item.name = entry->d_name;
        item.is_dir = S_ISDIR(info.st_mode);
        item.size = static_cast<int64_t>(info.st_size);
        item.write_time = static_cast<int64_t>(info.st_mtime);
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    // Directory order differs between file systems; sorted names keep scans
    // and lists repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const cf_dir_entry& a, const cf_dir_entry& b) { return a.name < b.name; });
    return true;
}

bool cf_os_stat(const std::string& path, cf_dir_entry* status)
{
    struct stat info;
    if (::stat(cf_os_path(path).c_str(), &info) != 0) {
        return false;
    }
    if (status != nullptr) {
        status->is_dir = S_ISDIR(info.st_mode);
        status->size = static_cast<int64_t>(info.st_size);
        status->write_time = static_cast<int64_t>(info.st_mtime);
    }
    return true;
}

FILE* cf_os_fopen(const std::string& path, const char* mode)
{
    return std::fopen(cf_os_path(path).c_str(), mode);
}

bool cf_os_getcwd(std::string& path)
{
    char buffer[4096];
    if (::getcwd(buffer, sizeof(buffer)) == nullptr) {
        return false;
    }
    path = cf_path_from_os(buffer);
    return true;
}

bool cf_os_chdir(const std::string& path)
{
    return ::chdir(cf_os_path(path).c_str()) == 0;
}

bool cf_os_mkdir(const std::string& path)
{
    return ::mkdir(cf_os_path(path).c_str(), 0777) == 0;
}

int cf_os_map_file(const std::string& path, int* fd, const void** view, std::size_t* size)
{
    const int handle = ::open(cf_os_path(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        return CF_MAP_OPEN_FAILED;
    }
    struct stat info;
    if (::fstat(handle, &info) != 0 || info.st_size <= 0) {
        // An empty file has nothing to map.
        ::close(handle);
        return CF_MAP_FAILED;
    }
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_SHARED, handle, 0);
    if (mapped == MAP_FAILED) {
        ::close(handle);
        return CF_MAP_FAILED;
    }
    *fd = handle;
    *view = mapped;
    *size = static_cast<std::size_t>(info.st_size);
    return CF_MAP_OK;
}

void cf_os_unmap_file(int fd, const void* view, std::size_t size)
{
    if (view != nullptr) {
        const int result = ::munmap(const_cast<void*>(view), size);
        Verify(result == 0);
    }
    if (fd >= 0) {
        const int result = ::close(fd);
        Verify(result == 0);
    }
}
