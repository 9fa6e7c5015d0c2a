#include "missionsave_fixtures.h"

#include <gtest/gtest.h>

namespace save_fixtures {

// A mission with comments of every kind (a block comment holding a quoted ';'
// and a line of a bare ';'), understood, two-number and newer version markers
// and every variable kind; the sections the reader needs.
std::string fixture_mission(const char* line_end)
{
    const char* const lines[] = {
        "; a comment before everything",
        "#Mission Info",
        "",
        "$Version: 0.10",
        "$Name: Writer Fixture\t\t; on the name's line",
        "$Author: Tester",
        "$Created: 01/02/26 at 10:00:00",
        "$Modified: 01/02/26 at 11:00:00",
        "$Notes:",
        "He said \"stay; close\" twice",
        "$End Notes:",
        "",
        "$Mission Desc:",
        "Guard the point.",
        "$end_multi_text",
        "",
        "+Game Type Flags: 1",
        "/* a block holding \"a; b\"",
        ";",
        "   up to its end */",
        "+Flags: 0",
        "; a comment on its own line",
        "+Disallow Support: 0",
        "/* a block comment",
        "   over two lines */",
        "+Hull Repair Ceiling: 0.000000",
        "!* a bang comment *!",
        "+Subsystem Repair Ceiling: 100.000000",
        ";! a line the writer makes anew",
        "+Viewer pos: 0.000000, 50.000000, -200.000000",
        "+Viewer orient:",
        "\t1.000000, 0.000000, 0.000000,",
        "\t0.000000, 1.000000, 0.000000,",
        "\t0.000000, 0.000000, 1.000000",
        ";;MVO 22.0.0;; +Future Token: 5",
        ";;MVO 3.6.9;; $AI Profile: MV2 RETAIL",
        "",
        "#Sexp_variables",
        "",
        "$Variables:",
        "(",
        "\t\t0\t\t\"Zed\"\t\t\"1\"\t\t\"number\"\t\t\"network-variable\"\t\t\"save-on-mission-close\"",
        "\t\t1\t\t\"Alpha\"\t\t\"hello\"\t\t\"string\"\t\t\"save-on-mission-progress\"",
        "\t\t2\t\t\"Mid\"\t\t\"3\"\t\t\"number\"",
        ")",
        "",
        "#Briefing",
        "$start_briefing",
        "$num_stages: 0",
        "$end_briefing",
        "",
        "#Debriefing_info",
        "$Num stages: 0",
        "",
        "#Players",
        "$Starting Shipname: Alpha 1",
        "$Ship Choices: (",
        "\t\"Fixture Wedge\"\t4",
        ")",
        "+Weaponry Pool: (",
        "\t\"Pulse Laser\"\t500",
        ")",
        "",
        "#Objects",
        "",
        "$Name: Alpha 1",
        "$Class: Fixture Wedge",
        "$Team: Friendly",
        "$Location: 0.000000, 0.000000, 0.000000",
        "$Orientation:",
        "\t1.000000, 0.000000, 0.000000,",
        "\t0.000000, 1.000000, 0.000000,",
        "\t0.000000, 0.000000, 1.000000",
        "$AI Behavior: None",
        "$Cargo 1: Nothing",
        "$Arrival Location: Hyperspace",
        "$Arrival Cue: ( true )",
        "$Departure Location: Hyperspace",
        "$Departure Cue: ( false )",
        "$Determination: 10",
        "+Flags: ( \"player-start\" )",
        "",
        "#Wings",
        "",
        "#Events",
        "",
        "; the first event",
        "$Formula: ( when ( true ) ( do-nothing ) )",
        "+Name: First",
        "+Repeat Count: 2",
        ";;MVO 3.6.11;; +Trigger Count: 3",
        ";;MVO 21.1;; +Interval: 2",
        "",
        "#Goals",
        "",
        "$Type: Primary",
        "+Name: Live",
        "$MessageNew:",
        "Stay alive.",
        "$end_multi_text",
        "$Formula: ( true )\t\t/* same-line block */",
        "",
        "#Waypoints",
        "",
        "$Name: Patrol",
        "$List: (",
        "\t( 0.000000, 0.000000, 300.000000 )",
        ")",
        "",
        "#Messages",
        "",
        "$Name: Welcome",
        "$MessageNew:",
        "Hello there.",
        "$end_multi_text",
        "",
        "#Reinforcements",
        "",
        "#Background bitmaps",
        "$Num stars: 100",
        "$Ambient light level: 0",
        "",
        "#Asteroid Fields",
        "",
        "#Music",
        "$Event Music: None",
        "$Briefing Music: None",
        "",
        "#End",
        "; after the end",
    };
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += line_end;
    }
    return text;
}

// Replaces the first occurrence of from in text.
void replace_once(std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The fixture with every value a designer's mission may hold that the
// reader keeps apart: a full nebula with its storm, the contrail threshold,
// a squadron to reassign the player to, squadron wing names, load screens
// and a turned skybox with its own flags; a command briefing stage without a
// voice, alternate names and callsigns, a default ship; a subsystem's cargo,
// a display name, status lines, own warp settings, miscellaneous properties,
// a flag carried into red alerts, an escort priority, own orders, the table
// score, an assist share, a persona and a replaced texture; an event counting
// one trigger with a long directive text and annotations at paths of several
// steps.
std::string complete_mission()
{
    struct insertion {
        const char* from;
        const char* to;
    };
    const insertion insertions[] = {
        {"+Flags: 0\n", "+Flags: 4\n+NebAwacs: 3000.000000\n+Storm: s_light\n$Contrail Speed Threshold: 60\n"},
        {";;MVO 22.0.0;; +Future Token: 5\n",
         "+SquadReassignName: Red Squadron\n+SquadReassignLogo: wedge\n"
         "$Squadron wing names: ( \"Red\" \"Blue\" \"Green\" \"Gold\" \"Grey\" )\n"
         "$Load Screen 640: load640\n$Load Screen 1024: load1024\n$Skybox Model: box.pof\n"
         "+Skybox Orientation:\n0, 0, 1,\n0, 1, 0,\n-1, 0, 0\n+Skybox Flags: 256\n"
         ";;MVO 22.0.0;; +Future Token: 5\n"},
        {"$Ambient light level: 0\n", "$Ambient light level: 0\n+Neb2: neb01\n+Neb2Flags: 63\n"},
        {"#Briefing\n",
         "#Command Briefing\n$Stage Text:\nListen up.\n$end_multi_text\n$Ani Filename: cb_anim\n\n#Briefing\n"},
        {"#Players\n",
         "#Alternate Types:\n$Alt: Heavy Wedge\n#end\n\n#Callsigns:\n$Callsign: Maverick\n#end\n\n#Players\n"},
        {"\t\"Fixture Wedge\"\t4\n)\n",
         "\t\"Fixture Wedge\"\t4\n\t\"Fixture Wedge Mk2\"\t2\n)\n+Default_ship: Fixture Wedge Mk2\n"},
        {"$Class: Fixture Wedge\n", "$Class: Fixture Wedge\n$Alt: Heavy Wedge\n$Callsign: Maverick\n"},
        {"$Cargo 1: Nothing\n$Arrival Location: Hyperspace\n",
         "$Cargo 1: Nothing\n+Subsystem: radar\n+Cargo Name: Spare Parts\n$Arrival Location: Hyperspace\n"},
        {"#Wings\n",
         "$Name: Hauler\n$Display Name: Big Hauler\n$Class: Fixture Wedge Mk2\n$Team: Friendly\n"
         "$Location: 0, 0, 500\n$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n$AI Behavior: None\n"
         "$Cargo 1: Nothing\n"
         "$Status Description: Engines Damaged\n$Status: Disabled\n$Target: Engines\n"
         "$Status Description: Shields Critical\n$Status: Damaged\n$Target: Weapons\n"
         "$Arrival Location: Near Ship\n+Arrival Distance: 500\n$Arrival Anchor: Alpha 1\n$Arrival Cue: ( true )\n"
         "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
         "$Warpin speed: 150.00\n$Warpin time: 3.50\n$Warpout engage time: 1.50\n$Warpout speed: 200.00\n"
         "$Misc Properties: towing\n$Determination: 10\n+Flags: ( \"escort\" \"red-alert-carry\" )\n"
         "+Escort Priority: 40\n+Orders Accepted: 33\n+Use Table Score:\n+Score: 50\n"
         "+Assist Score Percentage: 0.25\n+Persona Index: 1\n$Texture Replace:\n+old: wedge\n+new: box\n"
         "\n#Wings\n"},
        {"\n#Goals\n",
         "\n$Formula: ( when ( and ( true ) ( true ) ) ( do-nothing ) )\n+Name: Counted\n+Repeat Count: 1\n"
         "+Trigger Count: 1\n+Interval: 1\n+Objective: Destroy the whole convoy before it jumps out\n"
         "$Annotations Start\n+Comment: on the root\n$end_multi_text\n+Comment: on the second true\n"
         "$end_multi_text\n+Path: 0 1\n$Annotations End\n\n#Goals\n"},
    };
    std::string text = fixture_mission();
    for (const insertion& i : insertions) {
        replace_once(text, i.from, i.to);
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
    }
    return text;
}

// A wing of one wave that arrives at once and never departs, listing ships;
// more follows the list.
std::string wing_text(const std::string& name, const std::vector<std::string>& ships, const std::string& more)
{
    std::string text =
        "$Name: " + name +
        "\n$Waves: 1\n$Wave Threshold: 0\n$Special Ship: 0\n$Arrival Location: Hyperspace\n"
        "$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Ships: (\n";
    for (const std::string& ship : ships) {
        text += "\t\"" + ship + "\"\n";
    }
    return text + ")\n" + more;
}

// The fixture with ships added to its objects and a wing to its wings.
std::string with_wing(const std::string& ships, const std::string& wing)
{
    std::string text = fixture_mission();
    text.insert(text.find("#Wings\n") + 7, wing);
    text.insert(text.find("#Wings\n"), ships);
    return text;
}

} // namespace save_fixtures
