// Path types, the search roots and their order, start-up of the file layer,
// default paths for writing and the creation of data directories.
#include "cfile/cfile.h"

#include "cfile/cfile_local.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <strings.h>

// clang-format off
const cfile_path_type Pathtypes[CF_MAX_PATH_TYPES] = {
    {CF_TYPE_INVALID,           nullptr,                          nullptr,                                    CF_TYPE_INVALID},
    {CF_TYPE_ROOT,              "",                               ".mve .ogg",                                CF_TYPE_ROOT},
    {CF_TYPE_DATA,              "data",                           ".cfg .txt",                                CF_TYPE_ROOT},
    {CF_TYPE_MAPS,              "data\\maps",                     ".pcx .ani .eff .tga .jpg .png .dds",       CF_TYPE_DATA},
    {CF_TYPE_TEXT,              "data\\text",                     ".txt .net",                                CF_TYPE_DATA},
    {CF_TYPE_MODELS,            "data\\models",                   ".pof",                                     CF_TYPE_DATA},
    {CF_TYPE_TABLES,            "data\\tables",                   ".tbl .tbm .lua",                           CF_TYPE_DATA},
    {CF_TYPE_SOUNDS,            "data\\sounds",                   ".wav .ogg",                                CF_TYPE_DATA},
    {CF_TYPE_SOUNDS_8B22K,      "data\\sounds\\8b22k",            ".wav .ogg",                                CF_TYPE_SOUNDS},
    {CF_TYPE_SOUNDS_16B11K,     "data\\sounds\\16b11k",           ".wav .ogg",                                CF_TYPE_SOUNDS},
    {CF_TYPE_VOICE,             "data\\voice",                    "",                                         CF_TYPE_DATA},
    {CF_TYPE_VOICE_BRIEFINGS,   "data\\voice\\briefing",          ".wav .ogg",                                CF_TYPE_VOICE},
    {CF_TYPE_VOICE_CMD_BRIEF,   "data\\voice\\command_briefings", ".wav .ogg",                                CF_TYPE_VOICE},
    {CF_TYPE_VOICE_DEBRIEFINGS, "data\\voice\\debriefing",        ".wav .ogg",                                CF_TYPE_VOICE},
    {CF_TYPE_VOICE_PERSONAS,    "data\\voice\\personas",          ".wav .ogg",                                CF_TYPE_VOICE},
    {CF_TYPE_VOICE_SPECIAL,     "data\\voice\\special",           ".wav .ogg",                                CF_TYPE_VOICE},
    {CF_TYPE_VOICE_TRAINING,    "data\\voice\\training",          ".wav .ogg",                                CF_TYPE_VOICE},
    {CF_TYPE_MUSIC,             "data\\music",                    ".wav .ogg",                                CF_TYPE_DATA},
    {CF_TYPE_MOVIES,            "data\\movies",                   ".mve .msb .ogg .mp4 .srt .webm .png",      CF_TYPE_DATA},
    {CF_TYPE_INTERFACE,         "data\\interface",                ".pcx .ani .dds .tga .eff .png .jpg",       CF_TYPE_DATA},
    {CF_TYPE_FONT,              "data\\fonts",                    ".vf .ttf .otf",                            CF_TYPE_DATA},
    {CF_TYPE_EFFECTS,           "data\\effects",                  ".ani .eff .pcx .neb .tga .jpg .png .dds .sdr", CF_TYPE_DATA},
    {CF_TYPE_HUD,               "data\\hud",                      ".pcx .ani .eff .tga .jpg .png .dds",       CF_TYPE_DATA},
    {CF_TYPE_PLAYERS,           "data\\players",                  ".hcf",                                     CF_TYPE_DATA},
    {CF_TYPE_PLAYER_IMAGES,     "data\\players\\images",          ".pcx .png .dds",                           CF_TYPE_PLAYERS},
    {CF_TYPE_SQUAD_IMAGES,      "data\\players\\squads",          ".pcx .png .dds",                           CF_TYPE_PLAYERS},
    {CF_TYPE_SINGLE_PLAYERS,    "data\\players\\single",          ".pl2 .cs2 .plr .csg .css .json",           CF_TYPE_PLAYERS},
    {CF_TYPE_MULTI_PLAYERS,     "data\\players\\multi",           ".plr .json",                               CF_TYPE_PLAYERS},
    {CF_TYPE_CACHE,             "data\\cache",                    ".clr .tmp .bx",                            CF_TYPE_DATA},
    {CF_TYPE_MULTI_CACHE,       "data\\multidata",                ".pcx .png .dds .mv2 .txt",                 CF_TYPE_DATA},
    {CF_TYPE_MISSIONS,          "data\\missions",                 ".mv2 .mc2 .ntl .ssv",                      CF_TYPE_DATA},
    {CF_TYPE_CONFIG,            "data\\config",                   ".cfg .tbl .tbm .xml .csv",                 CF_TYPE_DATA},
    {CF_TYPE_DEMOS,             "data\\demos",                    ".mvd",                                     CF_TYPE_DATA},
    {CF_TYPE_CBANIMS,           "data\\cbanims",                  ".pcx .ani .eff .tga .jpg .png .dds",       CF_TYPE_DATA},
    {CF_TYPE_INTEL_ANIMS,       "data\\intelanims",               ".pcx .ani .eff .tga .jpg .png .dds",       CF_TYPE_DATA},
    {CF_TYPE_SCRIPTS,           "data\\scripts",                  ".lua .lc",                                 CF_TYPE_DATA},
    {CF_TYPE_FICTION,           "data\\fiction",                  ".txt",                                     CF_TYPE_DATA},
    {CF_TYPE_KESTDOCS,          "data\\kestdocs",                 ".html",                                    CF_TYPE_DATA},
    {CF_TYPE_INTERFACE_MARKUP,  "data\\interface\\markup",        ".rml",                                     CF_TYPE_INTERFACE},
    {CF_TYPE_INTERFACE_CSS,     "data\\interface\\css",           ".rcss",                                    CF_TYPE_INTERFACE},
};
// clang-format on

bool cfile_ready = false;
// Both folder strings are stored in the data form with "\\" between folders, cut to fit and
// zero-terminated. They are empty before cfile_initialise succeeds and again after cfile_shutdown.
char cfile_program_dir[MAX_PATH_LEN] = {};
char cfile_user_dir[MAX_PATH_LEN] = {};

namespace {

using cfroots_block = std::array<cfile_root, CF_NUM_ROOTS_PER_BLOCK>;

// Roots live in heap blocks made on demand and never moved, so a cfile_root pointer stays valid
// while further roots are added. It dies when cf_free_roots releases the blocks.
std::unique_ptr<cfroots_block> Root_blocks[CF_MAX_ROOT_BLOCKS];
// Number of entries in use across the blocks. It is also the index the next root will get, so
// roots are numbered in the order they were added.
int Num_roots = 0;
// The working folder before start-up made the program's folder current;
// shut-down returns to it.
std::string Cfroots_startup_cwd;

// The mod list of "-mod": names separated by ",", a single trailing blank
// dropped; an empty name (two commas in a row) ends the list.
std::vector<std::string> cfroots_mod_folders()
{
    std::string value = Cmdline_mod;
    // Only one blank goes: "alpha,beta " gives "alpha" and "beta", while a second blank would stay
    // part of the last name.
    if (!value.empty() && value.back() == ' ') {
        value.pop_back();
    }
    std::vector<std::string> folders;
    std::size_t pos = 0;
    while (pos < value.size()) {
        const std::size_t comma = value.find(',', pos);
        const std::string name = value.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        // For "alpha,,beta" the second name is empty and the list ends with "alpha" alone. A comma
        // at the very end is harmless, because pos then equals the size and the loop stops.
        if (name.empty()) {
            break;
        }
        folders.push_back(name);
        if (comma == std::string::npos) {
            break;
        }
        pos = comma + 1;
    }
    return folders;
}

// Appends a directory root and returns it so that the caller can add the folder's archives next.
// Returns null when the root table is full. The path is expected to end in "\\", since folder
// names are later appended to it directly.
cfile_root* cfroots_add_directory(const std::string& path, uint32_t flags)
{
    cfile_root* root = cfile_new_root();
    if (root == nullptr) {
        return nullptr;
    }
    // strncpy writes no terminator when the source fills the buffer, hence the explicit zero in
    // the last place.
    std::strncpy(root->path, path.c_str(), MAX_PATH_LEN - 1);
    root->path[MAX_PATH_LEN - 1] = '\0';
    root->kind = CF_ROOT_DIRECTORY;
    root->location_flags = flags;
    return root;
}

// Tests the ending without case, so "Base.RK" counts. The name must be longer than the ending
// itself: a file called just ".rk" is no archive. The size test also keeps the pointer arithmetic
// inside the string.
bool cfroots_is_pack_name(const std::string& name)
{
    return name.size() > 3 && strcasecmp(name.c_str() + name.size() - 3, ".rk") == 0;
}

// Every archive in the directory root and in each path type's folder below it
// becomes a root of its own, right after the directory root.
void cfroots_add_pack_roots(const cfile_root& dir_root)
{
    struct pack_hit {
        std::string path;
        int path_type;
    };
    std::vector<pack_hit> hits;
    std::vector<cf_dir_entry> entries;
    // The scan starts at CF_TYPE_ROOT because the entry before it has a null path, which could not
    // be appended to a string.
    for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES; ++type) {
        std::string folder = dir_root.path;
        folder += Pathtypes[type].path;
        // CF_TYPE_ROOT has an empty path and dir_root.path already ends in a separator, so adding
        // another would double it.
        if (Pathtypes[type].path[0] != '\0') {
            folder += '\\';
        }
        // A folder that is missing or cannot be opened is normal here, as a root need not have
        // every data folder.
        if (!cf_os_list_dir(folder, entries)) {
            continue;
        }
        for (const cf_dir_entry& entry : entries) {
            if (!entry.is_dir && cfroots_is_pack_name(entry.name)) {
                hits.push_back({folder + entry.name, type});
            }
        }
    }
    if (hits.empty()) {
        return;
    }

    // Archives of the root folder come first, then those of each folder in path type order, and by
    // name without case within one folder. Being stable, the sort keeps the order of
    // cf_os_list_dir for names that differ only in case, so the numbering is repeatable.
    std::stable_sort(hits.begin(), hits.end(), [](const pack_hit& a, const pack_hit& b) {
        if (a.path_type != b.path_type) {
            return a.path_type < b.path_type;
        }
        return strcasecmp(a.path.c_str(), b.path.c_str()) < 0;
    });

    // Adding roots while reading dir_root is sound because cfile_new_root never moves existing
    // entries.
    for (const pack_hit& hit : hits) {
        cfile_root* root = cfile_new_root();
        if (root == nullptr) {
            return;
        }
        std::strncpy(root->path, hit.path.c_str(), MAX_PATH_LEN - 1);
        root->path[MAX_PATH_LEN - 1] = '\0';
        root->kind = CF_ROOT_PACK;
        // An archive takes over the location of the folder it was found under, so a search limited
        // to a location treats both alike.
        root->location_flags = dir_root.location_flags;

        // The checksum is used for the log line alone; starting from 0 gives the log a defined
        // value whatever the call reports.
        uint32_t checksum = 0;
        cfile_pack_checksum(root->path, &checksum);
        log_printf("Found root pack '%s' with a checksum of 0x%08x\n", root->path, checksum);
    }
}

// Adds one directory root per mod folder below base, in the order of the mod list, each followed
// directly by its archives. With base "\\games\\kest" and the list "alpha,beta", the roots are
// "\\games\\kest\\alpha\\" and "\\games\\kest\\beta\\".
void cfroots_add_mod_roots(const std::string& base, uint32_t location_flag)
{
    bool first = true;
    for (const std::string& folder : cfroots_mod_folders()) {
        std::string path = base;
        if (path.empty() || path.back() != '\\') {
            path += '\\';
        }
        path += folder;
        path += '\\';
        // Too long a path is skipped rather than cut, since a cut path would name another folder.
        // The first mark is not used up by a skipped folder, so the next one that fits becomes the
        // first mod.
        if (path.size() + 1 > MAX_PATH_LEN - 1) {
            report_error(LOCATION, "The length of mod directory path '%s' exceeds the maximum of %d!\n", path.c_str(),
                         MAX_PATH_LEN);
            continue;
        }
        // A mod name may itself hold "/", while root paths use "\\" throughout.
        std::replace(path.begin(), path.end(), '/', '\\');
        const uint32_t flags =
            location_flag | (first ? CF_LOCATION_TYPE_FIRST_MOD : CF_LOCATION_TYPE_OTHER_MODS);
        first = false;
        if (cfile_root* root = cfroots_add_directory(path, flags)) {
            cfroots_add_pack_roots(*root);
        }
    }
}

// Adds the folder itself as a root, after its mods, so that files of a mod are met first in root
// order.
void cfroots_add_base_root(std::string path, uint32_t location_flag, bool have_mods)
{
    if (path.size() < MAX_PATH_LEN - 1 && (path.empty() || path.back() != '\\')) {
        path += '\\';
    }
    uint32_t flags = location_flag | CF_LOCATION_TYPE_BASE;
    // Without mods the base folder also carries the first-mod flag. A request for the first mod's
    // location then still finds a directory, namely the base one.
    if (!have_mods) {
        flags |= CF_LOCATION_TYPE_FIRST_MOD;
    }
    if (cfile_root* root = cfroots_add_directory(path, flags)) {
        cfroots_add_pack_roots(*root);
    }
}

// Counts the components of the program's path; a leading "/" (the file
// system's root) counts as one, as a drive name would.
int cfroots_count_components(const char* path)
{
    // "/prog" counts 2 and "/games/prog" counts 3. Repeated separators add nothing, as a component
    // is counted at its first character.
    int count = (path[0] == '/' || path[0] == '\\') ? 1 : 0;
    bool in_component = false;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') {
            in_component = false;
        } else if (!in_component) {
            in_component = true;
            ++count;
        }
    }
    return count;
}

// The first directory root of the wanted location, where files are written;
// null when there is none.
const cfile_root* cfroots_first_directory(uint32_t location_flags)
{
    for (int i = 0; i < Num_roots; ++i) {
        const cfile_root* candidate = cfile_get_root(i);
        // Archives and the memory root are passed over because no file can be created in them.
        // With location_flags 0 every location matches, so the first directory root of the list
        // wins.
        if (candidate != nullptr && candidate->kind == CF_ROOT_DIRECTORY &&
            cfile_location_matches(candidate->location_flags, location_flags)) {
            return candidate;
        }
    }
    return nullptr;
}

} // namespace

// The answer holds for the folder type itself and is not inherited through parent_index:
// CF_TYPE_PLAYERS gives false although CF_TYPE_SINGLE_PLAYERS and CF_TYPE_MULTI_PLAYERS below it
// give true.
bool cfile_path_type_is_volatile(int path_type)
{
    switch (path_type) {
    case CF_TYPE_ROOT:
    case CF_TYPE_DATA:
    case CF_TYPE_SINGLE_PLAYERS:
    case CF_TYPE_MULTI_PLAYERS:
    case CF_TYPE_CACHE:
    case CF_TYPE_MULTI_CACHE:
    case CF_TYPE_MISSIONS:
        return true;
    default:
        return false;
    }
}

// Returns 0 on success, and also when the layer is already running, in which case exe_path is
// ignored. Returns 1 when the program's path is too short, with no state changed. A null path is
// treated as empty and so ends in that refusal.
int cfile_initialise(const char* exe_path)
{
    // The table descrambler's key table is prepared by the parser on its first use.
    if (cfile_ready) {
        return 0;
    }
    if (exe_path == nullptr) {
        exe_path = "";
    }

    char program[MAX_PATH_LEN];
    std::strncpy(program, exe_path, MAX_PATH_LEN - 1);
    program[MAX_PATH_LEN - 1] = '\0';
    // Three components mean the root, a folder and the program, or a relative path of that depth.
    // This also guarantees a separator in the path, on which the erase below relies: with none
    // found, erase would throw.
    if (cfroots_count_components(program) < 3) {
        show_message_box(os::dialogs::MESSAGEBOX_ERROR, "Morvane2/Kest2 cannot be run from a drive root directory!");
        return 1;
    }

    // cfile_get_root answers null while this is false, so it must be set before the index is built
    // from the roots.
    cfile_ready = true;
    std::string program_dir = cf_path_from_os(program);
    program_dir.erase(program_dir.find_last_of('\\'));

    // Cleared first because cf_os_getcwd leaves the string alone on failure; an empty string tells
    // cfile_shutdown not to change folder. The old folder must be read before the change below.
    Cfroots_startup_cwd.clear();
    cf_os_getcwd(Cfroots_startup_cwd);
    // When the change fails the program goes on in the old folder.
    cf_os_chdir(program_dir);

    std::strncpy(cfile_program_dir, program_dir.c_str(), MAX_PATH_LEN - 1);
    cfile_program_dir[MAX_PATH_LEN - 1] = '\0';
    const std::string user_dir = cf_path_from_os(config_file_path(""));
    std::strncpy(cfile_user_dir, user_dir.c_str(), MAX_PATH_LEN - 1);
    cfile_user_dir[MAX_PATH_LEN - 1] = '\0';

    cf_clear_open_files();
    cf_build_crc_table();
    cfile_build_index();
    return 0;
}

void cfile_shutdown()
{
    if (!cfile_ready) {
        return;
    }
    // Streams are closed first, while the index and the roots still exist; those are released
    // afterwards.
    for (cfile_stream& slot : Cfile_block) {
        if (slot.used) {
            cfile_close(&slot);
        }
    }
    cf_clear_open_files();
    cf_free_index();
    cf_free_roots();
    cf_os_forget_folders();
    if (!Cfroots_startup_cwd.empty()) {
        cf_os_chdir(Cfroots_startup_cwd);
    }
    cfile_program_dir[0] = '\0';
    cfile_user_dir[0] = '\0';
    cfile_ready = false;
}

// Fills the table in search order: mods and base of the user folder, mods and base of the working
// folder, then the memory root. cfroots_first_directory relies on this order when it chooses where
// to write.
void cfile_build_root_list()
{
    Num_roots = 0;
    const bool have_mods = !cfroots_mod_folders().empty();

    // In legacy or portable mode the user folder gets no roots, so the default place for writing
    // becomes the working folder.
    if (!legacy_config_mode_active() && !Cmdline_portable_mode) {
        cfroots_add_mod_roots(cfile_user_dir, CF_LOCATION_ROOT_PREFDIR);
        cfroots_add_base_root(cfile_user_dir, CF_LOCATION_ROOT_PREFDIR, have_mods);
    }

    std::string working_dir;
    if (!cf_os_getcwd(working_dir)) {
        report_error(LOCATION, "Can't get current working directory -- %d", errno);
        return;
    }
    if (working_dir.size() > MAX_PATH_LEN - 1) {
        report_error(LOCATION, "Can't get current working directory -- %d", ENAMETOOLONG);
        return;
    }
    cfroots_add_mod_roots(working_dir, CF_LOCATION_ROOT_EXEDIR);
    cfroots_add_base_root(working_dir, CF_LOCATION_ROOT_EXEDIR, have_mods);

    // The memory root comes last, so the files on disk and in archives stand before it in root
    // order.
    if (cfile_root* memory = cfile_new_root()) {
        memory->path[0] = '\0';
        memory->kind = CF_ROOT_MEMORY;
        memory->location_flags = CF_LOCATION_ROOT_BUILTIN | CF_LOCATION_TYPE_BASE;
    }
}

// Hands out the next entry, cleared to defaults, or null after an error report when the table is
// full. The caller fills it in; it is already counted at that point.
cfile_root* cfile_new_root()
{
    // Outside data (the mod list, archives in the folders) decides how many
    // roots there are: the table's bound holds in every build.
    if (Num_roots >= CF_MAX_ROOTS) {
        report_error(LOCATION, "Too many search roots. CFile cannot handle more than %d roots.\n", CF_MAX_ROOTS);
        return nullptr;
    }
    // The root numbered CF_NUM_ROOTS_PER_BLOCK, for example, is entry 0 of block 1. cfile_get_root
    // splits an index in the same way.
    const int block = Num_roots / CF_NUM_ROOTS_PER_BLOCK;
    const int offset = Num_roots % CF_NUM_ROOTS_PER_BLOCK;
    if (!Root_blocks[block]) {
        Root_blocks[block] = std::make_unique<cfroots_block>();
    }
    ++Num_roots;
    cfile_root* root = &(*Root_blocks[block])[offset];
    *root = cfile_root{};
    return root;
}

void cf_free_roots()
{
    for (auto& block : Root_blocks) {
        block.reset();
    }
    Num_roots = 0;
}

int cfile_num_roots()
{
    return Num_roots;
}

// Returns null for an index out of range and whenever the layer is not running. The table keeps
// ownership of the entry.
cfile_root* cfile_get_root(int index)
{
    if (!cfile_ready || index < 0 || index >= Num_roots) {
        return nullptr;
    }
    return &(*Root_blocks[index / CF_NUM_ROOTS_PER_BLOCK])[index % CF_NUM_ROOTS_PER_BLOCK];
}

// The flags have two halves, root and type, tested separately. A half left 0 in wanted_flags
// accepts anything, and one with several bits accepts any of them. A wish for
// CF_LOCATION_ROOT_PREFDIR alone thus takes both mods and base of the user folder.
bool cfile_location_matches(uint32_t check_flags, uint32_t wanted_flags)
{
    Assertion((check_flags & CF_LOCATION_ROOT_MASK) != 0, "check_flags must have a valid root value");
    Assertion((check_flags & CF_LOCATION_TYPE_MASK) != 0, "check_flags must have a valid type value");

    if ((wanted_flags & CF_LOCATION_ROOT_MASK) != 0 && (check_flags & wanted_flags & CF_LOCATION_ROOT_MASK) == 0) {
        return false;
    }
    if ((wanted_flags & CF_LOCATION_TYPE_MASK) != 0 && (check_flags & wanted_flags & CF_LOCATION_TYPE_MASK) == 0) {
        return false;
    }
    return true;
}

// Writes the path for a file, or for the folder alone when filename is null, and returns 1, or 0
// on failure. Under the root "\\games\\kest\\", CF_TYPE_MAPS with "a.pcx" gives
// "\\games\\kest\\data\\maps\\a.pcx". Nothing is checked on disk.
int cfile_default_path(char* path, int path_max, int path_type, const char* filename, bool /*localise*/,
                       uint32_t location_flags)
{
    if (path == nullptr || path_max <= 0) {
        return 0;
    }
    std::string built;
    // A name with a separator is taken as it stands; path type and location play no part.
    if (filename != nullptr && cf_name_has_path(filename)) {
        built = filename;
    } else if (const cfile_root* root = cfroots_first_directory(location_flags)) {
        Assertion(CF_TYPE_SPECIFIED(path_type), "CF_TYPE_SPECIFIED(pathtype)");
        const char* directory = CF_TYPE_SPECIFIED(path_type) ? Pathtypes[path_type].path : "";
        built = root->path;
        built += directory;
        if (directory[0] != '\0' && !built.empty() && built.back() != '\\') {
            built += '\\';
        }
        if (filename != nullptr) {
            built += filename;
        }
    } else {
        Assertion(filename != nullptr, "filename != NULL");
        // With no matching directory root the bare name is used, which means the current folder.
        built = filename != nullptr ? filename : "";
    }
    // A path that does not fit is refused rather than cut: a cut one would
    // name another file. Names come from scripts and other outside input.
    if (built.size() >= static_cast<std::size_t>(path_max)) {
        path[0] = '\0';
        return 0;
    }
    std::memcpy(path, built.c_str(), built.size() + 1);
    return 1;
}

// Outer separators are dropped and "/" becomes "\\", so "/data/maps/" gives CF_TYPE_MAPS. The
// comparison is exact in case, so "Data/Maps" gives CF_TYPE_INVALID. A null or empty name, or one
// of separators only, equals the empty path of CF_TYPE_ROOT.
int cfile_path_type_from_name(const char* name)
{
    std::string dir = name != nullptr ? name : "";
    while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) {
        dir.pop_back();
    }
    std::size_t lead = 0;
    while (lead < dir.size() && (dir[lead] == '\\' || dir[lead] == '/')) {
        ++lead;
    }
    dir.erase(0, lead);
    std::replace(dir.begin(), dir.end(), '/', '\\');

    for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES; ++type) {
        if (dir == Pathtypes[type].path) {
            return type;
        }
    }
    return CF_TYPE_INVALID;
}

void cf_create_directory(int path_type, uint32_t location_flags)
{
    if (!CF_TYPE_SPECIFIED(path_type)) {
        Assertion(false, "Invalid dir_type passed to cf_create_directory.");
        return;
    }

    int chain[CF_MAX_PATH_TYPES];
    int num_dirs = 0;
    // Collects the folder and its parents, innermost first: CF_TYPE_MULTI_PLAYERS gives multi,
    // players, data. CF_TYPE_ROOT itself is not collected, so asking for it creates nothing. The
    // count limit keeps the writes inside the array.
    for (int type = path_type; type != CF_TYPE_ROOT && num_dirs < CF_MAX_PATH_TYPES;
         type = Pathtypes[type].parent_index) {
        chain[num_dirs++] = type;
    }

    char dir_path[MAX_PATH_LEN];
    // Runs backwards so that parents are made before the folders inside them. Folders that already
    // exist are left alone.
    for (int i = num_dirs - 1; i >= 0; --i) {
        if (!cfile_default_path(dir_path, MAX_PATH_LEN, chain[i], nullptr, false, location_flags) ||
            cf_os_stat(dir_path, nullptr)) {
            continue;
        }
        log_printf("CFILE: Creating new directory '%s'\n", dir_path);
        std::string full = dir_path;
        if (full.empty() || full.back() != '\\') {
            full += '\\';
        }
        // Every prefix ending before a separator, outermost first; existing
        // folders simply fail to be made again.
        for (std::size_t pos = full.find('\\'); pos != std::string::npos; pos = full.find('\\', pos + 1)) {
            // A leading separator sits at position 0, and the prefix before it is empty, so there
            // is nothing to make.
            if (pos > 0) {
                cf_os_mkdir(full.substr(0, pos));
            }
        }
    }
}

// ---- Names that carry a path ----

bool cf_name_has_path(const char* name)
{
    return name != nullptr && std::strpbrk(name, "\\/") != nullptr;
}

// Goes by the first character alone: a leading separator of either kind makes the path absolute.
// Null and empty names give false.
bool cf_is_full_path(const char* name)
{
    return name != nullptr && (name[0] == '/' || name[0] == '\\');
}

// Returns false, with a warning, for an absolute path or one with a ".." component. A null name
// passes, and allow_full_path switches off both tests, not just the one for absolute paths.
bool cf_check_path_allowed(const char* name, bool allow_full_path)
{
    if (name == nullptr || allow_full_path) {
        return true;
    }
    bool climbs = false;
    const char* component = name;
    for (const char* p = name;; ++p) {
        if (*p == '\\' || *p == '/' || *p == '\0') {
            // Only a component of exactly two dots counts: "maps\\..\\a.txt" is refused, "a..b"
            // and "..." pass. The end of the string closes a component as well, so a trailing ".."
            // is caught.
            if (p - component == 2 && component[0] == '.' && component[1] == '.') {
                climbs = true;
            }
            if (*p == '\0') {
                break;
            }
            component = p + 1;
        }
    }
    if (!cf_is_full_path(name) && !climbs) {
        return true;
    }
    report_warning(LOCATION,
                   "Refused the file name '%s': a file named by data must stay inside the data folders, so it may "
                   "neither be an absolute path nor contain \"..\".",
                   name);
    return false;
}
