// The mission writer's frame: saving through a temporary file and a backup,
// the output primitives, the comment merge with the loaded text and the
// version markers.
#include "mission/missionsave.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/IDialogProvider.h"
#include "mission/util.h"

#include "cfile/cfile.h"
#include "localization/localize.h"
#include "mission/missionbriefstages.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "parse/string_utils.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <string_view>

#include <unistd.h>

namespace mvo {
namespace kest {

namespace {

std::string save_vformat(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return std::string();
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Copies text without carriage returns.
void save_append_without_cr(std::string& out, const char* begin, const char* end)
{
    for (const char* p = begin; p < end; ++p) {
        if (*p != '\r') {
            out += *p;
        }
    }
}

// The reader cuts each line of a file into chunks of this many characters
// (carriage returns left out) and ends a ';' comment with its chunk: what
// follows on a longer line is read.
constexpr std::size_t Reader_chunk = PARSE_BUF_SIZE - 1;

// Where the reader's chunk that holds raw[at], at the given column of its
// line, ends: the offset of the line's newline when the chunk reaches it,
// else that of the next chunk's first character.
std::size_t reader_chunk_end(const char* raw, std::size_t length, std::size_t at, std::size_t column)
{
    std::size_t left = Reader_chunk - column % Reader_chunk;
    for (std::size_t i = at; i < length; ++i) {
        if (raw[i] == '\n') {
            return i;
        }
        if (raw[i] == '\r') {
            continue;
        }
        if (left == 0) {
            return i;
        }
        --left;
    }
    return length;
}

// The characters from begin to end the reader keeps on a line (carriage
// returns left out), up to the first newline.
std::size_t first_line_length(const char* begin, const char* end)
{
    std::size_t count = 0;
    for (const char* p = begin; p < end && *p != '\n'; ++p) {
        if (*p != '\r') {
            ++count;
        }
    }
    return count;
}

// A text as a failure names it: its first 60 characters.
std::string save_excerpt(const std::string& text)
{
    return text.size() > 60 ? text.substr(0, 60) + "..." : text;
}

// The first text of the formula at node that holds a double quote.
std::string save_quoted_text(int node)
{
    for (int n = node; n >= 0 && n < Num_sexp_nodes; n = Sexp_nodes[n].rest) {
        if (Sexp_nodes[n].first >= 0) {
            const std::string found = save_quoted_text(Sexp_nodes[n].first);
            if (!found.empty()) {
                return found;
            }
        } else if (std::strchr(Sexp_nodes[n].text, '"') != nullptr) {
            return Sexp_nodes[n].text;
        }
    }
    return std::string();
}

// The last folder separator of path, npos when none.
std::size_t save_last_separator(const std::string& path)
{
    return path.find_last_of("/\\");
}

// Makes an empty file of a name no other save in folder uses and returns the
// name; empty when none could be made (the folder is missing or read-only).
// Two editors saving into one folder at once each write their own file: the
// process id keeps their names apart, the exclusive creation settles the rest.
std::string save_make_temporary(const std::string& folder)
{
    static unsigned int serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            folder + "saving-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".xxx";
        errno = 0;
        cfile_stream* file = cfile_open(LOCATION, name.c_str(), "wbx", CFILE_FULL_PATH, CF_TYPE_MISSIONS);
        if (file != nullptr) {
            cfile_close(file);
            return name;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return std::string();
}

} // namespace

// Whether the reader gives name back from a line of its own: the comments
// taken out as it takes them, with its quote state, then the line without the
// blanks at its ends. A quote or a comment left open would also swallow what
// follows the name.
bool file_keeps_name(const char* name)
{
    if (std::strpbrk(name, "\r\n") != nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(name);
    std::vector<char> line(name, name + length);
    line.insert(line.end(), {'\n', '\0'});
    bool in_quotes = false;
    bool in_slash = false;
    bool in_bang = false;
    strip_comments_from_line(line.data(), in_quotes, in_slash, in_bang);
    std::string read = line.data();
    trim_blanks(read);
    // A name that is a translatable tag reads back as the tag's text.
    const bool tag = strnicmp_ascii(read.c_str(), "XSTR", 4) == 0 && read.find('"') != std::string::npos;
    return !in_quotes && !in_slash && !in_bang && !tag && read == name;
}

bool file_keeps_quoted(const char* name)
{
    return std::strpbrk(name, "\"\r\n") == nullptr;
}

bool file_keeps_order_word(const char* name)
{
    // A bare word the reader would take for a variable's reference is no name.
    return std::strchr(name, '"') == nullptr || (name[0] != '@' && sexp_bare_token_reads_back(name));
}

std::string with_apostrophes(std::string name)
{
    std::replace(name.begin(), name.end(), '"', '\'');
    return name;
}

namespace
{

// file_text_problem of the text in its file form, escaped already.
std::string escaped_text_problem(const std::string& out, const char* end_marker, bool quoted)
{
    if (end_marker != nullptr && find_substring_nocase(out.c_str(), end_marker) != nullptr) {
        return std::string("a text holds \"") + end_marker + "\", which a mission file cannot hold";
    }
    if (end_marker == nullptr && out.find_first_of("\r\n") != std::string::npos) {
        // A text without an end marker is read to the end of its line.
        return "a text of one line holds a line break, which would end it in a mission file";
    }
    if (!quoted && out.find("!*") != std::string::npos) {
        return "a text holds \"!*\", which a mission file cannot hold";
    }
    return std::string();
}

} // namespace

std::string file_text_problem(const char* text, const char* end_marker, bool quoted)
{
    std::string out = text;
    lcl_escape_text(out);
    return escaped_text_problem(out, end_marker, quoted);
}

std::string file_kept_name(const char* name)
{
    // Each pass takes out what the last one left open; the name only
    // shrinks, so the passes end.
    std::string kept = name;
    while (!file_keeps_name(kept.c_str())) {
        const std::string before = kept;
        kept.erase(std::remove_if(kept.begin(), kept.end(), [](char c) { return c == '"' || c == '\r' || c == '\n'; }),
                   kept.end());
        for (const char* opener : {";", "/*", "!*"}) {
            for (std::size_t at = kept.find(opener); at != std::string::npos; at = kept.find(opener)) {
                kept.erase(at, std::strlen(opener));
            }
        }
        trim_blanks(kept);
        if (strnicmp_ascii(kept.c_str(), "XSTR", 4) == 0) {
            kept.erase(0, 4);
        }
        if (kept == before) {
            kept.clear();
        }
    }
    return kept;
}

std::string file_kept_quoted(const char* name)
{
    std::string kept = name;
    kept.erase(std::remove(kept.begin(), kept.end(), '"'), kept.end());
    std::replace_if(
        kept.begin(), kept.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return kept;
}

std::string file_kept_text(const char* text, const char* end_marker, bool quoted)
{
    std::string kept = text;
    while (!file_text_problem(kept.c_str(), end_marker, quoted).empty()) {
        const std::string before = kept;
        if (end_marker == nullptr) {
            std::replace_if(
                kept.begin(), kept.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        }
        if (end_marker != nullptr) {
            // The marker loses its first character wherever it stands.
            for (const char* at = find_substring_nocase(kept.c_str(), end_marker); at != nullptr;
                 at = find_substring_nocase(kept.c_str(), end_marker)) {
                kept.erase(static_cast<std::size_t>(at - kept.c_str()), 1);
            }
        }
        if (!quoted) {
            // The escape words neither end in "!" nor begin with "*": the
            // text's own "!*" loses its star.
            for (std::size_t at = kept.find("!*"); at != std::string::npos; at = kept.find("!*")) {
                kept.erase(at + 1, 1);
            }
        }
        if (kept == before) {
            kept.clear();
        }
    }
    return kept;
}

// ---- Numbers as the reader takes them ----

namespace {

std::uint32_t save_float_bits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Whether the reader takes the whole of text for exactly value.
bool save_reads_back(const char* text, float value)
{
    float read = 0.0f;
    const int taken = scan_float_text(text, &read);
    return taken > 0 && static_cast<std::size_t>(taken) == std::strlen(text) &&
           save_float_bits(read) == save_float_bits(value);
}

// Finite floats in their order as unsigned numbers, and back.
std::uint32_t save_float_order(float value)
{
    const std::uint32_t bits = save_float_bits(value);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

float save_float_at(std::uint32_t order)
{
    const std::uint32_t bits = (order & 0x80000000u) != 0 ? order & 0x7FFFFFFFu : ~order;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The first finite float (in order) that convert takes to at least target
// (past: one past the largest finite float when none). The conversions the
// reader makes never fall as the float grows.
std::uint32_t save_first_float_reaching(int target, int (*convert)(float), bool past)
{
    std::uint32_t low = save_float_order(-std::numeric_limits<float>::max());
    std::uint32_t high = save_float_order(std::numeric_limits<float>::max()) + 1;
    while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        const int taken = convert(save_float_at(mid));
        if (past ? taken > target : taken >= target) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

} // namespace

std::string file_float_text(float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    if (save_reads_back(text, value) || std::isnan(value)) {
        return text;
    }
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
        if (save_reads_back(text, value)) {
            return text;
        }
    }
    return text;
}

std::string file_vector_text(const vec3d& v)
{
    return file_float_text(v.x) + ", " + file_float_text(v.y) + ", " + file_float_text(v.z);
}

std::string file_converted_float_text(int target, int (*convert)(float), int min_decimals)
{
    const std::uint32_t first = save_first_float_reaching(target, convert, false);
    const std::uint32_t end = save_first_float_reaching(target, convert, true);
    if (first >= end) {
        return std::string();
    }
    const float low = save_float_at(first);
    const float high = save_float_at(end - 1);
    // The number of the fewest decimals that the reader takes to a float
    // taken to target, the nearest to the lowest such float, written with
    // min_decimals where it has fewer.
    for (int decimals = 0; decimals <= 9; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        const double scaled = static_cast<double>(low) * scale;
        for (const double candidate : {std::round(scaled), std::ceil(scaled)}) {
            char text[64];
            std::snprintf(text, sizeof(text), "%.*f", std::max(decimals, min_decimals), candidate / scale);
            float read = 0.0f;
            if (scan_float_text(text, &read) > 0 && save_float_order(read) >= first &&
                save_float_order(read) <= save_float_order(high) && convert(read) == target) {
                return text;
            }
        }
    }
    const std::string text = file_float_text(low);
    float read = 0.0f;
    return scan_float_text(text.c_str(), &read) > 0 && convert(read) == target ? text : std::string();
}

bool file_converted_int(float target, float (*convert)(int), int* out)
{
    // The conversions never fall as the whole number grows: the first that
    // reaches target is the one, when any is.
    long long low = std::numeric_limits<int>::min();
    long long high = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    while (low < high) {
        const long long mid = low + (high - low) / 2;
        if (convert(static_cast<int>(mid)) >= target) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    if (low > std::numeric_limits<int>::max() ||
        save_float_bits(convert(static_cast<int>(low))) != save_float_bits(target)) {
        return false;
    }
    *out = static_cast<int>(low);
    return true;
}

namespace {

// format (" %f", "\n%f", " %d", ...) with number in place of its "%f" or "%d".
std::string save_in_format(const char* format, const std::string& number)
{
    const char* at = std::strstr(format, "%f");
    if (at == nullptr) {
        at = std::strstr(format, "%d");
    }
    Assertion(at != nullptr, "a number's format holds %%f or %%d");
    if (at == nullptr) {
        return number;
    }
    return std::string(format, at) + number + (at + 2);
}

// What a refusal names a value by: what, else the token last placed.
std::string save_value_name(const char* what)
{
    return what != nullptr ? what : (Token_found != nullptr ? Token_found : "a value");
}

} // namespace

MissionWriter::MissionWriter(EditorViewport* viewport, SaveFormat format)
    : m_format(format), m_editor(viewport != nullptr ? viewport->editor : nullptr), m_viewport(viewport)
{
}

// ---- Saving ----

int MissionWriter::saveMissionFile(const char* path)
{
    const std::string target = path != nullptr ? path : "";
    const std::size_t separator = save_last_separator(target);
    const std::string folder = separator == std::string::npos ? std::string() : target.substr(0, separator + 1);
    // The text is made whole before any file: a mission that cannot be
    // written, and a report on the way whose Exit ends the program, leave
    // nothing in the folder.
    if (const int result = composeMission(); result != 0) {
        return result;
    }
    const std::string temporary = save_make_temporary(folder);
    if (temporary.empty()) {
        log_printf_category("Error", "Can't open mission file to save.\n");
        m_failure = "No file could be made in the folder \"" + folder + "\".";
        return -1;
    }
    if (const int result = writeComposed(temporary.c_str()); result != 0) {
        cfile_delete(temporary.c_str(), CF_TYPE_MISSIONS, CF_LOCATION_ANY, CFILE_FULL_PATH);
        return result;
    }

    // x.mv2 becomes x.bak; a name without a three-letter extension gets
    // ".bak" added.
    std::string backup = target;
    if (backup.size() >= 4 && backup[backup.size() - 4] == '.' &&
        (separator == std::string::npos || separator < backup.size() - 4)) {
        backup.resize(backup.size() - 4);
    }
    backup += ".bak";

    const int type = CFILE_FULL_PATH;
    cfile_delete(backup.c_str(), CF_TYPE_MISSIONS, CF_LOCATION_ANY, type);

    errno = 0;
    const bool had_target = cfile_access(target.c_str(), CF_TYPE_MISSIONS, 0, type) == 0;
    const bool first_save = !had_target && errno == ENOENT;
    if (had_target || !first_save) {
        if (cfile_rename(target.c_str(), backup.c_str(), CF_TYPE_MISSIONS, type) != CF_RENAME_SUCCESS) {
            log_printf("Mission saving: could not rename '%s' to the backup '%s'\n", target.c_str(), backup.c_str());
            m_failure = "The old file could not be renamed to its backup \"" + backup + "\".";
            return BackupRenameFailed;
        }
    }
    if (cfile_rename(temporary.c_str(), target.c_str(), CF_TYPE_MISSIONS, type) != CF_RENAME_SUCCESS) {
        log_printf("Mission saving: could not rename '%s' to '%s'\n", temporary.c_str(), target.c_str());
        if (had_target || !first_save) {
            if (cfile_rename(backup.c_str(), target.c_str(), CF_TYPE_MISSIONS, type) != CF_RENAME_SUCCESS) {
                log_printf("Mission saving: could not rename the backup '%s' back to '%s'\n", backup.c_str(),
                    target.c_str());
            }
        }
        m_failure =
            "The saved mission could not take the name \"" + target + "\"; it is kept as \"" + temporary + "\".";
        return TargetRenameFailed;
    }
    return 0;
}

int MissionWriter::startShip() const
{
    // The mission's own start ship, when it still names a player start.
    const int n = Player_start_shipnum;
    if (n < 0 || n >= MAX_SHIPS || Ships[n].objnum < 0 || Objects[Ships[n].objnum].type != OBJ_START) {
        return -1;
    }
    return n;
}

int MissionWriter::saveMissionInternal(const char* path)
{
    if (const int result = composeMission(); result != 0) {
        return result;
    }
    return writeComposed(path);
}

int MissionWriter::composeMission()
{
    // A file without a start ship names a stale or no ship and does not
    // reload as it was: refused before anything is written.
    if (startShip() < 0) {
        const std::string message = std::string("Can't save: the mission has no player start ship. It belongs to the "
                                                "mission: change it in ") +
                                    StartShipPlace + ".";
        if (m_viewport != nullptr && m_viewport->dialog_provider != nullptr) {
            m_viewport->dialog_provider->showButtonDialog(DialogType::Error, "Error", message,
                MessageButtons({MessageButton::Ok}));
        } else if (m_editor != nullptr) {
            m_editor->showButtonDialog(DialogType::Error, "Error", message, MessageButtons({MessageButton::Ok}));
        } else {
            log_printf("%s\n", message.c_str());
        }
        m_failure = message;
        m_refused_object = "the mission";
        m_refused_place = StartShipPlace;
        m_error = NoStartShip;
        return m_error;
    }

    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char date[DATE_TIME_LENGTH];
    if (std::strftime(date, sizeof(date), "%x at %X", &local) == 0) {
        date[0] = '\0';
    }
    std::strcpy(The_mission.modified_on, date);

    if (Parse_text != nullptr) {
        reset_parse_position();
    }
    Editor_parse_flag = 0;
    m_raw = 0;
    m_raw_text = nullptr;
    m_out.clear();
    m_raw_column = {};
    m_out_line_start = 0;
    m_out_scanned = 0;

    if (retail()) {
        convertSpecialTagsToRetail();
    }

    struct section {
        int (MissionWriter::*writer)();
        int code;
        bool retail_only;
        const char* name;
    };
    static const section sections[] = {
        {&MissionWriter::saveMissionInfo, -2, false, "#Mission Info"},
        {&MissionWriter::savePlotInfo, -3, true, "#Plot Info"},
        {&MissionWriter::saveVariables, -3, false, "#Sexp_variables"},
        {&MissionWriter::saveCutscenes, -4, false, "#Cutscenes"},
        {&MissionWriter::saveFiction, -3, false, "#Fiction Viewer"},
        {&MissionWriter::saveCommandBriefings, -4, false, "#Command Briefing"},
        {&MissionWriter::saveBriefings, -4, false, "#Briefing"},
        {&MissionWriter::saveDebriefings, -5, false, "#Debriefing_info"},
        {&MissionWriter::savePlayers, -6, false, "#Players"},
        {&MissionWriter::saveObjects, -7, false, "#Objects"},
        {&MissionWriter::saveWings, -8, false, "#Wings"},
        {&MissionWriter::saveEvents, -9, false, "#Events"},
        {&MissionWriter::saveGoals, -10, false, "#Goals"},
        {&MissionWriter::saveWaypoints, -11, false, "#Waypoints"},
        {&MissionWriter::saveMessages, -12, false, "#Messages"},
        {&MissionWriter::saveReinforcements, -13, false, "#Reinforcements"},
        {&MissionWriter::saveBackgroundBitmaps, -14, false, "#Background bitmaps"},
        {&MissionWriter::saveAsteroidFields, -15, false, "#Asteroid Fields"},
        {&MissionWriter::saveMusic, -16, false, "#Music"},
    };
    for (const section& s : sections) {
        if (s.retail_only && !retail()) {
            continue;
        }
        if ((this->*s.writer)() != 0) {
            m_error = s.code;
            m_failure = std::string("The section \"") + s.name + "\" could not be written" +
                        (m_failure.empty() ? "" : ": " + m_failure) + ".";
            break;
        }
    }

    if (m_error == 0) {
        placeRequired("#End", 2);
        Token_found = nullptr;
        copyComments(1);
        write("\n");
    }
    if (m_error != 0) {
        log_printf("Mission saving error code #%d\n", m_error);
    }
    return m_error;
}

int MissionWriter::writeComposed(const char* path)
{
    cfile_stream* file = cfile_open(LOCATION, path, "wt", CFILE_FULL_PATH, CF_TYPE_MISSIONS);
    if (file == nullptr) {
        log_printf_category("Error", "Can't open mission file to save.\n");
        m_failure = "The file \"" + std::string(path) + "\" could not be opened for writing.";
        m_error = -1;
    } else {
        const bool written = cfile_put_string(m_out.c_str(), file) >= 0;
        if (cfile_close(file) != 0 || !written) {
            log_printf_category("Error", "Can't write the mission file.\n");
            m_failure = "The file \"" + std::string(path) + "\" could not be written.";
            m_error = -1;
        }
    }
    if (m_error != 0) {
        log_printf("Mission saving error code #%d\n", m_error);
    }
    return m_error;
}

// ---- Output primitives ----

void MissionWriter::writeText(const std::string& text)
{
    m_out += text;
}

int MissionWriter::write(const char* format, ...)
{
    if (m_error != 0) {
        return m_error;
    }
    if (retail() && !m_markers.empty()) {
        return 0;
    }
    va_list args;
    va_start(args, format);
    writeText(save_vformat(format, args));
    va_end(args);
    return 0;
}

// In the compatibility format each line carries the marker: a token's line
// after a blank, a further line of a text right after it, as the reader
// keeps what follows the marker.
void MissionWriter::writeVersionedText(const std::string& text)
{
    if (m_format != SaveFormat::Compatibility || m_markers.empty()) {
        writeText(text);
        return;
    }
    const std::string& marker = m_markers.back();
    std::size_t start = 0;
    if (text.empty() || text[0] != ' ') {
        while (start < text.size() && text[start] == '\n') {
            ++start;
        }
        m_out.append(text, 0, start);
        m_out += marker;
        m_out += ' ';
    }
    for (std::size_t i = start; i < text.size(); ++i) {
        m_out += text[i];
        if (text[i] == '\n' && i + 1 < text.size()) {
            m_out += marker;
        }
    }
}

int MissionWriter::writeVersioned(const char* format, ...)
{
    if (m_error != 0) {
        return m_error;
    }
    if (retail() && !m_markers.empty()) {
        return 0;
    }
    va_list args;
    va_start(args, format);
    const std::string text = save_vformat(format, args);
    va_end(args);
    writeVersionedText(text);
    return 0;
}

int MissionWriter::writeTranslatable(const char* prefix, const char* format, ...)
{
    if (m_error != 0) {
        return m_error;
    }
    if (retail() && !m_markers.empty()) {
        return 0;
    }
    va_list args;
    va_start(args, format);
    const std::string text = save_vformat(format, args);
    va_end(args);
    // The translatable form ends its text at the first double quote, and its
    // tag is read from one line, so such a text would not read back: the
    // save is refused with the reason.
    if (text.find('"') != std::string::npos) {
        return refuseSave("a text holds a double quote, which a mission file cannot hold: " + save_excerpt(text));
    }
    if (text.find_first_of("\r\n") != std::string::npos) {
        return refuseSave(
            "a text of one line holds a line break, which would end it in a mission file: " + save_excerpt(text));
    }
    return writeTag(prefix, text, text);
}

int MissionWriter::writeFreeText(const char* prefix, const char* text, const char* end_marker)
{
    if (m_error != 0) {
        return m_error;
    }
    if (retail() && !m_markers.empty()) {
        return 0;
    }
    const std::string file_form = fileText(text, end_marker, true);
    if (m_error != 0) {
        return m_error;
    }
    return writeTag(prefix, file_form, text);
}

std::string MissionWriter::fileText(const char* text, const char* end_marker, bool quoted)
{
    std::string out = text;
    lcl_escape_text(out);
    const std::string problem = escaped_text_problem(out, end_marker, quoted);
    if (!problem.empty()) {
        refuseSave(problem + ": " + save_excerpt(text));
    }
    return out;
}

int MissionWriter::writeTag(const char* prefix, const std::string& text, const std::string& kept)
{
    // A text read from a tag keeps the tag's number, whichever of the two
    // spellings the file gave it.
    int id = fhash_find(text.c_str());
    if (id == -2 && kept != text) {
        id = fhash_find(kept.c_str());
    }
    if (id == -2) {
        id = -1;
        if (fhash_is_active()) {
            fhash_add(text.c_str(), -1);
        }
    }
    std::string out = prefix != nullptr ? prefix : "";
    out += " XSTR(\"";
    out += text;
    out += "\", ";
    out += std::to_string(id);
    out += ")";
    // The tag goes on its token's line, or on a line of its own after the
    // prefix's line break, marked as a versioned token's value is.
    writeVersionedText(out);
    return 0;
}

int MissionWriter::writeName(const char* name)
{
    return writeFileName(name, "name");
}

int MissionWriter::writeFileName(const char* name, const char* what)
{
    if (m_error == 0 && !file_keeps_name(name)) {
        std::string problem = name_file_problem(name);
        if (problem.empty()) {
            problem = "text the reader takes for something else";
        }
        return refuseSave("the " + std::string(what) + " \"" + name + "\" holds " + problem +
                          ", which a mission file cannot keep in a " + what);
    }
    return write(" %s", name);
}

int MissionWriter::writeLine(const char* text)
{
    const std::string file_form = fileText(text);
    if (m_error != 0) {
        return m_error;
    }
    return write(" %s", file_form.c_str());
}

int MissionWriter::writeQuoted(const char* prefix, const char* name, const char* suffix)
{
    if (m_error == 0 && !file_keeps_quoted(name)) {
        return refuseSave("the name \"" + std::string(name) + "\" in a list holds " +
                          (std::strchr(name, '"') != nullptr ? "a double quote (\")" : "a line break") +
                          ", which would end it there");
    }
    return write("%s\"%s\"%s", prefix, name, suffix);
}

int MissionWriter::writeInt(int value)
{
    return write(" %d", value);
}

int MissionWriter::writeFloat(float value, const char* format, const char* what)
{
    if (refuseNotANumber(&value, 1, what)) {
        return m_error;
    }
    return write("%s", save_in_format(format, file_float_text(value)).c_str());
}

int MissionWriter::writeFloatFor(int value, int (*convert)(float), const char* format, const char* what)
{
    // "%d" asks for a whole number where one does, "%f" for six decimals.
    const std::string text = file_converted_float_text(value, convert, std::strstr(format, "%d") != nullptr ? 0 : 6);
    if (text.empty()) {
        return refuseSave("the value of \"" + save_value_name(what) + "\" is " + std::to_string(value) +
                          ", which the reader takes from no number a mission file can hold");
    }
    return write("%s", save_in_format(format, text).c_str());
}

int MissionWriter::writeIntFor(float value, float (*convert)(int), const char* what)
{
    if (refuseNotANumber(&value, 1, what)) {
        return m_error;
    }
    int whole = 0;
    if (!file_converted_int(value, convert, &whole)) {
        return refuseSave("the value of \"" + save_value_name(what) + "\" is " + file_float_text(value) +
                          ", which the reader takes from no whole number");
    }
    return writeInt(whole);
}

int MissionWriter::writeFloatWithin(float value, float low, float high, const char* what)
{
    if (m_error == 0 && !std::isnan(value) && (value < low || value > high)) {
        char range[96];
        std::snprintf(range, sizeof(range), "%g, which the reader takes only from %g to %g", static_cast<double>(value),
            static_cast<double>(low), static_cast<double>(high));
        return refuseSave("the value of \"" + std::string(what) + "\" is " + range);
    }
    return writeFloat(value, " %f", what);
}

int MissionWriter::writeVector(const vec3d& v, const char* what)
{
    if (refuseNotANumber(v.a1d, 3, what)) {
        return m_error;
    }
    return write(" %s", file_vector_text(v).c_str());
}

int MissionWriter::writeMatrix(const matrix& m, const char* what)
{
    if (refuseNotANumber(m.a1d, 9, what)) {
        return m_error;
    }
    write("\n\t%s,\n", file_vector_text(m.rvec).c_str());
    write("\t%s,\n", file_vector_text(m.uvec).c_str());
    return write("\t%s", file_vector_text(m.fvec).c_str());
}

int MissionWriter::writeAngles(const angles& a, const char* what)
{
    const float values[] = {a.p, a.b, a.h};
    if (refuseNotANumber(values, 3, what)) {
        return m_error;
    }
    return write(" %s %s %s", file_float_text(a.p).c_str(), file_float_text(a.b).c_str(),
                 file_float_text(a.h).c_str());
}

int MissionWriter::refuseSave(const std::string& reason)
{
    if (m_error == 0) {
        m_error = 1;
        m_refused_object = m_object.empty() ? "the mission" : m_object;
        m_refused_place = m_place != nullptr ? m_place : "";
        m_failure = reason + ". It belongs to " + m_refused_object +
                    (m_place != nullptr ? std::string(": change it in ") + m_place
                                        : std::string(", which no dialog of the editor changes"));
    }
    return m_error;
}

void MissionWriter::setSubject(const std::string& object, const char* place)
{
    m_object = object;
    m_place = place;
}

bool MissionWriter::refuseNotANumber(const float* values, int count, const char* what)
{
    if (m_error != 0) {
        return true;
    }
    for (int i = 0; i < count; ++i) {
        if (std::isnan(values[i])) {
            const std::string name = what != nullptr ? what : (Token_found != nullptr ? Token_found : "a value");
            refuseSave("the value of \"" + name +
                       "\" is not a number (NaN), which a mission file cannot hold; give it a number");
            return true;
        }
    }
    return false;
}

int MissionWriter::writeCustomBitmap(const char* token640, const char* token1024, const char* value640,
    const char* value1024, int blankLines)
{
    if (retail()) {
        return m_error;
    }
    if (value640[0] == '\0' && value1024[0] == '\0') {
        return m_error;
    }
    for (int i = 0; i < blankLines; ++i) {
        write("\n");
    }
    if (value640[0] != '\0') {
        write("\n%s", token640);
        writeFileName(value640);
    }
    if (value1024[0] != '\0') {
        write("\n%s", token1024);
        writeFileName(value1024);
    }
    return m_error;
}

// ---- Placement ----

int MissionWriter::placeRequired(const char* token, int newlines, const char* end)
{
    require_token_editor(token, end);
    return copyComments(newlines);
}

int MissionWriter::placeTextEnd(const char* marker, int newlines, bool raw_text)
{
    // A text whose opening the loaded text lacks has no end there either: a
    // search would find another text's end, farther on.
    if (!m_placed_from_file) {
        Token_found = marker;
        writeFreshToken(marker, newlines, false);
        return m_error;
    }
    // A comment within a text is gone from the text the reader read, its
    // line breaks kept there; a text written raw is written as read, so that
    // a copy of the comment in front of the end marker would add to it. In
    // front of the marker of a text written in quotes it adds nothing.
    require_text_end_editor(marker);
    return copyComments(newlines, !raw_text);
}

bool MissionWriter::placeOptional(const char* token, int newlines, const std::string& fallback, bool versioned,
    const char* end1, const char* end2)
{
    if (accept_token_editor(token, end1, end2)) {
        copyComments(newlines);
        return true;
    }
    m_placed_from_file = false;
    if (versioned) {
        writeVersioned("%s", fallback.c_str());
    } else {
        write("%s", fallback.c_str());
    }
    return false;
}

bool MissionWriter::formulaText(std::string& out, int node)
{
    // The reader refuses a formula nested deeper than the bound: a file
    // holding one would not load again.
    if (const int depth = sexp_formula_depth(node); depth > SEXP_MAX_DEPTH) {
        out.clear();
        refuseSave("the formula \"( " + std::string(Sexp_nodes[node].text) + " ... )\" nests " +
                   std::to_string(depth) + " levels of lists, more than the " + std::to_string(SEXP_MAX_DEPTH) +
                   " a mission file may hold");
        return false;
    }
    if (!sexp_formula_to_text(out, node, SEXP_SAVE_MODE)) {
        const int element = sexp_unwritable_element(node);
        if (element >= 0 && Sexp_nodes[element].subtype != SEXP_ATOM_STRING) {
            refuseSave("the word \"" + save_excerpt(Sexp_nodes[element].text) +
                       "\" of a formula names no operator and holds what a mission file reads as the end of a word, "
                       "a comment or a quotation");
        } else {
            refuseSave("a text of a formula holds a double quote, which a mission file cannot hold: " +
                       save_quoted_text(node));
        }
        return false;
    }
    return true;
}

void MissionWriter::warnRetail(const std::string& message)
{
    const char* title = "Incompatibility with retail mission format";
    if (m_viewport != nullptr && m_viewport->dialog_provider != nullptr) {
        m_viewport->dialog_provider->showButtonDialog(DialogType::Warning, title, message,
            MessageButtons({MessageButton::Ok}));
    } else if (m_editor != nullptr) {
        m_editor->showButtonDialog(DialogType::Warning, title, message, MessageButtons({MessageButton::Ok}));
    } else {
        log_printf("%s\n", message.c_str());
    }
}

// ---- The comment merge ----

// Where the merge stands in the loaded text between the last token and the
// next one.
enum class CommentMode { Outside, Line, Block, Bang, Newer, Skip };
// What a step outside comments leaves: the token written (the merge is
// done), the cursor to move on by one, or the cursor already past what the
// step took.
enum class MergeStep { TokenWritten, Next, Moved };

struct comment_merge {
    const char* token = nullptr;
    std::size_t token_length = 0;
    int newlines = 0;
    bool tab = false;
    CommentMode mode = CommentMode::Outside;
    std::size_t comment_start = 0;
    // The comment's column on its line, as the reader counts it, and where a
    // ';' comment ends: at its line's end or its chunk's, whichever is first.
    std::size_t comment_column = 0;
    std::size_t comment_end = 0;
    bool first_comment = true;
    bool passed_line_break = false;
    int same_line = 0;
    bool pushed = false;
    // The reader's comment state: quotes, and the rest of a line the reader
    // drops after a ';' inside a block comment.
    bool in_quotes = false;
    bool line_dropped = false;
    std::size_t dropped_end = 0;
    // False where the comments are passed over, not copied.
    bool keep = true;

    void endComment()
    {
        mode = CommentMode::Outside;
        first_comment = false;
        passed_line_break = false;
    }
};

int MissionWriter::copyComments(int newlines, bool keep)
{
    const bool tab = newlines < 0;
    if (tab) {
        newlines = -newlines;
    }
    const char* token = Token_found;
    const std::size_t length = rawLength();

    // Nothing to merge with: the token is written fresh. A raw cursor at the
    // end of the text takes this path too, so that no token is lost.
    m_placed_from_file = false;
    if (Editor_parse_flag != 0 || Editor_token_found == 0 || token == nullptr || length == 0 || m_raw >= length) {
        writeFreshToken(token, newlines, tab);
        return m_error;
    }

    comment_merge merge;
    merge.keep = keep;
    merge.token = token;
    merge.token_length = std::strlen(token);
    merge.newlines = newlines;
    merge.tab = tab;
    merge.same_line = newlines != 0 ? 1 : 0;
    while (m_raw < length) {
        const char* at = Parse_text_raw + m_raw;
        switch (merge.mode) {
        case CommentMode::Outside: {
            const MergeStep step = mergeOutsideComment(merge, at);
            if (step == MergeStep::TokenWritten) {
                m_placed_from_file = true;
                return m_error;
            }
            if (step == MergeStep::Moved) {
                continue;
            }
            break;
        }
        case CommentMode::Skip:
            if (m_raw >= merge.comment_end) {
                // The reader reads what follows the chunk the comment ends.
                merge.mode = CommentMode::Outside;
                merge.passed_line_break = *at == '\n';
                if (*at != '\n') {
                    continue;
                }
            }
            break;
        case CommentMode::Line:
        case CommentMode::Newer:
            if (m_raw >= merge.comment_end) {
                const bool line_end = *at == '\n';
                mergeLineComment(merge, at);
                if (!line_end) {
                    continue;
                }
            }
            break;
        case CommentMode::Block:
        case CommentMode::Bang:
            mergeBlockComment(merge, at);
            break;
        }
        ++m_raw;
    }
    if (merge.pushed) {
        popVersionMarker();
    }
    // The loaded text ended before the token: written as when fresh.
    writeFreshToken(token, newlines, tab);
    return m_error;
}

void MissionWriter::writeFreshToken(const char* token, int newlines, bool tab)
{
    writeLineBreaks(newlines);
    if (tab) {
        if (token != nullptr) {
            writeVersioned("\t%s", token);
        } else {
            write("\t");
        }
    } else if (token != nullptr) {
        writeVersioned("%s", token);
    }
}

void MissionWriter::writeLineBreaks(int count)
{
    for (int i = 0; i < count; ++i) {
        write("\n");
    }
}

bool MissionWriter::rawVersionMarker(int* length, bool* keep_text)
{
    return Parse_text_raw[m_raw] == ';' && rawNext(m_raw) == ';' &&
           check_version_comment(Parse_text_raw + m_raw, length, keep_text) &&
           rawColumn(m_raw) % Reader_chunk + static_cast<std::size_t>(*length) <= Reader_chunk;
}

std::size_t MissionWriter::rawColumn(std::size_t at)
{
    reader_column& c = m_raw_column;
    if (at < c.pos) {
        std::size_t start = at;
        while (start > 0 && Parse_text_raw[start - 1] != '\n') {
            --start;
        }
        c.pos = start;
        c.stored = 0;
    }
    for (; c.pos < at; ++c.pos) {
        if (Parse_text_raw[c.pos] == '\n') {
            c.stored = 0;
        } else if (Parse_text_raw[c.pos] != '\r') {
            ++c.stored;
        }
    }
    return c.stored;
}

char MissionWriter::rawNext(std::size_t at)
{
    if (rawColumn(at) % Reader_chunk == Reader_chunk - 1) {
        return '\0';
    }
    const std::size_t length = rawLength();
    for (std::size_t i = at + 1; i < length; ++i) {
        if (Parse_text_raw[i] != '\r') {
            return Parse_text_raw[i];
        }
    }
    return '\0';
}

std::size_t MissionWriter::outputColumn()
{
    if (m_out_scanned > m_out.size()) {
        m_out_scanned = 0;
        m_out_line_start = 0;
    }
    for (; m_out_scanned < m_out.size(); ++m_out_scanned) {
        if (m_out[m_out_scanned] == '\n') {
            m_out_line_start = m_out_scanned + 1;
        }
    }
    return m_out.size() - m_out_line_start;
}

void MissionWriter::beginComment(comment_merge& merge, CommentMode mode)
{
    // A comment on a line of its own goes on one: a line break only where
    // the output is not at the start of a line already.
    if (merge.passed_line_break && merge.keep && outputColumn() != 0) {
        write("\n");
    }
    merge.comment_start = m_raw;
    merge.comment_column = rawColumn(m_raw);
    merge.comment_end = reader_chunk_end(Parse_text_raw, rawLength(), m_raw, merge.comment_column);
    merge.mode = mode;
}

MergeStep MissionWriter::mergeOutsideComment(comment_merge& merge, const char* at)
{
    const char c = *at;
    if (!merge.in_quotes && strnicmp_ascii(at, merge.token, merge.token_length) == 0) {
        if (!merge.keep) {
            writeFreshToken(merge.token, merge.newlines, merge.tab);
            ++m_raw;
            return MergeStep::TokenWritten;
        }
        writeLineBreaks(std::max(0, merge.newlines - 1 + merge.same_line));
        if (merge.tab) {
            writeVersioned("\t");
            write("%s", merge.token);
        } else {
            writeVersioned("%s", merge.token);
        }
        ++m_raw;
        if (merge.pushed) {
            popVersionMarker();
        }
        return MergeStep::TokenWritten;
    }
    if (merge.in_quotes) {
        if (c == '"') {
            merge.in_quotes = false;
        }
        return MergeStep::Next;
    }
    // The reader sees an opening of two characters only within one of its
    // chunks: one that a chunk's end splits is text.
    const char next = rawNext(m_raw);
    if (c == '"') {
        merge.in_quotes = true;
    } else if (c == '/' && next == '*') {
        beginComment(merge, CommentMode::Block);
        ++m_raw;
    } else if (c == '!' && next == '*') {
        beginComment(merge, CommentMode::Bang);
        ++m_raw;
    } else if (c == ';') {
        int comment_length = 0;
        bool keep = false;
        if (next == '!') {
            // A line the writer makes anew (";! n total"): passed over.
            merge.mode = CommentMode::Skip;
            merge.comment_end = reader_chunk_end(Parse_text_raw, rawLength(), m_raw, rawColumn(m_raw));
        } else if (rawVersionMarker(&comment_length, &keep)) {
            if (keep && merge.keep) {
                // Understood: the token after it is versioned.
                if (merge.pushed) {
                    popVersionMarker();
                }
                pushVersionMarker(std::string(at, static_cast<std::size_t>(comment_length)));
                merge.pushed = true;
                m_raw += static_cast<std::size_t>(comment_length);
                merge.first_comment = false;
                merge.passed_line_break = false;
                return MergeStep::Moved;
            }
            beginComment(merge, CommentMode::Newer);
        } else {
            beginComment(merge, CommentMode::Line);
        }
    } else if (c == '\n') {
        merge.passed_line_break = true;
    } else if (c != ' ' && c != '\t' && c != '\r') {
        // The old value's text: a comment after it on its line stays on the
        // line of the value written, however many lines either takes.
        merge.passed_line_break = false;
    }
    return MergeStep::Next;
}

void MissionWriter::mergeLineComment(comment_merge& merge, const char* at)
{
    if (!merge.keep) {
        merge.endComment();
        merge.same_line = 0;
        return;
    }
    std::string comment;
    save_append_without_cr(comment, Parse_text_raw + merge.comment_start, at);
    const char* tabs = "";
    if (merge.mode == CommentMode::Line) {
        // A comment at the top of the file, or at the start of an output
        // line, stands on no token's line.
        if (merge.first_comment && !merge.passed_line_break && outputColumn() != 0) {
            tabs = "\t\t";
        }
    } else {
        writeLineBreaks(std::max(0, merge.newlines - 2 + merge.same_line));
    }
    // The comment ends its line within the reader's chunk, or the rest of it
    // would be read: one that would not starts a line of its own, where it
    // fits, as it is no longer than the chunk it came from.
    if (outputColumn() + std::strlen(tabs) + comment.size() >= Reader_chunk) {
        if (outputColumn() != 0) {
            write("\n");
        }
    } else {
        write("%s", tabs);
    }
    write("%s\n", comment.c_str());
    merge.endComment();
    merge.same_line = 0;
}

void MissionWriter::mergeBlockComment(comment_merge& merge, const char* at)
{
    const char c = *at;
    if (c == '\n') {
        merge.line_dropped = false;
        return;
    }
    if (merge.line_dropped && m_raw >= merge.dropped_end) {
        // The reader's next chunk of the line: the comment goes on there.
        merge.line_dropped = false;
    }
    if (merge.line_dropped) {
        return;
    }
    const char close_second = merge.mode == CommentMode::Block ? '/' : '!';
    if (!merge.in_quotes && c == '*' && rawNext(m_raw) == close_second) {
        if (!merge.keep) {
            merge.endComment();
            ++m_raw;
            return;
        }
        std::string comment;
        save_append_without_cr(comment, Parse_text_raw + merge.comment_start, at + 2);
        const std::size_t first = first_line_length(Parse_text_raw + merge.comment_start, at + 2);
        const char* tabs = merge.first_comment && !merge.passed_line_break && outputColumn() != 0 ? "\t\t" : "";
        const std::size_t column = outputColumn() + std::strlen(tabs);
        if (merge.comment_column % Reader_chunk + first > Reader_chunk || column % Reader_chunk + first > Reader_chunk) {
            // The first line of the comment crosses one of the reader's
            // chunks, in the file or where it would be written: it goes at
            // the place within the chunk it had in the file, so that the
            // reader ends every part of it where it did.
            write("%s%s", outputColumn() != 0 ? "\n" : "",
                  std::string(merge.comment_column % Reader_chunk, ' ').c_str());
        } else {
            write("%s", tabs);
        }
        write("%s", comment.c_str());
        merge.endComment();
        ++m_raw;
    } else if (c == '"') {
        merge.in_quotes = !merge.in_quotes;
    } else if (!merge.in_quotes && c == ';') {
        // A version marker the reader understands, whole within its chunk,
        // it passes over, also inside a comment, which goes on after it.
        int comment_length = 0;
        bool keep_text = false;
        if (rawVersionMarker(&comment_length, &keep_text) && keep_text) {
            // The loop steps past the marker's last character.
            m_raw += static_cast<std::size_t>(comment_length) - 1;
            return;
        }
        // At any other the reader drops the rest of the chunk, also inside a
        // comment.
        merge.line_dropped = true;
        merge.dropped_end = reader_chunk_end(Parse_text_raw, rawLength(), m_raw, rawColumn(m_raw));
    }
}

// ---- Version markers ----

void MissionWriter::pushVersionMarker(const std::string& marker)
{
    if (m_markers.empty()) {
        m_markers.push_back(marker);
        return;
    }
    int old_values[4];
    int new_values[4];
    const int old_count = parse_version_comment(m_markers.back().c_str(), old_values);
    const int new_count = parse_version_comment(marker.c_str(), new_values);
    const int compared = old_count == 4 && new_count == 4 && old_values[3] >= 1000 && new_values[3] >= 1000 ? 4 : 3;
    bool old_above = false;
    for (int i = 0; i < compared; ++i) {
        if (old_values[i] != new_values[i]) {
            old_above = old_values[i] > new_values[i];
            break;
        }
    }
    if (old_above) {
        const std::string copy = m_markers.back();
        m_markers.push_back(copy);
    } else {
        m_markers.push_back(marker);
    }
}

void MissionWriter::popVersionMarker(bool all)
{
    if (m_markers.empty()) {
        return;
    }
    if (all) {
        m_markers.clear();
    } else {
        m_markers.pop_back();
    }
}

void MissionWriter::dropVersionedLine(const char* marker, const char* end)
{
    if (Parse_text_raw == nullptr) {
        return;
    }
    const std::size_t length = rawLength();
    if (m_raw >= length) {
        return;
    }
    char* from = Parse_text_raw + m_raw;
    const std::string_view rest(from, length - m_raw);
    // The marker counts only when it starts before the end token; the search
    // stops there rather than running through the rest of the file for every
    // ship.
    std::string_view searched = rest;
    if (end != nullptr) {
        const std::size_t end_at = rest.find(end);
        if (end_at != std::string_view::npos) {
            searched = rest.substr(0, std::min(rest.size(), end_at + std::strlen(marker) - 1));
        }
    }
    const std::size_t at = searched.find(marker);
    if (at == std::string_view::npos) {
        return;
    }
    char* found = from + at;
    char* line_end = static_cast<char*>(std::memchr(found, '\n', length - m_raw - at));
    if (line_end == nullptr) {
        *found = '\0';
        m_raw_length = static_cast<std::size_t>(found - Parse_text_raw);
        return;
    }
    const std::size_t tail = static_cast<std::size_t>(Parse_text_raw + length - line_end);
    std::memmove(found, line_end, tail + 1);
    m_raw_length -= static_cast<std::size_t>(line_end - found);
}

std::size_t MissionWriter::rawLength()
{
    if (Parse_text_raw != m_raw_text) {
        m_raw_text = Parse_text_raw;
        m_raw_length = m_raw_text != nullptr ? std::strlen(m_raw_text) : 0;
    }
    return m_raw_length;
}

// ---- Retail text ----

namespace {

void save_replace_all(std::string& text, const char* from, const char* to, bool ignore_case)
{
    const std::size_t from_length = std::strlen(from);
    std::size_t pos = 0;
    while (pos + from_length <= text.size()) {
        const bool match = ignore_case ? strnicmp_ascii(text.c_str() + pos, from, from_length) == 0
                                       : text.compare(pos, from_length, from) == 0;
        if (match) {
            text.replace(pos, from_length, to);
            pos += std::strlen(to);
        } else {
            ++pos;
        }
    }
}

// The retail game knows no escape words: quotes and semicolons, as typed or
// as words, become the marks that stand in for them there.
void save_retail_tags(std::string& text, bool ignore_case)
{
    save_replace_all(text, "$quote", "''", ignore_case);
    save_replace_all(text, "$semicolon", ",", ignore_case);
    save_replace_all(text, "\"", "''", false);
    save_replace_all(text, ";", ",", false);
}

} // namespace

void MissionWriter::convertSpecialTagsToRetail()
{
    for (int team = 0; team < MAX_TVT_TEAMS; ++team) {
        for (cmd_brief_stage& stage : Command_briefings[team].stage) {
            save_retail_tags(stage.text, false);
        }
        for (brief_stage& stage : Briefings[team].stages) {
            save_retail_tags(stage.text, false);
        }
        for (debrief_stage& stage : Debriefings[team].stages) {
            save_retail_tags(stage.text, false);
        }
    }
    for (int i = Num_builtin_messages; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
        std::string text = Messages[static_cast<std::size_t>(i)].message;
        save_retail_tags(text, true);
        std::strncpy(Messages[static_cast<std::size_t>(i)].message, text.c_str(), MESSAGE_LENGTH - 1);
        Messages[static_cast<std::size_t>(i)].message[MESSAGE_LENGTH - 1] = '\0';
    }
}

} // namespace kest
} // namespace mvo
