// What the file layer's own sources share: the open-file slot record, the
// root and index internals, the archive reader and the operating-system
// boundary, the one place where "\\"-separated, case-blind data paths become
// real Linux paths.
#pragma once

#include "cfile/cfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---- Open-file slots (cfile.cpp) ----

struct cfile_stream {
    int used = 0;
    int path_type = CF_TYPE_INVALID;
    FILE* fp = nullptr;             // loose files and archive members
    const void* data = nullptr;     // built-in contents or the mapped view
    bool mem_mapped = false;
    bool append = false;            // opened in an append mode: every write lands at the end
    int mapped_fd = -1;             // memory-mapped files only
    std::size_t mapped_size = 0;    // memory-mapped files only: the view's length
    std::size_t lib_offset = 0;     // start inside the archive; 0 otherwise
    std::size_t raw_position = 0;   // relative to the file's start
    std::size_t size = 0;
    std::size_t max_read_len = 0;   // absolute position reads may not pass; 0 = none
    std::string original_filename;
    const char* source_file = nullptr;
    int line_num = 0;
};

extern cfile_stream Cfile_block[MAX_CFILE_BLOCKS];

// Marks every slot free (start-up and shut-down).
void cf_clear_open_files();
// The first free slot, marked in use with no stream and no data; nullptr
// (after the fatal report) when all are taken.
cfile_stream* cf_take_slot(const char* source, int line);
// The stream stands at lib_offset + raw_position, or the file is broken.
void cf_check_stream_position(cfile_stream* cfile, const char* expression);

// ---- Roots (cfileroots.cpp) ----

// The next free root record (its block allocated on first use); nullptr when
// the table is full (reported).
cfile_root* cfile_new_root();
void cf_free_roots();

// ---- Index (cfileindex.cpp) ----

// The next free index entry; nullptr when the index is full (reported).
cfile_file_entry* cfile_new_file_entry();
void cf_free_index();
// Extension rule shared by the scanners: the name's extension (last dot on,
// lower-cased) occurs in the type's extension list.
bool cf_extension_fits_type(const char* filename, int path_type);
// cfile_find_location for cfile_open, which lets program callers name
// absolute paths (CFILE_FULL_PATH).
cfile_location cf_find_location_for_open(const char* filespec, int path_type, bool localise,
                                         uint32_t location_flags, bool allow_full_path);
// Adds an entry for a file; false when the index is full.
bool cf_add_file_entry(const char* name, int root_index, int path_type, int64_t write_time, int size,
                       int pack_offset, const char* real_path, const void* data);

// ---- Archives (cfilearchive.cpp) ----

extern uint32_t cfile_crc_table[256];
// Fills cfile_crc_table (start-up; the checksums build it on first use too).
void cf_build_crc_table();
uint32_t cf_crc32_bytes(uint32_t crc, const void* bytes, std::size_t count);
void cfile_scan_pack_root(int root_index);
// 1 when the archive could be opened (checksum set), 0 otherwise (checksum 0).
int cfile_pack_checksum(const char* path, uint32_t* checksum);

// ---- Names that carry a path ----

// A name with a folder separator ("\\" or "/") in it.
bool cf_name_has_path(const char* name);
// An absolute path: starts with "/" (or "\\", its data spelling).
bool cf_is_full_path(const char* name);
// True when the name may be used as a path. Names from data may not be
// absolute or climb with ".."; program callers allow absolute ones with
// CFILE_FULL_PATH. A refused name is reported as a warning.
bool cf_check_path_allowed(const char* name, bool allow_full_path);

// ---- Operating-system boundary (cfilesystem.cpp) ----

// The Linux path of a data path: "\\" becomes "/" and every component that
// does not exist with the given spelling takes the spelling of the entry of
// its folder that matches without case. Components that match nothing are
// kept as given (a file about to be created).
std::string cf_os_path(const std::string& path);
// Drops the remembered folder listings of the case-blind lookups.
void cf_os_forget_folders();
// A path from the operating system in the file layer's spelling ("\\").
std::string cf_path_from_os(const std::string& os_path);

struct cf_dir_entry {
    std::string name;
    bool is_dir = false;
    int64_t size = 0;
    int64_t write_time = 0;
    bool read_only = false; // the owner may not write it
};
// Every entry of the folder (without "." and ".."), sorted by name; false
// when the folder cannot be read.
bool cf_os_list_dir(const std::string& dir, std::vector<cf_dir_entry>& entries);
// Status of a file or folder; false when it does not exist.
bool cf_os_stat(const std::string& path, cf_dir_entry* status);
// Finds a file of the folder by name without case: one status query of the
// folder while its remembered listing is current. real_path (optional)
// receives the file's path as spelled on disk.
bool cf_os_find_file(const std::string& folder, const std::string& name, std::string* real_path,
                     cf_dir_entry* status);
FILE* cf_os_fopen(const std::string& path, const char* mode);
bool cf_os_getcwd(std::string& path);
bool cf_os_chdir(const std::string& path);
bool cf_os_mkdir(const std::string& path);
// Removes a file, never a folder; false when it could not be removed.
bool cf_os_remove_file(const std::string& path);
// Renames without replacing an existing file: 0, or the errno of the failure
// (EEXIST when the new name is taken).
int cf_os_rename(const std::string& from, const std::string& to);
// Renames, replacing an existing file of the new name in the same step: 0, or
// the errno of the failure.
int cf_os_rename_replacing(const std::string& from, const std::string& to);
// The access test (R_OK, W_OK, F_OK): 0 when allowed, -1 otherwise.
int cf_os_access(const std::string& path, int mode);
// Maps a whole file read-only. Nothing is held unless the result is CF_MAP_OK.
enum : int { CF_MAP_OK = 0, CF_MAP_OPEN_FAILED = 1, CF_MAP_FAILED = 2 };
int cf_os_map_file(const std::string& path, int* fd, const void** view, std::size_t* size);
void cf_os_unmap_file(int fd, const void* view, std::size_t size);
