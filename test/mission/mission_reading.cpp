#include "mission_reading.h"

#include "ai/ai.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/fictionviewer.h"
#include "mission/missionbriefstages.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "sexp/sexp.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace mission_testing {

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

bool same(const std::string& a, const std::string& b)
{
    return lower(a) == lower(b);
}

// The display name the reader gives a name of a file entry that holds a
// '#': the part before it, without the blanks at its end; empty for none.
std::string hash_display(const std::string& name)
{
    const std::size_t hash = name.find('#');
    if (hash == std::string::npos) {
        return std::string();
    }
    std::string shown = name.substr(0, hash);
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\t')) {
        shown.pop_back();
    }
    return shown;
}

// Whether the game numbers a wing's ships inside its name ("Alpha 4#North").
bool split_wing_name(const std::string& wing)
{
    const std::size_t hash = wing.find('#');
    return hash != std::string::npos && hash != 0 && hash + 1 < wing.size();
}

// The name the game gives the n-th ship a wing of several waves makes.
std::string wave_name(const std::string& wing, long long n)
{
    const std::string number = " " + std::to_string(n);
    if (split_wing_name(wing)) {
        const std::size_t hash = wing.find('#');
        return wing.substr(0, hash) + number + wing.substr(hash);
    }
    return wing + number;
}

// The n of a wave name of the wing that text is, 0 for none.
long long wave_number(const std::string& wing, const std::string& text)
{
    const bool split = split_wing_name(wing);
    const std::string before = split ? wing.substr(0, wing.find('#')) : wing;
    const std::string after = split ? wing.substr(wing.find('#')) : std::string();
    if (text.size() < before.size() + after.size() + 2 || !same(text.substr(0, before.size()), before) ||
        !same(text.substr(text.size() - after.size()), after)) {
        return 0;
    }
    const std::string digits = text.substr(before.size(), text.size() - before.size() - after.size());
    if (digits[0] != ' ' || digits.size() > 12 || digits[1] < '1' || digits[1] > '9') {
        return 0;
    }
    long long n = 0;
    for (std::size_t i = 1; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9') {
            return 0;
        }
        n = n * 10 + (digits[i] - '0');
    }
    return n;
}

bool is_integer_text(const char* text)
{
    const char* p = text + (text[0] == '-' || text[0] == '+' ? 1 : 0);
    if (*p == '\0') {
        return false;
    }
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
    }
    return true;
}

// Argument positions where the game takes a text for the name of a ship or
// a wing (and, in some, of a point, a team or a message's sender).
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

// One ship entry of the file, as the reading knows it.
struct ship_entry {
    const parse_object* p = nullptr;
    std::string file_name;
    int entry = 1;
    // The name it goes by in the comparison: the file's, or the load's new
    // one; a later entry of a name the game gives its class's name.
    std::string identity;
    bool renamed = false;
    // The how-manieth ship of its wing the game makes it (from 1), 0 when
    // it is in no wing.
    int member = 0;
};

class reading {
public:
    explicit reading(const std::vector<load_rename>& renames);
    std::string text();

private:
    std::string resolve(const std::string& name) const;
    std::string wingIdentity(int wing) const;
    std::string shown(const ship_entry& e) const;
    std::string formula(int node);
    void formulaList(std::string& out, int node, int depth);
    std::string goals(const ai_goal* goals) const;
    std::string order(int node, const parse_object& owner);
    const parse_object* shipNamed(const std::string& name) const;
    std::string target(const std::string& name) const;
    std::string anchor(bool departure, int location, int anchor) const;
    std::string variables() const;

    std::vector<ship_entry> m_ships;
    std::map<const parse_object*, std::size_t> m_by_object;
    std::vector<std::string> m_wings;
    // The variables that a formula uses where a ship or a wing is meant.
    std::set<int> m_ship_variables;
    // The words of the order being read as the game takes them, by node.
    std::map<int, std::string> m_order_words;
};

// Whether the ship's model has the dock point: the game docks a pair only at
// points of their models.
bool docks_there(const parse_object& p, const char* point)
{
    if (point == nullptr || p.ship_class < 0 || p.ship_class >= static_cast<int>(Ship_info.size())) {
        return false;
    }
    const int model = Ship_info[static_cast<std::size_t>(p.ship_class)].model_num;
    return model >= 0 && model_dock_index_by_name(model, point) >= 0;
}

// The point of p at which it docks to partner.
const char* partner_point(const parse_object& p, const parse_object* partner)
{
    for (const parse_dock_link* link = p.initial_docks; link != nullptr; link = link->next) {
        if (link->partner == partner) {
            return link->dockpoint;
        }
    }
    return nullptr;
}

// The file name of a parse object: the registry's first record of it, made
// before the game names the ships of waves.
std::string file_name_of(const parse_object& p)
{
    for (const ship_registry_record& record : Ship_registry_entries) {
        if (record.p_objp == &p) {
            return record.name;
        }
    }
    return p.name;
}

reading::reading(const std::vector<load_rename>& renames)
{
    std::map<std::string, int> entries;
    std::vector<int> members(MAX_WINGS, 0);
    for (const parse_object& p : Parse_object_list) {
        ship_entry e;
        e.p = &p;
        e.file_name = file_name_of(p);
        e.entry = ++entries[lower(e.file_name)];
        e.identity = e.entry == 1 ? e.file_name : e.file_name + " (entry " + std::to_string(e.entry) + ")";
        for (const load_rename& r : renames) {
            if (!r.wing && r.entry == e.entry && same(r.from, e.file_name)) {
                e.identity = r.to;
                e.renamed = true;
            }
        }
        if (p.wingnum >= 0 && p.wingnum < MAX_WINGS) {
            e.member = ++members[static_cast<std::size_t>(p.wingnum)];
        }
        m_by_object[&p] = m_ships.size();
        m_ships.push_back(e);
    }
    for (int w = 0; w < Num_wings && w < MAX_WINGS; ++w) {
        std::string identity = Wings[w].name;
        for (const load_rename& r : renames) {
            if (r.wing && same(r.from, identity)) {
                identity = r.to;
            }
        }
        m_wings.push_back(identity);
    }
}

std::string reading::wingIdentity(int wing) const
{
    return wing >= 0 && wing < static_cast<int>(m_wings.size()) ? m_wings[static_cast<std::size_t>(wing)]
                                                                 : "#" + std::to_string(wing);
}

// What a name refers to in the game: the ships of that name (a file's name,
// or a name the game gives the ships of waves), the wing, the waypoint path
// or point, the jump node; the name in quotes when it refers to nothing.
std::string reading::resolve(const std::string& name) const
{
    std::vector<std::string> found;
    const auto add = [&found](const std::string& thing) {
        if (std::find(found.begin(), found.end(), thing) == found.end()) {
            found.push_back(thing);
        }
    };
    for (const ship_entry& e : m_ships) {
        if (e.entry == 1 && same(e.file_name, name)) {
            add("ship " + e.identity);
        }
        const int wing = e.p->wingnum;
        if (e.member > 0 && wing < Num_wings && Wings[wing].num_waves > 1 && Wings[wing].wave_count > 0) {
            const long long n = wave_number(Wings[wing].name, name);
            const long long count = Wings[wing].wave_count;
            if (n > 0 && n <= count * Wings[wing].num_waves && (n - 1) % count + 1 == e.member) {
                add("ship " + e.identity);
            }
        }
    }
    for (int w = 0; w < Num_wings && w < MAX_WINGS; ++w) {
        if (same(Wings[w].name, name)) {
            add("wing " + wingIdentity(w));
        }
    }
    for (const waypoint_list& path : Mission_waypoint_lists) {
        const std::string path_name = path.get_name();
        if (same(path_name, name)) {
            add("path " + path_name);
        }
        for (std::size_t i = 0; i < path.get_waypoints().size(); ++i) {
            if (same(path_name + ":" + std::to_string(i + 1), name)) {
                add("point " + path_name + ":" + std::to_string(i + 1));
            }
        }
    }
    for (const jump_node& node : Jump_nodes) {
        if (same(node.get_name(), name)) {
            add(std::string("jump node ") + node.get_name());
        }
    }
    if (found.empty()) {
        return "\"" + name + "\"";
    }
    std::string out;
    for (const std::string& thing : found) {
        out += (out.empty() ? "" : " | ") + thing;
    }
    return "{" + out + "}";
}

// The name the game shows for the ship: its display name, or the one the
// reader gives its name (the load's new name for a renamed one), or the
// name the game gives it in its wave.
std::string reading::shown(const ship_entry& e) const
{
    const parse_object& p = *e.p;
    std::string name = e.identity;
    std::string display;
    bool has_display = p.flags[Mission::Parse_Object_Flags::SF_Display_name_set];
    if (has_display) {
        display = p.display_name;
    }
    if (e.renamed) {
        // A display name the old name gave goes with it; one of the entry's
        // own stays.
        const bool own = has_display && (e.file_name.find('#') == std::string::npos ||
                                         p.display_name != hash_display(e.file_name));
        if (!own) {
            has_display = e.identity.find('#') != std::string::npos;
            display = hash_display(e.identity);
        }
    } else if (e.entry > 1) {
        name = "(named after its class)";
    }
    const int wing = p.wingnum;
    if (e.member > 0 && wing < Num_wings && Wings[wing].num_waves > 1) {
        const std::string wave = wave_name(wingIdentity(wing), e.member);
        if (split_wing_name(wingIdentity(wing))) {
            return wave.substr(0, wave.find('#'));
        }
        name = wave;
    }
    return has_display ? display : name;
}

void reading::formulaList(std::string& out, int node, int depth)
{
    out += "( ";
    const int op = node >= 0 && Sexp_nodes[node].first == -1 && Sexp_nodes[node].subtype == SEXP_ATOM_OPERATOR
                       ? get_operator_index(node)
                       : -1;
    int position = -1;
    for (int element = node; element != -1 && element < Num_sexp_nodes; element = Sexp_nodes[element].rest) {
        const sexp_node& n = Sexp_nodes[element];
        if (n.first != -1) {
            if (depth < 256) {
                formulaList(out, n.first, depth + 1);
            }
        } else if (const auto word = m_order_words.find(element); word != m_order_words.end()) {
            out += word->second + " ";
        } else if (element == node && n.subtype == SEXP_ATOM_OPERATOR) {
            out += std::string(n.text) + " ";
        } else if (element == node && !(n.type & SEXP_FLAG_VARIABLE_REF)) {
            // The game does the same for every word that names no operator.
            out += "<no operator> ";
        } else if (n.type & SEXP_FLAG_VARIABLE_REF) {
            int index = get_index_sexp_variable_name(n.text);
            if (index < 0 && is_integer_text(n.text)) {
                index = std::atoi(n.text);
            }
            const bool known = index >= 0 && index < MAX_SEXP_VARIABLES;
            const bool ship = op >= 0 && names_ship_or_wing(query_operator_argument_type(op, position));
            if (known && ship) {
                m_ship_variables.insert(index);
            }
            // Where a ship is meant the game takes the value's text, whatever
            // the form of the reference; elsewhere operators take a number
            // reference and a string one apart.
            out += std::string(n.subtype == SEXP_ATOM_STRING && !ship ? "@\"" : "@") +
                   (known ? Sexp_variables[index].variable_name : n.text) + " ";
        } else if (n.subtype == SEXP_ATOM_STRING) {
            out += resolve(n.text) + " ";
        } else {
            // Numbers as the game takes them.
            out += std::to_string(std::strtol(n.text, nullptr, 10)) + " ";
        }
        ++position;
    }
    out += ") ";
}

std::string reading::formula(int node)
{
    if (node < 0 || node >= Num_sexp_nodes) {
        return "( )";
    }
    std::string out;
    formulaList(out, node, 0);
    return out;
}

// What an order's target names, as the game looks it up: a target that
// names nothing waits for nothing, whatever its text.
std::string reading::target(const std::string& name) const
{
    const std::string named = resolve(name);
    return named[0] == '"' ? std::string("<waits for nothing>") : named;
}

const parse_object* reading::shipNamed(const std::string& name) const
{
    for (const ship_entry& e : m_ships) {
        if (e.entry == 1 && same(e.file_name, name)) {
            return e.p;
        }
    }
    return nullptr;
}

// Whether the ship's class has the subsystem: the game destroys only one of
// its target's.
bool has_subsystem(const parse_object* p, const char* name)
{
    if (p == nullptr || p->ship_class < 0 || p->ship_class >= static_cast<int>(Ship_info.size())) {
        return false;
    }
    const ship_info& info = Ship_info[static_cast<std::size_t>(p->ship_class)];
    for (int k = 0; info.subsystems != nullptr && k < info.n_subsystems; ++k) {
        if (same(info.subsystems[k].subobj_name, name)) {
            return true;
        }
    }
    return false;
}

// An order of a ship's entry as the game takes it from its formula: its
// target, docking points and subsystem are the texts of its arguments, in
// whatever form the file gives them; a point or a subsystem its ship does not
// have is none, whatever its text.
std::string reading::order(int node, const parse_object& owner)
{
    m_order_words.clear();
    const auto word = [](int n) {
        return n >= 0 && n < Num_sexp_nodes && Sexp_nodes[n].first == -1 &&
                       !(Sexp_nodes[n].type & SEXP_FLAG_VARIABLE_REF)
                   ? n
                   : -1;
    };
    const auto next = [](int n) { return n >= 0 && n < Num_sexp_nodes ? Sexp_nodes[n].rest : -1; };
    if (node >= 0 && node < Num_sexp_nodes && Sexp_nodes[node].first == -1) {
        const std::string op = Sexp_nodes[node].text;
        static const char* const untargeted[] = {"ai-warp-out", "ai-chase-any", "ai-keep-safe-distance",
                                                 "ai-play-dead", "ai-play-dead-persistent"};
        const bool targeted =
            std::none_of(std::begin(untargeted), std::end(untargeted), [&op](const char* u) { return op == u; });
        const int first = next(node);
        const int target_node = word(op == "ai-undock" ? next(first) : first);
        const parse_object* partner = target_node >= 0 ? shipNamed(Sexp_nodes[target_node].text) : nullptr;
        if (targeted && target_node >= 0) {
            m_order_words[target_node] = target(Sexp_nodes[target_node].text);
        }
        const auto point = [this](int n, const parse_object* p, bool dock) {
            if (n >= 0) {
                const char* text = Sexp_nodes[n].text;
                const bool there = dock ? p != nullptr && docks_there(*p, text) : has_subsystem(p, text);
                m_order_words[n] = there ? std::string("'") + text + "'" : std::string("<none>");
            }
        };
        if (op == "ai-dock") {
            point(word(next(first)), &owner, true);
            point(word(next(next(first))), partner, true);
        } else if (op == "ai-destroy-subsystem") {
            point(word(next(first)), partner, false);
        }
    }
    std::string out = formula(node);
    m_order_words.clear();
    return out;
}

std::string reading::goals(const ai_goal* list) const
{
    std::string out;
    for (int slot = 0; slot < MAX_AI_GOALS; ++slot) {
        const ai_goal& goal = list[slot];
        if (goal.goal_code == AI_GOAL_NONE) {
            continue;
        }
        out += std::to_string(goal.goal_code) + " " + std::to_string(goal.priority) + " " +
               (goal.target_name != nullptr ? target(goal.target_name) : std::string("-")) + "; ";
    }
    return out;
}

// Where a ship or wing arrives or departs by an anchor: the thing the anchor
// names. An anchor that names nothing leaves it where it was made, whatever
// its text; the other locations take no anchor.
std::string reading::anchor(bool departure, int location, int anchor) const
{
    const bool anchored = departure ? location == DEPART_AT_DOCK_BAY
                                    : location == ARRIVE_NEAR_SHIP || location == ARRIVE_IN_FRONT_OF_SHIP ||
                                          location == ARRIVE_FROM_DOCK_BAY;
    if (!anchored) {
        return "by no anchor";
    }
    if (anchor >= 0 && (anchor & SPECIAL_ARRIVAL_ANCHOR_FLAG)) {
        return "by the special anchor " + std::to_string(anchor);
    }
    const std::string named = anchor >= 0 && anchor < Num_anchor_names ? resolve(Anchor_names[anchor]) : "";
    return "by " + (named.empty() || named[0] == '"' ? std::string("an anchor that names nothing") : named);
}

std::string reading::variables() const
{
    std::vector<std::string> lines;
    for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
        const sexp_variable& v = Sexp_variables[i];
        if (!(v.type & SEXP_VARIABLE_SET)) {
            continue;
        }
        const std::string value = m_ship_variables.count(i) != 0 ? resolve(v.text) : "\"" + std::string(v.text) + "\"";
        lines.push_back("variable " + std::string(v.variable_name) + " = " + std::to_string(v.type) + " " + value +
                        "\n");
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) {
        out += line;
    }
    return out;
}

std::string reading::text()
{
    // Each object's lines, sorted by its name: the saved copy may hold them
    // in another order.
    std::map<std::string, std::string> objects;
    for (const ship_entry& e : m_ships) {
        const parse_object& p = *e.p;
        std::string& out = objects["ship " + e.identity];
        const std::string s = "ship " + e.identity;
        out += s + ".shown = " + shown(e) + "\n";
        out += s + ".class = " +
               (p.ship_class >= 0 && p.ship_class < static_cast<int>(Ship_info.size())
                    ? std::string(Ship_info[static_cast<std::size_t>(p.ship_class)].name)
                    : "#" + std::to_string(p.ship_class)) +
               "\n";
        out += s + ".team = " +
               (p.team >= 0 && p.team < Num_iffs ? std::string(Iff_teams[p.team].iff_name)
                                                 : "#" + std::to_string(p.team)) +
               "\n";
        if (e.member > 0) {
            // A wing's ships arrive and leave with it.
            out += s + ".wing = " + wingIdentity(p.wingnum) + " " + std::to_string(e.member) + "\n";
        } else {
            out += s + ".arrival = " + anchor(false, p.arrival_location, p.arrival_anchor) + " " + formula(p.arrival_cue) +
                   "\n";
            out += s + ".departure = " + anchor(true, p.departure_location, p.departure_anchor) + " " +
                   formula(p.departure_cue) + "\n";
        }
        // The orders of the entry's formula; a lone ship made at the start
        // holds them (a wing's ship holds its wing's too).
        std::string orders;
        if (p.ai_goals >= 0 && p.ai_goals < Num_sexp_nodes) {
            for (int goal = Sexp_nodes[p.ai_goals].rest; goal >= 0 && goal < Num_sexp_nodes;
                 goal = Sexp_nodes[goal].rest) {
                orders += order(Sexp_nodes[goal].first, p);
            }
        } else if (e.member == 0 && p.ship_object != nullptr && p.ship_object->instance >= 0) {
            const ship& shipp = Ships[p.ship_object->instance];
            orders = shipp.ai_index >= 0 && shipp.ai_index < MAX_AI_INFO ? goals(Ai_info[shipp.ai_index].goals) : "";
        }
        if (!orders.empty()) {
            out += s + ".orders = " + orders + "\n";
        }
        std::vector<std::string> docks;
        for (const parse_dock_link* link = p.initial_docks; link != nullptr; link = link->next) {
            const auto partner = m_by_object.find(link->partner);
            if (partner != m_by_object.end() && docks_there(p, link->dockpoint) &&
                docks_there(*link->partner, partner_point(*link->partner, &p))) {
                docks.push_back(std::string(link->dockpoint) + " to {ship " + m_ships[partner->second].identity + "}");
            }
        }
        std::sort(docks.begin(), docks.end());
        for (const std::string& dock : docks) {
            out += s + ".dock = " + dock + "\n";
        }
    }
    for (int w = 0; w < Num_wings && w < MAX_WINGS; ++w) {
        const wing& wg = Wings[w];
        const std::string s = "wing " + wingIdentity(w);
        std::string& out = objects[s];
        std::string ships;
        for (const ship_entry& e : m_ships) {
            if (e.member > 0 && e.p->wingnum == w) {
                ships += e.identity + " at " + std::to_string(e.p->pos_in_wing) + "; ";
            }
        }
        out += s + ".ships = " + std::to_string(wg.num_waves) + " waves of " + std::to_string(wg.wave_count) + ": " +
               ships + "\n";
        out += s + ".arrival = " + anchor(false, wg.arrival_location, wg.arrival_anchor) + " " + formula(wg.arrival_cue) +
               "\n";
        out += s + ".departure = " + anchor(true, wg.departure_location, wg.departure_anchor) + " " +
               formula(wg.departure_cue) + "\n";
        out += s + ".orders = " + goals(wg.ai_goals) + "\n";
    }
    std::string text;
    for (const auto& [key, lines] : objects) {
        text += lines;
    }

    text += "start ship = " + resolve(Start_ship_name) + "\n";
    const struct {
        const char* what;
        char (*names)[NAME_LENGTH];
        int count;
    } lists[] = {{"starting wing", Player_start_wing_names, MAX_STARTING_WINGS},
                 {"squadron wing", Squadron_wing_name_list, MAX_SQUADRON_WINGS},
                 {"team wing", Team_vs_team_wing_names, MAX_TVT_WINGS}};
    for (const auto& list : lists) {
        for (int i = 0; i < list.count; ++i) {
            text += std::string(list.what) + " " + std::to_string(i) + " = " +
                    (list.names[i][0] != '\0' ? resolve(list.names[i]) : std::string()) + "\n";
        }
    }
    for (int i = 0; i < Num_reinforcements; ++i) {
        text += "reinforcement " + std::to_string(i) + " = " + resolve(Reinforcements[i].name) + "\n";
    }
    for (int i = 0; i < Num_mission_events; ++i) {
        text += "event " + std::to_string(i) + " = " + Mission_events[i].name + " " +
                formula(Mission_events[i].formula) + "\n";
    }
    for (int i = 0; i < Num_goals; ++i) {
        text += "goal " + std::to_string(i) + " = " + Mission_goals[i].name + " " +
                std::to_string(Mission_goals[i].type) + " " + formula(Mission_goals[i].formula) + "\n";
    }
    for (int team = 0; team < Num_teams && team < MAX_TVT_TEAMS; ++team) {
        const briefing& brief = Briefings[team];
        for (int s = 0; s < brief.num_stages && s < MAX_BRIEF_STAGES; ++s) {
            const brief_stage& stage = brief.stages[s];
            const std::string key = "briefing " + std::to_string(team) + " stage " + std::to_string(s);
            text += key + ".formula = " + formula(stage.formula) + "\n";
            for (int i = 0; i < stage.num_icons && i < static_cast<int>(stage.icons.size()); ++i) {
                const brief_icon& icon = stage.icons[static_cast<std::size_t>(i)];
                text += key + ".icon " + std::to_string(i) + " = " + std::to_string(icon.type) + " " +
                        std::to_string(icon.team) + " " + std::to_string(icon.id) + " " + icon.label + "\n";
            }
        }
        const debriefing& debrief = Debriefings[team];
        for (int s = 0; s < debrief.num_stages && s < MAX_DEBRIEF_STAGES; ++s) {
            text += "debriefing " + std::to_string(team) + " stage " + std::to_string(s) + " = " +
                    formula(debrief.stages[s].formula) + "\n";
        }
    }
    for (int team = 0; team < Num_teams && team < MAX_TVT_TEAMS; ++team) {
        const cmd_brief& command = Command_briefings[team];
        for (int s = 0; s < command.num_stages && s < CMD_BRIEF_STAGES_MAX; ++s) {
            text += "command briefing " + std::to_string(team) + " stage " + std::to_string(s) + " = " +
                    command.stage[s].text + "\n";
        }
    }
    int n = 0;
    for (const mission_cutscene& scene : The_mission.cutscene_list) {
        text += "cutscene " + std::to_string(n++) + " = " + formula(scene.formula) + "\n";
    }
    n = 0;
    for (const fiction_viewer_stage& stage : Fiction_viewer_stages) {
        text += "fiction " + std::to_string(n++) + " = " + formula(stage.formula) + "\n";
    }
    for (const waypoint_list& path : Mission_waypoint_lists) {
        text += std::string("path ") + path.get_name() + " = " + std::to_string(path.get_waypoints().size()) +
                " points\n";
    }
    for (const jump_node& node : Jump_nodes) {
        text += std::string("jump node ") + node.get_name() + "\n";
    }
    for (int i = Num_builtin_messages; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
        text += "message " + std::to_string(i - Num_builtin_messages) + " = " +
                Messages[static_cast<std::size_t>(i)].name + "\n";
    }
    // Last: the formulas above tell which variables name ships.
    return variables() + text;
}

} // namespace

game_reading read_as_game(const std::string& name, const std::vector<load_rename>& renames)
{
    game_reading result;
    const bool editor = Kest_running;
    Kest_running = false;
    // The game reads it without a screen: its questions go to the log and
    // take the answer of a popup not shown (the first choice).
    const bool screen = gr_inited;
    gr_inited = false;
    mission_reset();
    jump_node_clear_all();
    waypoint_clear_all();
    obj_init();
    model_instance_delete_all();
    result.read = mission_parse_main(name.c_str(), !name.empty() && name[0] == '/' ? CFILE_FULL_PATH : CFILE_NORMAL);
    if (result.read) {
        reading described(renames);
        result.text = described.text();
    } else {
        result.failure = Mission_parse_failure;
    }
    gr_inited = screen;
    Kest_running = editor;
    return result;
}

} // namespace mission_testing
