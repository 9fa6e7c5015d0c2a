/*
 * Keeps the program's settings in one of two stores: an ini file held in memory as linked lists,
 * or a per-user text file that stands in for the system registry. The front-end calls at the end
 * pick the store anew each time: the ini profile while Config_profile is set, the registry store
 * while it is null. config_profile_load therefore decides where later reads and writes go. A
 * profile write changes the lists and rewrites the ini file at once. A registry call reads the
 * whole store file into a short-lived osreg_store, and a write saves it again; these reads and
 * writes do nothing until Os_inited is true.
 */
#include "osapi/osregistry.h"

#include "osapi/dialogs.h"
#include "osapi/osapi.h"

#include "globalincs/pstypes.h"
#include "globalincs/switches.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

// Null means that no ini file is in use and the front end goes to the registry store. A profile
// without sections still counts as loaded. The nodes and their strings come from calloc and strdup
// and belong to this list; config_profile_free releases them.
config_profile* Config_profile = nullptr;

namespace {

const char* const Osreg_ini_name = "mv2_open.ini";
const char* const Osreg_default_section = "Default";
constexpr std::size_t OSREG_RESULT_LENGTH = 1024;

// String reads return pointers into these two buffers, one for each store, so a result holds only
// until the next string read from the same store. A caller that needs it longer must copy it.
char Osreg_profile_result[OSREG_RESULT_LENGTH];
char Osreg_registry_result[OSREG_RESULT_LENGTH];

// The identity is looked up once and then reused; the second flag tells registry_key_path whether
// the text may be used.
bool Osreg_user_identity_done = false;
bool Osreg_user_identity_known = false;
std::string Osreg_user_identity;

// The copy is released with std::free, as osreg_free_key and config_profile_free do.
char* osreg_strdup(const char* text)
{
    char* copy = strdup(text);
    if (copy == nullptr) {
        report_out_of_memory();
    }
    return copy;
}

// The zeroed memory gives list nodes null links and null strings, which the list walks rely on as
// end marks. No constructor runs and the nodes are released with std::free, so T must stay a plain
// struct; a std::string member would not work here.
template <typename T>
T* osreg_new_node()
{
    auto* node = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (node == nullptr) {
        report_out_of_memory();
    }
    return node;
}

// Copies a value into a result buffer, cutting it at the buffer's size.
const char* osreg_result(char* buffer, const char* value)
{
    // strncpy writes no terminator when the text fills the count, so the last byte is set by hand.
    // At most 1023 characters survive.
    std::strncpy(buffer, value, OSREG_RESULT_LENGTH - 1);
    buffer[OSREG_RESULT_LENGTH - 1] = '\0';
    return buffer;
}

// ---------------------------------------------------------------------------
// Registry store. Linux has no system registry, so the keys and values live in
// one text file per user (below $XDG_CONFIG_HOME, else ~/.config). Like the
// system registry it is machine-wide for the program: key and value names
// compare without case, each key keeps the time of its last change, and a
// key's ancestors exist whenever the key does. The whole file is read for a
// query and rewritten (through a temporary file) for a change.
//
// File layout: a line "[<root>:<key path>]" opens a key, "@time=<seconds>" is
// its last change, "s:<name>=<text>" a text value and "d:<name>=<number>" a
// 4-byte number value. "\" escapes "\", "=", and line ends in names and values.

enum class osreg_value_type {
    Text,
    Number,
};

// The type tells which of text and number holds the contents; save writes only that one.
struct osreg_value {
    std::string name;
    osreg_value_type type = osreg_value_type::Text;
    std::string text;
    uint32_t number = 0;
};

// The time is in seconds since 1970. The values keep the order in which they were read or added.
struct osreg_key {
    std::string full_name; // "<root>:<path>"
    int64_t last_write = 0;
    std::vector<osreg_value> values;
};

// Folds only A to Z, independent of the locale, so names with other letters match only when those
// bytes are equal.
std::string osreg_lower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Keeps every entry on one line and leaves no bare "=" in a name, so the first bare one ends the
// name. For example, the name a=b\c is stored as a\eb\\c.
std::string osreg_escape(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '=':
            out += "\\e";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string osreg_unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it stands.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'e':
            out += '=';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        // Covers the doubled backslash, which becomes a single one; an unknown escape yields its
        // second character.
        default:
            out += text[i];
        }
    }
    return out;
}

// Position of the first "=" that is not escaped.
std::size_t osreg_find_separator(const std::string& line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') {
            // Skips the escaped character, so that the second half of a doubled backslash is not
            // taken for a new escape. In a\\=5 the index goes from 1 to 3 and the separator is
            // found at 3.
            ++i;
        } else if (line[i] == '=') {
            return i;
        }
    }
    return std::string::npos;
}

// Meant for one operation: load, then find or create, then save if something changed. Nothing is
// cached between operations, so each one sees what the file holds at that moment.
class osreg_store {
public:
    // An XDG_CONFIG_HOME that is not an absolute path is ignored in favour of HOME. Without a
    // usable HOME the result is empty, which load treats as an empty store and save as nothing to
    // do.
    static std::string file_path()
    {
        std::string base;
        const char* config_home = std::getenv("XDG_CONFIG_HOME");
        if (config_home != nullptr && config_home[0] == '/') {
            base = config_home;
        } else {
            const char* home = std::getenv("HOME");
            if (home == nullptr || home[0] == '\0') {
                return {};
            }
            base = std::string(home) + "/.config";
        }
        return base + "/qtkest/registry";
    }

    // Reads the store; a missing or unreadable file is an empty store.
    void load()
    {
        m_keys.clear();
        const std::string path = file_path();
        if (path.empty()) {
            return;
        }
        std::ifstream in(path);
        std::string line;
        // Points into m_keys, whose elements may move on push_back. It stays valid because the
        // loop adds a key only where it also sets this pointer again.
        osreg_key* current = nullptr;
        while (std::getline(in, line)) {
            // Accepts files with CR LF line ends. A carriage return that belongs to a value is not
            // lost, because save writes it as an escape.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // Only the first and last characters are tested, so a key name may itself contain
            // brackets. Value lines begin with "s:" or "d:" and cannot be mistaken for a key.
            if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
                m_keys.push_back({});
                current = &m_keys.back();
                current->full_name = osreg_unescape(line.substr(1, line.size() - 2));
                continue;
            }
            // Lines before the first key, and further down lines of unknown form, are skipped.
            // They are not kept, so the next save drops them.
            if (current == nullptr) {
                continue;
            }
            if (line.compare(0, 6, "@time=") == 0) {
                current->last_write = std::strtoll(line.c_str() + 6, nullptr, 10);
                continue;
            }
            if (line.size() < 2 || line[1] != ':' || (line[0] != 's' && line[0] != 'd')) {
                continue;
            }
            const std::string rest = line.substr(2);
            // The split is made on the still escaped text and both halves are unescaped
            // afterwards; the other order would turn an escaped "=" in the name into a separator.
            const std::size_t sep = osreg_find_separator(rest);
            if (sep == std::string::npos) {
                continue;
            }
            osreg_value value;
            value.name = osreg_unescape(rest.substr(0, sep));
            const std::string data = osreg_unescape(rest.substr(sep + 1));
            if (line[0] == 's') {
                value.type = osreg_value_type::Text;
                value.text = data;
            } else {
                value.type = osreg_value_type::Number;
                value.number = static_cast<uint32_t>(std::strtoul(data.c_str(), nullptr, 10));
            }
            current->values.push_back(std::move(value));
        }
    }

    // Writes the store; failures are ignored, like failed registry writes.
    void save() const
    {
        const std::string path = file_path();
        if (path.empty()) {
            return;
        }
        const std::size_t slash = path.rfind('/');
        // Creates the two innermost folders, outer one first: for /home/u/.config/qtkest/registry
        // these are /home/u/.config and /home/u/.config/qtkest. mkdir fails without effect when a
        // folder exists, so the results are not looked at.
        mkdir(path.substr(0, path.rfind('/', slash - 1)).c_str(), 0700);
        mkdir(path.substr(0, slash).c_str(), 0700);

        std::ostringstream out;
        for (const auto& key : m_keys) {
            out << '[' << osreg_escape(key.full_name) << "]\n";
            out << "@time=" << key.last_write << '\n';
            for (const auto& value : key.values) {
                if (value.type == osreg_value_type::Text) {
                    out << "s:" << osreg_escape(value.name) << '=' << osreg_escape(value.text) << '\n';
                } else {
                    out << "d:" << osreg_escape(value.name) << '=' << value.number << '\n';
                }
            }
        }

        // The temporary file lies in the same folder because rename works only within one file
        // system. The rename replaces the old store in one step, so a reader finds either the old
        // or the new contents, and a failed write leaves the old store in place.
        const std::string temp = path + ".tmp";
        {
            std::ofstream file(temp, std::ios::trunc);
            if (!file) {
                return;
            }
            file << out.str();
            if (!file.flush()) {
                std::remove(temp.c_str());
                return;
            }
        }
        if (std::rename(temp.c_str(), path.c_str()) != 0) {
            std::remove(temp.c_str());
        }
    }

    // Returns the first match, or null. The pointer leads into m_keys and is good only until the
    // next key is added.
    osreg_key* find(const std::string& full_name)
    {
        const std::string wanted = osreg_lower(full_name);
        for (auto& key : m_keys) {
            if (osreg_lower(key.full_name) == wanted) {
                return &key;
            }
        }
        return nullptr;
    }

    // Creates the key and any missing ancestor. Adding a sub-key counts as a
    // change of its parent.
    osreg_key* create(const std::string& full_name, int64_t now)
    {
        // An existing key is returned with its time unchanged; osreg_set_value sets the time
        // itself.
        if (osreg_key* key = find(full_name)) {
            return key;
        }
        const std::size_t colon = full_name.find(':');
        // The search starts behind the colon, so the root alone never becomes a key. For
        // HKEY_LOCAL_MACHINE:Software\A\B the loop visits the paths Software, Software\A and
        // Software\A\B, creating those that are missing.
        std::size_t pos = full_name.find('\\', colon + 1);
        std::string parent;
        while (true) {
            const std::string partial = full_name.substr(0, pos);
            if (find(partial) == nullptr) {
                // The parent was found or created in the previous round, so this lookup cannot
                // return null. Only the direct parent of a new key gets the new time; higher
                // ancestors that already existed keep theirs.
                if (!parent.empty()) {
                    find(parent)->last_write = now;
                }
                osreg_key key;
                key.full_name = partial;
                key.last_write = now;
                m_keys.push_back(std::move(key));
            }
            if (pos == std::string::npos) {
                break;
            }
            parent = partial;
            pos = full_name.find('\\', pos + 1);
        }
        // Looked up again because push_back may have moved the keys.
        return find(full_name);
    }

private:
    std::vector<osreg_key> m_keys;
};

// These names are written into the store file, so changing one would leave the keys already stored
// under it unreachable.
std::string osreg_full_name(const registry_key_location& location)
{
    return std::string(location.root == registry_root::Users ? "HKEY_USERS" : "HKEY_LOCAL_MACHINE") + ":" +
           location.path;
}

// A null name looks for the value whose name is empty. The pointer leads into the key's value list
// and ends with the next value added to it.
osreg_value* osreg_find_value(osreg_key& key, const char* name)
{
    const std::string wanted = osreg_lower(name != nullptr ? name : "");
    for (auto& value : key.values) {
        if (osreg_lower(value.name) == wanted) {
            return &value;
        }
    }
    return nullptr;
}

// Stores the value under its name in the section's key; a value already there
// under that name in any case keeps its spelling and takes the new contents.
void osreg_set_value(const char* section, const osreg_value& value)
{
    osreg_store store;
    store.load();
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    osreg_key* key = store.create(osreg_full_name(registry_key_path(section, true)), now);
    key->last_write = now;

    osreg_value* existing = osreg_find_value(*key, value.name.c_str());
    if (existing != nullptr) {
        // The assignment below replaces the whole value, its type included, so the old spelling
        // has to be set aside first.
        const std::string kept_name = existing->name;
        *existing = value;
        existing->name = kept_name;
    } else {
        key->values.push_back(value);
    }
    store.save();
}

// The caller supplies the store because the returned pointer leads into it; the store must outlive
// every use of the result. Null means that the key or the value is missing.
const osreg_value* osreg_get_value(osreg_store& store, const char* section, const char* name)
{
    store.load();
    osreg_key* key = store.find(osreg_full_name(registry_key_path(section, true)));
    return key != nullptr ? osreg_find_value(*key, name) : nullptr;
}

// The user identity used for the virtual-store location: the numeric user id.
void osreg_lookup_user_identity()
{
    if (Osreg_user_identity_done) {
        return;
    }
    Osreg_user_identity_done = true;
    Osreg_user_identity = std::to_string(static_cast<unsigned long>(getuid()));
    Osreg_user_identity_known = true;
}

unsigned int osreg_registry_read_uint(const char* section, const char* name, unsigned int default_value)
{
    if (!Os_inited) {
        return default_value;
    }
    osreg_store store;
    const osreg_value* value = osreg_get_value(store, section, name);
    // A value stored as text is not converted; the caller gets the default, as for a missing
    // value.
    if (value == nullptr || value->type != osreg_value_type::Number) {
        return default_value;
    }
    return value->number;
}

void osreg_registry_write_string(const char* section, const char* name, const char* text)
{
    // Here a null text is ignored and deletes nothing, unlike a null value in config_profile_set.
    if (!Os_inited || name == nullptr || text == nullptr) {
        return;
    }
    osreg_value value;
    value.name = name;
    value.type = osreg_value_type::Text;
    value.text = text;
    osreg_set_value(section, value);
}

void osreg_registry_write_uint(const char* section, const char* name, unsigned int number)
{
    if (!Os_inited || name == nullptr) {
        return;
    }
    osreg_value value;
    value.name = name;
    value.type = osreg_value_type::Number;
    value.number = number;
    osreg_set_value(section, value);
}

// Config_profile must not be null; config_profile_set makes sure of that before calling.
config_section* osreg_find_section_exact(const char* name)
{
    for (config_section* section = Config_profile->sections; section != nullptr; section = section->next) {
        if (std::strcmp(section->name, name) == 0) {
            return section;
        }
    }
    return nullptr;
}

void osreg_free_key(config_key_node* key)
{
    std::free(key->name);
    std::free(key->value);
    std::free(key);
}

// Removes comments and surrounding white space in place.
void osreg_clean_line(std::string& line)
{
    // A comment sign counts anywhere in the line, not just at its start. " Gamma=1.8 ; note"
    // becomes "Gamma=1.8".
    const std::size_t comment = line.find_first_of(";#");
    if (comment != std::string::npos) {
        line.erase(comment);
    }
    const char* const blanks = " \t\r\n\f\v";
    const std::size_t last = line.find_last_not_of(blanks);
    // For a line of blanks this erases everything; the search below then finds nothing and erases
    // zero characters.
    line.erase(last == std::string::npos ? 0 : last + 1);
    const std::size_t first = line.find_first_not_of(blanks);
    line.erase(0, first == std::string::npos ? line.size() : first);
}

} // namespace

// ---------------------------------------------------------------------------
// Profile (ini file)

const char* config_profile_find(const char* section, const char* name)
{
    if (Config_profile == nullptr || name == nullptr) {
        return nullptr;
    }
    const char* wanted = section != nullptr ? section : Osreg_default_section;
    // The search does not stop at the first section of that name: when a name occurs more than
    // once, each such section is tried in list order until one holds the key. The returned pointer
    // belongs to the list and ends when the key is set, removed or freed.
    for (config_section* sec = Config_profile->sections; sec != nullptr; sec = sec->next) {
        if (strcasecmp(sec->name, wanted) != 0) {
            continue;
        }
        for (config_key_node* key = sec->keys; key != nullptr; key = key->next) {
            if (std::strcmp(key->name, name) == 0) {
                return key->value;
            }
        }
    }
    return nullptr;
}

// A null value removes the key, and does nothing when the key or section is missing. Only the
// lists change here; the callers in the front end save afterwards. With no profile loaded one is
// created, and from then on the front end uses the profile instead of the registry store.
void config_profile_set(const char* section, const char* name, const char* value)
{
    if (name == nullptr) {
        return;
    }
    if (Config_profile == nullptr) {
        Config_profile = osreg_new_node<config_profile>();
    }
    const char* section_name = section != nullptr ? section : Osreg_default_section;

    config_section* sec = osreg_find_section_exact(section_name);
    if (sec == nullptr) {
        if (value == nullptr) {
            return;
        }
        sec = osreg_new_node<config_section>();
        sec->name = osreg_strdup(section_name);
        // New sections go to the end, so the saved file keeps the order of the existing ones.
        config_section** tail = &Config_profile->sections;
        while (*tail != nullptr) {
            tail = &(*tail)->next;
        }
        *tail = sec;
    }

    // Walks the links rather than the nodes. The walk ends on the link that leads to the key, or
    // on the null link at the end of the list, so the same variable serves to unlink a key and to
    // append one.
    config_key_node** link = &sec->keys;
    while (*link != nullptr && std::strcmp((*link)->name, name) != 0) {
        link = &(*link)->next;
    }
    config_key_node* key = *link;
    if (key != nullptr) {
        if (value != nullptr) {
            // Copied before the old text is freed, because the new value may point to that very
            // text, as a result of config_profile_find does.
            char* copy = osreg_strdup(value);
            std::free(key->value);
            key->value = copy;
        } else {
            *link = key->next;
            osreg_free_key(key);
        }
        return;
    }
    if (value == nullptr) {
        return;
    }
    key = osreg_new_node<config_key_node>();
    key->name = osreg_strdup(name);
    key->value = osreg_strdup(value);
    *link = key;
}

// Drops the old profile first, so in legacy mode or without a readable ini file Config_profile
// stays null and the registry store is used. An empty but readable file gives an empty profile,
// and reads then return the defaults without asking the registry.
void config_profile_load()
{
    config_profile_free();
    if (legacy_config_mode_active()) {
        return;
    }

    std::ifstream in(os_native_path(config_file_path(Osreg_ini_name)));
    if (!in) {
        return;
    }

    Config_profile = osreg_new_node<config_profile>();
    // The tail pointers hold the address of the link to fill next, which appends in file order
    // without walking the lists. key_tail is set together with current, so the check for a null
    // current below also protects it.
    config_section** section_tail = &Config_profile->sections;
    config_section* current = nullptr;
    config_key_node** key_tail = nullptr;

    std::string line;
    while (std::getline(in, line)) {
        osreg_clean_line(line);
        if (line.empty()) {
            continue;
        }
        if (line[0] == '[') {
            // For [Video] the bracket is at 6 and the name is the 5 characters from 1. A position
            // of 1 means an empty name.
            const std::size_t close = line.find(']');
            if (close == std::string::npos || close == 1) {
                continue;
            }
            current = osreg_new_node<config_section>();
            current->name = osreg_strdup(line.substr(1, close - 1).c_str());
            *section_tail = current;
            section_tail = &current->next;
            key_tail = &current->keys;
            continue;
        }
        // The first "=" ends the name and later ones belong to the value: a=b=c gives the name a
        // and the value b=c. Lines without a name or ahead of the first section are skipped.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0 || current == nullptr) {
            continue;
        }
        auto* key = osreg_new_node<config_key_node>();
        key->name = osreg_strdup(line.substr(0, equals).c_str());
        key->value = osreg_strdup(line.substr(equals + 1).c_str());
        *key_tail = key;
        key_tail = &key->next;
    }
}

// Rewrites the whole file from the lists. Comments and blank lines of the earlier file are not in
// the lists, so they disappear with the first save. Without a loaded profile the file is left
// alone.
void config_profile_save()
{
    if (Config_profile == nullptr) {
        return;
    }
    FILE* fp = std::fopen(os_native_path(config_file_path(Osreg_ini_name)).c_str(), "w");
    if (fp == nullptr) {
        return;
    }
    for (config_section* sec = Config_profile->sections; sec != nullptr; sec = sec->next) {
        std::fprintf(fp, "[%s]\n", sec->name);
        for (config_key_node* key = sec->keys; key != nullptr; key = key->next) {
            std::fprintf(fp, "%s=%s\n", key->name, key->value);
        }
        std::fprintf(fp, "\n");
    }
    std::fclose(fp);
}

void config_profile_free()
{
    if (Config_profile == nullptr) {
        return;
    }
    config_section* sec = Config_profile->sections;
    while (sec != nullptr) {
        config_key_node* key = sec->keys;
        while (key != nullptr) {
            // The link is read before the node is freed; the sections below follow the same order.
            config_key_node* next_key = key->next;
            osreg_free_key(key);
            key = next_key;
        }
        config_section* next_sec = sec->next;
        std::free(sec->name);
        std::free(sec);
        sec = next_sec;
    }
    std::free(Config_profile);
    // Sends the front end back to the registry store and makes a second call do nothing.
    Config_profile = nullptr;
}

// ---------------------------------------------------------------------------
// Registry store

registry_key_location registry_key_path(const char* section, bool use_virtual_store)
{
    registry_key_location location;
    std::string tail = std::string(Osreg_company_name) + "\\" + Osreg_app_name;
    if (section != nullptr) {
        tail += std::string("\\") + section;
    }

    if (use_virtual_store && Cmdline_fix_registry) {
        osreg_lookup_user_identity();
        if (Osreg_user_identity_known) {
            // This program always runs natively, so the 32-bit-on-64-bit branch
            // of the virtual store never applies.
            location.root = registry_root::Users;
            location.path = Osreg_user_identity + "_Classes\\VirtualStore\\MACHINE\\SOFTWARE\\" + tail;
            return location;
        }
    }
    location.root = registry_root::LocalMachine;
    location.path = "Software\\" + tail;
    return location;
}

// Takes the later time of the application's key in its normal and its virtual-store place, or 0
// when neither exists. Only that key's own time counts: it moves when a value is written without a
// section or a new section key is added directly below it, not when a value in an existing section
// changes. Unlike the value reads, it does not wait for Os_inited.
int64_t registry_last_write_time()
{
    osreg_store store;
    store.load();
    int64_t latest = 0;
    const std::string normal = osreg_full_name(registry_key_path(nullptr, false));
    const std::string virtual_store = osreg_full_name(registry_key_path(nullptr, true));
    for (const std::string& name : {normal, virtual_store}) {
        if (const osreg_key* key = store.find(name)) {
            latest = std::max(latest, key->last_write);
        }
    }
    return latest;
}

const char* registry_read_string(const char* section, const char* name, const char* default_value)
{
    if (!Os_inited) {
        return default_value;
    }
    osreg_store store;
    const osreg_value* value = osreg_get_value(store, section, name);
    // A text that does not fit with its terminator counts as missing and is not cut: 1023
    // characters are returned, 1024 give the default.
    if (value == nullptr || value->type != osreg_value_type::Text || value->text.size() + 1 > OSREG_RESULT_LENGTH) {
        return default_value;
    }
    return osreg_result(Osreg_registry_result, value->text.c_str());
}

// ---------------------------------------------------------------------------
// Front end

const char* os_config_read_string(const char* section, const char* name, const char* default_value)
{
    if (Config_profile == nullptr) {
        return registry_read_string(section, name, default_value);
    }

    log_printf_category("Registry", "os_config_read_string(): section = \"%s\", name = \"%s\", default value: \"%s\"\n",
        section != nullptr ? section : "NULL", name != nullptr ? name : "NULL",
        default_value != nullptr ? default_value : "NULL");

    const char* value = config_profile_find(section, name);
    if (value == nullptr) {
        return default_value;
    }
    return osreg_result(Osreg_profile_result, value);
}

unsigned int config_read_uint(const char* section, const char* name, unsigned int default_value)
{
    if (Config_profile == nullptr) {
        return osreg_registry_read_uint(section, name, default_value);
    }
    const char* value = config_profile_find(section, name);
    if (value == nullptr) {
        return default_value;
    }
    // The default covers only a missing key; a text that does not begin with a number reads as 0.
    return static_cast<unsigned int>(std::strtoul(value, nullptr, 10));
}

// A null value removes the key from the profile, but changes nothing in the registry store.
void config_write_string(const char* section, const char* name, const char* value)
{
    if (Config_profile == nullptr) {
        osreg_registry_write_string(section, name, value);
        return;
    }
    config_profile_set(section, name, value);
    config_profile_save();
}

void config_write_uint(const char* section, const char* name, unsigned int value)
{
    if (Config_profile == nullptr) {
        osreg_registry_write_uint(section, name, value);
        return;
    }
    // The largest 32-bit number, 4294967295, needs 10 digits and a terminator, so 16 bytes are
    // enough.
    char text[16];
    std::snprintf(text, sizeof(text), "%u", value);
    config_profile_set(section, name, text);
    config_profile_save();
}
