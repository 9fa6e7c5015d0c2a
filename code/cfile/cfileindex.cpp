// The file index over every root, the directory and memory root scanners and
// the lookups by name. Lookups go through a hash of lower-cased names, so the
// cost of a search does not grow with the size of the data.
#include "cfile/cfile.h"

#include "cfile/cfile_local.h"

#include "def_files/def_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>

namespace {

using cfindex_block = std::array<cfile_file_entry, CF_NUM_FILES_PER_BLOCK>;

// Blocks are allocated when the first entry in them is needed and stay in place afterwards, so a
// pointer to an entry keeps its address while more files are added. cf_free_index releases them;
// cfile_rescan_roots keeps them and fills them again.
std::unique_ptr<cfindex_block> File_blocks[CF_MAX_FILE_BLOCKS];
// Entries are numbered from 0 in the order they were scanned. That number is also the precedence:
// where several files fit a lookup in the index, the lowest number wins, so an earlier root hides
// a later one.
int Num_files = 0;
// Full paths of the files of directory roots; a deque never moves its texts.
std::deque<std::string> Cfindex_real_paths;

// Entry numbers by lower-cased name and by path type, each in index order.
// Entries are hashed on the first lookup after they were added.
std::unordered_map<std::string, std::vector<int>> Cfindex_by_name;
// Indexed directly by path type, so a caller must have checked the type with CF_TYPE_SPECIFIED
// first.
std::vector<int> Cfindex_by_type[CF_MAX_PATH_TYPES];
// Number of entries already hashed, from 0 up to Num_files. It has to go back to zero together
// with Num_files, or new entries below the old count would stay out of the hash.
int Cfindex_hashed = 0;

// Set once the "too many files" error was shown and cleared when a scan of the roots starts, so
// one scan reports it once.
bool Cfindex_full_reported = false;
// Full paths of files a directory scan skipped, gathered for one warning at the end and emptied
// when that warning is made.
std::vector<std::string> Cfindex_long_names;
// Names with a folder that an extension-list lookup refused: each is reported
// once, however many tables, models or missions repeat it.
std::unordered_set<std::string> Cfindex_refused_names;

// Null means that lookups asking for a localised file get the plain one.
cfile_language_dir_fn Cfindex_language_dir = nullptr;

// Makes the key form of the hash: every name goes through here before it is stored or looked up.
// Null gives an empty text.
std::string cfindex_lower(const char* text)
{
    std::string lower = text != nullptr ? text : "";
    for (char& c : lower) {
        // std::tolower is undefined for negative values other than EOF, so a char above 127 must
        // pass through unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// Turns an entry number into its slot: number CF_NUM_FILES_PER_BLOCK + 3 is slot 3 of block 1.
// Nothing is checked here, so the block must exist already; callers use numbers below Num_files,
// or allocate the block first as cfile_new_file_entry does.
cfile_file_entry& cfindex_entry(int index)
{
    return (*File_blocks[index / CF_NUM_FILES_PER_BLOCK])[index % CF_NUM_FILES_PER_BLOCK];
}

// Must follow any reset of Num_files, because the lists hold entry numbers and those slots will be
// filled with other files.
void cfindex_clear_hash()
{
    Cfindex_by_name.clear();
    for (auto& list : Cfindex_by_type) {
        list.clear();
    }
    Cfindex_hashed = 0;
}

// Hashes just what was added since the last call: with 10 entries hashed and 13 present, it
// handles 10, 11 and 12. Numbers are appended in rising order, which keeps every bucket sorted and
// lets the first fit in a bucket be the one with precedence.
void cfindex_update_hash()
{
    for (; Cfindex_hashed < Num_files; ++Cfindex_hashed) {
        const cfile_file_entry& entry = cfindex_entry(Cfindex_hashed);
        Cfindex_by_name[cfindex_lower(entry.name_ext)].push_back(Cfindex_hashed);
        if (CF_TYPE_SPECIFIED(entry.path_type)) {
            Cfindex_by_type[entry.path_type].push_back(Cfindex_hashed);
        }
    }
}

// Expects a name already in lower case and a hash brought up to date by cfindex_update_hash. The
// pointer leads into the map and dies when the hash is cleared; null means no entry has the name.
const std::vector<int>* cfindex_bucket(const std::string& lower_name)
{
    auto it = Cfindex_by_name.find(lower_name);
    return it == Cfindex_by_name.end() ? nullptr : &it->second;
}

bool cfindex_root_matches(const cfile_file_entry& entry, uint32_t location_flags)
{
    // Without a location limit the root is not looked at, so an entry passes here even if its root
    // cannot be found; with a limit such an entry is refused.
    if (location_flags == CF_LOCATION_ANY) {
        return true;
    }
    const cfile_root* root = cfile_get_root(entry.root_index);
    return root != nullptr && cfile_location_matches(root->location_flags, location_flags);
}

// The first entry of the bucket (index order) of the type and location.
int cfindex_first_in_bucket(const std::vector<int>* bucket, int path_type, uint32_t location_flags)
{
    if (bucket == nullptr) {
        return -1;
    }
    // The bucket is in rising order, so returning at the first fit gives the file of the earliest
    // root.
    for (int index : *bucket) {
        const cfile_file_entry& entry = cfindex_entry(index);
        if (path_type != CF_TYPE_ANY && entry.path_type != path_type) {
            continue;
        }
        if (cfindex_root_matches(entry, location_flags)) {
            return index;
        }
    }
    return -1;
}

// Copies an index entry into a lookup result. The location keeps the entry's data pointer, not a
// copy of the contents.
void cfindex_fill_location(cfile_location& location, int index)
{
    const cfile_file_entry& entry = cfindex_entry(index);
    location.found = true;
    location.name_ext = entry.name_ext;
    location.size = static_cast<std::size_t>(entry.size);
    location.offset = static_cast<std::size_t>(entry.pack_offset);
    location.data = entry.data;

    const cfile_root* root = cfile_get_root(entry.root_index);
    if (root == nullptr) {
        return;
    }
    // full_name depends on the kind of root: a directory file gives its own path on disk, a pack
    // member gives the path of the pack, to be read at the offset set above, and a built-in file
    // gets a made-up "folder\name" that does not exist on disk.
    switch (root->kind) {
    case CF_ROOT_DIRECTORY:
        location.full_name = entry.real_path != nullptr ? entry.real_path : "";
        break;
    case CF_ROOT_PACK:
        location.full_name = root->path;
        break;
    default:
        location.full_name = Pathtypes[entry.path_type].path;
        location.full_name += '\\';
        location.full_name += entry.name_ext;
        break;
    }
}

// The disk probe of one type: the file below the first matching directory root.
bool cfindex_probe_disk(cfile_location& location, int path_type, const char* name, uint32_t location_flags)
{
    char folder[MAX_PATH_LEN];
    char path[MAX_PATH_LEN];
    // Two paths are built: the folder alone, in which the file is searched for, and the full path
    // handed back as full_name. If either cannot be built the probe counts as a miss.
    if (!cfile_default_path(folder, MAX_PATH_LEN, path_type, nullptr, false, location_flags) ||
        !cfile_default_path(path, MAX_PATH_LEN, path_type, name, false, location_flags)) {
        return false;
    }
    cf_dir_entry status;
    if (!cf_os_find_file(folder, name, nullptr, &status)) {
        return false;
    }
    location.found = true;
    // The name is given back as the caller spelled it, whereas a result from the index carries the
    // spelling stored there.
    location.name_ext = name;
    location.full_name = path;
    location.size = static_cast<std::size_t>(status.size);
    location.offset = 0;
    location.data = nullptr;
    return true;
}

// Types a lookup probes on disk: the one given, or for any type those whose
// files are written while the program runs.
std::vector<int> cfindex_probe_types(int path_type)
{
    std::vector<int> types;
    if (CF_TYPE_SPECIFIED(path_type)) {
        types.push_back(path_type);
        return types;
    }
    // Probing every folder for a lookup of any type would cost a disk search per type; the other
    // types rely on the index.
    for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES; ++type) {
        if (cfile_path_type_is_volatile(type)) {
            types.push_back(type);
        }
    }
    return types;
}

// Cuts at the last dot: "a.b.txt" becomes "a.b", and a name without a dot comes back whole.
std::string cfindex_without_extension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Windows-style wildcard test of a folder listing: "*" and "?", without case.
bool cfindex_wildcard_match(const char* pattern, const char* name)
{
    // star remembers the latest "*" and resume the place in the name where its match is being
    // tried. Going back to the latest star is enough, since an earlier star gains nothing by
    // taking more characters.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' ||
                   std::tolower(static_cast<unsigned char>(*pattern)) ==
                       std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            // On a mismatch the star swallows one more character and the rest is tried again. With
            // "a*c" and "abcc", the star first takes "b", the pattern then ends with a "c" left
            // over, so the star takes "bc" and the last "c" matches.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the end match nothing at all, so "abc*" accepts "abc".
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

// The filter of a list call that starts, taken out of cfile_list_filter: a
// listing the filter itself makes (the check of a pilot file looking up a
// kept file name) runs without it, and ends without clearing the filter
// still running.
std::function<bool(const char* filename)> cfindex_take_filter()
{
    std::function<bool(const char* filename)> taken = std::move(cfile_list_filter);
    // A moved-from std::function is in an unspecified state, so the global must be emptied
    // explicitly to be sure the next list call runs unfiltered.
    cfile_list_filter = nullptr;
    return taken;
}

bool cfindex_filter_accepts(const std::function<bool(const char* filename)>& filter, const char* name)
{
    // An empty filter accepts every name; calling an empty std::function would throw.
    return !filter || filter(name);
}

// Adds the files of one directory root, folder by folder in the order of the path types. This
// keeps the entries of one root and type next to each other in the index, which
// cfile_find_with_extensions counts on when it cuts its candidates down to one group.
void cfindex_scan_directory_root(int root_index)
{
    const cfile_root* root = cfile_get_root(root_index);
    log_printf("Searching root '%s' ... ", root->path);

    int added = 0;
    std::vector<cf_dir_entry> entries;
    for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES; ++type) {
        // Pilot files are read by name only, never through the index.
        if (type == CF_TYPE_SINGLE_PLAYERS || type == CF_TYPE_MULTI_PLAYERS) {
            continue;
        }
        // The root path and the type's folder are joined as they stand, so a separator between
        // them must already be part of one of the two; the code below adds just the closing one.
        std::string dir = root->path;
        dir += Pathtypes[type].path;
        if (Pathtypes[type].path[0] != '\0' && !dir.empty() && dir.back() != '\\') {
            dir += '\\';
        }
        // A root need not have a folder for every type; one that cannot be listed is passed over.
        if (!cf_os_list_dir(dir, entries)) {
            continue;
        }
        // The folder's spelling on disk, so that opening an entry never
        // searches again.
        std::string real_dir = cf_path_from_os(cf_os_path(dir));
        if (!real_dir.empty() && real_dir.back() != '\\') {
            real_dir += '\\';
        }
        for (const cf_dir_entry& item : entries) {
            if (item.is_dir || !cf_extension_fits_type(item.name.c_str(), type)) {
                continue;
            }
            // MAX_FILENAME_LEN counts the closing zero. A longer name would be cut when stored and
            // could then be found under a wrong name, or collide with another, so it is left out.
            if (item.name.size() >= static_cast<std::size_t>(MAX_FILENAME_LEN)) {
                log_printf_category("Warning", "Skipping '%s%s': file names are limited to %d characters.\n",
                                    real_dir.c_str(), item.name.c_str(), MAX_FILENAME_LEN - 1);
                Cfindex_long_names.push_back(real_dir + item.name);
                continue;
            }
            // Entries hold the size as an int: a file of 3 GB is recorded as 2147483647 bytes
            // instead of wrapping to a negative number.
            const int size = item.size > INT32_MAX ? INT32_MAX : static_cast<int>(item.size);
            if (!cf_add_file_entry(item.name.c_str(), root_index, type, item.write_time, size, 0,
                                   (real_dir + item.name).c_str(), nullptr)) {
                // The index is full. This leaves one folder only; the remaining types are still
                // listed, but their first add fails too, without a second error message.
                break;
            }
            ++added;
        }
    }
    log_printf("%i files\n", added);
}

// Adds the built-in files as index entries that point straight at their contents. Nothing is
// copied, so the contents must outlive the index.
void cfindex_scan_memory_root(int root_index)
{
    log_printf("Searching memory root ... ");
    int added = 0;
    // Built-in files have no write time of their own and get the time of the scan, so a list
    // sorted by time places them ahead of files written earlier.
    const auto now = static_cast<int64_t>(std::time(nullptr));
    for (const builtin_file& file : builtin_file_list()) {
        // Files without a directory are reached through builtin_file_lookup only.
        if (file.path_type_directory[0] == '\0') {
            continue;
        }
        int path_type = -1;
        // The folder must equal that of a path type exactly, including case; the first type that
        // fits is taken.
        for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES; ++type) {
            if (std::strcmp(Pathtypes[type].path, file.path_type_directory) == 0) {
                path_type = type;
                break;
            }
        }
        if (path_type == -1) {
            Assertion(path_type != -1, "Default file '%s%s%s' does not use a valid path type!",
                      file.path_type_directory, "\\", file.filename);
            // Where the assertion lets the program go on, the file is left out, because -1 must
            // not reach the entry as a path type.
            continue;
        }
        if (!cf_add_file_entry(file.filename, root_index, path_type, now, static_cast<int>(file.size), 0, nullptr,
                               file.contents)) {
            break;
        }
        ++added;
    }
    log_printf("%i files\n", added);
}

// Walks the roots in list order and so hands out the entry numbers that decide precedence. The
// caller must have emptied the index first, or the files would be added a second time.
void cfindex_scan_roots()
{
    Cfindex_full_reported = false;
    Cfindex_long_names.clear();
    for (int i = 0; i < cfile_num_roots(); ++i) {
        switch (cfile_get_root(i)->kind) {
        case CF_ROOT_DIRECTORY:
            cfindex_scan_directory_root(i);
            break;
        case CF_ROOT_PACK:
            cfile_scan_pack_root(i);
            break;
        default:
            cfindex_scan_memory_root(i);
            break;
        }
    }
}

// Files with over-long names were skipped and logged one by one; the user
// hears of them once, after the index is complete.
void cfindex_report_long_names()
{
    if (Cfindex_long_names.empty()) {
        return;
    }
    const std::size_t count = Cfindex_long_names.size();
    // Copied as a text of its own because the list holding it is cleared before the warning is
    // made.
    const std::string first = Cfindex_long_names.front();
    Cfindex_long_names.clear();
    report_warning(LOCATION,
                   "%zu data file(s) were skipped because their names are %d characters or longer, for example "
                   "'%s'. See the log for the full list.",
                   count, MAX_FILENAME_LEN, first.c_str());
}

} // namespace

std::function<bool(const char* filename)> cfile_list_filter;

// The function is stored, not called; each localised index lookup asks it anew, so a change of
// language needs no new index. Null switches localised lookups off.
void cfile_set_language_dir_provider(cfile_language_dir_fn fn)
{
    Cfindex_language_dir = fn;
}

// Decides whether a file found in a type's folder belongs to that type. A name without a dot fits
// no type.
bool cf_extension_fits_type(const char* filename, int path_type)
{
    if (filename == nullptr || !CF_TYPE_SPECIFIED(path_type)) {
        return false;
    }
    const char* dot = std::strrchr(filename, '.');
    if (dot == nullptr) {
        return false;
    }
    const std::string extension = cfindex_lower(dot);
    // The extension, dot included, is searched for as part of the type's extension text. Only the
    // file's side is lower-cased, so the table must be written in lower case.
    return std::strstr(Pathtypes[path_type].extensions, extension.c_str()) != nullptr;
}

// Hands out the next free slot and counts it at once, so the caller must fill it before any lookup
// hashes it. Returns null when the index is full.
cfile_file_entry* cfile_new_file_entry()
{
    // Outside data decides how many files there are: the bound holds in every build.
    if (Num_files >= CF_MAX_FILES) {
        if (!Cfindex_full_reported) {
            Cfindex_full_reported = true;
            report_error(LOCATION, "Too many files found. CFile cannot handle more than %d files.\n", CF_MAX_FILES);
        }
        return nullptr;
    }
    const int block = Num_files / CF_NUM_FILES_PER_BLOCK;
    if (!File_blocks[block]) {
        File_blocks[block] = std::make_unique<cfindex_block>();
    }
    // After a rescan the blocks still hold old entries. The slot is reset before use, so a field
    // the caller leaves alone, such as real_path for a built-in file, does not keep an old
    // pointer.
    cfile_file_entry* entry = &cfindex_entry(Num_files);
    *entry = cfile_file_entry{};
    ++Num_files;
    return entry;
}

// Stores one file at the end of the index; false means the index is full. The name and real_path
// are copied, while data is kept as a pointer.
bool cf_add_file_entry(const char* name, int root_index, int path_type, int64_t write_time, int size,
                       int pack_offset, const char* real_path, const void* data)
{
    cfile_file_entry* entry = cfile_new_file_entry();
    if (entry == nullptr) {
        return false;
    }
    std::strncpy(entry->name_ext, name, MAX_FILENAME_LEN - 1);
    // strncpy writes no closing zero when the name fills the space, so it is set here; longer
    // names are cut.
    entry->name_ext[MAX_FILENAME_LEN - 1] = '\0';
    entry->root_index = root_index;
    entry->path_type = path_type;
    entry->write_time = write_time;
    entry->size = size;
    entry->pack_offset = pack_offset;
    if (real_path != nullptr) {
        Cfindex_real_paths.emplace_back(real_path);
        entry->real_path = Cfindex_real_paths.back().c_str();
    }
    entry->data = data;
    return true;
}

// Ends the life of every entry and path text, so pointers from cfile_get_file must not be used
// afterwards.
void cf_free_index()
{
    for (auto& block : File_blocks) {
        block.reset();
    }
    Num_files = 0;
    Cfindex_real_paths.clear();
    cfindex_clear_hash();
}

// Starts from nothing: the old entries go first, then the roots they refer to by number, and the
// new root list must stand before it can be scanned.
void cfile_build_index()
{
    cf_free_index();
    cf_free_roots();
    cf_os_forget_folders();
    // Forgetting the refused names means that a bad name still in use is reported again after a
    // rebuild.
    Cfindex_refused_names.clear();

    log_printf("Building file index...\n");
    cfile_build_root_list();
    cfindex_scan_roots();
    log_printf("Found %d roots and %d files.\n", cfile_num_roots(), Num_files);
    cfindex_report_long_names();
}

// Reads the files again below the roots already known. Unlike cfile_build_index it keeps the root
// list, the entry blocks and the set of refused names. Entry numbers may mean other files
// afterwards, so none may be kept across this call.
void cfile_rescan_roots()
{
    Num_files = 0;
    Cfindex_real_paths.clear();
    cfindex_clear_hash();
    cfindex_scan_roots();
    cfindex_report_long_names();
}

int cfile_num_files()
{
    return Num_files;
}

// Null outside 0 to cfile_num_files() - 1. The entry belongs to the index and its contents change
// with a rescan.
const cfile_file_entry* cfile_get_file(int index)
{
    if (index < 0 || index >= Num_files) {
        return nullptr;
    }
    return &cfindex_entry(index);
}

// ---- Lookups ----

namespace {

// The search behind the plain lookups, in fixed order: a name with a folder is checked on disk and
// goes no further, then the type's folder on disk is probed, then the index is asked. A result
// with found unset is the answer to any failure.
cfile_location cfindex_find(const char* filespec, int path_type, bool localise, uint32_t location_flags,
                            bool allow_full_path)
{
    cfile_location location;
    Assertion((filespec != nullptr) && (std::strlen(filespec) > 0), "(filespec != NULL) && (strlen(filespec) > 0)");
    if (filespec == nullptr || filespec[0] == '\0' || !cfile_ready) {
        return location;
    }

    // A name with a folder in it is a path of its own: opened as it is.
    if (cf_name_has_path(filespec)) {
        if (!cf_check_path_allowed(filespec, allow_full_path)) {
            return location;
        }
        cf_dir_entry status;
        if (cf_os_stat(filespec, &status) && !status.is_dir) {
            location.found = true;
            // Both kinds of separator may be mixed, so the later one counts: "a\b/c.txt" gives the
            // name "c.txt".
            const char* last = std::strrchr(filespec, '\\');
            const char* last_slash = std::strrchr(filespec, '/');
            if (last_slash != nullptr && (last == nullptr || last_slash > last)) {
                last = last_slash;
            }
            location.name_ext = last + 1;
            location.full_name = filespec;
            location.size = static_cast<std::size_t>(status.size);
        }
        return location;
    }

    // The disk is asked before the index, so a file written after the last scan is found, and its
    // current size is reported, without a rescan. A hit here also wins over every indexed file,
    // and localisation plays no part in it.
    for (int type : cfindex_probe_types(path_type)) {
        if (cfindex_probe_disk(location, type, filespec, location_flags)) {
            return location;
        }
    }

    cfindex_update_hash();
    // Index type filter: a valid type, or any type for CF_TYPE_ANY only.
    const int index_type = (path_type == CF_TYPE_ANY || CF_TYPE_SPECIFIED(path_type)) ? path_type : -2;
    // A path type that is neither valid nor CF_TYPE_ANY finds nothing in the index.
    if (index_type == -2) {
        return location;
    }
    int best = cfindex_first_in_bucket(cfindex_bucket(cfindex_lower(filespec)), index_type, location_flags);
    if (localise && Cfindex_language_dir != nullptr) {
        const std::string language_dir = Cfindex_language_dir();
        if (!language_dir.empty()) {
            // A localised file is looked up under a name with the language folder in front, such
            // as "de\menu.txt", so it shares the hash with the plain names.
            const std::string qualified = cfindex_lower((language_dir + "\\" + filespec).c_str());
            const int localised = cfindex_first_in_bucket(cfindex_bucket(qualified), index_type, location_flags);
            // The localised file wins only if it stands earlier in the index. With the plain file
            // at 40, a localised one at 12 is taken but one at 55 is not, so a plain file of an
            // earlier root still overrides a translation in a later one.
            if (localised >= 0 && (best < 0 || localised < best)) {
                best = localised;
            }
        }
    }
    if (best >= 0) {
        cfindex_fill_location(location, best);
    }
    return location;
}

} // namespace

// The form for callers that may not name full paths: the same search with that permission fixed to
// false.
cfile_location cfile_find_location(const char* filespec, int path_type, bool localise, uint32_t location_flags)
{
    return cfindex_find(filespec, path_type, localise, location_flags, false);
}

// Lookup for cfile_open: program callers may name absolute paths.
cfile_location cf_find_location_for_open(const char* filespec, int path_type, bool localise, uint32_t location_flags,
                                         bool allow_full_path)
{
    return cfindex_find(filespec, path_type, localise, location_flags, allow_full_path);
}

// Finds one file under several possible extensions and records in extension_index which one it
// was. The disk comes first; in the index, root and type are settled before the order of ext_list
// decides.
cfile_location_ext cfile_find_with_extensions(const char* filename, int ext_num, const char** ext_list, int path_type)
{
    cfile_location_ext result;
    Assertion((filename != nullptr) && (std::strlen(filename) < MAX_FILENAME_LEN),
              "(filename != NULL) && (strlen(filename) < MAX_FILENAME_LEN)");
    Assertion((ext_list != nullptr) && (ext_num > 1), "(ext_list != NULL) && (ext_num > 1)");
    if (filename == nullptr || std::strlen(filename) >= MAX_FILENAME_LEN || ext_list == nullptr || ext_num < 1 ||
        !cfile_ready) {
        return result;
    }
    // Texture and animation names come from tables, models and missions: one
    // with a folder in it is bad data, not a reason to stop the program.
    if (cf_name_has_path(filename)) {
        // insert tells whether the name is new to the set, so the test and the remembering are one
        // step.
        if (Cfindex_refused_names.insert(filename).second) {
            report_warning(LOCATION, "The file name '%s' holds a folder; only bare file names are looked up, so it "
                                     "is treated as missing.",
                           filename);
        }
        return result;
    }

    std::string base = filename;
    const std::size_t dot = base.rfind('.');
    // An extension is dropped only if more than one character follows the dot: "ship.dds" becomes
    // "ship", while "ship.1" stays whole and is searched for as "ship.1.dds" and so on.
    if (dot != std::string::npos && base.size() - dot > 2) {
        base.erase(dot);
    }

    // Disk probe: types outer, extensions inner.
    for (int type : cfindex_probe_types(path_type)) {
        for (int i = 0; i < ext_num; ++i) {
            std::string candidate = base + ext_list[i];
            // Keeps the candidate within the length an index entry can hold: with a limit of 31, a
            // base of 29 characters plus ".dds" is cut from 33 to 31.
            if (candidate.size() > MAX_FILENAME_LEN - 1) {
                candidate.resize(MAX_FILENAME_LEN - 1);
            }
            if (cfindex_probe_disk(result, type, candidate.c_str(), CF_LOCATION_ANY)) {
                result.extension_index = i;
                return result;
            }
        }
    }

    // Index: candidates are base + an extension as long as the first one; the
    // first candidate in index order fixes the root and type to choose from.
    cfindex_update_hash();
    const std::size_t first_length = std::strlen(ext_list[0]);
    std::vector<int> candidates;
    for (int i = 0; i < ext_num; ++i) {
        // Extensions of another length take no part in the index search: with ".dds" first,
        // ".jpeg" can be found by the disk probe above but not here.
        if (std::strlen(ext_list[i]) != first_length) {
            continue;
        }
        if (const std::vector<int>* bucket = cfindex_bucket(cfindex_lower((base + ext_list[i]).c_str()))) {
            for (int index : *bucket) {
                if (!CF_TYPE_SPECIFIED(path_type) || cfindex_entry(index).path_type == path_type) {
                    candidates.push_back(index);
                }
            }
        }
    }
    if (candidates.empty()) {
        return result;
    }
    // The numbers were gathered extension by extension and must be sorted to bring the one with
    // precedence to the front. Duplicates arise when ext_list names an extension twice.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    const int root_index = cfindex_entry(candidates.front()).root_index;
    const int type = cfindex_entry(candidates.front()).path_type;
    std::size_t kept = 0;
    // Keeps the leading run that shares root and type with the first candidate. With 12 and 15 in
    // one root and type and 40 in a later root, kept ends at 2 and 40 is dropped, even if 40 has a
    // preferred extension.
    while (kept < candidates.size() && cfindex_entry(candidates[kept]).root_index == root_index &&
           cfindex_entry(candidates[kept]).path_type == type) {
        ++kept;
    }
    candidates.resize(kept);

    // Within the group the order of ext_list decides, not the index order: if 15 has the first
    // extension and 12 the second, 15 is chosen.
    for (int i = 0; i < ext_num; ++i) {
        const std::string wanted = base + ext_list[i];
        for (int index : candidates) {
            if (strcasecmp(cfindex_entry(index).name_ext, wanted.c_str()) == 0) {
                cfindex_fill_location(result, index);
                result.extension_index = i;
                return result;
            }
        }
    }
    return result;
}

bool cfile_exists(const char* filename, int path_type)
{
    // Filtered here because an empty name would trip the assertion in the search; for this
    // question it simply means no.
    if (filename == nullptr || filename[0] == '\0') {
        return false;
    }
    return cfile_find_location(filename, path_type, false, CF_LOCATION_ANY).found;
}

bool cfile_exists_unpacked(const char* filename, int path_type)
{
    if (filename == nullptr || filename[0] == '\0') {
        return false;
    }
    // Only archive members have an offset; built-in files are not packed.
    const cfile_location location = cfile_find_location(filename, path_type, false, CF_LOCATION_ANY);
    return location.found && location.offset == 0;
}

bool cfile_exists_with_extensions(const char* filename, int path_type, int ext_num, const char** ext_list)
{
    // The empty name has to be refused here, since cfile_find_with_extensions rejects null but
    // would go on to search for an empty base.
    if (filename == nullptr || filename[0] == '\0' || ext_num <= 0 || ext_list == nullptr) {
        return false;
    }
    return cfile_find_with_extensions(filename, ext_num, ext_list, path_type).found;
}

// ---- Lists ----

bool cfile_matches_pattern(const char* filter, const char* filename)
{
    if (filter == nullptr || filename == nullptr) {
        return false;
    }
    // Only the text after the last star is compared with the end of the name; what stands before
    // the star counts for length alone. "*.txt" compares ".txt".
    const char* tail = std::strrchr(filter, '*');
    if (tail != nullptr) {
        ++tail;
    } else {
        // Without a star the extension is compared, and a filter with neither star nor dot accepts
        // every name.
        tail = std::strrchr(filter, '.');
        if (tail == nullptr) {
            return true;
        }
    }
    const std::size_t name_length = std::strlen(filename);
    // A name must be at least as long as the whole filter: "*.txt" accepts "a.txt" but not ".txt".
    // The tail is part of the filter, so this also keeps the subtraction below from going under
    // zero.
    if (name_length < std::strlen(filter)) {
        return false;
    }
    const std::size_t tail_length = std::strlen(tail);
    return strcasecmp(filename + name_length - tail_length, tail) == 0;
}

namespace {

// Shell sort with halving gaps; exchanges names and times together.
template <typename Names, typename OutOfOrder>
void cfindex_shell_sort(Names& names, std::size_t count, std::vector<file_list_info>* info, OutOfOrder out_of_order)
{
    // Signed, because j runs below zero to end the inner loop. For 10 names the gaps are 5, 2 and
    // 1. The order test takes positions and must read the very container being swapped; names that
    // compare equal may change places.
    const auto n = static_cast<std::ptrdiff_t>(count);
    for (std::ptrdiff_t gap = n / 2; gap > 0; gap /= 2) {
        for (std::ptrdiff_t i = gap; i < n; ++i) {
            for (std::ptrdiff_t j = i - gap; j >= 0 && out_of_order(j, j + gap); j -= gap) {
                std::swap(names[j], names[j + gap]);
                if (info != nullptr) {
                    std::swap((*info)[j], (*info)[j + gap]);
                }
            }
        }
    }
}

// Sorts the part from start to the end and leaves the names before it alone. It works on copies,
// since cf_sort_filenames takes whole lists; info must be as long as the list.
void cfindex_sort_range(std::vector<std::string>& list, std::size_t start, int method,
                        std::vector<file_list_info>* info)
{
    std::vector<std::string> names(list.begin() + static_cast<std::ptrdiff_t>(start), list.end());
    std::vector<file_list_info> times;
    if (info != nullptr) {
        times.assign(info->begin() + static_cast<std::ptrdiff_t>(start), info->end());
    }
    cf_sort_filenames(names, method, info != nullptr ? &times : nullptr);
    std::copy(names.begin(), names.end(), list.begin() + static_cast<std::ptrdiff_t>(start));
    if (info != nullptr) {
        std::copy(times.begin(), times.end(), info->begin() + static_cast<std::ptrdiff_t>(start));
    }
}

} // namespace

void cf_sort_filenames(std::vector<std::string>& list, int method, std::vector<file_list_info>* info)
{
    const std::size_t n = list.size();
    if (info != nullptr && info->size() != n) {
        info = nullptr; // not in step with the names: sort the names alone
    }
    switch (method) {
    case CF_SORT_NONE:
        return;
    case CF_SORT_NAME:
        cfindex_shell_sort(list, n, info, [&](std::ptrdiff_t a, std::ptrdiff_t b) {
            return strcasecmp(list[a].c_str(), list[b].c_str()) > 0;
        });
        return;
    case CF_SORT_TIME:
        Assertion(info != nullptr, "info");
        // Without times there is nothing to compare; this is also reached when the times were
        // dropped above for being out of step.
        if (info == nullptr) {
            return;
        }
        // An older entry ahead of a newer one counts as out of order, so the newest file comes
        // first.
        cfindex_shell_sort(list, n, info,
                           [&](std::ptrdiff_t a, std::ptrdiff_t b) { return (*info)[a].write_time < (*info)[b].write_time; });
        return;
    // Turns the present order around without comparing names, so a list sorted by name beforehand
    // comes out from Z to A.
    case CF_SORT_REVERSE:
        std::reverse(list.begin(), list.end());
        if (info != nullptr) {
            std::reverse(info->begin(), info->end());
        }
        return;
    default:
        log_printf_category("Error", "Unknown sorting method %d passed to cf_sort_filenames()\n", method);
        return;
    }
}

// The form for a plain array of texts, which has no times to sort by. The pointers change places
// while the texts stay where they are.
void cf_sort_filenames(int n, char** list, int method)
{
    if (method != CF_SORT_NAME) {
        log_printf_category("Error", "Unknown sorting method %d passed to cf_sort_filenames()\n", method);
        return;
    }
    // This also catches negative counts before the cast below would make them huge.
    if (list == nullptr || n <= 1) {
        return;
    }
    cfindex_shell_sort(list, static_cast<std::size_t>(n), nullptr,
                       [&](std::ptrdiff_t a, std::ptrdiff_t b) { return strcasecmp(list[a], list[b]) > 0; });
}

namespace {

// Names a list holds, compared without case and without extension.
class cfindex_listed_names {
public:
    bool contains(const std::string& bare) const { return m_names.count(cfindex_lower(bare.c_str())) != 0; }
    // True when bare was not listed yet; it is from now on.
    bool insert(const std::string& bare) { return m_names.insert(cfindex_lower(bare.c_str())).second; }

private:
    std::unordered_set<std::string> m_names;
};

bool cfindex_lists_from_index(int path_type)
{
    // Pilot folders are never listed from the index.
    return path_type != CF_TYPE_PLAYERS && path_type != CF_TYPE_SINGLE_PLAYERS && path_type != CF_TYPE_MULTI_PLAYERS;
}

// The disk part of a list: every file of the type's folder below the first
// directory root matching the location flags whose name matches the wildcard
// filter, in listing order; take(item) returns false to stop.
template <typename Take>
void cfindex_list_disk(int path_type, const char* filter, uint32_t location_flags, Take&& take)
{
    // Reads the folder at the moment of the call, so files written since the last scan are
    // included.
    char dir[MAX_PATH_LEN];
    std::vector<cf_dir_entry> entries;
    if (!cfile_default_path(dir, MAX_PATH_LEN, path_type, nullptr, false, location_flags) ||
        !cf_os_list_dir(dir, entries)) {
        return;
    }
    for (const cf_dir_entry& item : entries) {
        if (item.is_dir || !cfindex_wildcard_match(filter, item.name.c_str())) {
            continue;
        }
        if (!take(item)) {
            return;
        }
    }
}

// The index part of a list: every entry of the type whose root matches the
// location flags and whose name matches the pattern, in index order (none for
// the pilot folders); take(entry) returns false to stop.
template <typename Take>
void cfindex_list_index(int path_type, const char* filter, uint32_t location_flags, Take&& take)
{
    if (!cfindex_lists_from_index(path_type)) {
        return;
    }
    // The type list is complete only after this call. It also matters during the loop: a filter
    // that looks up files finds the hash up to date, so the list being walked does not change
    // under it.
    cfindex_update_hash();
    for (int index : Cfindex_by_type[path_type]) {
        const cfile_file_entry& entry = cfindex_entry(index);
        if (!cfindex_root_matches(entry, location_flags) || !cfile_matches_pattern(filter, entry.name_ext)) {
            continue;
        }
        if (!take(entry)) {
            return;
        }
    }
}

} // namespace

// Appends names without extension to the list and returns its whole length, names already there
// included. A name found on disk hides an indexed one, and the first of several indexed files with
// the same bare name is kept.
int cf_get_file_list(std::vector<std::string>& list, int path_type, const char* filter, int sort,
                     std::vector<file_list_info>* info, uint32_t location_flags)
{
    // Taken before any early return, so a call that fails still uses up the filter and does not
    // leave it for the next list.
    const std::function<bool(const char* filename)> accept = cfindex_take_filter();
    if (!list.empty() && sort != CF_SORT_NONE) {
        Int3();
        // Sorting would mix the new names with those the caller already had, so a list that is not
        // empty is just added to.
        sort = CF_SORT_NONE;
    }
    std::vector<file_list_info> temporary_info;
    if (sort == CF_SORT_TIME && info == nullptr) {
        // Sorting by time needs times even if the caller wants none, so they are collected in a
        // local list.
        info = &temporary_info;
    }
    if (info != nullptr) {
        // Gives every name already present a time slot, so that position i means the same file in
        // both lists from here on.
        info->resize(list.size());
    }
    Assertion(CF_TYPE_SPECIFIED(path_type), "CF_TYPE_SPECIFIED(pathtype)");
    // A filter without an extension ("*", from a script) lists the indexed
    // files of every extension of the type.
    Assertion(filter != nullptr, "filter != nullptr");
    if (!CF_TYPE_SPECIFIED(path_type) || filter == nullptr || !cfile_ready) {
        return static_cast<int>(list.size());
    }
    const char* filter_ext = std::strrchr(filter, '.');
    const std::string extension = filter_ext != nullptr ? filter_ext : "";

    cfindex_listed_names listed;
    // Names the caller already holds count as listed and are not added twice.
    for (const std::string& name : list) {
        listed.insert(cfindex_without_extension(name));
    }
    auto add_name = [&](const std::string& name_ext, int64_t write_time) {
        const std::string bare = cfindex_without_extension(name_ext);
        if (!listed.insert(bare)) {
            return;
        }
        // Name and time are added together; cf_sort_filenames ignores times that are out of step.
        list.push_back(bare);
        if (info != nullptr) {
            info->push_back(file_list_info{write_time});
        }
    };

    // Disk names come first, in name order.
    const std::size_t disk_start = list.size();
    cfindex_list_disk(path_type, filter, location_flags, [&](const cf_dir_entry& item) {
        const std::size_t dot = item.name.rfind('.');
        // The extension on disk must equal the filter's, case included, whereas the index part
        // compares without case. A filter without a dot gives an empty extension, which no name
        // with a dot equals, so the disk adds nothing then.
        if (dot != std::string::npos && item.name.compare(dot, std::string::npos, extension) == 0 &&
            cfindex_filter_accepts(accept, item.name.c_str())) {
            add_name(item.name, item.write_time);
        }
        return true;
    });
    // Must run before the index names are added, so that it orders the disk names alone.
    cfindex_sort_range(list, disk_start, CF_SORT_NAME, info);

    cfindex_list_index(path_type, filter, location_flags, [&](const cfile_file_entry& entry) {
        // Checking the list first spares the filter a call for names that would be dropped anyway.
        if (!listed.contains(cfindex_without_extension(entry.name_ext)) &&
            cfindex_filter_accepts(accept, entry.name_ext)) {
            add_name(entry.name_ext, entry.write_time);
        }
        return true;
    });

    if (sort != CF_SORT_NONE) {
        cf_sort_filenames(list, sort, info);
    }
    return static_cast<int>(list.size());
}

// Lists missions into an array of max pointers and returns how many were set; the rest of the
// array is left untouched.
int cfile_list_into_array(int max, char** list, const char* filter)
{
    const std::function<bool(const char* filename)> accept = cfindex_take_filter();
    int count = 0;
    if (list == nullptr || filter == nullptr || max <= 0 || !cfile_ready) {
        return 0;
    }
    cfindex_listed_names listed;
    // Each stored name is a new text the caller owns; false once the array is full.
    auto store = [&](const char* name_ext) {
        if (!cfindex_filter_accepts(accept, name_ext)) {
            return true;
        }
        const std::string bare = cfindex_without_extension(name_ext);
        if (listed.insert(bare)) {
            // Free space is not checked before this write, so a caller must not call store again
            // once it has returned false.
            list[count++] = strdup(bare.c_str());
        }
        return count < max;
    };

    cfindex_list_disk(CF_TYPE_MISSIONS, filter, CF_LOCATION_ANY, [&](const cf_dir_entry& item) {
        // An over-long name is skipped by answering true, which lets the listing go on.
        return item.name.size() >= static_cast<std::size_t>(MAX_FILENAME_LEN) || store(item.name.c_str());
    });
    // The disk part may have filled the array; starting the index part then would write one
    // pointer past its end.
    if (count < max) {
        cfindex_list_index(CF_TYPE_MISSIONS, filter, CF_LOCATION_ANY,
                           [&](const cfile_file_entry& entry) { return store(entry.name_ext); });
    }
    return count;
}

// Fills fixed text slots in place of allocated names. slots, and pointers if given, must have room
// for CF_MAX_LIST_SLOTS elements.
int cfile_list_into_slots(char (*slots)[MAX_FILENAME_LEN], char** pointers, int path_type, const char* filter)
{
    const std::function<bool(const char* filename)> accept = cfindex_take_filter();
    // Done before the other checks, so the pointers lead to their slots even when the call returns
    // 0.
    if (pointers != nullptr && slots != nullptr) {
        for (int i = 0; i < CF_MAX_LIST_SLOTS; ++i) {
            pointers[i] = slots[i];
        }
    }
    if (slots == nullptr || filter == nullptr || !CF_TYPE_SPECIFIED(path_type) || !cfile_ready) {
        return 0;
    }
    // Taken from the first dot of the filter, to match the disk names below, which are split at
    // their first dot as well.
    const char* filter_dot = std::strchr(filter, '.');
    const std::string extension = filter_dot != nullptr ? filter_dot : "";

    int count = 0;
    cfindex_listed_names listed;
    // Copies at most 31 characters; false once the slots are full.
    auto store = [&](const std::string& bare) {
        if (listed.insert(bare)) {
            std::strncpy(slots[count], bare.c_str(), MAX_FILENAME_LEN - 1);
            slots[count][MAX_FILENAME_LEN - 1] = '\0';
            ++count;
        }
        return count < CF_MAX_LIST_SLOTS;
    };

    // Disk names keep everything up to their first dot, which must start the
    // filter's extension: a name with two dots is not listed from disk.
    cfindex_list_disk(path_type, filter, CF_LOCATION_ANY, [&](const cf_dir_entry& item) {
        const std::size_t first_dot = item.name.find('.');
        if (first_dot == std::string::npos || item.name.compare(first_dot, std::string::npos, extension) != 0 ||
            item.name.size() >= static_cast<std::size_t>(MAX_FILENAME_LEN) ||
            !cfindex_filter_accepts(accept, item.name.c_str())) {
            return true;
        }
        return store(item.name.substr(0, first_dot));
    });
    // As store writes before it tests the count, the index part must not start with all slots
    // taken.
    if (count < CF_MAX_LIST_SLOTS) {
        cfindex_list_index(path_type, filter, CF_LOCATION_ANY, [&](const cfile_file_entry& entry) {
            // A refused name answers true to go on with the next. Indexed names are cut at their
            // last dot, so "a.b.txt" is listed from here as "a.b".
            return !cfindex_filter_accepts(accept, entry.name_ext) ||
                   store(cfindex_without_extension(entry.name_ext));
        });
    }
    return count;
}
