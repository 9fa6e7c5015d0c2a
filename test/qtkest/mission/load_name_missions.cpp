#include "load_name_missions.h"

#include <functional>
#include <string>
#include <vector>

namespace load_name_missions {

namespace {

// Replaces every from in text; false when there is none.
bool replace_all(std::string& text, const std::string& from, const std::string& to)
{
    bool any = false;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        any = true;
    }
    return any;
}

// Puts more before the first before in text; false when there is none.
bool put_before(std::string& text, const std::string& before, const std::string& more)
{
    const std::size_t at = text.find(before);
    if (at == std::string::npos) {
        return false;
    }
    text.insert(at, more);
    return true;
}

// A fighter of the sample's class at x, arriving at once; own lines go
// after its name (a display name) and after its behaviour (orders).
std::string ship_entry(const std::string& name, int x, const std::string& after_name = "",
                       const std::string& after_behaviour = "")
{
    return "$Name: " + name + "\n" + after_name +
           "$Class: Fixture Wedge\n$Team: Friendly\n$Location: " + std::to_string(x) +
           ".000000, 0.000000, 500.000000\n$Orientation:\n\t1.000000, 0.000000, 0.000000,\n"
           "\t0.000000, 1.000000, 0.000000,\n\t0.000000, 0.000000, 1.000000\n$AI Behavior: None\n" +
           after_behaviour +
           "$Cargo 1: Nothing\n$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n"
           "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Determination: 10\n\n";
}

// A wing arriving at once, its ships listed in quotes.
std::string wing_entry(const std::string& name, const std::vector<std::string>& ships, const std::string& waves = "1")
{
    std::string text = "$Name: " + name + "\n$Waves: " + waves +
                       "\n$Wave Threshold: 0\n$Special Ship: 0\n$Arrival Location: Hyperspace\n"
                       "$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
                       "$Ships: (\n";
    for (const std::string& ship : ships) {
        text += "\t\"" + ship + "\"\n";
    }
    return text + ")\n\n";
}

bool holds_quote(const std::string& name)
{
    return name.find('"') != std::string::npos;
}

// What a second wing of two ships (Foo and Bar) brings, with references to
// each that the load must carry along: the Raider's orders and arrival
// anchor, an event's formula, and a reinforcement naming the wing; a formula
// or an order cannot name a name that holds a quote.
struct second_wing {
    std::string name;                 // as the "$Name:" line gives it
    std::vector<std::string> ships{"Foo", "Bar"};
    std::string foo_after_name;       // e.g. a display name of its own
    bool reinforcement = true;
    std::string more_ships;           // entries of more ships
    std::string more_wings;           // entries of more wings
    std::string mission_info;         // lines before "$Skybox Model:"
    std::string waves = "1";
};

bool add_second_wing(std::string& text, const second_wing& wing)
{
    const std::string foo = wing.ships[0];
    const std::string bar = wing.ships[1];
    std::string ships = ship_entry(foo, 300, wing.foo_after_name) + ship_entry(bar, 340) + wing.more_ships;
    std::string orders = "( goals ( ai-chase \"" + foo + "\" 89 ) ( ai-guard \"" + bar + "\" 50 )";
    if (!holds_quote(wing.name)) {
        orders += " ( ai-chase-wing \"" + wing.name + "\" 40 )";
    }
    orders += " )";
    bool done = put_before(text, "\n#Wings", "\n" + ships) &&
                put_before(text, "\n#Events", "\n" + wing_entry(wing.name, wing.ships, wing.waves) + wing.more_wings) &&
                replace_all(text, "$Arrival Anchor: Courier", "$Arrival Anchor: " + bar);
    // The Raider's orders, before its cargo.
    const std::size_t raider = text.find("$Name: Raider\n");
    const std::size_t cargo = raider == std::string::npos ? raider : text.find("$Cargo 1:", raider);
    if (!done || cargo == std::string::npos) {
        return false;
    }
    text.insert(cargo, "$AI Goals: " + orders + "\n");
    if (!holds_quote(foo) && !holds_quote(bar)) {
        done = put_before(text, "\n#Goals",
                          "\n$Formula: ( when\n   ( and ( is-destroyed-delay 0 \"" + foo +
                              "\" ) ( is-disabled-delay 0 \"" + bar +
                              "\" ) )\n   ( do-nothing )\n)\n+Name: Members down\n+Repeat Count: 1\n+Interval: 1\n");
    }
    if (done && wing.reinforcement) {
        done = put_before(text, "\n#Background bitmaps",
                          "$Name: " + wing.name + "\n$Type: Attack/Protect\n$Num times: 1\n\n");
    }
    if (done && !wing.mission_info.empty()) {
        done = put_before(text, "$Skybox Model:", wing.mission_info);
    }
    return done;
}

// Replaces the first from after the first after (from the start when
// after is empty); false when there is none.
bool replace_after(std::string& text, const std::string& after, const std::string& from, const std::string& to)
{
    const std::size_t start = after.empty() ? 0 : text.find(after);
    const std::size_t at = start == std::string::npos ? start : text.find(from, start);
    if (at == std::string::npos) {
        return false;
    }
    text.replace(at, from.size(), to);
    return true;
}

bool add_event(std::string& text, const std::string& formula)
{
    return put_before(text, "\n#Goals",
                      "\n$Formula: " + formula + "\n+Name: Named\n+Repeat Count: 1\n+Interval: 1\n");
}

// A string variable after the sample's Leader; extra goes after its type
// (a persistence).
bool add_variable(std::string& text, const std::string& name, const std::string& value, const std::string& extra = "")
{
    const std::string leader = "\"Leader\"\t\t\"Alpha 1\"\t\t\"string\"\n";
    return replace_after(text, "", leader,
                         leader + "\t\t2\t\t\"" + name + "\"\t\t\"" + value + "\"\t\t\"string\"" + extra + "\n");
}

// The name of a wing's first ship, as the load gives it.
std::string first_member(const std::string& wing)
{
    const std::size_t hash = wing.find('#');
    if (hash != std::string::npos && hash != 0 && hash + 1 < wing.size()) {
        return wing.substr(0, hash) + " 1" + wing.substr(hash);
    }
    return wing + " 1";
}

// A place a ship's name stands in: put writes the name there; the game's
// reading of it is in the line that begins with key, holding the ship (or,
// for literal, the text as written).
struct name_place {
    const char* what;
    std::function<bool(std::string&, const std::string&)> put;
    const char* key;
    bool literal = false;
    bool start_ship = false; // the ship is the player's start, alone in its wing
    const char* ship_class = "Fixture Wedge";
};

std::string quoted_name(const std::string& name)
{
    return "\"" + name + "\"";
}

const std::vector<name_place>& name_places()
{
    static const std::vector<name_place> places = {
        {"an event's formula",
         [](std::string& t, const std::string& n) {
             return add_event(t, "( when ( is-destroyed-delay 0 " + quoted_name(n) + " ) ( do-nothing ) )");
         },
         "event 3"},
        {"a goal's formula",
         [](std::string& t, const std::string& n) {
             return put_before(t, "\n#Waypoints",
                               "\n$Type: Secondary\n+Name: Named\n$MessageNew:\nGet it.\n$end_multi_text\n"
                               "$Formula: ( is-destroyed-delay 0 " +
                                   quoted_name(n) + " )\n");
         },
         "goal 3"},
        {"a ship's arrival cue",
         [](std::string& t, const std::string& n) {
             return replace_after(t, "$Name: Raider", "( has-time-elapsed 30 )",
                                  "( is-destroyed-delay 0 " + quoted_name(n) + " )");
         },
         "ship Raider.arrival"},
        {"a ship's departure cue",
         [](std::string& t, const std::string& n) {
             return replace_after(t, "$Name: Raider", "$Departure Cue: ( false )",
                                  "$Departure Cue: ( is-disabled-delay 0 " + quoted_name(n) + " )");
         },
         "ship Raider.departure"},
        {"a wing's arrival cue",
         [](std::string& t, const std::string& n) {
             return replace_after(t, "$Name: Beta\n", "$Arrival Cue: ( true )",
                                  "$Arrival Cue: ( is-destroyed-delay 0 " + quoted_name(n) + " )");
         },
         "wing Beta.arrival"},
        {"a ship's orders",
         [](std::string& t, const std::string& n) {
             return replace_after(t, "$Name: Raider", "$Cargo 1:",
                                  "$AI Goals: ( goals ( ai-chase " + quoted_name(n) + " 89 ) )\n$Cargo 1:");
         },
         "ship Raider.orders"},
        {"a wing's orders",
         [](std::string& t, const std::string& n) {
             return replace_after(t, "$Name: Beta\n", "+Wave Delay Min:",
                                  "$AI Goals: ( goals ( ai-guard " + quoted_name(n) + " 50 ) )\n+Wave Delay Min:");
         },
         "wing Beta.orders"},
        {"orders a formula gives",
         [](std::string& t, const std::string& n) {
             return add_event(t, "( when ( true ) ( add-goal \"Raider\" ( ai-chase " + quoted_name(n) + " 89 ) ) )");
         },
         "event 3"},
        {"a message's sender",
         [](std::string& t, const std::string& n) {
             return add_event(t, "( when ( true ) ( send-message " + quoted_name(n) + " \"High\" \"Welcome\" ) )");
         },
         "event 3"},
        {"the escort list",
         [](std::string& t, const std::string& n) {
             return add_event(t, "( when ( true ) ( add-remove-escort " + quoted_name(n) + " 1 ) )");
         },
         "event 3"},
        {"a docking",
         [](std::string& t, const std::string& n) { return replace_all(t, "+Docked With: Cargo 1", "+Docked With: " + n); },
         "ship Courier.dock", false, false, "Cargo Box#Blue"},
        {"an arrival anchor",
         [](std::string& t, const std::string& n) {
             return replace_all(t, "$Arrival Anchor: Courier", "$Arrival Anchor: " + n);
         },
         "ship Raider.arrival"},
        {"a departure anchor",
         [](std::string& t, const std::string& n) {
             return replace_after(t, "$Name: Raider", "$Departure Location: Hyperspace",
                                  "$Departure Location: Docking Bay\n$Departure Anchor: " + n);
         },
         "ship Raider.departure"},
        {"a wing's arrival anchor",
         [](std::string& t, const std::string& n) {
             return replace_after(t, "$Name: Beta\n", "$Arrival Location: Hyperspace",
                                  "$Arrival Location: Near Ship\n+Arrival Distance: 100\n$Arrival Anchor: " + n);
         },
         "wing Beta.arrival"},
        {"the start ship",
         [](std::string& t, const std::string& n) {
             return replace_all(t, "$Starting Shipname: Alpha 1", "$Starting Shipname: " + n);
         },
         "start ship", false, true},
        {"the start ship and a variable naming it",
         [](std::string& t, const std::string& n) {
             return replace_all(t, "$Starting Shipname: Alpha 1", "$Starting Shipname: " + n) &&
                    replace_all(t, "\"Leader\"\t\t\"Alpha 1\"", "\"Leader\"\t\t" + quoted_name(n)) &&
                    add_event(t, "( when ( is-destroyed-delay 0 @Leader ) ( do-nothing ) )");
         },
         "variable Leader", false, true},
        {"a variable used where a ship is meant",
         [](std::string& t, const std::string& n) {
             return add_variable(t, "Target", n) && add_event(t, "( when ( is-destroyed-delay 0 @Target ) ( do-nothing ) )");
         },
         "variable Target"},
        {"a variable written with its value",
         [](std::string& t, const std::string& n) {
             return add_variable(t, "Target", n) &&
                    add_event(t, "( when ( is-destroyed-delay 0 \"@Target[" + n + "]\" ) ( do-nothing ) )");
         },
         "variable Target"},
        {"a variable in a ship's orders",
         [](std::string& t, const std::string& n) {
             return add_variable(t, "Target", n) &&
                    replace_after(t, "$Name: Raider", "$Cargo 1:",
                                  "$AI Goals: ( goals ( ai-chase @Target 89 ) )\n$Cargo 1:");
         },
         "variable Target"},
        {"a variable in orders a formula gives",
         [](std::string& t, const std::string& n) {
             return add_variable(t, "Target", n) &&
                    add_event(t, "( when ( true ) ( add-goal \"Raider\" ( ai-chase @Target 89 ) ) )");
         },
         "variable Target"},
        {"a briefing stage's formula",
         [](std::string& t, const std::string& n) {
             return replace_after(t, "#Briefing", "$formula: ( true )",
                                  "$formula: ( is-destroyed-delay 0 " + quoted_name(n) + " )");
         },
         "briefing 0 stage 0.formula"},
        {"a briefing icon's label",
         [](std::string& t, const std::string& n) { return replace_all(t, "$label: Cargo", "$label: " + n); },
         "briefing 0 stage 0.icon 1", true},
        {"a debriefing stage's formula",
         [](std::string& t, const std::string& n) {
             return replace_after(t, "#Debriefing_info", "( is-event-true-delay \"Box safe\" 0 )",
                                  "( is-destroyed-delay 0 " + quoted_name(n) + " )");
         },
         "debriefing 0 stage 0"},
        {"a fiction viewer stage's formula",
         [](std::string& t, const std::string& n) {
             return replace_after(t, "#Fiction Viewer", "$Formula: ( true )",
                                  "$Formula: ( is-destroyed-delay 0 " + quoted_name(n) + " )");
         },
         "fiction 0"},
        {"a cutscene's formula",
         [](std::string& t, const std::string& n) {
             return replace_all(t, "+formula: ( true )", "+formula: ( is-destroyed-delay 0 " + quoted_name(n) + " )");
         },
         "cutscene 0"},
        {"the command briefing",
         [](std::string& t, const std::string& n) {
             return replace_all(t, "Keep the cargo box safe.", "Watch " + n + ".");
         },
         "command briefing 0 stage 0", true},
    };
    return places;
}

// Names of the ship and of its wing, '#' in every place: (ship, wing, a line
// after the ship's name).
struct name_kind {
    const char* ship;
    const char* wing;
    const char* after_name = "";
};

const name_kind Name_kinds[] = {
    {"Foo", "Omega"},
    {"Foo#Red", "Omega"},
    {"Foo", "Omega#Red"},
    {"#Foo", "Omega"},
    {"Foo#", "Omega"},
    {"F#o#o", "Om ega#R#d"},
    {"Foo", "#Omega"},
    {"Foo", "Omega#"},
    {"Foo #Red", "Omega #Blue"},
    {"Foo#Red", "Omega#Blue", "$Display Name: Shown Foo\n"},
};

} // namespace

std::vector<place_mission> renamed_places_of_sample(const std::string& sample)
{
    std::vector<place_mission> out;
    if (sample.find("$Name: Beta\n$Waves: 2") == std::string::npos) {
        return out;
    }
    for (const name_kind& kind : Name_kinds) {
        for (const name_place& place : name_places()) {
            std::string text = sample;
            const std::string foo = kind.ship;
            std::vector<std::string> ships{foo};
            std::string entries =
                ship_entry(foo, 300, kind.after_name, "") ;
            if (place.start_ship) {
                // The player's start ship, alone in its wing.
                replace_all(entries, "$Determination: 10\n", "$Determination: 10\n+Flags: ( \"player-start\" )\n");
            } else {
                ships.push_back("Bar");
                entries += ship_entry("Bar", 340);
            }
            replace_all(entries, "$Class: Fixture Wedge\n", std::string("$Class: ") + place.ship_class + "\n");
            if (!put_before(text, "\n#Wings", "\n" + entries) ||
                !put_before(text, "\n#Events", "\n" + wing_entry(kind.wing, ships)) || !place.put(text, foo)) {
                continue;
            }
            const std::string to = first_member(kind.wing);
            out.push_back({std::string("a renamed ship in ") + place.what + ": " + foo + " of the wing " + kind.wing +
                               (kind.after_name[0] != '\0' ? " with a display name" : ""),
                           text, false, foo, to, place.key, place.literal ? foo : "{ship " + to + "}"});
        }
    }
    // A wing name the load mends, named by a reinforcement (the one place a
    // name in quotes can stand but the wing's own entry).
    for (const auto& [read, mended] : {std::pair<const char*, const char*>{"\"Omega\"", "Omega"},
                                       {"Om\"ega\"", "Omega"},
                                       {"\"Omega#Red\"", "Omega#Red"}}) {
        std::string text = sample;
        if (put_before(text, "\n#Wings", "\n" + ship_entry("Foo", 300) + ship_entry("Bar", 340)) &&
            put_before(text, "\n#Events", "\n" + wing_entry(read, {"Foo", "Bar"})) &&
            put_before(text, "\n#Background bitmaps",
                       std::string("$Name: ") + read + "\n$Type: Attack/Protect\n$Num times: 1\n\n")) {
            out.push_back({std::string("a mended wing name in a reinforcement: ") + read, text, true, read, mended,
                           "reinforcement 1", std::string("{wing ") + mended + "}"});
        }
    }
    // The value a variable holds where a ship is meant names what it named:
    // nothing, so the ship keeps its name; and a variable whose value the
    // editor cannot tell means the ship (the campaign may carry it in, a
    // formula hands it on) keeps the ship's name too.
    for (const name_kind& kind : {Name_kinds[0], Name_kinds[2], Name_kinds[5]}) {
        const std::string foo = kind.ship;
        const std::string to = first_member(kind.wing);
        const struct {
            const char* what;
            std::string value;
            std::string extra;
            std::string formula;
            std::string holds;
        } cases[] = {
            {"a variable that names nothing but the name the ship would take", to, "",
             "( when ( is-destroyed-delay 0 @Target ) ( do-nothing ) )", quoted_name(to)},
            {"a campaign-persistent variable naming it", foo, "\t\t\"campaign-persistent\"",
             "( when ( is-destroyed-delay 0 @Target ) ( do-nothing ) )", "{ship " + foo + "}"},
            {"a variable naming it whose value a formula hands on", foo, "",
             "( when ( true ) ( modify-variable @Leader @Target ) )", quoted_name(foo)},
        };
        for (const auto& c : cases) {
            std::string text = sample;
            if (put_before(text, "\n#Wings", "\n" + ship_entry(foo, 300) + ship_entry("Bar", 340)) &&
                put_before(text, "\n#Events", "\n" + wing_entry(kind.wing, {foo, "Bar"})) &&
                add_variable(text, "Target", c.value, c.extra) && add_event(text, c.formula)) {
                out.push_back({std::string("a kept ship and ") + c.what + ": " + foo + " of the wing " + kind.wing, text,
                               false, foo, foo, "variable Target", c.holds});
            }
        }
    }
    return out;
}

std::size_t renamed_place_count()
{
    // The ship places for every kind of name, three mended wing names, and
    // three kept ships for each of three kinds.
    return sizeof(Name_kinds) / sizeof(Name_kinds[0]) * name_places().size() + 3 + 3 * 3;
}

std::vector<mission> variants_of_sample(const std::string& sample)
{
    std::vector<mission> out;
    if (sample.find("$Name: Beta\n$Waves: 2") == std::string::npos || sample.find("$Name: Raider\n") == std::string::npos) {
        return out;
    }
    const auto add = [&](const std::string& name, const second_wing& wing) {
        std::string text = sample;
        if (add_second_wing(text, wing)) {
            out.push_back({"names at load: " + name, text});
        }
    };

    // Wing names the load mends (paired quotes the reader takes, an empty
    // name) into names the mission holds already: a wing, a ship, the ships
    // of a wing's waves, the player's ship, a path, a jump node, a team,
    // the starting and team-versus-team wing names, a ship of its own, the
    // first free name itself; and names a mend leaves too long for their
    // ships' names.
    for (const std::string& name :
         {std::string("\"Beta\""), std::string("Be\"ta\""), std::string("\"Alpha\""), std::string("\"\""),
          std::string("\" \""), std::string("\"Gamma\""), std::string("\"Zeta\""), std::string("\"Patrol\""),
          std::string("\"Gateway\""), std::string("\"Friendly\""), std::string("\"Raider\""),
          std::string("\"Relief\""), std::string("\"Beta 3\""), std::string("\"Foo\""), std::string("\"Beta-2\""),
          std::string("\"Delta\""), std::string("\"Omega#Red\""), std::string("\"#Red\""),
          "\"" + std::string(29, 'W') + "\"", "\"" + std::string(27, 'B') + "\"", std::string("\"Omega\"")}) {
        second_wing wing;
        wing.name = name;
        add("the wing " + name, wing);
    }
    {
        // Its ships are named after the name the mend leaves, and referred
        // to by it.
        second_wing wing;
        wing.name = "\"Omega\"";
        wing.ships = {"Omega 1", "Omega 2"};
        add("the wing \"Omega\" of ships named after it", wing);
    }
    {
        // The first free name is held too.
        second_wing wing;
        wing.name = "\"Beta\"";
        wing.more_ships = ship_entry("Beta-2", 380);
        add("the wing \"Beta\" beside a ship Beta-2", wing);
    }
    {
        // The names of as many waves as a file may give; a ship holds the
        // name of one of them.
        second_wing wing;
        wing.name = "\"Beta\"";
        wing.waves = "2147483647";
        wing.reinforcement = false;
        wing.more_ships = ship_entry("Beta-2 2147483647", 380);
        add("the wing \"Beta\" of 2147483647 waves beside a ship of its last", wing);
    }
    {
        // Two wings mended to one name.
        second_wing wing;
        wing.name = "\"Beta\"";
        wing.more_ships = ship_entry("Fox", 380) + ship_entry("Hen", 420);
        wing.more_wings = wing_entry("Be\"ta\"", {"Fox", "Hen"});
        add("two wings mended to Beta", wing);
    }
    {
        // A mended name the special lists name.
        second_wing wing;
        wing.name = "\"Omega\"";
        // The first starting and team-versus-team wings are one.
        wing.mission_info = "$Starting wing names: ( \"Omega\" \"Beta\" \"Gamma\" )\n"
                            "$Team-versus-team wing names: ( \"Omega\" \"Zeta\" )\n";
        add("the wing \"Omega\" where Omega is a starting wing name", wing);
    }

    // Wings named plainly whose ships, named otherwise, would take names
    // the mission holds: the player's Alpha 1, the Relief 1, the Cargo 1;
    // names holding a '#', which gives the ships their display names (one
    // has its own); and a free one whose ships' references follow.
    for (const char* const name : {"Alpha", "Relief", "Cargo", "Omega#Red", "Omega#", "#Omega", "Omega", "Om ega#R#d"}) {
        second_wing wing;
        wing.name = name;
        wing.foo_after_name = wing.name.find('#') != std::string::npos ? "$Display Name: Shown Foo\n" : "";
        add("the wing " + wing.name, wing);
        wing.foo_after_name = "";
        wing.reinforcement = false;
        add("the wing " + wing.name + " without its own display name or a reinforcement", wing);
    }
    {
        // The ships' own names are the names the others take.
        second_wing wing;
        wing.name = "Omega";
        wing.ships = {"Omega 2", "Omega 1"};
        add("the wing Omega listing Omega 2 before Omega 1", wing);
    }

    // Beta's second ship named otherwise while a ship outside the wing holds
    // Beta 2 (the Raider renamed, with its references), or a formula does.
    {
        std::string text = sample;
        if (replace_all(text, "Beta 2", "Foo") && replace_all(text, "Raider", "Beta 2")) {
            out.push_back({"names at load: Beta's ship Foo beside a ship Beta 2", text});
        }
        text = sample;
        if (replace_all(text, "Beta 2", "Foo") &&
            replace_all(text, "( is-destroyed-delay 0 \"Raider\" )", "( is-destroyed-delay 0 \"Beta 2\" )")) {
            out.push_back({"names at load: Beta's ship Foo where a formula names Beta 2", text});
        }
        text = sample;
        if (replace_all(text, "\t\"Beta 1\"\n\t\"Beta 2\"\n", "\t\"Beta 2\"\n\t\"Beta 1\"\n")) {
            out.push_back({"names at load: Beta listing Beta 2 before Beta 1", text});
        }
        // A ship entry written twice: the reader names the second after its
        // class; with a display name of its own, and of a name with a '#'
        // whose display name goes with it.
        const std::size_t cargo = sample.find("$Name: Cargo 1\n");
        const std::size_t cargo_end = cargo == std::string::npos ? cargo : sample.find("\n\n", cargo);
        if (cargo_end != std::string::npos) {
            const std::string entry = sample.substr(cargo, cargo_end + 2 - cargo);
            const std::string beta = "$Name: Beta 1\n";
            for (const auto& [what, again] : {std::pair<std::string, std::string>{"", entry},
                                              {" with a display name of its own",
                                               "$Name: Cargo 1\n$Display Name: Second box\n" +
                                                   entry.substr(std::string("$Name: Cargo 1\n").size())}}) {
                text = sample;
                if (put_before(text, beta, again)) {
                    out.push_back({"names at load: the Cargo 1 entry written twice" + what, text});
                }
            }
            text = sample;
            if (put_before(text, beta, entry) && replace_all(text, "$Name: Cargo 1\n", "$Name: Box#Red\n") &&
                replace_all(text, "+Docked With: Cargo 1\n", "+Docked With: Box#Red\n")) {
                out.push_back({"names at load: the Box#Red entry written twice", text});
            }
        }
        // A ship named like the first point of the path Patrol.
        text = sample;
        if (replace_all(text, "Relief 1", "Patrol:1")) {
            out.push_back({"names at load: a ship named like a point of a path", text});
        }
        // The docked pair in a wing whose name is mended: docking, the
        // Raider's anchor and the cargo's references follow.
        text = sample;
        if (put_before(text, "\n#Events", "\n" + wing_entry("\"Convoy\"", {"Courier", "Cargo 1"}))) {
            out.push_back({"names at load: the docked pair in the wing \"Convoy\"", text});
        }
    }
    return out;
}

} // namespace load_name_missions
