// The names the Editor's load gives: a wing name mended to one a file keeps,
// the ships of a wing named after it, a ship's name mended for its wing's
// list, a ship whose name an earlier entry holds. One rule holds for all of
// them (LoadNames): the name given is one nothing else in the mission holds,
// checked against the whole mission, and every reference follows the ship or
// wing it names, the string variables used where one is meant among them.
#include "mission/Editor.h"
#include "mission/Editor_load_p.h"

#include "mission/missionsave.h"
#include "mission/util.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "globalincs/pstypes.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionparse.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "sexp/sexp.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/shiptype.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace mvo {
namespace kest {

// ---- The lines of the text read ----

ReadLines::ReadLines() : m_text(Parse_text_raw != nullptr ? Parse_text_raw : "") {}

int ReadLines::find(const char* token, const char* value, int from) const
{
    const std::size_t token_length = std::strlen(token);
    int number = 1;
    for (const char* line = m_text; *line != '\0'; ++number) {
        const char* end = std::strchr(line, '\n');
        const std::string text(line, end != nullptr ? end : line + std::strlen(line));
        const std::size_t start = text.find_first_not_of(" \t");
        if (number >= from && start != std::string::npos &&
            strnicmp_ascii(text.c_str() + start, token, token_length) == 0 &&
            text.find(value, start + token_length) != std::string::npos) {
            return number;
        }
        if (end == nullptr) {
            break;
        }
        line = end + 1;
    }
    return 0;
}

std::string EntryLines::prefix(const char* token)
{
    if (m_start < 0) {
        m_start = m_lines.find("$Name:", m_name, m_section != nullptr ? m_lines.find(m_section, "") : 1);
    }
    return ReadLines::prefix(m_start > 0 ? m_lines.find(token, "", m_start) : 0);
}

// ---- The rule ----

namespace {

// The longest wing name a wing may take, as the form-wing dialog allows:
// its ships' names add " n" to it.
constexpr std::size_t MAX_LOAD_WING_NAME = NAME_LENGTH - 3;
// The wing name that stands for an empty one.
const char* const EMPTY_WING_BASE = "Wing";

std::string lower(const std::string& name)
{
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return key;
}

bool same(const char* a, const std::string& b)
{
    return stricmp_ascii(a, b.c_str()) == 0;
}

std::string quoted(const char* what, const char* name)
{
    return std::string(what) + " \"" + name + "\"";
}

bool is_ship_object(const object& obj)
{
    return (obj.type == OBJ_SHIP || obj.type == OBJ_START) && obj.instance >= 0 && obj.instance < MAX_SHIPS;
}

// The ships a wing names: every wave's, "Alpha 1" to "Alpha n" and on for
// the waves after the first, as the game names them (a file may give any
// number of waves).
long long wing_ship_names(const wing& wg)
{
    const long long count = std::min(std::max(wg.wave_count, 0), MAX_SHIPS_PER_WING);
    return count * std::max(wg.num_waves, 1);
}

// Whether a file keeps the name as it is where a ship's or a wing's name
// goes: on its own line, in a list in quotes and in a formula.
bool file_keeps_object_name(const std::string& name)
{
    return !name.empty() && name[0] != '<' && file_keeps_name(name.c_str()) && file_keeps_quoted(name.c_str());
}

// "base" for the first, then "base-n", base cut so that the name takes at
// most limit bytes.
std::string numbered(std::string base, int n, std::size_t limit)
{
    const std::string suffix = n <= 1 ? std::string() : "-" + std::to_string(n);
    if (base.size() + suffix.size() > limit) {
        base.resize(limit > suffix.size() ? limit - suffix.size() : 0);
        trim_blanks(base);
    }
    return base + suffix;
}

// Argument positions where the game takes a text for the name of a ship or
// a wing (in some also of a point, a team or a message's sender).
bool names_ship_or_wing(int argument_type)
{
    switch (argument_type) {
    case SEXP_ARG_SHIP:
    case SEXP_ARG_WING:
    case SEXP_ARG_SHIP_OR_POINT:
    case SEXP_ARG_SHIP_WING:
    case SEXP_ARG_SHIP_WING_TEAM:
    case SEXP_ARG_SHIP_WING_ANY_TEAM_POINT:
    case SEXP_ARG_SHIP_WING_POINT:
    case SEXP_ARG_SHIP_WING_POINT_OR_NONE:
    case SEXP_ARG_SHIP_NOT_PLAYER:
    case SEXP_ARG_SHIP_WITH_BAY:
    case SEXP_ARG_SHIP_OR_NONE:
    case SEXP_ARG_ARRIVAL_ANCHOR:
    case SEXP_ARG_ORDER_RECIPIENT:
    case SEXP_ARG_MESSAGE_SENDER:
        return true;
    default:
        return false;
    }
}

// Positions whose value a formula hands on (to a variable, or as the special
// argument of the calls after it), where it may come to mean a ship.
bool hands_value_on(int argument_type)
{
    return argument_type == SEXP_ARG_ANY_VALUE || argument_type == SEXP_ARG_ARGUMENT_VALUE;
}

bool persistent_variable(const sexp_variable& variable)
{
    return (variable.type & (SEXP_VARIABLE_PLAYER_PERSISTENT | SEXP_VARIABLE_CAMPAIGN_PERSISTENT)) != 0;
}

bool string_variable(const sexp_variable& variable)
{
    return (variable.type & SEXP_VARIABLE_SET) && (variable.type & SEXP_VARIABLE_STRING) &&
           !(variable.type & SEXP_VARIABLE_BLOCK);
}

bool string_variable_holding(const sexp_variable& variable, const std::string& name)
{
    return string_variable(variable) && same(variable.text, name);
}

} // namespace

LoadNames::LoadNames()
{
    const auto refer = [this](const char* name) {
        if (name != nullptr && name[0] != '\0') {
            ++m_references[lower(name)];
        }
    };
    for (int i = 0; i < Num_sexp_nodes; ++i) {
        const sexp_node& node = Sexp_nodes[i];
        if ((node.type & 0xff) == SEXP_ATOM && node.subtype == SEXP_ATOM_STRING &&
            !(node.type & SEXP_FLAG_VARIABLE_REF)) {
            refer(node.text);
        }
    }
    // The calls: every formula's first element and every list's.
    std::vector<int> calls = sexp_top_level_nodes();
    for (int i = 0; i < Num_sexp_nodes; ++i) {
        if ((Sexp_nodes[i].type & 0xff) == SEXP_LIST && Sexp_nodes[i].first >= 0) {
            calls.push_back(Sexp_nodes[i].first);
        }
    }
    for (const int call : calls) {
        if (call < 0 || call >= Num_sexp_nodes || Sexp_nodes[call].subtype != SEXP_ATOM_OPERATOR ||
            Sexp_nodes[call].first != -1) {
            continue;
        }
        const int op = get_operator_index(call);
        int position = 0;
        for (int argument = Sexp_nodes[call].rest; op >= 0 && argument >= 0 && argument < Num_sexp_nodes;
             argument = Sexp_nodes[argument].rest, ++position) {
            const sexp_node& node = Sexp_nodes[argument];
            if (node.first != -1 || !(node.type & SEXP_FLAG_VARIABLE_REF)) {
                continue;
            }
            const int variable = get_index_sexp_variable_name(node.text);
            const int type = query_operator_argument_type(op, position);
            if (variable >= 0 && names_ship_or_wing(type)) {
                m_ship_variables.insert(variable);
            } else if (variable >= 0 && hands_value_on(type)) {
                m_value_variables.insert(variable);
            }
        }
    }
    // The orders of every ship and wing; those the file gave with a
    // variable for their target use it where a ship or a wing is meant.
    const auto orders = [this, &refer](const ai_goal* goals) {
        for (int i = 0; i < MAX_AI_GOALS; ++i) {
            if (goals[i].goal_code == AI_GOAL_NONE) {
                continue;
            }
            refer(goals[i].target_name);
            const int variable =
                goals[i].target_variable != nullptr ? get_index_sexp_variable_name(goals[i].target_variable) : -1;
            if (variable >= 0) {
                m_ship_variables.insert(variable);
            }
        }
    };
    for (const ai_info& aip : Ai_info) {
        if (aip.shipnum >= 0) {
            orders(aip.goals);
        }
    }
    for (const wing& wg : Wings) {
        if (wg.wave_count > 0) {
            orders(wg.ai_goals);
        }
    }
    // A value such variables hold is a reference too.
    for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
        if ((m_ship_variables.count(i) != 0 || m_value_variables.count(i) != 0) &&
            string_variable(Sexp_variables[i])) {
            refer(Sexp_variables[i].text);
        }
    }
    for (int i = 0; i < Num_reinforcements; ++i) {
        refer(Reinforcements[i].name);
    }
    for (const parse_texture_replace& replacement : Editor_texture_replacements) {
        refer(replacement.ship_name);
    }
}

bool LoadNames::referred(const std::string& name) const
{
    const auto found = m_references.find(lower(name));
    return found != m_references.end() && found->second > 0;
}

std::string LoadNames::variableObstacle(const std::string& name) const
{
    for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
        const sexp_variable& variable = Sexp_variables[i];
        if (!string_variable_holding(variable, name)) {
            continue;
        }
        const std::string what = std::string("the variable \"") + variable.variable_name + "\" holds it";
        if (m_value_variables.count(i) != 0) {
            return what + " and a formula hands its value on, which may mean a ship or a wing";
        }
        if (m_ship_variables.count(i) != 0 && persistent_variable(variable)) {
            return what + " where a ship or a wing is meant, and the campaign or the pilot may carry in another "
                          "value of it";
        }
    }
    return std::string();
}

void LoadNames::followVariables(const std::string& from, const std::string& to)
{
    for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
        if (m_ship_variables.count(i) != 0 && string_variable_holding(Sexp_variables[i], from)) {
            copy_text(Sexp_variables[i].text, to.c_str());
        }
    }
}

void LoadNames::renamed(const std::string& from, const std::string& to)
{
    const auto found = m_references.find(lower(from));
    if (found == m_references.end() || lower(from) == lower(to)) {
        return;
    }
    const int count = found->second;
    m_references.erase(found);
    m_references[lower(to)] += count;
}

namespace {

// Calls visit(name, what, whose) for each name a thing of the mission holds,
// as the rule counts them, until it returns true: every ship but `ship` and
// the ships of the wing `wing`, every wing but `wing`, the waypoint paths and
// their points, jump nodes, teams and target priority groups, and for a wing
// (`wing` 0 or more) the special wing names but its own entries. What holds
// the name is `what "whose"`, or what alone when whose is null. True when
// stopped.
template <typename Visit> bool for_each_holder(int ship, int wing, Visit&& visit)
{
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (!is_ship_object(*ptr) || ptr->instance == ship) {
            continue;
        }
        const ::ship& other = Ships[ptr->instance];
        // The wing's own ships take its names.
        if (wing >= 0 && other.wingnum == wing) {
            continue;
        }
        if (visit(other.ship_name, "the ship", other.ship_name)) {
            return true;
        }
    }
    for (int w = 0; w < MAX_WINGS; ++w) {
        if (Wings[w].wave_count > 0 && w != wing && visit(Wings[w].name, "the wing", Wings[w].name)) {
            return true;
        }
    }
    for (const waypoint_list& path : Mission_waypoint_lists) {
        if (visit(path.get_name(), "the waypoint path", path.get_name())) {
            return true;
        }
        // Its points go by "Path:n".
        for (std::size_t n = 1; n <= path.get_waypoints().size(); ++n) {
            const std::string point = std::string(path.get_name()) + ":" + std::to_string(n);
            if (visit(point.c_str(), "the waypoint", point.c_str())) {
                return true;
            }
        }
    }
    for (const jump_node& node : Jump_nodes) {
        if (visit(node.get_name(), "the jump node", node.get_name())) {
            return true;
        }
    }
    for (int i = 0; i < Num_iffs; ++i) {
        if (visit(Iff_teams[i].iff_name, "the team", Iff_teams[i].iff_name)) {
            return true;
        }
    }
    for (const ai_target_priority& group : Ai_tp_list) {
        if (visit(group.name, "the target priority group", group.name)) {
            return true;
        }
    }
    if (wing < 0) {
        return false;
    }
    // The lists name wings that mean more in the game; the wing's own
    // entries follow it.
    const struct {
        const char* what;
        char (*names)[NAME_LENGTH];
        int count;
    } lists[] = {
        {"the starting wing names", Player_start_wing_names, MAX_STARTING_WINGS},
        {"the squadron wing names", Squadron_wing_name_list, MAX_SQUADRON_WINGS},
        {"the team-versus-team wing names", Team_vs_team_wing_names, MAX_TVT_WINGS},
    };
    for (const auto& list : lists) {
        for (int i = 0; i < list.count; ++i) {
            if (list.names[i][0] != '\0' && !same(list.names[i], Wings[wing].name) &&
                visit(list.names[i], list.what, nullptr)) {
                return true;
            }
        }
    }
    return false;
}

std::string described(const char* what, const char* whose)
{
    return whose != nullptr ? quoted(what, whose) : std::string(what);
}

// The number n (1 to limit) of the wing's ship that name is the name of, as
// wing_member_name makes them; 0 when it is none.
long long wing_ship_number(const char* wing, const std::string& name, long long limit)
{
    const char* hash = std::strchr(wing, '#');
    const bool split = hash != nullptr && hash != wing && hash[1] != '\0';
    const std::string before = split ? std::string(wing, hash) : std::string(wing);
    const std::string after = split ? std::string(hash) : std::string();
    if (name.size() < before.size() + after.size() + 2 || strnicmp_ascii(name.c_str(), before.c_str(), before.size()) != 0 ||
        stricmp_ascii(name.c_str() + name.size() - after.size(), after.c_str()) != 0) {
        return 0;
    }
    const std::string number = name.substr(before.size(), name.size() - after.size() - before.size());
    if (number[0] != ' ' || number[1] < '1' || number[1] > '9' || number.size() > 12) {
        return 0;
    }
    long long n = 0;
    for (std::size_t i = 1; i < number.size(); ++i) {
        if (number[i] < '0' || number[i] > '9') {
            return 0;
        }
        n = n * 10 + (number[i] - '0');
    }
    return n <= limit ? n : 0;
}

} // namespace

std::string LoadNames::holder(const std::string& name, int ship, int wing) const
{
    std::string held;
    for_each_holder(ship, wing, [&](const char* other, const char* what, const char* whose) {
        if (!same(other, name)) {
            return false;
        }
        held = described(what, whose);
        return true;
    });
    if (!held.empty()) {
        return held;
    }
    // The ships of every wave of the other wings; the wing of the ship names
    // it itself.
    for (int w = 0; w < MAX_WINGS; ++w) {
        const ::wing& wg = Wings[w];
        if (wg.wave_count <= 0 || w == wing || (ship >= 0 && Ships[ship].wingnum == w)) {
            continue;
        }
        if (const long long n = wing_ship_number(wg.name, name, wing_ship_names(wg)); n > 0) {
            return "the ship " + std::to_string(n) + " of the wing \"" + wg.name + "\"";
        }
    }
    // References to the renamed ship or wing follow it; others hold the
    // name they refer to.
    const char* own = ship >= 0 ? Ships[ship].ship_name : wing >= 0 ? Wings[wing].name : "";
    for (int i = 0; !same(own, name) && i < MAX_SEXP_VARIABLES; ++i) {
        if ((m_ship_variables.count(i) != 0 || m_value_variables.count(i) != 0) &&
            string_variable_holding(Sexp_variables[i], name)) {
            return std::string("the variable \"") + Sexp_variables[i].variable_name + "\"";
        }
    }
    if (!same(own, name) && referred(name)) {
        return "a reference in the mission (a formula, an order, a reinforcement or a texture replacement)";
    }
    return std::string();
}

std::string LoadNames::wingNameProblem(int wing, const std::string& name) const
{
    if (name.size() > MAX_LOAD_WING_NAME) {
        return "it is longer than " + std::to_string(MAX_LOAD_WING_NAME) + " characters";
    }
    if (std::string held = holder(name, -1, wing); !held.empty()) {
        return "\"" + name + "\" is held by " + held;
    }
    ::wing probe = Wings[wing];
    copy_text(probe.name, name.c_str());
    const int first_wave = std::min(std::max(probe.wave_count, 0), MAX_SHIPS_PER_WING);
    for (int n = 1; n <= first_wave; ++n) {
        const std::string member = wing_member_name(probe.name, n);
        if (member.size() >= static_cast<std::size_t>(NAME_LENGTH)) {
            return "the name \"" + member + "\" of its ship " + std::to_string(n) + " would be too long";
        }
        // Its ship of that name keeps it, and the references to it.
        const int own = probe.ship_index[n - 1];
        if (own >= 0 && own < MAX_SHIPS && same(Ships[own].ship_name, member)) {
            continue;
        }
        if (std::string held = holder(member, -1, wing); !held.empty()) {
            return "\"" + member + "\", the name of its ship " + std::to_string(n) + ", is held by " + held;
        }
    }
    // The ships of its later waves, however many: each name held is looked
    // at once.
    const long long limit = wing_ship_names(probe);
    if (limit <= first_wave) {
        return std::string();
    }
    std::string held;
    const auto later = [&](const std::string& other, const std::string& holder_text) {
        const long long n = wing_ship_number(probe.name, other, limit);
        if (n <= first_wave) {
            return false;
        }
        held = "\"" + other + "\", the name of its ship " + std::to_string(n) +
               ", is held by " + holder_text;
        return true;
    };
    if (for_each_holder(-1, wing, [&](const char* other, const char* what, const char* whose) {
            return later(other, described(what, whose));
        })) {
        return held;
    }
    for (const auto& [reference, count] : m_references) {
        if (count > 0 && later(reference, "a reference in the mission")) {
            return held;
        }
    }
    return std::string();
}

std::string LoadNames::freeWingName(int wing, const std::string& base) const
{
    const std::string start = base.empty() ? std::string(EMPTY_WING_BASE) : base;
    // The names held, once, so that a candidate one of them holds, or one
    // whose first ship's name is held, goes at once: a mission that holds
    // every early candidate costs one look each.
    std::unordered_set<std::string> taken;
    for_each_holder(-1, wing, [&taken](const char* other, const char*, const char*) {
        taken.insert(lower(other));
        return false;
    });
    for (const auto& [reference, count] : m_references) {
        if (count > 0) {
            taken.insert(reference);
        }
    }
    const int first = Wings[wing].wave_count > 0 ? Wings[wing].ship_index[0] : -1;
    // Each name held blocks at most one candidate for each name the wing
    // gives (the later waves' aside), so a free one comes within that many.
    const int bound = static_cast<int>(taken.size()) * (MAX_SHIPS_PER_WING + 1) + MAX_WINGS * MAX_SHIPS_PER_WING + 64;
    for (int n = 1; n <= bound; ++n) {
        const std::string candidate = numbered(start, n, MAX_LOAD_WING_NAME);
        const std::string first_name = wing_member_name(candidate.c_str(), 1);
        const bool first_named = first >= 0 && first < MAX_SHIPS && same(Ships[first].ship_name, first_name);
        if (taken.count(lower(candidate)) != 0 || (!first_named && taken.count(lower(first_name)) != 0)) {
            continue;
        }
        if (file_keeps_object_name(candidate) && wingNameProblem(wing, candidate).empty()) {
            return candidate;
        }
    }
    return numbered(EMPTY_WING_BASE, wing + 2, MAX_LOAD_WING_NAME);
}

std::string LoadNames::freeShipName(int ship, const std::string& base) const
{
    const std::string start = base.empty() ? std::string("Ship") : base;
    std::unordered_set<std::string> taken;
    for_each_holder(ship, -1, [&taken](const char* other, const char*, const char*) {
        taken.insert(lower(other));
        return false;
    });
    for (const auto& [reference, count] : m_references) {
        if (count > 0) {
            taken.insert(reference);
        }
    }
    const int bound = static_cast<int>(taken.size()) + MAX_WINGS * MAX_SHIPS_PER_WING + 64;
    for (int n = 1; n <= bound; ++n) {
        const std::string candidate = numbered(start, n, NAME_LENGTH - 1);
        if (taken.count(lower(candidate)) == 0 && file_keeps_object_name(candidate) &&
            holder(candidate, ship, -1).empty()) {
            return candidate;
        }
    }
    return numbered("Ship", ship + 2, NAME_LENGTH - 1);
}

// ---- The names given ----

namespace {

// The display name the reader gives a ship of that name that its entry
// gives none: the part before a '#', without the blanks at its end.
std::string display_name_of(const char* name)
{
    const char* hash = std::strchr(name, '#');
    if (hash == nullptr) {
        return std::string();
    }
    std::string shown(name, hash);
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\t')) {
        shown.pop_back();
    }
    return shown;
}

// The ship named anew takes the display name the reader gives the new name;
// a display name the old name gave goes with it, one of the ship's own entry
// stays.
void take_display_name(::ship& shipp, const std::string& old_name, const std::string& name)
{
    const bool own = shipp.flags[Ship::Ship_Flags::Display_name_set] &&
                     (std::strchr(old_name.c_str(), '#') == nullptr ||
                      shipp.display_name != display_name_of(old_name.c_str()));
    if (!own) {
        shipp.display_name = display_name_of(name.c_str());
        shipp.flags.set(Ship::Ship_Flags::Display_name_set, std::strchr(name.c_str(), '#') != nullptr);
    }
}

} // namespace

void Editor::recordLoadRename(bool wing, int index, const std::string& to)
{
    LoadRename record;
    record.wing = wing;
    record.from = wing ? Wings[index].name : Ships[index].ship_name;
    if (!wing) {
        // The file's name and entry: those of the parse object the ship was
        // made from.
        std::unordered_map<std::string, int> entries;
        for (const parse_object& p : Parse_object_list) {
            const int entry = ++entries[lower(p.name)];
            if (p.ship_object != nullptr && p.ship_object->instance == index) {
                record.from = p.name;
                record.entry = entry;
                break;
            }
        }
    }
    // A name given again replaces the one given before.
    for (LoadRename& given : m_loadRenames) {
        if (given.wing == wing && (wing ? same(given.to.c_str(), record.from)
                                        : given.entry == record.entry && same(given.from.c_str(), record.from))) {
            given.to = to;
            return;
        }
    }
    record.to = to;
    m_loadRenames.push_back(record);
}

void Editor::nameShipAtLoad(LoadNames& names, int ship, const std::string& name)
{
    recordLoadRename(false, ship, name);
    ::ship& shipp = Ships[ship];
    const std::string old_name = shipp.ship_name;
    take_display_name(shipp, old_name, name);
    renameShipReferences(ship, name.c_str());
    names.followVariables(old_name, name);
    names.renamed(old_name, name);
}

void Editor::nameRepeatedShips(LoadNames& names, const ReadLines& lines)
{
    // The reader makes a ship whose name an earlier entry holds under its
    // class's name; the references to the name are the earlier ship's.
    std::unordered_map<std::string, int> entries;
    for (const parse_object& p : Parse_object_list) {
        const int entry = ++entries[lower(p.name)];
        if (p.ship_object == nullptr || !is_ship_object(*p.ship_object) ||
            same(Ships[p.ship_object->instance].ship_name, p.name)) {
            continue;
        }
        const int ship = p.ship_object->instance;
        ::ship& shipp = Ships[ship];
        const std::string made = shipp.ship_name;
        const std::string given = names.holder(made, ship, -1).empty() ? made : names.freeShipName(ship, made);
        // The entry's line: the entry-th "$Name:" line of the name in the
        // ships' section.
        int line = lines.find("#Objects", "");
        for (int k = 0; k < entry && line > 0; ++k) {
            line = lines.find("$Name:", p.name, line + 1);
        }
        report_warning(LOCATION,
                       "%sThe name \"%s\" of a ship is held by a ship before it; the editor names it \"%s\", and "
                       "a save writes that.",
                       ReadLines::prefix(line).c_str(), p.name, given.c_str());
        recordLoadRename(false, ship, given);
        take_display_name(shipp, p.name, given);
        copy_text(shipp.ship_name, given.c_str());
        names.renamed(made, given);
    }
}

void Editor::nameWingAtLoad(LoadNames& names, int wing, const std::string& name)
{
    recordLoadRename(true, wing, name);
    ::wing& wg = Wings[wing];
    const std::string old_name = wg.name;
    sexp_replace_string_atoms(old_name.c_str(), name.c_str());
    names.followVariables(old_name, name);
    ai_update_goal_references(KEST_REF_WING, old_name.c_str(), name.c_str());
    for (int i = 0; i < Num_reinforcements; ++i) {
        if (same(Reinforcements[i].name, old_name)) {
            copy_text(Reinforcements[i].name, name.c_str());
        }
    }
    const struct {
        char (*names)[NAME_LENGTH];
        int count;
    } lists[] = {{Player_start_wing_names, MAX_STARTING_WINGS},
                 {Squadron_wing_name_list, MAX_SQUADRON_WINGS},
                 {Team_vs_team_wing_names, MAX_TVT_WINGS}};
    for (const auto& list : lists) {
        for (int i = 0; i < list.count; ++i) {
            if (same(list.names[i], old_name)) {
                copy_text(list.names[i], name.c_str());
            }
        }
    }
    copy_text(wg.name, name.c_str());
    names.renamed(old_name, name);
}

void Editor::mendWingName(LoadNames& names, const ReadLines& lines, int wing)
{
    ::wing& wg = Wings[wing];
    const std::string read = wg.name;
    // Quotes first: taking them out may leave blanks at the ends.
    const std::string kept = file_kept_name(file_kept_quoted(read.c_str()).c_str());
    if (kept == read) {
        return;
    }
    const std::string given = names.freeWingName(wing, kept);
    std::string why;
    if (kept.empty()) {
        why = " (nothing is left of it)";
    } else if (given != kept) {
        why = " (" + names.wingNameProblem(wing, kept) + ")";
    }
    report_warning(LOCATION,
                   "%sThe wing name \"%s\" holds what a mission file cannot keep there; the editor keeps it as "
                   "\"%s\"%s, and a save writes that.",
                   ReadLines::prefix(lines.find("$Name:", read.c_str(), lines.find("#Wings", ""))).c_str(),
                   read.c_str(), given.c_str(), why.c_str());
    nameWingAtLoad(names, wing, given);
}

void Editor::nameWingMembers()
{
    const ReadLines lines;
    LoadNames names;
    nameWingMembers(names, lines);
}

void Editor::nameWingMembers(LoadNames& names, const ReadLines& lines)
{
    for (int w = 0; w < Num_wings; ++w) {
        for (int k = std::min(Wings[w].wave_count, MAX_SHIPS_PER_WING) - 1; k >= 0; --k) {
            const int objnum = Wing_objects[w][k];
            if (objnum < 0 || objnum >= MAX_OBJECTS || !is_ship_object(Objects[objnum])) {
                continue;
            }
            const int shipnum = Objects[objnum].instance;
            const std::string own = Ships[shipnum].ship_name;
            const std::string member = wing_member_name(Wings[w].name, k + 1);
            if (same(own.c_str(), member)) {
                continue;
            }
            const std::string line =
                ReadLines::prefix(lines.find("$Name:", own.c_str(), lines.find("#Objects", "")));
            if (member.size() >= static_cast<std::size_t>(NAME_LENGTH)) {
                report_warning(LOCATION,
                               "%sMember %d of wing %s would be named %s, which is longer than %d characters; it "
                               "keeps the name %s.",
                               line.c_str(), k + 1, Wings[w].name, member.c_str(), NAME_LENGTH - 1, own.c_str());
                continue;
            }
            // A ship that cannot take its name after its wing keeps its
            // own; the error check names it.
            const std::string held = names.holder(member, shipnum, -1);
            if (!held.empty()) {
                report_warning(LOCATION,
                               "%sThe ship \"%s\" of the wing \"%s\" would be named \"%s\" after its wing, which is "
                               "held by %s; it keeps the name \"%s\".",
                               line.c_str(), own.c_str(), Wings[w].name, member.c_str(), held.c_str(), own.c_str());
                continue;
            }
            // Where the editor cannot tell whether a variable holding the
            // name means the ship, the name stays with both.
            const std::string obstacle = names.variableObstacle(own);
            if (!obstacle.empty()) {
                report_warning(LOCATION,
                               "%sThe ship \"%s\" of the wing \"%s\" would be named \"%s\" after its wing, but %s; "
                               "it keeps the name \"%s\". The formulas that use the variable are changed in %s.",
                               line.c_str(), own.c_str(), Wings[w].name, member.c_str(), obstacle.c_str(), own.c_str(),
                               MissionWriter::EventEditor);
                continue;
            }
            report_warning(LOCATION, "%sThe ship \"%s\" of the wing \"%s\" takes the name \"%s\" after its wing.",
                           line.c_str(), own.c_str(), Wings[w].name, member.c_str());
            nameShipAtLoad(names, shipnum, member);
        }
    }
}

void Editor::mendWingListNames(LoadNames& names, const ReadLines& lines)
{
    for (int w = 0; w < Num_wings; ++w) {
        for (int k = 0; k < Wings[w].wave_count && k < MAX_SHIPS_PER_WING; ++k) {
            const int shipnum = Wings[w].ship_index[k];
            if (shipnum < 0 || shipnum >= MAX_SHIPS || file_keeps_quoted(Ships[shipnum].ship_name)) {
                continue;
            }
            const std::string name = Ships[shipnum].ship_name;
            const std::string given = names.freeShipName(shipnum, file_kept_quoted(name.c_str()));
            report_warning(
                LOCATION,
                "%sThe ship \"%s\" of the wing \"%s\" holds what the wing's list of ships cannot keep; the editor "
                "names it \"%s\".",
                ReadLines::prefix(lines.find("$Name:", name.c_str(), lines.find("#Objects", ""))).c_str(),
                name.c_str(), Wings[w].name,
                given.c_str());
            nameShipAtLoad(names, shipnum, given);
        }
    }
}

} // namespace kest
} // namespace mvo
