/*
 * Builds altered copies of a mission file's text, each with a label that says what was changed, as
 * input for tests of a mission reader and writer. writer_variants_of runs the generators whose
 * bits are set; each copies the base text, edits the copy, mostly through the small line helpers
 * at the top, and appends it to one shared list. The base text itself is never changed. An edit
 * whose anchor is missing adds no variant, so the list can be shorter than the tables suggest.
 */
#include "mission_writer_variants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace writer_variants {

namespace {

// The reader cuts each line into chunks of this many characters.
constexpr std::size_t Chunk = 4095;

// Replaces the first occurrence of from; false when there is none.
bool replace_first(std::string& text, const std::string& from, const std::string& to)
{
    // The match may begin anywhere and span several lines, unlike the helpers below, which look
    // only at line starts. When from is absent the text stays as it was, and the false lets a
    // caller drop a variant that would equal its base.
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        return false;
    }
    text.replace(at, from.size(), to);
    return true;
}

// The offset of the first line (from offset from on) that begins with
// prefix, or npos.
std::size_t line_starting(const std::string& text, const std::string& prefix, std::size_t from = 0)
{
    // The offset from counts as a line start, even in the middle of a line. Callers pass a hit
    // plus one to reach the next hit, which works because the second character of a token is never
    // its opening '$', '+' or '#'. A from at or past the end, npos included, skips the loop and
    // gives npos.
    for (std::size_t at = from; at < text.size();) {
        if (text.compare(at, prefix.size(), prefix) == 0) {
            return at;
        }
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return std::string::npos;
}

// Every line that begins with token gets value after it in place of its own;
// only the which-th (from 0) when which is not negative. False when no line
// changed.
bool set_values(std::string& text, const std::string& token, const std::string& value, int which = -1)
{
    bool changed = false;
    int n = 0;
    for (std::size_t at = line_starting(text, token); at != std::string::npos;
         at = line_starting(text, token, at + 1)) {
        // n counts hits only when which is not negative. With which at 0 the first hit compares 0
        // and is replaced, the second compares 1 and is passed over, and so on to the end of the
        // text.
        if (which >= 0 && n++ != which) {
            continue;
        }
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        // The whole rest of the line goes, a trailing comment too, but not the line break. The
        // offset at stays valid for the next search although the length changes, since nothing
        // before it moves.
        text.replace(at, end - at, token + " " + value);
        changed = true;
    }
    return changed;
}

// lines (each ending with a line break) before or after the first line that
// begins with prefix; false when there is none.
bool insert_before_line(std::string& text, const std::string& prefix, const std::string& lines)
{
    // The lines land right in front of the hit, so they must end with a break, or the hit's own
    // token would no longer begin a line.
    const std::size_t at = line_starting(text, prefix);
    if (at == std::string::npos) {
        return false;
    }
    text.insert(at, lines);
    return true;
}

bool insert_after_line(std::string& text, const std::string& prefix, const std::string& lines)
{
    const std::size_t at = line_starting(text, prefix);
    if (at == std::string::npos) {
        return false;
    }
    const std::size_t end = text.find('\n', at);
    text.insert(end == std::string::npos ? text.size() : end + 1, lines);
    return true;
}

// Nine significant digits are enough to tell every float from its neighbours. %g drops trailing
// zeros and turns to an exponent for very large or small values: one third gives 0.333333333 and
// 1e9 gives 1e+09. The result has at most 16 characters, well inside the buffer.
std::string shortest(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.9g", value);
    return buffer;
}

// ---- Game types and briefings ----

std::string command_briefing(int team, bool stages, bool backgrounds)
{
    // team counts from 0. The background names carry it as it is and the stage text adds one, so
    // team 0 gives cb640_0 and "Team 1".
    std::string text = "#Command Briefing\n";
    if (backgrounds) {
        text += "$Background 640: cb640_" + std::to_string(team) + "\n$Background 1024: cb1024_" +
                std::to_string(team) + "\n";
    }
    if (stages) {
        text += "$Stage Text:\nTeam " + std::to_string(team + 1) +
                ", hear this; first.\n$end_multi_text\n$Ani Filename: cb_anim\n+Wave Filename: cb_voice.ogg\n"
                "$Stage Text:\nTeam " +
                std::to_string(team + 1) + ", second.\n$end_multi_text\n$Ani Filename: <default>\n";
    }
    return text + "\n";
}

std::string briefing(int team, bool stages)
{
    std::string text = "#Briefing\n$start_briefing\n";
    // No stages still means a whole section, with the start and end markers around a count of 0,
    // where command_briefing would leave a header alone.
    if (!stages) {
        return text + "$num_stages: 0\n$end_briefing\n\n";
    }
    text += "$num_stages: 1\n$start_stage\n$multi_text\nTeam " + std::to_string(team + 1) +
            " briefing.\n$end_multi_text\n$voice: none\n$camera_pos: 0.000000, 100.000000, -300.000000\n"
            "$camera_orient:\n\t1.000000, 0.000000, 0.000000,\n\t0.000000, 1.000000, 0.000000,\n"
            "\t0.000000, 0.000000, 1.000000\n$camera_time: 750\n$num_lines: 0\n$num_icons: 1\n$flags: 0\n"
            "$formula: ( true )\n$start_icon\n$type: 0\n$team: Friendly\n$class: Fixture Wedge\n"
            "$pos: 10.000000, 0.000000, 0.000000\n$label: Icon " +
            std::to_string(team + 1) +
            "\n+id: 1\n$hlight: 1\n$multi_text\n$end_multi_text\n$end_icon\n$end_stage\n$end_briefing\n\n";
    return text;
}

std::string debriefing(int team, bool stages)
{
    std::string text = "#Debriefing_info\n";
    if (!stages) {
        return text + "$Num stages: 0\n\n";
    }
    // The count of 2 is written once, ahead of the first stage, and has to agree with the loop's
    // bound.
    for (int s = 0; s < 2; ++s) {
        if (s == 0) {
            text += "$Num stages: 2\n";
        }
        text += "$Formula: ( true )\n$multi text\nTeam " + std::to_string(team + 1) + " debriefing " +
                std::to_string(s + 1) + ".\n$end_multi_text\n$Voice: none\n$Recommendation text:\nMore.\n"
                "$end_multi_text\n";
    }
    return text + "\n";
}

// The briefing sections of a mission of teams teams, holding the kinds asked.
std::string briefing_sections(int teams, bool command, bool briefings, bool debriefings)
{
    std::string text;
    // Without command no command briefing section is written at all, while briefing and debriefing
    // sections appear for every team, if only with a count of 0. Sections are grouped by kind, not
    // by team: for two teams both command briefings come first, then both briefings, then both
    // debriefings. Only team 0 gets backgrounds.
    if (command) {
        for (int t = 0; t < teams; ++t) {
            text += command_briefing(t, true, t == 0);
        }
    }
    for (int t = 0; t < teams; ++t) {
        text += briefing(t, briefings);
    }
    for (int t = 0; t < teams; ++t) {
        text += debriefing(t, debriefings);
    }
    return text;
}

// The text with its briefing sections replaced by sections, and the game type
// set; for two teams where the base has one, its players' loadout doubled.
// Empty when the base has no such sections.
std::string with_game_type(const std::string& text, int game_type, int teams, const std::string& sections)
{
    std::string out = text;
    // The empty result also stands for a missing flags line, or for player sections that cannot be
    // doubled or cut; add_game_type_variants then adds nothing.
    if (!set_values(out, "+Game Type Flags:", std::to_string(game_type))) {
        return {};
    }
    // A command briefing, where there is one, opens the stretch to replace; otherwise the first
    // briefing does. The line break in the second prefix makes it match the whole line.
    std::size_t start = line_starting(out, "#Command Briefing");
    if (start == std::string::npos) {
        start = line_starting(out, "#Briefing\n");
    }
    if (start == std::string::npos) {
        return {};
    }
    // npos is the largest size_t, so std::min keeps the nearest section found and ignores missing
    // ones. With "#Callsigns:" at 900, "#Players" at 1200 and no "#Alternate Types:", end becomes
    // 900.
    std::size_t end = std::string::npos;
    for (const char* next : {"#Alternate Types:", "#Callsigns:", "#Players"}) {
        end = std::min(end, line_starting(out, next, start));
    }
    if (end == std::string::npos) {
        return {};
    }
    // Teams are counted before the replacement, while the base's own sections are still there: a
    // second "#Briefing" line ahead of end means two. A search that finds none gives npos, which
    // is not below end, and so counts as one.
    const int base_teams = static_cast<int>(
        (line_starting(out, "#Briefing\n", line_starting(out, "#Briefing\n", start) + 1) < end) ? 2 : 1);
    out.replace(start, end - start, sections);
    if (teams != base_teams) {
        const std::size_t players = line_starting(out, "#Players");
        const std::size_t objects = line_starting(out, "#Objects", players);
        if (players == std::string::npos || objects == std::string::npos) {
            return {};
        }
        // The body starts below the "#Players" line, so the copy inserted ahead of "#Objects"
        // holds the loadout without a second section header.
        const std::size_t body = out.find('\n', players) + 1;
        const std::string loadout = out.substr(body, objects - body);
        if (teams == 2) {
            out.insert(objects, loadout);
        } else {
            // The first team's loadout: up to the second "$Starting Shipname:".
            const std::size_t second = line_starting(out, "$Starting Shipname:", line_starting(out, "$Starting Shipname:", body) + 1);
            // The search for the second ship name can run on past the section, hence the
            // comparison with objects.
            if (second == std::string::npos || second > objects) {
                return {};
            }
            out.erase(second, objects - second);
        }
    }
    return out;
}

// ---- Variable references ----

struct reference_value {
    const char* what;
    std::string value;
};

const std::vector<reference_value>& reference_values()
{
    // The values go into the file as they stand, with no escaping, both between the quotes of the
    // variable's entry and between the brackets of a reference.
    static const std::vector<reference_value> values = {
        {"a blank", "Alpha 1"},
        {"a leading blank", " lead"},
        {"a trailing blank", "trail "},
        {"a tab", "a\tb"},
        {"a ';'", "x;y"},
        {"a '/*'", "x/*y"},
        {"a '!*'", "x!*y"},
        {"a ')'", "x)y"},
        {"a '('", "x(y"},
        {"brackets and a blank", "x]y z["},
        {"a closing '*/'", "*/"},
        {"an at sign", "@x"},
        {"nothing", ""},
        {"a number", "-12"},
        {"a byte past 127", "caf\xc3\xa9"},
        {"31 characters", std::string(31, 'v')},
        {"a double quote", "x\"y"},
    };
    return values;
}

// ---- Numbers ----

// The milliseconds the game takes from seconds in a file: the float read
// times 1000, cut.
int game_milliseconds(const char* seconds)
{
    // The product is taken in float and the cast drops the fraction, so the result can be one
    // below the decimal: "4.003" is read as a float just under 4.003 and gives 4002.
    return static_cast<int>(static_cast<float>(std::strtod(seconds, nullptr)) * 1000.0f);
}

// Times in seconds of three decimals (and two) that a writer writing the
// milliseconds the game took over 1000 in six decimals drifts on: the game
// takes the written value as a millisecond less.
std::vector<std::string> drifting_seconds(std::mt19937& random, int count)
{
    // Three groups end up in one list: drifting values, then two-decimal ones, then ones of up to
    // nine digits. A count of 8 gives at most 24 entries. The limit on tries ends the search even
    // where drifting values are rare, so the first group may come out short.
    std::vector<std::string> out;
    std::uniform_int_distribution<int> ms(1, 600000);
    for (int tries = 0; static_cast<int>(out.size()) < count && tries < 2000000; ++tries) {
        const int value = ms(random);
        char three[32];
        std::snprintf(three, sizeof(three), "%d.%03d", value / 1000, value % 1000);
        const int taken = game_milliseconds(three);
        // Plays one write and a second read. "4.003" is taken as 4002, written as "4.002000" and
        // taken again as 4001, so it is kept; "0.500" gives 500 both times and is dropped.
        char written[32];
        std::snprintf(written, sizeof(written), "%.6f", static_cast<double>(static_cast<float>(taken) / 1000.0f));
        if (game_milliseconds(written) != taken) {
            out.push_back(three);
        }
    }
    // Two decimals from 32 s up, and plain ones across the range.
    std::uniform_int_distribution<int> centi(3200, 60000);
    for (int i = 0; i < count; ++i) {
        // The added zero keeps two decimals: 3205 gives "32.05", where without it the text would
        // be "32.5". These values are not tested for drift.
        const int value = centi(random);
        out.push_back(std::to_string(value / 100) + "." + (value % 100 < 10 ? "0" : "") + std::to_string(value % 100));
    }
    std::uniform_real_distribution<double> any(0.0005, 600.0);
    for (int i = 0; i < count; ++i) {
        out.push_back(shortest(any(random)));
    }
    return out;
}

// Floats of every size: six decimals cut some to other values or to nothing.
std::vector<std::string> any_floats(std::mt19937& random, int count, double low, double high)
{
    std::vector<std::string> out;
    std::uniform_real_distribution<double> any(low, high);
    std::uniform_real_distribution<double> exponent(-9.0, 0.0);
    for (int i = 0; i < count; ++i) {
        out.push_back(shortest(any(random)));
        // Small ones, within the range.
        const double small = std::pow(10.0, exponent(random));
        // small runs from about 1e-9 to just under 1, so a range that starts at 1 gets no small
        // values, while one from -1e9 to 1e9 gets one each turn. The list therefore holds between
        // count and twice count entries.
        if (small >= low && small <= high) {
            out.push_back(shortest(small));
        }
    }
    return out;
}

std::vector<std::string> any_ints(std::mt19937& random, int count, long long low, long long high)
{
    std::vector<std::string> out;
    std::uniform_int_distribution<long long> any(low, high);
    for (int i = 0; i < count; ++i) {
        out.push_back(std::to_string(any(random)));
    }
    // Both ends come on top of the draws, so a count of 3 gives five values and the limits are
    // sure to be among them.
    out.push_back(std::to_string(low));
    out.push_back(std::to_string(high));
    return out;
}

} // namespace

void add_game_type_variants(const std::string& base, const std::string& text, std::vector<variant>& out)
{
    struct game_type {
        const char* name;
        int flags;
        int teams;
    };
    // The flags go into the file as one decimal number: 2 | 16 is written as 18. teams must be 1
    // or 2, since with_game_type treats any count other than 2 as one team.
    const game_type types[] = {
        {"single", 1, 1},
        {"training", 1 | 4, 1},
        {"cooperative", 2 | 8, 1},
        {"team versus team", 2 | 16, 2},
        {"dogfight", 2 | 32, 1},
    };
    struct briefing_kind {
        const char* name;
        bool command;
        bool briefing;
        bool debriefing;
    };
    const briefing_kind kinds[] = {
        {"no stages", false, false, false},
        {"a command briefing", true, false, false},
        {"a briefing", false, true, false},
        {"a debriefing", false, false, true},
        {"every briefing", true, true, true},
    };
    for (const game_type& type : types) {
        for (const briefing_kind& kind : kinds) {
            // The sections are built for the same team count that decides the loadout, so the
            // briefings and the player section agree on it. Five types and five kinds give at most
            // 25 variants.
            const std::string changed = with_game_type(
                text, type.flags, type.teams, briefing_sections(type.teams, kind.command, kind.briefing, kind.debriefing));
            if (!changed.empty()) {
                out.push_back({base + ": a " + type.name + " mission with " + kind.name, changed});
            }
        }
    }
}

void add_reference_variants(const std::string& base, const std::string& text, std::vector<variant>& out)
{
    const std::string cue = "$Arrival Cue: ( true )";
    // Both anchors are needed: the list takes the new variable and the cue takes its use. Checked
    // once here, they let the edits below go ahead without testing each search.
    if (text.find(cue) == std::string::npos || line_starting(text, "$Variables:") == std::string::npos) {
        return;
    }
    const char* const kinds[] = {"string", "number"};
    for (const char* kind : kinds) {
        for (const reference_value& value : reference_values()) {
            // Written with the value in its brackets, as the writer does, or
            // without, as a designer may.
            const std::string bracketed = "@Ref[" + value.value + "]";
            // For the value x;y the forms are @Ref and @Ref[x;y], then both again inside double
            // quotes. Two kinds, 17 values and four forms make 136 variants for a base.
            const std::pair<const char*, std::string> forms[] = {
                {"bare", "@Ref"},
                {"bare with its value", bracketed},
                {"quoted", "\"@Ref\""},
                {"quoted with its value", "\"" + bracketed + "\""},
            };
            for (const auto& [form, reference] : forms) {
                std::string changed = text;
                const std::size_t list = line_starting(changed, "$Variables:");
                // open is the start of the line below "$Variables:" and first the start of the
                // line after that, so the new entry goes in behind the list's first line and ahead
                // of what follows.
                const std::size_t open = changed.find('\n', list) + 1;
                const std::size_t first = changed.find('\n', open) + 1;
                changed.insert(first, "\t\t90\t\t\"Ref\"\t\t\"" + value.value + "\"\t\t\"" + kind + "\"\n");
                // Only the first cue of the file changes. It hands the reference to two operators,
                // so one variant shows it in two argument places.
                replace_first(changed, cue,
                              "$Arrival Cue: ( or ( is-destroyed-delay 0 " + reference + " ) ( has-time-elapsed " +
                                  reference + " ) )");
                out.push_back({base + ": a " + kind + " variable holding " + value.what + " referenced " + form, changed});
            }
        }
    }
    // The orders of a ship that name their target through a variable, in
    // each form, whether the variable names a ship or nothing.
    const std::size_t raider = text.find("$Name: Raider\n");
    // A missing Raider hands npos on to cargo, so the one test below covers both searches.
    const std::size_t cargo = raider == std::string::npos ? raider : text.find("$Cargo 1:", raider);
    if (cargo == std::string::npos) {
        return;
    }
    for (const char* value : {"Alpha 1", "Nobody"}) {
        for (const char* reference : {"@Ref", "\"@Ref\"", "\"@Ref[Alpha 1]\""}) {
            std::string changed = text;
            // The orders go in first, at the offset found in the untouched text. The variable list
            // is then looked up in the changed copy, so its offset is right whichever of the two
            // comes first in the file.
            changed.insert(cargo, std::string("$AI Goals: ( goals ( ai-chase ") + reference + " 89 ) )\n");
            const std::size_t list = line_starting(changed, "$Variables:");
            const std::size_t first = changed.find('\n', changed.find('\n', list) + 1) + 1;
            changed.insert(first, std::string("\t\t90\t\t\"Ref\"\t\t\"") + value + "\"\t\t\"string\"\n");
            out.push_back({base + ": the orders of a ship aimed through a variable holding " + value + " referenced " +
                               reference,
                           changed});
        }
    }
}

void add_chunk_edge_variants(const std::string& base, const std::string& text, std::vector<variant>& out)
{
    const std::string from = "$Arrival Cue: ( true )";
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        return;
    }
    // Each comment, and which of its characters goes at the offset.
    struct edge {
        const char* what;
        const char* comment;
        std::size_t anchor;
    };
    const edge edges[] = {
        {"a block comment opening", "/* xx */", 0},
        {"a bang comment opening", "!* xx *!", 0},
        {"a bang comment over two lines opening", "!* xx\nyy *!", 0},
        {"a block comment over two lines opening", "/* xx\nyy */", 0},
        {"a block comment closing", "/* xx */", 6},
        {"a bang comment closing", "!* xx *!", 6},
        {"a ';' comment", "; xx", 0},
        {"a version comment", ";;MVO 3.6.9;; x", 0},
        {"a quoted '/*'", "\"x/*y\"", 2},
        {"a quoted '!*'", "\"x!*y\"", 2},
        // What the reader reads inside a comment: a closing after it that
        // the writer missed would close a comment of the other kind later.
        {"a version marker inside a block comment", "/* a ;;MVO 3.6.9;; b */ true !* c */ d *!", 0},
        {"a version marker inside a block comment, the marker at the offset", "/* a ;;MVO 3.6.9;; b */ true !* c */ d *!", 5},
        {"a version marker inside a bang comment", "!* a ;;MVO 3.6.9;; b *! true /* c *! d */", 0},
        {"a quote inside a block comment", "/* a \" b */ c \" */ true !* c */ d *!", 0},
    };
    // Around the last character of the line's first chunk, and of its
    // second.
    std::vector<std::size_t> offsets;
    for (std::size_t offset = Chunk - 4; offset <= Chunk + 2; ++offset) {
        offsets.push_back(offset);
    }
    for (std::size_t offset = 2 * Chunk - 2; offset <= 2 * Chunk; ++offset) {
        offsets.push_back(offset);
    }
    // More formula after the comment than a chunk holds, so that a comment
    // copied where the reader read text would take a chunk of the formula.
    std::string more;
    while (more.size() < Chunk + 100) {
        more += " true";
    }
    more += " )";
    for (const edge& e : edges) {
        for (std::size_t offset : offsets) {
            std::string line = "$Arrival Cue: ( and";
            // The comment starts anchor characters ahead of the offset: a closing wanted at 4094
            // with anchor 6 makes start 4088.
            const std::size_t start = offset - e.anchor;
            // Words are added only while they end short of start, and blanks fill the last one to
            // five characters. For start 4094 the words end at 4089 and five blanks follow. So
            // resize never cuts a word, and a blank always stands before the comment.
            while (line.size() + 5 < start) {
                line += " true";
            }
            line.resize(start, ' ');
            line += e.comment;
            line += more;
            std::string changed = text;
            changed.replace(at, from.size(), line);
            out.push_back({base + ": " + e.what + " at offset " + std::to_string(offset) + " of a long line", changed});
        }
    }
}

// Values are drawn in the order of the blocks below, and a list passed to each_value is drawn even
// when its token is absent. Adding or removing a draw in the middle therefore changes the values
// after it, and so can a base label of another length, which enters the seed. The standard fixes
// the engine's sequence but not the distributions' results, so another standard library may give
// other values.
void add_number_variants(const std::string& base, const std::string& text, std::vector<variant>& out)
{
    // One sequence for every base, so that a failure repeats.
    std::mt19937 random(183u + static_cast<unsigned>(base.size()));
    // Gives one variant for each value, with that value on every line of the token; a text without
    // such a line adds nothing.
    const auto each_value = [&](const std::string& token, const std::vector<std::string>& values) {
        for (const std::string& value : values) {
            std::string changed = text;
            if (set_values(changed, token, value)) {
                out.push_back({base + ": " + token + " " + value, changed});
            }
        }
    };
    // The warp values a ship keeps apart from its class.
    const std::string warp = "$Warpin speed: 150.00\n$Warpin time: 3.50\n$Warpout engage time: 1.50\n"
                             "$Warpout speed: 200.00\n";
    // The four lines must stand together exactly like this. Only the first such block is changed,
    // and it grows to ten lines.
    if (text.find(warp) != std::string::npos) {
        const std::vector<std::string> seconds = drifting_seconds(random, 8);
        const std::vector<std::string> floats = any_floats(random, 4, 0.0001, 100000.0);
        // Every time field gets the same s, while the other values alternate between f and its
        // neighbour g. The modulo goes round the floats again when there are more times than
        // floats. At least four floats come back, so the divisor is never zero and f and g are
        // different entries.
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            const std::string& s = seconds[i];
            const std::string& f = floats[i % floats.size()];
            const std::string& g = floats[(i + 1) % floats.size()];
            std::string changed = text;
            replace_first(changed, warp,
                          "$Warpin speed: " + f + "\n$Warpin time: " + s + "\n$Warpin decel exp: " + g +
                              "\n$Warpin radius: " + f + "\n$Warpout engage time: " + s + "\n$Warpout speed: " + g +
                              "\n$Warpout time: " + s + "\n$Warpout accel exp: " + f + "\n$Warpout radius: " + g +
                              "\n$Player warpout speed: " + f + "\n");
            out.push_back({base + ": warp times of " + s + " s and values of " + f + " and " + g, changed});
        }
    }
    // The player's entry delay, which the reader keeps in 1/65536 s.
    for (const std::string& value : any_floats(random, 6, 0.0, 1000.0)) {
        // The range starts at 0, so values near 1e-9 can come up, far below one step of 1/65536 s,
        // which is about 0.000015.
        std::string changed = text;
        if (insert_before_line(changed, "+Viewer pos:", "+Player Entry Delay: " + value + "\n")) {
            out.push_back({base + ": +Player Entry Delay: " + value, changed});
        }
    }
    // An old nebula, whose angles the reader takes in whole degrees.
    if (text.find("+Neb2:") == std::string::npos) {
        for (const std::string& value : any_ints(random, 4, -2147483647LL - 1, 2147483647LL)) {
            // The bank is the pitch divided by 7 and cut toward zero, so the lowest pitch,
            // -2147483648, goes with a bank of -306783378.
            std::string changed = text;
            if (insert_after_line(changed, "$Ambient light level:",
                                  "+Nebula: Nebula02\n+Color: Gold\n+Pitch: " + value + "\n+Bank: " +
                                      std::to_string(std::stoll(value) / 7) + "\n+Heading: 359\n")) {
                out.push_back({base + ": an old nebula at angles from " + value, changed});
            }
        }
    }
    // A subsystem's damage, a percentage in a float.
    {
        const std::vector<std::string> damages = any_floats(random, 6, 0.0, 100.0);
        // The same damages serve twice: on the "$Damage:" lines the text already has, and on a new
        // line below the first radar.
        each_value("$Damage:", damages);
        for (const std::string& value : damages) {
            std::string changed = text;
            if (insert_after_line(changed, "+Subsystem: radar", "$Damage: " + value + "\n")) {
                out.push_back({base + ": the radar's $Damage: " + value, changed});
            }
        }
    }
    // Percentages in whole numbers, beyond the int range too.
    std::vector<std::string> percentages = any_ints(random, 4, 0, 2147483647LL);
    // Added as text, since a number this long does not fit in long long and any_ints could not
    // produce it.
    percentages.push_back("3333333333333333333333333100");
    each_value("+Initial Hull:", percentages);
    each_value("+Initial Shields:", percentages);
    each_value("+Initial Velocity:", percentages);
    each_value("$Density:", any_floats(random, 3, 1.0, 100000.0));
    each_value("$Average Speed:", any_floats(random, 3, 0.0, 1000.0));
    each_value("+Assist Score Percentage:", any_floats(random, 4, 0.0, 1.0));
    each_value("+Hull Repair Ceiling:", any_floats(random, 3, 0.0, 100.0));
    each_value("+Subsystem Repair Ceiling:", any_floats(random, 3, 0.0, 100.0));
    each_value("+NebAwacs:", any_floats(random, 3, 0.0, 100000.0));
    each_value("+Volume:", any_floats(random, 3, 0.0, 1.0));
    each_value("+Decay Time:", any_floats(random, 3, 0.1, 20.0));
    each_value("+Scale:", any_floats(random, 3, 0.0, 100.0));
    each_value("+ScaleX:", any_floats(random, 3, 0.0, 100.0));
    // The pool count of a weapon the start ship carries, at the ends of the
    // int range: the editor's pool holds what the ships leave of it.
    for (const char* count : {"-2147483648", "2147483647", "-1"}) {
        // The row is matched with its tabs and its count of 500, so a base with another count
        // gives no variant here.
        std::string changed = text;
        if (replace_first(changed, "\t\"Pulse Laser\"\t500\n", std::string("\t\"Pulse Laser\"\t") + count + "\n")) {
            out.push_back({base + ": a carried weapon's pool count of " + count, changed});
        }
    }
    each_value("$camera_time:", any_ints(random, 3, 0, 2147483647LL));
    each_value("+Interval:", any_ints(random, 3, -1, 2147483647LL));
    each_value("+Arrival delay:", any_ints(random, 3, 0, 2147483647LL));
    {
        std::vector<std::string> places;
        // Each place joins a drawn x to two fixed values that six decimals cannot hold,
        // 0.333333333 and -1.5e-07. The small draws all lie inside this range, so four turns give
        // eight places.
        for (const std::string& x : any_floats(random, 4, -1e9, 1e9)) {
            places.push_back(x + ", " + shortest(1.0 / 3.0) + ", -1.5e-07");
        }
        each_value("$Location:", places);
        each_value("+Viewer pos:", places);
        each_value("$camera_pos:", places);
        each_value("+Angles:", {"0.123456789 3.14159274 -1e-08", "6.2831855 0.5 1234.5678"});
    }
}

void add_warned_value_variants(const std::string& base, const std::string& text, std::vector<variant>& out)
{
    // A token's value replaced on every line that has the token.
    const std::pair<const char*, const char*> values[] = {
        {"+Field Debris Type:", "99"},
        {"+Field Debris Type:", "-1"},
        {"+Debris Genre:", "7"},
        {"+Field Type:", "5"},
        {"$Density:", "-30"},
        {"+Chained:", "-10"},
        {"+Team:", "7"},
        {"+Team:", "-5"},
        {"+Repeat Count:", "0"},
        {"+Trigger Count:", "0"},
        {"+Interval:", "-7"},
        {"+Score:", "-5"},
        {"$Skybox Model:", "box"},
        {"$Skybox Model:", "box.tga"},
        {"+Skybox Flags:", "-1"},
        {"+Arrival Distance:", "-5"},
        {"+Arrival Distance:", "0"},
        {"+Arrival delay:", "-5"},
        {"+Hotkey:", "12"},
        {"$Waves:", "0"},
        {"$Wave Threshold:", "-3"},
        {"+Wave Delay Min:", "-4"},
        {"$Special Ship:", "9"},
        {"$Formation:", "Nonsense"},
        {"+Hull Repair Ceiling:", "150"},
        {"+Subsystem Repair Ceiling:", "-1"},
        {"$Warpin time:", "-1"},
        {"$Warpin time:", "0"},
        {"$Warpout engage time:", "-2"},
        {"$Warpin speed:", "0"},
        {"+Assist Score Percentage:", "1.5"},
        {"+Assist Score Percentage:", "-0.5"},
        {"+Persona Index:", "99"},
        {"$AI Class:", "Nonsense"},
        {"+AI Class:", "Nonsense"},
        {"$Alt:", "Nobody"},
        {"$Callsign:", "Nobody"},
        {"$Command Persona:", "Nobody"},
        {"$AI Profile:", "Nonsense"},
        {"$Sound Environment:", "Nonsense"},
        {"$team:", "Nobody"},
        {"$class:", "Nonsense"},
        {"+Default_ship:", "Nonsense"},
        {"+Flags:", "-8"},
        {"$Num stars:", "99999"},
        {"$Num stars:", "-4"},
        {"$Ambient light level:", "-1"},
        {"$Contrail Speed Threshold:", "-3"},
        {"$Num times:", "-2"},
        {"$Status:", "Nonsense"},
        {"$Target:", "Nonsense"},
        {"+Neb2Flags:", "-1"},
        {"$Num stages:", "-1"},
        {"$camera_time:", "-5"},
        {"+Initial Hull:", "-5"},
        {"+Initial Velocity:", "-5"},
    };
    // Each row starts again from the untouched text, so two rows with one token never mix. The
    // value goes on every line that begins with the token, in whatever section it stands.
    for (const auto& [token, value] : values) {
        std::string changed = text;
        if (set_values(changed, token, value)) {
            out.push_back({base + ": " + token + " " + value, changed});
        }
        // Each line of the token alone, where the token has more than one.
        std::string first = text;
        // Where the token is missing, npos plus one wraps to 0, and the search from the start
        // finds nothing again. With a single line this variant would equal the one above, so it is
        // left out.
        if (line_starting(text, token, line_starting(text, token) + 1) != std::string::npos &&
            set_values(first, token, value, 0)) {
            out.push_back({base + ": the first " + token + " " + value, first});
        }
    }
    // A mistyped operator word that holds an odd number of double quotes, in
    // the first formula of each kind no dialog changes (one of a line).
    const std::pair<const char*, const char*> story_formulas[] = {
        {"#Debriefing_info", "$Formula:"}, {"#Briefing", "$formula:"}, {"#Cutscenes", "+formula:"},
        {"#Fiction Viewer", "$Formula:"}};
    for (const auto& [section, token] : story_formulas) {
        // The line breaks on both sides make the section name match a whole line. start is then
        // the leading break itself, and line_starting steps from it to the section's line.
        const std::size_t start = text.find(std::string("\n") + section + "\n");
        const std::size_t at = start == std::string::npos ? start : line_starting(text, token, start);
        const std::size_t end = at == std::string::npos ? at : text.find('\n', at);
        const std::string line = end == std::string::npos ? std::string() : text.substr(at, end - at);
        // Only a formula that stands whole on one line is replaced. "$Formula: ( true )" passes,
        // while a line ending in "( and" does not: replacing it would leave the rest of the
        // formula behind on the next lines. An empty line stands for any search that failed.
        if (line.empty() || line.back() != ')' ||
            std::count(line.begin(), line.end(), '(') != std::count(line.begin(), line.end(), ')')) {
            continue;
        }
        for (const char* word : {"ai-guard(\"Bar", "a\"b\"c\"d"}) {
            std::string changed = text;
            changed.replace(at, end - at, std::string(token) + " ( " + word + " )");
            out.push_back({base + ": the word " + word + " in the first " + token + " of " + section, changed});
        }
    }
    // A wing's ship with an arrival and a departure of its own, which the
    // game drops for its wing's.
    {
        std::string changed = text;
        // Each search starts from the hit before it and a miss is handed on as npos, so testing
        // departure covers all three.
        const std::size_t beta = changed.find("$Name: Beta 1\n");
        const std::size_t arrival = beta == std::string::npos ? beta : changed.find("$Arrival Location: Hyperspace\n", beta);
        const std::size_t departure =
            arrival == std::string::npos ? arrival : changed.find("$Departure Location: Hyperspace\n", arrival);
        // The next name has to lie beyond departure, or the lines found would belong to a later
        // ship. Where Beta 1 is the last name, find gives npos, which is larger than any offset.
        if (departure != std::string::npos && changed.find("\n$Name:", beta + 1) > departure) {
            // The departure is replaced first because it lies later in the text; changing the
            // arrival first would shift it and make its offset wrong.
            changed.replace(departure, std::strlen("$Departure Location: Hyperspace\n"),
                            "$Departure Location: Docking Bay\n$Departure Anchor: Alpha 1\n+Departure delay: 4\n");
            changed.replace(arrival, std::strlen("$Arrival Location: Hyperspace\n"),
                            "$Arrival Location: Near Ship\n+Arrival Distance: 100\n$Arrival Anchor: Alpha 1\n"
                            "+Arrival delay: 3\n");
            out.push_back({base + ": a wing's ship arriving and departing by an anchor of its own", changed});
        }
    }
    // Values the reader keeps without the flag they go with, and a start
    // ship the file does not flag a player start.
    const std::pair<const char*, std::pair<const char*, const char*>> unflagged[] = {
        {"an escort priority without the escort flag", {"\"escort\" ", ""}},
        {"a skybox orientation without a skybox model", {"$Skybox Model: box.pof\n", ""}},
        {"a start ship not flagged a player start", {"\"player-start\"", ""}},
    };
    // An empty second text removes the first one. "escort" goes together with the blank behind it,
    // so the flags that follow keep their spacing.
    for (const auto& [what, change] : unflagged) {
        std::string changed = text;
        if (replace_first(changed, change.first, change.second)) {
            out.push_back({base + ": " + what, changed});
        }
    }
    // Lines the reader warns about, added where they may stand.
    const std::pair<const char*, std::pair<const char*, const char*>> added[] = {
        {"a subsystem the class lacks", {"+Subsystem: radar", "+Subsystem: nothing-here\n$Damage: 40\n"}},
        {"a ship with shields both forced on and off", {"+Flags: ( \"player-start\" )", "+Flags2: ( \"force-shields-on\" )\n"}},
        {"a negative entry delay", {"+Viewer pos:", ""}},
        {"a goal team in a single-player mission", {"$Formula: ( true )\t\t/* same-line block */", "+Team: 7\n"}},
        {"an event team out of range", {"+Interval:", "+Team: 9\n"}},
        {"an asteroid field of an unknown type", {"#Asteroid Fields", ""}},
        {"a warp type of no name", {"$Warpin time:", "$Warpin type: Nonsense\n"}},
        {"a long warp animation", {"$Warpin time:", "$Warpin animation: an-animation-name-far-longer-than-the-record\n"}},
    };
    for (const auto& [what, where] : added) {
        std::string changed = text;
        bool made = false;
        // Two rows are picked out by their label, which must match the table letter for letter.
        // Their second text is empty, so under a changed label the plain insertion below would add
        // nothing and still count as made.
        if (std::strcmp(what, "a negative entry delay") == 0) {
            made = insert_before_line(changed, where.first, "+Player Entry Delay: -3.5\n");
        } else if (std::strcmp(what, "an asteroid field of an unknown type") == 0) {
            // Only a base without a "$Density:" line gets the field, so it never stands beside
            // another one's values.
            made = line_starting(changed, "$Density:") == std::string::npos &&
                   insert_after_line(changed, where.first,
                                     "\n$Density: 20\n+Field Type: 0\n+Debris Genre: 0\n+Field Debris Type: 99\n"
                                     "$Average Speed: 10\n$Minimum: -100, -100, -100\n$Maximum: 100, 100, 100\n");
        } else {
            made = insert_after_line(changed, where.first, where.second);
        }
        if (made) {
            out.push_back({base + ": " + what, changed});
        }
    }
}

void add_text_comment_variants(const std::string& base, const std::string& text, std::vector<variant>& out)
{
    // The openings of the texts of several lines, each with its first line
    // (a comment after the opening's line would be read as the text's).
    const char* const openings[] = {"$Notes:", "$Mission Desc:", "$Stage Text:", "$multi_text", "$multi text",
                                    "$Recommendation text:", "$MessageNew:", "+Comment:"};
    const std::pair<const char*, const char*> comments[] = {
        {"a ';' comment", "; a comment in the text\n"},
        {"a text line ending in a ';' comment", "more text ; and a comment\n"},
        {"a block comment", "/* a block */\n"},
        {"a block comment over two lines", "/* a block\nover two lines */\n"},
        {"a bang comment", "!* a bang *!\n"},
        {"a newer version's line", ";;MVO 99.0.0;; +Unknown: 5\n"},
    };
    for (const char* opening : openings) {
        // Only the first text of each opening is used, so eight openings and six comments give at
        // most 48 variants.
        const std::size_t at = line_starting(text, opening);
        if (at == std::string::npos) {
            continue;
        }
        // After the text's first line: the opening's own for an annotation,
        // the next one for the others.
        std::size_t after = text.find('\n', at);
        // For "$Notes:" after moves from the break of the opening's line to the break of the line
        // below, and the comment goes in behind that. "+Comment:" has its text on its own line, so
        // the first break is already the right one.
        if (std::strcmp(opening, "+Comment:") != 0 && after != std::string::npos) {
            after = text.find('\n', after + 1);
        }
        // The insertion needs a break to follow: npos plus one would wrap to 0 and put the comment
        // at the top of the file.
        if (after == std::string::npos) {
            continue;
        }
        for (const auto& [what, comment] : comments) {
            std::string changed = text;
            changed.insert(after + 1, comment);
            out.push_back({base + ": " + what + " in the text of " + opening, changed});
        }
    }
}

// families is a set of bits, so a caller can ask for several generators at once, and 0 gives an
// empty list. The result follows the order of the table below. base begins each label and, for
// Numbers, its length also enters the seed.
std::vector<variant> writer_variants_of(const std::string& base, const std::string& text, unsigned families)
{
    std::vector<variant> out;
    const std::pair<family, void (*)(const std::string&, const std::string&, std::vector<variant>&)> generators[] = {
        {GameTypes, add_game_type_variants},     {References, add_reference_variants},
        {ChunkEdges, add_chunk_edge_variants},   {Numbers, add_number_variants},
        {WarnedValues, add_warned_value_variants}, {TextComments, add_text_comment_variants},
    };
    for (const auto& [kind, generate] : generators) {
        if ((families & kind) != 0) {
            generate(base, text, out);
        }
    }
    return out;
}

} // namespace writer_variants
