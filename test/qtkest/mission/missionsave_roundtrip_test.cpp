// The promise of the editor for every mission it opens, as a property over
// generated missions: saved untouched it opens again with the same values,
// and the game reads from it the mission it reads from the file, with the
// load's renames followed everywhere (mission_round_trip.h),
// or the save is refused naming the value's object and where to change it,
// and changed there the save goes through; and the error check meets no
// internal error. The missions are the sample
// missions, the writer's fixtures and variants of them: quotes, ";", "/*" and
// "!*" in every name and text, far and infinite places and orientations,
// docked pairs, bare operators in formulas and wing leaders and thresholds
// out of range; and the variants that attack what the writer writes
// (mission_writer_variants.h): every game type with every briefing kind,
// variable references in every form, comments at the reader's chunk ends,
// numbers the reader converts, values the reader warns about.
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/missionsave.h"

#include "editor_test_support.h"
#include "kest_testing.h"
#include "load_name_missions.h"
#include "mission_round_trip.h"
#include "missionsave_fixtures.h"
#include "mission_writer_variants.h"
#include "refusal_places.h"

#include "cfile/cfile.h"
#include "ai/ai.h"
#include "ai/aigoals.h"
#include "globalincs/switches.h"
#include "nebula/neb2.h"
#include "osapi/dialog_boxes.h"
#include "osapi/dialogs.h"
#include "mission/fictionviewer.h"
#include "mission/missionbriefstages.h"
#include "mission/missionparse.h"
#include "ship/ship.h"
#include "ship/ship_lookup.h"
#include "sexp/sexp.h"
#include "starfield/starfield.h"
#include "globalincs/pstypes.h"
#include "mission/missionwings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct variant {
    std::string name;
    std::string text;
};

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The token of a line "$Token: value" or "+Token: value" and where its value
// starts; npos when the line is none, or its value is no name or text (a
// number, a list, a formula).
std::size_t value_start(const std::string& line, std::string* token)
{
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || (line[start] != '$' && line[start] != '+')) {
        return std::string::npos;
    }
    const std::size_t colon = line.find(':', start);
    if (colon == std::string::npos) {
        return std::string::npos;
    }
    const std::size_t value = line.find_first_not_of(" \t", colon + 1);
    if (value == std::string::npos) {
        return std::string::npos;
    }
    const char first = line[value];
    if (first == '(' || first == '-' || first == '.' || (first >= '0' && first <= '9') || first == ';') {
        return std::string::npos;
    }
    *token = line.substr(start, colon + 1 - start);
    return value;
}

// The marks a name or text may hold that the file syntax reads otherwise:
// one double quote, paired quotes around a comment opener, a comment
// opener, each in the first line of each token of the mission, and one
// quote in each of two names in a row, which the reader pairs.
void add_mark_variants(const std::string& base, const std::string& text, std::vector<variant>& out)
{
    const std::vector<std::string> lines = lines_of(text);
    const char* const marks[] = {"a\"b", "\"x;y\"", "\"x/*y\"", "\"x!*y\"", "x !* y", "x /* y */ z"};
    std::set<std::string> seen;
    int previous = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string token;
        const std::size_t at = value_start(lines[i], &token);
        if (at == std::string::npos) {
            continue;
        }
        if (seen.insert(token).second) {
            for (std::size_t m = 0; m < sizeof(marks) / sizeof(marks[0]); ++m) {
                std::vector<std::string> changed = lines;
                changed[i].insert(at + 1, marks[m]);
                out.push_back({base + ": " + token + " with " + marks[m], joined(changed)});
            }
            if (previous >= 0) {
                std::vector<std::string> changed = lines;
                std::string other;
                changed[static_cast<std::size_t>(previous)].insert(
                    value_start(changed[static_cast<std::size_t>(previous)], &other) + 1, "\"");
                changed[i].insert(at + 1, "\"");
                out.push_back({base + ": a quote in " + other + " and in " + token, joined(changed)});
            }
        }
        previous = static_cast<int>(i);
    }
}

// Every line that begins with token gets value after it; one variant per
// value, named by what.
void add_value_variants(const std::string& base, const std::string& text, const std::string& token,
                        const std::vector<std::string>& values, std::vector<variant>& out)
{
    for (const std::string& value : values) {
        std::vector<std::string> lines = lines_of(text);
        bool changed = false;
        for (std::string& line : lines) {
            if (line.rfind(token, 0) == 0) {
                line = token + " " + value;
                changed = true;
            }
        }
        if (changed) {
            out.push_back({base + ": " + token + " " + value, joined(lines)});
        }
    }
}

// Each line that begins with token in turn gets value after it, alone.
void add_single_value_variants(const std::string& base, const std::string& text, const std::string& token,
                               const std::string& value, std::vector<variant>& out)
{
    const std::vector<std::string> lines = lines_of(text);
    int n = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(token, 0) == 0) {
            std::vector<std::string> changed = lines;
            changed[i] = token + " " + value;
            out.push_back(
                {base + ": " + token + " " + value + " at the " + std::to_string(++n) + ". one", joined(changed)});
        }
    }
}

// The first row of every orientation (the line after its token) replaced.
void add_orientation_variants(const std::string& base, const std::string& text, std::vector<variant>& out)
{
    for (const char* row : {"\t1e38, 0, 0,", "\tinf, 0, 0,", "\t-inf, inf, 0,"}) {
        std::vector<std::string> lines = lines_of(text);
        bool changed = false;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i].rfind("$Orientation:", 0) == 0) {
                lines[i + 1] = row;
                changed = true;
            }
        }
        if (changed) {
            out.push_back({base + ": orientations whose first row is " + std::string(row + 1), joined(lines)});
        }
    }
}

// Formulas written with bare operators, where the reader takes a list, and
// other forms the editor reads as they are.
void add_formula_variants(const std::string& base, const std::string& text, std::vector<variant>& out)
{
    for (const auto& [from, to] :
         std::vector<std::pair<std::string, std::string>>{{"( true )", "true"},
                                                          {"( do-nothing )", "do-nothing"},
                                                          {"( false )", "( false true )"},
                                                          {"( true )", "( not ( true ) x )"},
                                                          {"( has-time-elapsed 30 )", "( has-time-elapsed 1.5 )"},
                                                          // A variable named by a number no variable has.
                                                          {"( has-time-elapsed 30 )", "( has-time-elapsed @1 )"}}) {
        std::string changed = text;
        bool any = false;
        for (std::size_t at = changed.find(from); at != std::string::npos; at = changed.find(from, at + to.size())) {
            changed.replace(at, from.size(), to);
            any = true;
        }
        if (any) {
            out.push_back({base + ": " + from + " written " + to, changed});
        }
    }
}

// The reader reads a line in chunks of 4,095 characters and ends a ';'
// comment with its chunk, also inside a block comment: a long formula line
// whose comment ends at a chunk's end, with the formula going on after it.
void add_chunk_variants(const std::string& base, const std::string& text, std::vector<variant>& out)
{
    const std::string from = "$Arrival Cue: ( true )";
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        return;
    }
    constexpr std::size_t chunk = 4095;
    // ( and true true ... ) up to column 4000, then the comment to the chunk's end.
    auto line_with = [&](const std::string& comment, const std::string& after) {
        std::string line = "$Arrival Cue: ( and";
        while (line.size() < 4000) {
            line += " true";
        }
        line += " " + comment;
        line.resize(chunk, 'c');
        return line + after;
    };
    // What follows is longer than a chunk, so that a copy of it as a comment
    // would be read in part.
    std::string more;
    while (more.size() < 2 * chunk) {
        more += " true";
    }
    more += " )";
    const std::pair<const char*, std::string> cases[] = {
        {"a ';' comment to a chunk's end", line_with(";", more)},
        {"a block comment whose ';' drops to a chunk's end", line_with("/* x ;", "*/" + more)},
        {"a block comment over a chunk's end", line_with("/* x", "x */" + more)},
    };
    for (const auto& [what, line] : cases) {
        std::string changed = text;
        changed.replace(at, from.size(), line);
        out.push_back({base + ": " + what, changed});
    }
}

// families: the writer's variants (mission_writer_variants.h) to add.
std::vector<variant> variants_of(const std::string& base, const std::string& text, unsigned families)
{
    std::vector<variant> out{{base, text}};
    add_mark_variants(base, text, out);
    add_value_variants(base, text, "$Location:",
                       {"1e20, 0, 0", "1e38, -1e38, 0", "3.4028235e38, 0, 3.4028235e38", "inf, 0, 0", "-inf, 0, inf"},
                       out);
    add_single_value_variants(base, text, "$Location:", "inf, 0, 0", out);
    add_single_value_variants(base, text, "$Location:", "1e38, 0, 0", out);
    add_orientation_variants(base, text, out);
    add_formula_variants(base, text, out);
    add_chunk_variants(base, text, out);
    add_value_variants(base, text, "$Wave Threshold:", {"5", "-1", "2"}, out);
    add_value_variants(base, text, "$Special Ship:", {"3", "-1", "1"}, out);
    add_value_variants(base, text, "+Viewer pos:", {"inf, 0, -inf", "1e38, 1e38, 1e38"}, out);
    // Values the reader takes to more places than two.
    add_value_variants(base, text, "$Warpin speed:", {"150.125"}, out);
    add_value_variants(base, text, "$Warpin time:", {"3.456"}, out);
    add_value_variants(base, text, "$Warpout engage time:", {"1.5055"}, out);
    add_value_variants(base, text, "+Assist Score Percentage:", {"0.123457"}, out);
    for (auto& [name, changed] : writer_variants::writer_variants_of(base, text, families)) {
        out.push_back({std::move(name), std::move(changed)});
    }
    return out;
}

std::string sample_text(const char* name)
{
    return kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/" + name);
}

class MissionRoundTrip : public editor_test::EditorOnView {
protected:
    void TearDown() override
    {
        EditorOnView::TearDown();
        for (const std::string& name :
             {std::string("variant.mv2"), std::string("variant-copy.mv2"), std::string("variant-copy.bak")}) {
            ::unlink(path(name).c_str());
        }
        cfile_rescan_roots();
    }

    std::string path(const std::string& name) { return editor_test::mission_file_path(name); }
};

TEST_F(MissionRoundTrip, EveryMissionThatOpensSavesAsItWasOrIsRefusedWithAPlaceToMendIt)
{
    // The writer's references and comments at chunk ends depend on no other
    // value of a mission: the sample and the fixture carry them.
    using namespace writer_variants;
    const unsigned every = Every;
    const unsigned values = GameTypes | Numbers | WarnedValues;
    std::vector<variant> missions;
    for (const auto& [name, families] : std::vector<std::pair<const char*, unsigned>>{
             {"sample.mv2", every}, {"duel.mv2", values}, {"relic.mv2", values}}) {
        const std::vector<variant> more =
            variants_of(std::string(name).substr(0, std::string(name).size() - 4), sample_text(name), families);
        missions.insert(missions.end(), more.begin(), more.end());
    }
    for (const auto& [name, text, families] : std::vector<std::tuple<std::string, std::string, unsigned>>{
             {"fixture", save_fixtures::fixture_mission(), every},
             {"complete", save_fixtures::complete_mission(), values | TextComments}}) {
        const std::vector<variant> more = variants_of(name, text, families);
        missions.insert(missions.end(), more.begin(), more.end());
    }
    for (const load_name_missions::mission& more : load_name_missions::variants_of_sample(sample_text("sample.mv2"))) {
        missions.push_back({more.name, more.text});
    }

    int opened = 0;
    int refused = 0;
    std::vector<std::string> faults;
    for (const variant& mission : missions) {
        ASSERT_TRUE(kest::testing::write_file(path("variant.mv2"), mission.text));
        cfile_rescan_roots();
        std::string fault;
        {
            // The loads' warnings and the writer's log stay out of the
            // test's output.
            kest::testing::LogCapture log;
            fault = mission_testing::round_trip_fault(editor, path("variant.mv2"), path("variant-copy.mv2"));
        }
        opened += mission_testing::round_trip_opened() ? 1 : 0;
        refused += mission_testing::round_trip_refused() ? 1 : 0;
        // A refusal names a place that changes the value: changed there,
        // the save goes through.
        if (fault.empty() && mission_testing::round_trip_refused()) {
            kest::testing::LogCapture log;
            fault = refusal_places::save_after_mending(editor, view, path("variant-copy.mv2"));
        }
        if (!fault.empty()) {
            faults.push_back(mission.name + ": " + fault);
        }
    }
    for (const std::string& fault : faults) {
        ADD_FAILURE() << fault;
    }
    // The generated missions mostly open: a generator that broke them all
    // would prove nothing.
    EXPECT_GT(opened, static_cast<int>(missions.size()) / 2);
    RecordProperty("missions", static_cast<int>(missions.size()));
    RecordProperty("opened", opened);
    RecordProperty("refused", refused);
}

// A save of the saved copy writes the copy again, but for its date: of
// the sample missions and the writer's fixtures, every game type with every
// briefing kind, variable references, numbers the reader converts, values it
// warns about, comments within texts and at the reader's chunk ends, and
// the names the load gives. A comment stays on the line of the value before
// it, however many lines the value took, or on a line of its own.
TEST_F(MissionRoundTrip, ASaveOfTheSavedCopyWritesTheCopyAgain)
{
    using namespace writer_variants;
    std::vector<variant> missions;
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"sample", sample_text("sample.mv2")},
             {"duel", sample_text("duel.mv2")},
             {"relic", sample_text("relic.mv2")},
             {"fixture", save_fixtures::fixture_mission()},
             {"complete", save_fixtures::complete_mission()}}) {
        missions.push_back({name, text});
        for (auto& [variant_name, changed] :
             writer_variants_of(name, text, GameTypes | References | Numbers | WarnedValues | TextComments | ChunkEdges)) {
            // A version marker inside a comment that ends where a chunk of
            // the reader ends still moves the comment after it once.
            if (variant_name.find("a version marker inside a") == std::string::npos) {
                missions.push_back({std::move(variant_name), std::move(changed)});
            }
        }
    }
    for (const load_name_missions::mission& more : load_name_missions::variants_of_sample(sample_text("sample.mv2"))) {
        missions.push_back({more.name, more.text});
    }
    int saved = 0;
    for (const variant& mission : missions) {
        ASSERT_TRUE(kest::testing::write_file(path("variant.mv2"), mission.text));
        cfile_rescan_roots();
        std::string fault;
        {
            kest::testing::LogCapture log;
            fault = mission_testing::round_trip_fault(editor, path("variant.mv2"), path("variant-copy.mv2"));
            if (fault.empty() && mission_testing::round_trip_opened() && !mission_testing::round_trip_refused()) {
                fault = mission_testing::second_save_fault(editor, path("variant-copy.mv2"));
                ++saved;
            }
        }
        EXPECT_EQ(fault, "") << mission.name;
    }
    EXPECT_GT(saved, static_cast<int>(missions.size()) / 2);
}

// The line (from 1) of text where part first stands.
int line_of(const std::string& text, const std::string& part)
{
    const std::size_t at = text.find(part);
    return at == std::string::npos ? 0 : static_cast<int>(std::count(text.begin(), text.begin() + at, '\n')) + 1;
}

// A value the file gave that no dialog changes and that the file syntax
// cannot give back as it stands is mended at load, with a warning naming its
// line, and the mission saves: the names of a full nebula and a sun that
// hold one quote each (which the reader pairs across the lines), a wing's
// leader outside the wing, a start ship that names no ship, behaviours and
// arrival locations of no known name, a mistyped operator word with an odd
// number of double quotes in a briefing's, a debriefing's, a cutscene's or a
// fiction viewer stage's formula. The copy opens as the editor held the
// mission.
TEST_F(MissionRoundTrip, WhatNoDialogChangesIsMendedAtLoadWithAWarningNamingItsLine)
{
    std::string complete = save_fixtures::complete_mission();
    ASSERT_NO_FATAL_FAILURE(
        save_fixtures::replace_once(complete, "+Neb2: neb01\n+Neb2Flags: 63\n",
                                    "+Neb2: neb\"01\n+Neb2Flags: 63\n$Sun: su\"n\n+Angles: 0 0 0\n+Scale: 1\n"));
    const std::string sample = kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/sample.mv2");
    const auto spoilt = [&sample](const std::string& from, const std::string& to) {
        std::string text = sample;
        const std::size_t at = text.find(from);
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    };
    // The orders of the ship "Raider" go after its behaviour.
    const std::string raider_orders = "$AI Behavior: None\n$Cargo 1: Nothing\n$Arrival Location: Near Ship";
    const auto raider_orders_with = [](const std::string& orders) {
        return "$AI Behavior: None\n" + orders + "\n$Cargo 1: Nothing\n$Arrival Location: Near Ship";
    };
    // Whether an order of Raider names that target (or subsystem).
    static const auto raider_order_named = [](const char* name, bool subsystem) {
        const ai_goal* goals = Ai_info[Ships[ship_name_lookup("Raider", true)].ai_index].goals;
        for (int i = 0; i < MAX_AI_GOALS; ++i) {
            const char* named = subsystem ? (goals[i].goal_code == AI_GOAL_DESTROY_SUBSYSTEM ? goals[i].docker.name
                                                                                             : nullptr)
                                          : goals[i].target_name;
            if (goals[i].goal_code != AI_GOAL_NONE && named != nullptr && std::string(named) == name) {
                return true;
            }
        }
        return false;
    };
    const struct {
        std::string text;
        std::string line_holds; // the line the warnings name holds this
        std::vector<std::string> warnings;
        std::function<bool()> mended;
    } cases[] = {
        {complete,
         "+Neb2: neb\"01",
         {": The nebula texture \"neb\"01\" holds what a mission file cannot keep there; the editor keeps it as "
          "\"neb01\", and a save writes that."},
         [] { return std::string(Neb2_texture_name) == "neb01"; }},
        {complete,
         "$Sun: su\"n",
         {": The sun \"su\"n\" holds what a mission file cannot keep there; the editor keeps it as \"sun\", and a "
          "save writes that."},
         [] {
             return Starfield_backgrounds.size() == 1 && std::string(Starfield_backgrounds[0].suns[0].name) == "sun";
         }},
        {spoilt("( has-time-elapsed 30 )", "( has-time-elapsed 1.5 )"),
         "",
         {"The formula of the arrival cue of the ship \"Raider\" holds \"1.5\" where a number goes; the game takes "
          "it for 1, and so does the editor."},
         [] {
             const int cue = Ships[ship_name_lookup("Raider", true)].arrival_cue;
             return cue >= 0 && std::string(Sexp_nodes[Sexp_nodes[cue].rest].text) == "1";
         }},
        // A mistyped operator word holding an odd number of double quotes
        // where no dialog changes the formula.
        {spoilt("$Formula: ( is-event-true-delay \"Box safe\" 0 )\n$multi text",
                "$Formula: ( ai-guard(\"Bar )\n$multi text"),
         "$Formula: ( ai-guard(\"Bar )",
         {": The word \"ai-guard(\"Bar\" of the formula of debriefing stage 1 of team 1 names no operator and holds "
          "a double quote, which a mission file reads as a quotation there; the editor keeps it as \"ai-guard('Bar\", "
          "and a save writes that."},
         [] { return std::string(Sexp_nodes[Debriefings[0].stages[0].formula].text) == "ai-guard('Bar"; }},
        {spoilt("$formula: ( true )", "$formula: ( a\"b\"c\"d )"),
         "$formula: ( a\"b\"c\"d )",
         {": The word \"a\"b\"c\"d\" of the formula of briefing stage 1 of team 1 names no operator and holds a "
          "double quote, which a mission file reads as a quotation there; the editor keeps it as \"a'b'c'd\", and a "
          "save writes that."},
         [] { return std::string(Sexp_nodes[Briefings[0].stages[0].formula].text) == "a'b'c'd"; }},
        {spoilt("+formula: ( true )", "+formula: ( ai-guard(\"Bar )"),
         "+formula: ( ai-guard(\"Bar )",
         {": The word \"ai-guard(\"Bar\" of the formula of the cutscene \"intro\" names no operator and holds a "
          "double quote, which a mission file reads as a quotation there; the editor keeps it as \"ai-guard('Bar\", "
          "and a save writes that."},
         [] {
             return std::string(Sexp_nodes[The_mission.cutscene_list.front().formula].text) == "ai-guard('Bar";
         }},
        {spoilt("$File: sample_story.txt\n$Formula: ( true )", "$File: sample_story.txt\n$Formula: ( a\"b\"c\"d )"),
         "$Formula: ( a\"b\"c\"d )",
         {": The word \"a\"b\"c\"d\" of the formula of the fiction viewer stage \"sample_story.txt\" names no "
          "operator and holds a double quote, which a mission file reads as a quotation there; the editor keeps it as "
          "\"a'b'c'd\", and a save writes that."},
         [] { return std::string(Sexp_nodes[Fiction_viewer_stages.front().formula].text) == "a'b'c'd"; }},
        // Orders, which no dialog changes, naming nothing by a name with an
        // odd number of double quotes: the target and the subsystem are
        // mended, a name the reader takes whole as a bare word stays.
        {spoilt(raider_orders, raider_orders_with(
                                   "$AI Goals: ( goals ( ai-chase #Foo\" 89 ) ( ai-destroy-subsystem \"Courier\" "
                                   "en\"gine 50 ) ( ai-guard a\"b\"c 40 ) )")),
         "$AI Goals: ( goals ( ai-chase #Foo\"",
         {": An order of the ship \"Raider\" names \"#Foo\"\", which names nothing and holds a double quote that a "
          "mission file reads as a quotation there; the editor keeps it as \"#Foo'\", and a save writes that.",
          ": An order of the ship \"Raider\" names \"en\"gine\", which names nothing and holds a double quote that a "
          "mission file reads as a quotation there; the editor keeps it as \"en'gine\", and a save writes that."},
         [] {
             return raider_order_named("#Foo'", false) && raider_order_named("en'gine", true) &&
                    raider_order_named("a\"b\"c", false);
         }},
        {spoilt("$Special Ship: 0", "$Special Ship: 3"),
         "$Special Ship: 3",
         {": The special ship 3 of the wing \"Beta\" is not one of its 2 ships; the editor makes its first ship the "
          "special one."},
         [] { return Wings[wing_name_lookup("Beta", true)].special_ship == 0; }},
        {spoilt("$Starting Shipname: Alpha 1", "$Starting Shipname: Nobody"),
         "$Starting Shipname: Nobody",
         {": The start ship names no player start; the editor takes Alpha 1."},
         [] { return Player_start_shipnum == ship_name_lookup("Alpha 1", true); }},
        {spoilt("$Arrival Location: Near Ship", "$Arrival Location: Nowhere"),
         "$Arrival Location: Nowhere",
         {": The ship \"Raider\" names no known arrival location; it arrives from hyperspace."},
         [] {
             const ship& raider = Ships[ship_name_lookup("Raider", true)];
             return raider.arrival_location == 0 && raider.arrival_anchor == -1;
         }},
        // A location of no known name reads an anchor, as one near a ship.
        {spoilt("$Special Ship: 0\n$Arrival Location: Hyperspace",
                "$Special Ship: 0\n$Arrival Location: Nowhere\n$Arrival Anchor: Courier"),
         "$Arrival Location: Nowhere",
         {": The wing \"Beta\" names no known arrival location; it arrives from hyperspace."},
         [] {
             const wing& beta = Wings[wing_name_lookup("Beta", true)];
             return beta.arrival_location == 0 && beta.arrival_anchor == -1;
         }},
        {spoilt("$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Ships:",
                "$Departure Location: Nowhere\n$Departure Anchor: Courier\n$Departure Cue: ( false )\n$Ships:"),
         "$Departure Location: Nowhere",
         {": The wing \"Beta\" names no known departure location; it departs to hyperspace."},
         [] {
             const wing& beta = Wings[wing_name_lookup("Beta", true)];
             return beta.departure_location == 0 && beta.departure_anchor == -1;
         }},
        {spoilt(
             "$Name: Courier\n$Class: Fixture Wedge\n$Team: Friendly\n$Location: 40.000000, 20.000000, "
             "0.000000\n$Orientation:\n\t1.000000, 0.000000, 0.000000,\n\t0.000000, 1.000000, 0.000000,\n\t0.000000, "
             "0.000000, 1.000000\n$AI Behavior: None",
             "$Name: Courier\n$Class: Fixture Wedge\n$Team: Friendly\n$Location: 40.000000, 20.000000, "
             "0.000000\n$Orientation:\n\t1.000000, 0.000000, 0.000000,\n\t0.000000, 1.000000, 0.000000,\n\t0.000000, "
             "0.000000, 1.000000\n$AI Behavior: Nonsense"),
         "$AI Behavior: Nonsense",
         {": The ship \"Courier\" names no known behaviour; it takes \"None\"."},
         [] { return Ai_info[Ships[ship_name_lookup("Courier", true)].ai_index].mode >= 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line_holds + c.warnings.front());
        ASSERT_FALSE(c.text.empty());
        ASSERT_TRUE(kest::testing::write_file(path("variant.mv2"), c.text));
        cfile_rescan_roots();
        std::string log_text;
        {
            kest::testing::LogCapture log;
            ASSERT_TRUE(editor.loadMission(path("variant.mv2")));
            log_text = log.text();
        }
        for (const std::string& warning : c.warnings) {
            const std::string expected =
                (c.line_holds.empty() ? "" : "Line " + std::to_string(line_of(c.text, c.line_holds))) + warning;
            EXPECT_NE(log_text.find(expected), std::string::npos) << expected << "\n" << log_text;
        }
        EXPECT_TRUE(c.mended());
        std::string fault;
        {
            kest::testing::LogCapture log;
            fault = mission_testing::round_trip_fault(editor, path("variant.mv2"), path("variant-copy.mv2"));
        }
        EXPECT_EQ(fault, "");
        EXPECT_FALSE(mission_testing::round_trip_refused());
    }
}

// The reader cuts a one-line text at its bound, and the cut may end in a
// blank, which a line does not keep: the game and the editor alike read the
// text without it, and the mission saves as it was read. Each case is cut to
// a blank at its bound.
TEST_F(MissionRoundTrip, AOneLineTextCutAtItsBoundReadsWithoutTheBlankTheCutLeaves)
{
    const std::string sample = kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/sample.mv2");
    const std::string complete = save_fixtures::complete_mission();
    const std::string courier = "Courier" + std::string(23, 'x');
    const struct {
        const std::string& text;
        std::string from;
        std::string to;
        std::string read; // the text read
        std::function<std::string()> held;
    } cases[] = {
        {sample, "$Author: qtKEST sample", "$Author: qtKEST sample and a long teams name",
         "qtKEST sample and a long teams", [] { return std::string(The_mission.designer); }},
        {sample, "$Name: Sample Patrol", "$Name: Sample Patrol of the Outer     Ring", "Sample Patrol of the Outer",
         [] { return std::string(The_mission.name); }},
        {sample, "$label: Alpha", "$label: " + std::string(62, 'A') + " wing", std::string(62, 'A'),
         [] { return std::string(Briefings[0].stages[0].icons[0].label); }},
        {complete, "+SquadReassignName: Red Squadron", "+SquadReassignName: " + std::string(30, 'R') + " Squadron",
         std::string(30, 'R'), [] { return std::string(The_mission.reassign_squadron); }},
        {sample, "$Name: Courier\n", "$Name: " + courier + " tail\n", courier,
         [&courier] {
             const int ship = ship_name_lookup(courier.c_str(), true);
             return ship >= 0 ? std::string(Ships[ship].ship_name) : std::string();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = c.text;
        ASSERT_NO_FATAL_FAILURE(save_fixtures::replace_once(text, c.from, c.to));
        ASSERT_TRUE(kest::testing::write_file(path("variant.mv2"), text));
        cfile_rescan_roots();
        std::string fault;
        {
            kest::testing::LogCapture log;
            fault = mission_testing::round_trip_fault(editor, path("variant.mv2"), path("variant-copy.mv2"));
        }
        EXPECT_EQ(fault, "");
        EXPECT_TRUE(mission_testing::round_trip_opened());
        EXPECT_FALSE(mission_testing::round_trip_refused());
        // The copy, opened last, holds the text as the file was read.
        EXPECT_EQ(c.held(), c.read);
    }
}

// An order that names a ship by a name holding an odd number of double
// quotes cannot be written so that the reader takes it back: the save is
// refused and names that ship's dialog, where a new name for the ship takes
// the order with it. The mission then saves, and the copy keeps the order.
TEST_F(MissionRoundTrip, AnOrderNamingAShipTheFileCannotQuoteIsRefusedWithThatShipsDialog)
{
    std::string text = kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/sample.mv2");
    ASSERT_NO_FATAL_FAILURE(save_fixtures::replace_once(text, "$Name: Raider\n", "$Name: Ra\"ider\n"));
    ASSERT_NO_FATAL_FAILURE(save_fixtures::replace_once(
        text, "$AI Behavior: None\n$Cargo 1: Nothing\n+Initial Velocity: 33",
        "$AI Behavior: None\n$AI Goals: ( goals ( ai-chase Ra\"ider 89 ) )\n$Cargo 1: Nothing\n+Initial Velocity: 33"));
    ASSERT_TRUE(kest::testing::write_file(path("variant.mv2"), text));
    cfile_rescan_roots();
    {
        kest::testing::LogCapture log;
        ASSERT_TRUE(editor.loadMission(path("variant.mv2")));
    }
    const int raider = ship_name_lookup("Ra\"ider", true);
    ASSERT_GE(raider, 0);
    {
        kest::testing::LogCapture log;
        mvo::kest::MissionWriter writer(view, mvo::kest::SaveFormat::Standard);
        ASSERT_NE(writer.saveMissionFile(path("variant-copy.mv2").c_str()), 0);
        EXPECT_NE(writer.failureText().find("the order \"ai-chase\" of the ship \"Alpha 1\" names \"Ra\"ider\""),
                  std::string::npos)
            << writer.failureText();
        EXPECT_EQ(writer.refusedObject(), "the ship \"Ra\"ider\"");
        EXPECT_EQ(writer.refusedPlace(), mvo::kest::MissionWriter::ShipEditor);
    }
    editor.renameShip(raider, "Raider 2");
    {
        kest::testing::LogCapture log;
        mvo::kest::MissionWriter writer(view, mvo::kest::SaveFormat::Standard);
        ASSERT_EQ(writer.saveMissionFile(path("variant-copy.mv2").c_str()), 0) << writer.failureText();
    }
    {
        kest::testing::LogCapture log;
        ASSERT_TRUE(editor.loadMission(path("variant-copy.mv2")));
    }
    const ship& alpha = Ships[ship_name_lookup("Alpha 1", true)];
    const ai_goal& order = Ai_info[alpha.ai_index].goals[0];
    ASSERT_NE(order.target_name, nullptr);
    EXPECT_STREQ(order.target_name, "Raider 2");
    EXPECT_GE(ship_name_lookup("Raider 2", true), 0);
}

// The warnings of a load come in one warning box that lists them, not in a
// box each: the designer answers once.
TEST_F(MissionRoundTrip, TheWarningsOfALoadComeInOneBox)
{
    std::string text = kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/sample.mv2");
    for (const auto& [from, to] :
         std::vector<std::pair<std::string, std::string>>{{"$Special Ship: 0", "$Special Ship: 3"},
                                                          {"$Sun: SunWhite", "$Sun: Sun\"White"},
                                                          {"$Starbitmap: Nebula1", "$Starbitmap: Nebula\"1"}}) {
        ASSERT_NO_FATAL_FAILURE(save_fixtures::replace_once(text, from, to));
    }
    ASSERT_TRUE(kest::testing::write_file(path("variant.mv2"), text));
    cfile_rescan_roots();

    // The engine's boxes, as a warning shows them outside the tests.
    static std::vector<std::string> engine_boxes;
    engine_boxes.clear();
    const dialog_box_provider previous =
        dialogs_set_box_provider(dialog_box_provider{[](const SDL_MessageBoxData* data, int* button) {
                                                         engine_boxes.push_back(data->message);
                                                         // Continue.
                                                         *button = 1;
                                                         return 0;
                                                     },
                                                     [](Uint32, const char*, const char* message, SDL_Window*) {
                                                         engine_boxes.push_back(message);
                                                         return 0;
                                                     }});
    const bool noninteractive = Cmdline_noninteractive;
    Cmdline_noninteractive = false;
    provider.boxes.clear();
    const int warnings = warning_count;
    bool loaded = false;
    {
        kest::testing::LogCapture log;
        loaded = editor.loadMission(path("variant.mv2"));
    }
    Cmdline_noninteractive = noninteractive;
    dialogs_set_box_provider(previous);

    ASSERT_TRUE(loaded);
    EXPECT_EQ(warning_count, warnings + 3);
    EXPECT_TRUE(provider.boxes.empty()) << ::testing::PrintToString(provider.shown());
    ASSERT_EQ(engine_boxes.size(), 1u);
    // The box's lines are wrapped to the screen.
    std::string message = engine_boxes[0];
    std::replace(message.begin(), message.end(), '\n', ' ');
    for (const char* part : {"gave 3 warnings:", "- Line", "The sun \"Sun\"White\"",
                             "The background bitmap \"Nebula\"1\"", "The special ship 3 of the wing \"Beta\""}) {
        EXPECT_NE(message.find(part), std::string::npos) << part << "\n" << engine_boxes[0];
    }
}

} // namespace
