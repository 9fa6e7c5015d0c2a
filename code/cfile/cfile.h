// The file layer: every data file is named by a bare file name and a path type
// (a kind of data directory) and found in an ordered list of roots: data and
// mod folders, the archives in them and the files built into the program.
// Files are then opened, read and written through one table of open-file
// slots; checksums, deleting, renaming and the working-folder stack finish it.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

struct vec3d;

// ---- Path types ----

constexpr int CF_MAX_PATH_TYPES = 40;
// Any path type (searches and lists that take one).
constexpr int CF_TYPE_ANY = -1;

enum : int {
    CF_TYPE_INVALID = 0,
    CF_TYPE_ROOT = 1, // the root folder itself
    CF_TYPE_DATA = 2,
    CF_TYPE_MAPS = 3,
    CF_TYPE_TEXT = 4,
    CF_TYPE_MODELS = 5,
    CF_TYPE_TABLES = 6,
    CF_TYPE_SOUNDS = 7,
    CF_TYPE_SOUNDS_8B22K = 8,
    CF_TYPE_SOUNDS_16B11K = 9,
    CF_TYPE_VOICE = 10,
    CF_TYPE_VOICE_BRIEFINGS = 11,
    CF_TYPE_VOICE_CMD_BRIEF = 12,
    CF_TYPE_VOICE_DEBRIEFINGS = 13,
    CF_TYPE_VOICE_PERSONAS = 14,
    CF_TYPE_VOICE_SPECIAL = 15,
    CF_TYPE_VOICE_TRAINING = 16,
    CF_TYPE_MUSIC = 17,
    CF_TYPE_MOVIES = 18,
    CF_TYPE_INTERFACE = 19,
    CF_TYPE_FONT = 20,
    CF_TYPE_EFFECTS = 21,
    CF_TYPE_HUD = 22,
    CF_TYPE_PLAYERS = 23,
    CF_TYPE_PLAYER_IMAGES = 24,
    CF_TYPE_SQUAD_IMAGES = 25,
    CF_TYPE_SINGLE_PLAYERS = 26,
    CF_TYPE_MULTI_PLAYERS = 27,
    CF_TYPE_CACHE = 28,
    CF_TYPE_MULTI_CACHE = 29,
    CF_TYPE_MISSIONS = 30,
    CF_TYPE_CONFIG = 31,
    CF_TYPE_DEMOS = 32,
    CF_TYPE_CBANIMS = 33,
    CF_TYPE_INTEL_ANIMS = 34,
    CF_TYPE_SCRIPTS = 35,
    CF_TYPE_FICTION = 36,
    CF_TYPE_KESTDOCS = 37,
    CF_TYPE_INTERFACE_MARKUP = 38,
    CF_TYPE_INTERFACE_CSS = 39,
};

constexpr bool CF_TYPE_SPECIFIED(int path_type)
{
    return path_type > CF_TYPE_INVALID && path_type < CF_MAX_PATH_TYPES;
}

// One entry of the path-type table.
struct cfile_path_type {
    int index;
    const char* path;       // directory below a root, "\\"-separated; nullptr for entry 0
    const char* extensions; // ".tbl .tbm .lua": only these files are indexed
    int parent_index;       // enclosing directory's type (for creating directories)
};

extern const cfile_path_type Pathtypes[CF_MAX_PATH_TYPES];

// Types whose files are written while the program runs: lookups probe the
// disk for them even when the index does not list the file.
bool cfile_path_type_is_volatile(int path_type);

// ---- Roots and location flags ----

// Low half: where a root lies; high half: what it is.
constexpr uint32_t CF_LOCATION_ROOT_EXEDIR = 0x1;
constexpr uint32_t CF_LOCATION_ROOT_PREFDIR = 0x2;
constexpr uint32_t CF_LOCATION_ROOT_BUILTIN = 0x4;
constexpr uint32_t CF_LOCATION_ROOT_MASK = 0xFFFF;
constexpr uint32_t CF_LOCATION_TYPE_BASE = 0x10000;
constexpr uint32_t CF_LOCATION_TYPE_FIRST_MOD = 0x20000;
constexpr uint32_t CF_LOCATION_TYPE_OTHER_MODS = 0x40000;
constexpr uint32_t CF_LOCATION_TYPE_MASK = 0xFFFF0000;
constexpr uint32_t CF_LOCATION_ANY = 0xFFFFFFFF;
// Where the pilot's files are read, written, renamed and deleted: the game's
// and the user's own data, never a mod folder. With the configuration in the
// user's folder that is the user's root, in legacy mode the game folder.
constexpr uint32_t CF_LOCATION_PILOT_FILES = CF_LOCATION_ROOT_EXEDIR | CF_LOCATION_ROOT_PREFDIR | CF_LOCATION_TYPE_BASE;

enum : int { CF_ROOT_DIRECTORY = 0, CF_ROOT_PACK = 1, CF_ROOT_MEMORY = 2 };

constexpr int CF_MAX_ROOT_BLOCKS = 256;
constexpr int CF_NUM_ROOTS_PER_BLOCK = 32;
constexpr int CF_MAX_ROOTS = CF_MAX_ROOT_BLOCKS * CF_NUM_ROOTS_PER_BLOCK;

// One search root. A directory root's path ends with "\\"; a pack root's path
// is the archive file; the memory root's path is empty.
struct cfile_root {
    char path[MAX_PATH_LEN] = {};
    int kind = CF_ROOT_DIRECTORY;
    uint32_t location_flags = 0;
};

// Set once start-up has passed; every other operation of the layer needs it.
extern bool cfile_ready;
// The program's folder and the user's preference folder ("\\"-separated).
extern char cfile_program_dir[MAX_PATH_LEN];
extern char cfile_user_dir[MAX_PATH_LEN];

// Start-up, once per process: sets the program's folder as the working folder
// and builds the roots and the index. exe_path is the program file's full path.
// Returns 0 on success or when already done, 1 when the program lies directly
// in the file system's root folder (reported; the caller stops).
int cfile_initialise(const char* exe_path);
// Releases the index, the roots and the open-file slots and returns to the
// working folder start-up began in; a later cfile_initialise starts afresh.
void cfile_shutdown();

// Empties the root table and fills it in search order (first root wins).
void cfile_build_root_list();
int cfile_num_roots();
// The root, or nullptr before start-up or for an index out of range.
cfile_root* cfile_get_root(int index);

// Whether a root with check_flags lies where the wanted flags ask for.
bool cfile_location_matches(uint32_t check_flags, uint32_t wanted_flags);

// Full path where a file of the type would be written: below the first
// directory root matching the wanted flags. filename may be nullptr (the
// directory itself). A filename with a folder in it is copied as it is. Returns 1;
// 0, with the buffer empty, when the path would not fit it.
int cfile_default_path(char* path, int path_max, int path_type, const char* filename, bool localise = false,
                       uint32_t location_flags = CF_LOCATION_ANY);

// The type whose directory is the given one ("data/tables/" gives 6), compared
// exactly; 0 when none is, 1 for an empty name.
int cfile_path_type_from_name(const char* name);

// Creates the type's missing directories below the first matching root.
void cf_create_directory(int path_type, uint32_t location_flags = CF_LOCATION_ANY);

// ---- Index and lookup ----

constexpr int MAX_FILENAME_LEN = 32;
constexpr int CF_MAX_FILE_BLOCKS = 128;
constexpr int CF_NUM_FILES_PER_BLOCK = 512;
constexpr int CF_MAX_FILES = CF_MAX_FILE_BLOCKS * CF_NUM_FILES_PER_BLOCK;

// One indexed file.
struct cfile_file_entry {
    char name_ext[MAX_FILENAME_LEN] = {}; // as found on disk or in the archive
    int root_index = -1;
    int path_type = CF_TYPE_INVALID;
    int64_t write_time = 0;               // seconds since 1970
    int size = 0;
    int pack_offset = 0;                  // start inside the archive; 0 outside archives
    const char* real_path = nullptr;      // directory roots only: full path; owned by the index
    const void* data = nullptr;           // memory root only: built-in contents
};

// Builds the root list and indexes every root. Called by cfile_initialise.
void cfile_build_index();
// Empties the index and scans the existing roots again.
void cfile_rescan_roots();
int cfile_num_files();
// The entry, or nullptr for a number out of range.
const cfile_file_entry* cfile_get_file(int index);

// Where a lookup found a file. full_name is what to open: a loose file's path,
// the archive holding a member, or for a built-in file its directory and name.
struct cfile_location {
    bool found = false;
    std::string name_ext;
    std::string full_name;
    std::size_t size = 0;
    std::size_t offset = 0;       // inside the archive; 0 otherwise
    const void* data = nullptr;   // built-in contents
};

struct cfile_location_ext : cfile_location {
    int extension_index = -1; // which entry of the extension list matched
};

// Finds a file by name (without case) and path type (or CF_TYPE_ANY), in root
// order. A name with a folder in it is a path and is tested on disk directly;
// such a name may not be absolute or climb out with "..": that is refused with
// a warning (data names must stay inside the data roots; see CFILE_FULL_PATH).
cfile_location cfile_find_location(const char* filespec, int path_type, bool localise = false,
                                   uint32_t location_flags = CF_LOCATION_ANY);
// Finds base name + one of the extensions (priority order, each with its dot,
// more than one), all in one root and type. A name with a folder in it is not
// found (warned once per name until the index is built again).
cfile_location_ext cfile_find_with_extensions(const char* filename, int ext_num, const char** ext_list,
                                              int path_type);

bool cfile_exists(const char* filename, int path_type);
// Found and not inside an archive.
bool cfile_exists_unpacked(const char* filename, int path_type);
bool cfile_exists_with_extensions(const char* filename, int path_type, int ext_num, const char** ext_list);

// The localisation layer installs this: the language's folder to try a
// file under first when a lookup asks for localising ("" for none).
using cfile_language_dir_fn = std::string (*)();
void cfile_set_language_dir_provider(cfile_language_dir_fn fn);

// ---- File lists ----

enum : int { CF_SORT_NONE = 0, CF_SORT_NAME = 1, CF_SORT_TIME = 2, CF_SORT_REVERSE = 3 };

struct file_list_info {
    int64_t write_time = 0;
};

// Optional filter for the next list call, which takes it (leaving it clear)
// as it starts: a list call the filter itself makes lists without it.
extern std::function<bool(const char* filename)> cfile_list_filter;

// Names (without extension) of the type's files matching the pattern ("*.tbm",
// "*-lcl.tbm"): first those on disk below the first matching directory root,
// then the index's. info, when given, receives one write time per name.
int cf_get_file_list(std::vector<std::string>& list, int path_type, const char* filter, int sort = CF_SORT_NONE,
                     std::vector<file_list_info>* info = nullptr, uint32_t location_flags = CF_LOCATION_ANY);
// At most max names of missions matching the filter, each allocated with
// malloc and owned by the caller (release with free).
int cfile_list_into_array(int max, char** list, const char* filter);
// At most 64 names into 32-character slots; pointers (optional) is pointed at
// the slots.
constexpr int CF_MAX_LIST_SLOTS = 64;
int cfile_list_into_slots(char (*slots)[MAX_FILENAME_LEN], char** pointers, int path_type, const char* filter);

bool cfile_matches_pattern(const char* filter, const char* filename);
void cf_sort_filenames(std::vector<std::string>& list, int method, std::vector<file_list_info>* info = nullptr);
// Array form: CF_SORT_NAME only.
void cf_sort_filenames(int n, char** list, int method);

// ---- Open files and reading ----

// An open file: a loose file, an archive member, a built-in file or a mapped
// file; all positions are relative to the file's own start.
struct cfile_stream;

constexpr int MAX_CFILE_BLOCKS = 64;
// Slots that opens made for outside input (a script's files, movies and
// streams, which it may keep open) leave free, so that the program's own
// opens (a save, a model, a table) still find one however many a script
// keeps; the program running out of slots is a fault of its own.
constexpr int CFILE_RESERVED_BLOCKS = 16;

// Open type flags.
constexpr int CFILE_NORMAL = 0;
constexpr int CFILE_MEMORY_MAPPED = 1;
// The caller (program code, never data) names an absolute path on purpose,
// such as a file the user picked. Without it absolute names and names with
// ".." are refused.
constexpr int CFILE_FULL_PATH = 2;

enum : int { CF_SEEK_SET = 0, CF_SEEK_CUR = 1, CF_SEEK_END = 2 };

namespace cfile {

class cfile_error : public std::exception {
public:
    explicit cfile_error(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

// Thrown when a read would pass the limit set with cfile_set_read_limit.
class max_read_length : public cfile_error {
public:
    using cfile_error::cfile_error;
};

} // namespace cfile

// Opens a file by name and path type (or CF_TYPE_ANY). A mode without 'w',
// '+' and 'a' reads (always binary); any other mode writes to disk, below the
// first matching directory root. source/line name the caller for diagnostics.
cfile_stream* cfile_open(const char* source, int line, const char* file_path, const char* mode,
                         int type = CFILE_NORMAL, int path_type = CF_TYPE_ANY, bool localise = false,
                         uint32_t location_flags = CF_LOCATION_ANY);
// Why cfile_open, given the same name, type and path type, cannot open a
// file for reading: 0 when it can, ENOENT when no file of the name exists,
// EISDIR when the name is a folder, else the system's error of the failed
// open (EACCES for a file the user may not read).
int cfile_open_error(const char* file_path, int type = CFILE_NORMAL, int path_type = CF_TYPE_ANY);
// Opens what a lookup found, for reading.
cfile_stream* cfile_open_location(const char* source, int line, const cfile_location& location, const char* mode,
                                  int path_type = CF_TYPE_ANY);
// A new anonymous file, removed when closed.
cfile_stream* cfile_open_temporary();
// 0 on success, else the stream's close result.
int cfile_close(cfile_stream* cfile);
// The number of slots not in use.
int cfile_free_slots();

// True for an open handle that can be read.
bool cfile_is_valid(const cfile_stream* cfile);

// Whole elements read; clamped at the file's end. Throws
// cfile::max_read_length when the read would pass the read limit.
int cfread(void* buf, int elsize, int nelem, cfile_stream* cfile);
// 0 on success; the target is clamped to the file.
int cfile_seek(cfile_stream* cfile, int offset, int where);
int cftell(cfile_stream* cfile);
bool cfile_eof(cfile_stream* cfile);
int cfilelength(cfile_stream* cfile);
// Reads may not pass position + count from now on; 0 removes the limit.
void cfile_set_read_limit(cfile_stream* cfile, std::size_t count);

// One line (newline kept, carriage returns dropped) of at most size - 1
// characters; nullptr at the end of the file.
char* cfile_read_line(char* buf, int size, cfile_stream* cfile);

// Little-endian typed reads; 0 (or the default) when the bytes are missing.
char cfile_read_char(cfile_stream* file);
ubyte cfile_read_ubyte(cfile_stream* file);
short cfile_read_short(cfile_stream* file);
ushort cfile_read_ushort(cfile_stream* file);
int cfile_read_int(cfile_stream* file);
uint cfile_read_uint(cfile_stream* file);
float cfile_read_float(cfile_stream* file, float deflt = 0.0f);
// Three floats (x, y, z); 0 for each one that cannot be read.
void cfread_vector(vec3d* vec, cfile_stream* file);
// Counted text (int32 length, then the bytes) into a buffer of n; a length of
// n or more is reported and the text cut to n - 1 bytes (the rest skipped).
void cfile_read_counted_string(char* buf, int n, cfile_stream* file);
void cfile_read_counted_string(std::string& str, cfile_stream* file);
// Zero-terminated text; at most n bytes stored, the rest still consumed.
void cfile_read_string(char* buf, int n, cfile_stream* file);
// A decimal number in text form; false (and 0) when none could be read.
// Loose files and archive members only.
bool cfile_read_number(cfile_stream* file, float* value);

int cfile_get_path_type(cfile_stream* cfile);
const char* cfile_get_name(cfile_stream* cfile);
// The contents of a built-in or memory-mapped file.
const void* cfile_get_data(cfile_stream* cfile);
// What an open file is read from, for callers that must refuse writes before
// the layer would report them: a member of an archive, or contents held in
// memory (built-in or mapped). False for null.
bool cfile_is_archive_member(const cfile_stream* cfile);
bool cfile_is_memory_file(const cfile_stream* cfile);

// ---- Writing ----

// Writes go to files opened for writing (or update). Archive members cannot be
// written (fatal report); built-in and mapped files refuse with a warning. A
// write past the end grows the size; an overwrite inside the file does not.

// Whole elements written; 0 for no stream, no buffer or nothing to write, and
// for archive members; -1 for memory-backed files.
int cfile_write(const void* buf, int elsize, int nelem, cfile_stream* cfile);

// Little-endian typed writes, the counterparts of the typed reads: 1 on success.
int cfile_write_char(char c, cfile_stream* file);
int cfile_write_ubyte(ubyte b, cfile_stream* file);
int cfile_write_short(short s, cfile_stream* file);
int cfile_write_ushort(ushort s, cfile_stream* file);
int cfile_write_int(int i, cfile_stream* file);
int cfile_write_uint(uint i, cfile_stream* file);
int cfile_write_float(float f, cfile_stream* file);
// Counted text: int32 length, then the characters without terminator. 0 when
// the length could not be written; 1 for an empty (or absent) text.
int cfile_write_counted_string(const char* text, cfile_stream* file);
// Zero-terminated text: the characters, then one zero byte. The result is that
// of writing the zero byte, 0 when the characters could not be written.
int cfile_write_string(const char* text, cfile_stream* file);

// Text output: the stream's put result (negative on failure); -1 for files
// that cannot be written.
int cfile_put_string(const char* text, cfile_stream* cfile);
int cfile_put_newline(cfile_stream* cfile);
// Flushes the stream and takes the size from the file on disk; 0 on success,
// EOF when bytes written to the stream did not reach the file (now or in an
// earlier write or seek of it).
int cfile_flush(cfile_stream* cfile);

// ---- Checksums ----

// The 16-bit sum pair: running sums a (mod 255) and b seeded with seed.
ushort cfile_sum16_update(ushort seed, const ubyte* buf, int size);
// CRC-32, reflected polynomial 0xEDB88320, without initial or final inversion.
uint cfile_crc32_update(uint seed, const ubyte* buf, int size);
// Fills a table of 256 entries with the CRC-32 table the layer uses.
void cfile_crc32_build_table(uint* table);

// Sums the whole open file from its start into the one output given (the
// other is nullptr) and leaves the position at the end. 1 on success; 0 (with
// the output 0) for an unusable or mapped handle.
int cfile_compute_checksum(cfile_stream* cfile, ushort* chk_short, uint* chk_long);
// The checksum of the whole file, the position kept; 0 when the position
// cannot be read or the seek to the start fails.
int cfile_checksum_short_of_handle(cfile_stream* cfile, ushort* chksum);
int cfile_checksum_long_of_handle(cfile_stream* cfile, uint* chksum);
// Opens, sums and closes a file: 1 when it was found, else 0 (output 0). The
// long form searches every path type.
int cfile_checksum_short_of_file(const char* filename, int path_type, ushort* chksum);
int cfile_checksum_long_of_file(const char* filename, uint* chksum);

// ---- Deleting, renaming and testing files ----

// Each takes a name (found below the first matching directory root of the
// path type) or a path. Names come from data unless the caller passes
// CFILE_FULL_PATH in type: absolute names and names with ".." are refused then.

// True when the file was deleted. Folders are never deleted.
bool cfile_delete(const char* filename, int path_type, uint32_t location_flags = CF_LOCATION_ANY,
                  int type = CFILE_NORMAL);

enum : int { CF_RENAME_SUCCESS = 0, CF_RENAME_FAIL_ACCESS = 1, CF_RENAME_FAIL_OTHER = 2 };
// Renames a file. An existing file of the new name is never replaced: that,
// a refused name and a denied access give CF_RENAME_FAIL_ACCESS.
int cfile_rename(const char* old_name, const char* new_name, int path_type, int type = CFILE_NORMAL);
// Puts a finished file in the place of another: both names lie below the
// first directory root matching location_flags, and a file of the new name is
// replaced in one step of the operating system, so that at every moment the
// new name holds either the file it held before or the new one. Results as
// cfile_rename (a refused name or a denied access: CF_RENAME_FAIL_ACCESS).
int cfile_rename_replacing(const char* old_name, const char* new_name, int path_type, uint32_t location_flags);
// The file a whole-file write fills beside name before it takes name's
// place: name with ".tmp" appended.
std::string cfile_temp_name_for(const std::string& name);
// Writes the size bytes at data to the temp file beside name (below the first
// directory root matching location_flags), flushes and closes it and puts it
// in name's place with cfile_rename_replacing. A failed open, write, flush,
// close or rename deletes the temp file and leaves the old file as it was.
// True when name holds the new bytes.
bool cfile_write_whole(const char* name, const void* data, std::size_t size, int path_type,
                       uint32_t location_flags);

// The operating system's access test (mode 0 existence, 2 write, 4 read, 6
// both): 0 when allowed, -1 otherwise.
int cfile_access(const char* filename, int path_type, int mode, int type = CFILE_NORMAL);

// The name with the extension (with its dot) appended unless it already ends
// with it, compared without case. The result is one shared buffer, valid
// until the next call.
const char* cfile_add_extension(const char* filename, const char* ext);
// Writes the name up to its first "." followed by ext into out (cut to
// out_size); the readers of each image kind use it to name their files.
void cfile_replace_extension(char* out, std::size_t out_size, const char* filename, const char* ext);

// ---- Working folder ----

// Saved working folders: every successful or failed push (not a full stack)
// must be matched by a pop.
constexpr int CFILE_STACK_MAX = 8;
extern int Cfile_stack_pos;

// Saves the working folder and enters the path type's folder below the first
// directory root. 0 on success, -1 when the stack is full (nothing changes),
// else cfile_change_dir's failure code (the folder is saved all the same).
int cfile_push_directory(int path_type);
// Returns to the last saved folder: 0, -1 for an empty stack, else
// cfile_change_dir's failure code.
int cfile_pop_directory();
// Enters the folder: 0 done, 2 failed. Paths carry no drive here, so 1 (the
// drive could not be selected) never occurs; cur_dir is accepted and unused.
int cfile_change_dir(const char* dir, const char* cur_dir);

// Deletes every file of the multiplayer data folder that is not read-only;
// the number deleted.
int cfile_empty_multidata();

// Writes "name.mv2\t:\tcrc\n" (the CRC-32 as signed decimal) for up to
// max_files visible missions into outfile, a path relative to the working
// folder chosen by the program's user. The number of lines written. The
// console command "cvospew" runs it.
int cfile_spew_mission_checksums(int max_files, const char* outfile);
