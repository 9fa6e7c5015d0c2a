// The file layer's boundary to Linux. Data paths separate folders with "\\"
// and compare names without case; every call that reaches the operating
// system goes through cf_os_path here, and nowhere else.
#include "cfile/cfile_local.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

bool cfsys_exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Lower-cased names of a folder's entries mapped to their spelling on disk,
// remembered until the folder changes (its change time or identity differs).
struct cfsys_folder_names {
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec changed = {};
    std::unordered_map<std::string, std::string> by_lower_name;
};

// At namespace scope so that it outlives every function-local static that
// might still shut the file layer down at exit.
std::unordered_map<std::string, cfsys_folder_names> Cfsys_folder_cache;

// Folders found missing, each with the deepest folder above it that exists
// and that folder's status then: while that is unchanged, the folder is still
// missing and a probe costs one status query.
struct cfsys_missing_folder {
    std::string ancestor;
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec changed = {};
};
std::unordered_map<std::string, cfsys_missing_folder> Cfsys_missing_folders;

bool cfsys_same_status(const struct stat& info, dev_t device, ino_t inode, const struct timespec& changed)
{
    return info.st_dev == device && info.st_ino == inode && info.st_mtim.tv_sec == changed.tv_sec &&
           info.st_mtim.tv_nsec == changed.tv_nsec;
}

std::unordered_map<std::string, cfsys_folder_names>& cfsys_folder_cache()
{
    return Cfsys_folder_cache;
}

std::string cfsys_lower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// The entry of the folder whose name equals the component without case.
// info is the folder's status, already taken.
bool cfsys_find_in_folder(const std::string& dir_path, const struct stat& info, const std::string& component,
                          std::string& found)
{
    if (!S_ISDIR(info.st_mode)) {
        return false;
    }
    cfsys_folder_names& names = cfsys_folder_cache()[dir_path];
    if (!cfsys_same_status(info, names.device, names.inode, names.changed)) {
        names.by_lower_name.clear();
        names.device = info.st_dev;
        names.inode = info.st_ino;
        names.changed = info.st_mtim;
        DIR* dir = ::opendir(dir_path.c_str());
        if (dir == nullptr) {
            names.inode = 0;
            return false;
        }
        while (const dirent* entry = ::readdir(dir)) {
            // The first spelling met stands for all that differ only in case.
            names.by_lower_name.emplace(cfsys_lower(entry->d_name), entry->d_name);
        }
        ::closedir(dir);
    }
    auto it = names.by_lower_name.find(cfsys_lower(component));
    if (it == names.by_lower_name.end()) {
        return false;
    }
    found = it->second;
    return true;
}

bool cfsys_find_without_case(const std::string& folder, const std::string& component, std::string& found)
{
    const std::string dir_path = folder.empty() ? "." : folder;
    struct stat info;
    if (::stat(dir_path.c_str(), &info) != 0) {
        return false;
    }
    return cfsys_find_in_folder(dir_path, info, component, found);
}

} // namespace

namespace {

// cf_os_path; found_all is false when some component matched nothing on
// disk, and then last_existing (optional) names the folder it was missing from.
std::string cfsys_resolve(const std::string& path, bool& found_all, std::string* last_existing = nullptr)
{
    found_all = true;
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    if (native.empty() || cfsys_exists(native)) {
        return native;
    }

    // Most misses are a file name spelled differently in a folder that exists
    // as spelled: only the last component needs the folder's names then.
    const std::size_t last_slash = native.find_last_of('/');
    if (last_slash != std::string::npos && last_slash + 1 < native.size()) {
        const std::string parent = native.substr(0, last_slash + 1);
        if (cfsys_exists(parent)) {
            std::string found;
            if (cfsys_find_without_case(parent, native.substr(last_slash + 1), found)) {
                return parent + found;
            }
            found_all = false;
            if (last_existing != nullptr) {
                *last_existing = parent;
            }
            return native;
        }
    }

    // Start from the longest prefix that exists as spelled, then give each
    // further component the spelling its folder has for it. The first that
    // matches nothing ends the walk; the rest is kept as given.
    std::size_t start = 0;
    for (std::size_t slash = native.find_last_of('/', last_slash == std::string::npos ? 0 : last_slash - 1);
         slash != std::string::npos && slash > 0; slash = native.find_last_of('/', slash - 1)) {
        if (cfsys_exists(native.substr(0, slash + 1))) {
            start = slash + 1;
            break;
        }
    }
    if (start == 0 && native[0] == '/') {
        start = 1;
    }
    std::string resolved = native.substr(0, start);
    std::size_t pos = start;
    bool walking = true;
    while (pos <= native.size()) {
        const std::size_t next = native.find('/', pos);
        const bool last = next == std::string::npos;
        const std::string component = native.substr(pos, last ? std::string::npos : next - pos);
        if (!component.empty()) {
            std::string spelled = component;
            if (walking && component != "." && component != "..") {
                std::string found;
                if (cfsys_find_without_case(resolved, component, found)) {
                    spelled = found;
                } else {
                    walking = false;
                    found_all = false;
                    if (last_existing != nullptr) {
                        *last_existing = resolved.empty() ? "." : resolved;
                    }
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

} // namespace

std::string cf_os_path(const std::string& path)
{
    bool found_all = true;
    return cfsys_resolve(path, found_all);
}

void cf_os_forget_folders()
{
    cfsys_folder_cache().clear();
    Cfsys_missing_folders.clear();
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
        item.read_only = (info.st_mode & S_IWUSR) == 0;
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
    bool found_all = true;
    const std::string native = cfsys_resolve(path, found_all);
    struct stat info;
    if (!found_all || ::stat(native.c_str(), &info) != 0) {
        return false;
    }
    if (status != nullptr) {
        status->is_dir = S_ISDIR(info.st_mode);
        status->size = static_cast<int64_t>(info.st_size);
        status->write_time = static_cast<int64_t>(info.st_mtime);
        status->read_only = (info.st_mode & S_IWUSR) == 0;
    }
    return true;
}

bool cf_os_find_file(const std::string& folder, const std::string& name, std::string* real_path,
                     cf_dir_entry* status)
{
    std::string native = folder;
    std::replace(native.begin(), native.end(), '\\', '/');
    if (native.empty()) {
        native = "./";
    } else if (native.back() != '/') {
        native += '/';
    }
    struct stat info;
    auto missing = Cfsys_missing_folders.find(native);
    if (missing != Cfsys_missing_folders.end()) {
        const cfsys_missing_folder& memo = missing->second;
        if (::stat(memo.ancestor.c_str(), &info) == 0 && cfsys_same_status(info, memo.device, memo.inode, memo.changed)) {
            return false;
        }
        Cfsys_missing_folders.erase(missing);
    }
    if (::stat(native.c_str(), &info) != 0) {
        bool found_all = true;
        std::string ancestor;
        const std::string resolved = cfsys_resolve(folder, found_all, &ancestor);
        if (!found_all) {
            struct stat ancestor_info;
            if (!ancestor.empty() && ::stat(ancestor.c_str(), &ancestor_info) == 0) {
                Cfsys_missing_folders[native] =
                    cfsys_missing_folder{ancestor, ancestor_info.st_dev, ancestor_info.st_ino, ancestor_info.st_mtim};
            }
            return false;
        }
        native = resolved;
        if (::stat(native.c_str(), &info) != 0) {
            return false;
        }
        if (native.back() != '/') {
            native += '/';
        }
    }
    std::string spelled;
    if (!cfsys_find_in_folder(native, info, name, spelled)) {
        return false;
    }
    struct stat file_info;
    if (::stat((native + spelled).c_str(), &file_info) != 0 || S_ISDIR(file_info.st_mode)) {
        return false;
    }
    if (status != nullptr) {
        status->name = spelled;
        status->is_dir = false;
        status->size = static_cast<int64_t>(file_info.st_size);
        status->write_time = static_cast<int64_t>(file_info.st_mtime);
    }
    if (real_path != nullptr) {
        *real_path = cf_path_from_os(native + spelled);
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

bool cf_os_remove_file(const std::string& path)
{
    return ::unlink(cf_os_path(path).c_str()) == 0;
}

int cf_os_rename(const std::string& from, const std::string& to)
{
    const std::string native_from = cf_os_path(from);
    const std::string native_to = cf_os_path(to);
    // The new name may already exist in another case: then it is that file.
    if (native_from == native_to) {
        return cfsys_exists(native_from) ? 0 : ENOENT;
    }
    if (::renameat2(AT_FDCWD, native_from.c_str(), AT_FDCWD, native_to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without the no-replace flag: test first, then rename.
    struct stat info;
    if (::lstat(native_to.c_str(), &info) == 0) {
        return EEXIST;
    }
    return std::rename(native_from.c_str(), native_to.c_str()) == 0 ? 0 : errno;
}

int cf_os_rename_replacing(const std::string& from, const std::string& to)
{
    const std::string native_from = cf_os_path(from);
    // A file of the new name spelled in another case is the one replaced.
    const std::string native_to = cf_os_path(to);
    if (native_from == native_to) {
        return cfsys_exists(native_from) ? 0 : ENOENT;
    }
    return std::rename(native_from.c_str(), native_to.c_str()) == 0 ? 0 : errno;
}

int cf_os_access(const std::string& path, int mode)
{
    return ::access(cf_os_path(path).c_str(), mode) == 0 ? 0 : -1;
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
