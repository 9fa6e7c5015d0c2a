// File housekeeping: deleting, renaming and testing files by path type, file
// name extensions, the stack of saved working folders, emptying the
// multiplayer data folder and the mission checksum report ("cvospew").
#include "cfile/cfile.h"

#include "cfile/cfile_local.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

int Cfile_stack_pos = 0;

namespace {

// Renames take paths of up to 259 characters.
constexpr int CFHOUSE_RENAME_PATH = 260;

char Cfhouse_extension_buffer[MAX_PATH_LEN];
std::string Cfhouse_dir_stack[CFILE_STACK_MAX];

// The full path of a name for the housekeeping operations, or false (after
// the report) when the name may not be used or does not fit.
bool cfhouse_full_path(char* path, int path_max, const char* filename, int path_type, uint32_t location_flags,
                       int type)
{
    if (filename == nullptr || filename[0] == '\0') {
        return false;
    }
    if (!cf_check_path_allowed(filename, (type & CFILE_FULL_PATH) != 0)) {
        return false;
    }
    Assertion(CF_TYPE_SPECIFIED(path_type), "CF_TYPE_SPECIFIED(path_type)");
    if (!cf_name_has_path(filename) && !CF_TYPE_SPECIFIED(path_type)) {
        return false;
    }
    return cfile_default_path(path, path_max, path_type, filename, false, location_flags) != 0;
}

void cfhouse_dc_cvospew()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: cvospew <max_files> <filename>\n");
        return;
    }
    const int max_files = console_read_int();
    const QRT_string outfile = console_read_string();
    cfile_spew_mission_checksums(max_files, outfile.c_str());
}

console_command Cfhouse_cvospew_command("cvospew",
                                        "spew CVO 32 bit checksums for all visible mission files (Multiplayer)",
                                        cfhouse_dc_cvospew);

} // namespace

bool cfile_delete(const char* filename, int path_type, uint32_t location_flags, int type)
{
    char path[MAX_PATH_LEN];
    if (!cfhouse_full_path(path, MAX_PATH_LEN, filename, path_type, location_flags, type)) {
        return false;
    }
    return cf_os_remove_file(path);
}

namespace {

// What a failed rename of the operating system means to the callers.
int cfhouse_rename_result(int error)
{
    if (error == 0) {
        return CF_RENAME_SUCCESS;
    }
    // Where renaming onto an existing file is refused, that is an access denial.
    if (error == EACCES || error == EPERM || error == EEXIST) {
        return CF_RENAME_FAIL_ACCESS;
    }
    return CF_RENAME_FAIL_OTHER;
}

// A rename of two names below the first directory root matching
// location_flags; replacing puts the file in the place of an existing one of
// the new name in one step, else such a file refuses the rename.
int cfhouse_rename(const char* old_name, const char* new_name, int path_type, uint32_t location_flags, int type,
                   bool replacing)
{
    const bool full_path = (type & CFILE_FULL_PATH) != 0;
    if (!cf_check_path_allowed(old_name, full_path) || !cf_check_path_allowed(new_name, full_path)) {
        return CF_RENAME_FAIL_ACCESS;
    }
    char old_path[CFHOUSE_RENAME_PATH];
    char new_path[CFHOUSE_RENAME_PATH];
    if (!cfhouse_full_path(old_path, CFHOUSE_RENAME_PATH, old_name, path_type, location_flags, type) ||
        !cfhouse_full_path(new_path, CFHOUSE_RENAME_PATH, new_name, path_type, location_flags, type)) {
        return CF_RENAME_FAIL_OTHER;
    }
    return cfhouse_rename_result(replacing ? cf_os_rename_replacing(old_path, new_path)
                                           : cf_os_rename(old_path, new_path));
}

} // namespace

int cfile_rename(const char* old_name, const char* new_name, int path_type, int type)
{
    return cfhouse_rename(old_name, new_name, path_type, CF_LOCATION_ANY, type, false);
}

int cfile_rename_replacing(const char* old_name, const char* new_name, int path_type, uint32_t location_flags)
{
    return cfhouse_rename(old_name, new_name, path_type, location_flags, CFILE_NORMAL, true);
}

std::string cfile_temp_name_for(const std::string& name)
{
    return name + ".tmp";
}

bool cfile_write_whole(const char* name, const void* data, std::size_t size, int path_type, uint32_t location_flags)
{
    const std::string temp_name = cfile_temp_name_for(name);
    cfile_stream* file = cfile_open(LOCATION, temp_name.c_str(), "wb", CFILE_NORMAL, path_type, false, location_flags);
    if (file == nullptr) {
        return false;
    }
    bool ok = size == 0 || cfile_write(data, 1, static_cast<int>(size), file) == static_cast<int>(size);
    ok = cfile_flush(file) == 0 && ok;
    ok = cfile_close(file) == 0 && ok;
    // One rename puts the new file in the old one's place, in the root the
    // temp file was written to: at every moment the name holds a whole file,
    // the old one or the new one.
    if (!ok || cfile_rename_replacing(temp_name.c_str(), name, path_type, location_flags) != CF_RENAME_SUCCESS) {
        cfile_delete(temp_name.c_str(), path_type, location_flags);
        return false;
    }
    return true;
}

int cfile_access(const char* filename, int path_type, int mode, int type)
{
    char path[MAX_PATH_LEN];
    if (!cfhouse_full_path(path, MAX_PATH_LEN, filename, path_type, CF_LOCATION_ANY, type)) {
        return -1;
    }
    return cf_os_access(path, mode);
}

const char* cfile_add_extension(const char* filename, const char* ext)
{
    if (filename == nullptr) {
        filename = "";
    }
    if (ext == nullptr) {
        ext = "";
    }
    const std::size_t flen = std::strlen(filename);
    const std::size_t elen = std::strlen(ext);
    Assertion(flen < MAX_PATH_LEN, "flen < MAX_PATH_LEN");
    if (flen >= MAX_PATH_LEN) {
        // Too long for the buffer: nothing sensible can be returned but empty text.
        Cfhouse_extension_buffer[0] = '\0';
        return Cfhouse_extension_buffer;
    }
    std::memcpy(Cfhouse_extension_buffer, filename, flen + 1);
    if (flen > 3 && flen >= elen && strcasecmp(filename + flen - elen, ext) == 0) {
        return Cfhouse_extension_buffer;
    }
    Assertion(flen + elen < MAX_PATH_LEN, "flen + elen < MAX_PATH_LEN");
    if (flen + elen < MAX_PATH_LEN) {
        std::memcpy(Cfhouse_extension_buffer + flen, ext, elen + 1);
    }
    return Cfhouse_extension_buffer;
}

void cfile_replace_extension(char* out, std::size_t out_size, const char* filename, const char* ext)
{
    std::snprintf(out, out_size, "%s", filename);
    char* dot = std::strchr(out, '.');
    if (dot != nullptr) {
        *dot = '\0';
    }
    const std::size_t length = std::strlen(out);
    std::snprintf(out + length, out_size - length, "%s", ext);
}

int cfile_push_directory(int path_type)
{
    if (Cfile_stack_pos >= CFILE_STACK_MAX) {
        Assertion(Cfile_stack_pos < CFILE_STACK_MAX, "Cfile_stack_pos < CFILE_STACK_MAX");
        return -1;
    }
    std::string& saved = Cfhouse_dir_stack[Cfile_stack_pos];
    saved.clear();
    cf_os_getcwd(saved);
    ++Cfile_stack_pos;

    char dir[MAX_PATH_LEN];
    cfile_default_path(dir, MAX_PATH_LEN, path_type, nullptr, false, CF_LOCATION_ANY);
    return cfile_change_dir(dir, saved.c_str());
}

int cfile_pop_directory()
{
    if (Cfile_stack_pos <= 0) {
        Assertion(Cfile_stack_pos, "Cfile_stack_pos");
        return -1;
    }
    --Cfile_stack_pos;
    const std::string& saved = Cfhouse_dir_stack[Cfile_stack_pos];
    return cfile_change_dir(saved.c_str(), saved.c_str());
}

int cfile_change_dir(const char* dir, const char* /*cur_dir*/)
{
    if (dir == nullptr || dir[0] == '\0') {
        return 2;
    }
    return cf_os_chdir(dir) ? 0 : 2;
}

int cfile_empty_multidata()
{
    const int pushed = cfile_push_directory(CF_TYPE_MULTI_CACHE);
    if (pushed != 0) {
        // A push that failed to enter the folder still saved the old one.
        if (pushed != -1) {
            cfile_pop_directory();
        }
        return 0;
    }
    int count = 0;
    std::vector<cf_dir_entry> entries;
    if (cf_os_list_dir("", entries)) {
        for (const cf_dir_entry& entry : entries) {
            if (!entry.is_dir && !entry.read_only && cf_os_remove_file(entry.name)) {
                ++count;
            }
        }
    }
    cfile_pop_directory();
    return count;
}

int cfile_spew_mission_checksums(int max_files, const char* outfile)
{
    if (max_files <= 0 || outfile == nullptr || outfile[0] == '\0') {
        return 0;
    }
    if (max_files > CF_MAX_FILES) {
        max_files = CF_MAX_FILES;
    }
    std::vector<char*> names(static_cast<std::size_t>(max_files), nullptr);
    const int count = cfile_list_into_array(max_files, names.data(), "*.mv2");

    int written = 0;
    FILE* out = cf_os_fopen(outfile, "w");
    if (out != nullptr) {
        for (int i = 0; i < count; ++i) {
            char filename[MAX_FILENAME_LEN];
            std::strncpy(filename, cfile_add_extension(names[static_cast<std::size_t>(i)], ".mv2"),
                         MAX_FILENAME_LEN - 1);
            filename[MAX_FILENAME_LEN - 1] = '\0';

            cfile_stream* file = cfile_open(LOCATION, filename, "rb", CFILE_NORMAL, CF_TYPE_ANY);
            uint checksum = 0;
            const int summed = file != nullptr ? cfile_compute_checksum(file, nullptr, &checksum) : 0;
            if (file != nullptr) {
                cfile_close(file);
            }
            if (summed) {
                std::fprintf(out, "%s\t:\t%d\n", filename, static_cast<int>(checksum));
                ++written;
            }
        }
        std::fclose(out);
    }
    for (int i = 0; i < count; ++i) {
        std::free(names[static_cast<std::size_t>(i)]);
    }
    return written;
}
