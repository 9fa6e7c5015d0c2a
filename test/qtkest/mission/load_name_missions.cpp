#include "load_name_missions.h"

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

} // namespace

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
