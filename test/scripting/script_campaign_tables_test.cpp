// The Campaign library on a campaign file the test writes, the Tables
// library's five tables on the harness's tables (keys by number and by name,
// lengths before and after the tables are set up), and how the Mission,
// Campaign, Tables and Parsing libraries are registered and documented.
#include "mission_library_fixture.h"

#include "scripting/ade.h"
#include "scripting/ade_doc.h"

#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "menuui/techmenu.h"
#include "mission/missioncampaign.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/shiptype.h"
#include "weapon/weapon.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using scripting_test::MissionLibraryTest;

namespace {

// The campaign written here has three missions, on levels 0 to 2, each with a formula that is true
// at once, so the tests can name them by index: 0 is one.mv2, 1 is two.mv2, 2 is three.mv2. The
// tests read and write the globals Campaign, Game_mode and the event queue directly, which is why
// both ends of the fixture clean them.
class CampaignLibrary : public MissionLibraryTest {
protected:
    void SetUp() override
    {
        m_game.put_file("data/missions/tour.mc2",
                        "$Name: Tour\n$Type: single\n"
                        "$Mission: one.mv2\n+Formula: ( true )\n+Level: 0\n+Position: 0\n"
                        "$Mission: two.mv2\n+Formula: ( true )\n+Level: 1\n+Position: 0\n"
                        "$Mission: three.mv2\n+Formula: ( true )\n+Level: 2\n+Position: 0\n#End\n");
        // A fatal assertion ends only the function it stands in, so without this wrapper SetUp
        // would run on after a failed start() and use Player below.
        ASSERT_NO_FATAL_FAILURE(start());
        std::strcpy(Player->callsign, "Pilot");
        std::strcpy(Player->current_campaign, "tour");
        ASSERT_EQ(campaign_load_file("tour"), 0);
        // The queue is emptied until it answers -1, because a test takes the first event it finds
        // as the one its own jump posted.
        while (gameseq_get_event() != -1) {
        }
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp failed. The campaign is freed before the base
        // class takes the harness down.
        campaign_free();
        // A jump sets this flag in a global, where the next test would find it.
        Game_mode &= ~GM_CAMPAIGN_MODE;
        while (gameseq_get_event() != -1) {
        }
        MissionLibraryTest::TearDown();
    }
};

TEST_F(CampaignLibrary, MissionsAroundTheCurrentOne)
{
    // The indices count from 0 and are set by hand, so the filenames follow these two fields
    // alone: 1 gives two.mv2 and 0 gives one.mv2.
    Campaign.next_mission = 1;
    Campaign.prev_mission = 0;
    EXPECT_EQ(all("return ca.getNextMissionFilename(), ca.getPrevMissionFilename()"), "two.mv2|one.mv2");
    // None, or an index past the table, gives no value at all.
    Campaign.next_mission = -1;
    // Both ways of having no mission are tried in one go: -1 for the next one and an index beyond
    // the table for the previous one.
    Campaign.prev_mission = 100;
    // select('#', ...) counts the values a call returned, which tells no value (0) from a nil (1).
    // Printing the result alone would not show the difference so plainly.
    EXPECT_EQ(all("return select('#', ca.getNextMissionFilename()), select('#', ca.getPrevMissionFilename())"), "0|0");
    // An index within the table whose mission has no name gives nil.
    Campaign.next_mission = 50;
    // Only three missions are loaded, so slot 50 exists but holds no name. The count of 1 shows
    // that the nil is really returned.
    EXPECT_EQ(all("return select('#', ca.getNextMissionFilename()), ca.getNextMissionFilename()"), "1|nil");
}

TEST_F(CampaignLibrary, JumpsToAMissionByName)
{
    // The name is given without its extension and still finds three.mv2, at index 2. The mission
    // before it becomes the previous one, and mission 0 is marked as skipped.
    EXPECT_EQ(one("return ca.jumpToMission('three')"), "true");
    EXPECT_EQ(Campaign.current_mission, 2);
    EXPECT_EQ(Campaign.prev_mission, 1);
    EXPECT_TRUE(Campaign.missions[0].flags & CMISSION_FLAG_SKIPPED);
    EXPECT_TRUE(Game_mode & GM_CAMPAIGN_MODE);
    // Reading the event also takes it off the queue.
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_START_GAME);

    // The hub flag keeps the missions before it as they were.
    ASSERT_EQ(campaign_load_file("tour", nullptr, true), 0);
    // The campaign was loaded again just before, since the first jump had marked mission 0 as
    // skipped and the check on that flag needs it clear. This time the name carries its extension.
    EXPECT_EQ(one("return ca.jumpToMission('two.mv2', true)"), "true");
    EXPECT_EQ(Campaign.current_mission, 1);
    EXPECT_FALSE(Campaign.missions[0].flags & CMISSION_FLAG_SKIPPED);
    // The start event of this second jump has to go, or the check for an empty queue further down
    // would find it.
    while (gameseq_get_event() != -1) {
    }

    // A name the campaign lacks still succeeds: the campaign starts afresh.
    EXPECT_EQ(one("return ca.jumpToMission('elsewhere')"), "true");
    EXPECT_EQ(Campaign.current_mission, -1);
    EXPECT_EQ(Campaign.next_mission, 0);
    // The result true does not mean that a mission begins: for an unknown name no start event is
    // posted.
    EXPECT_EQ(gameseq_get_event(), -1);

    // A call without a name gives no value, not false, and is the only call in this test that
    // leaves a report.
    EXPECT_EQ(one("return select('#', ca.jumpToMission())"), "0");
    EXPECT_EQ(errors().size(), 1u) << "the reader's report";
}

// ---- Tables ----

class TablesLibrary : public MissionLibraryTest {
};

TEST_F(TablesLibrary, EveryTableIsEmptyUntilItIsSetUp)
{
    // Only the flags are cleared. The tables keep their entries, so the zero lengths and invalid
    // handles below come from the flags and the full counts are back as soon as these are set
    // again.
    Ship_tables_read = false;
    Intel_entries_loaded = false;
    Fireball_tables_read = false;
    EXPECT_EQ(all("return #tb.ShipClasses, #tb.ShipTypes, #tb.IntelEntries, #tb.FireballClasses"), "0|0|0|0");
    // A lookup in a table that is not set up still gives a handle, so a script can ask isValid()
    // without first testing for nil.
    EXPECT_EQ(all("return tb.ShipClasses[1]:isValid(), tb.ShipClasses['Fixture Wedge']:isValid(), "
                  "tb.ShipTypes[1]:isValid(), tb.IntelEntries[1]:isValid(), tb.FireballClasses[1]:isValid()"),
              "false|false|false|false|false");
    // The expectations above do not end the test when they fail, so the globals are set to true
    // again in either case.
    Ship_tables_read = true;
    Intel_entries_loaded = true;
    Fireball_tables_read = true;
    // The fireball count has a variable of its own, while the other four tables are measured by
    // their containers. The weapon table has no flag in this test and is compared only here.
    EXPECT_EQ(all("return #tb.ShipClasses, #tb.ShipTypes, #tb.WeaponClasses, #tb.IntelEntries, #tb.FireballClasses"),
              std::to_string(Ship_info.size()) + "|" + std::to_string(Ship_types.size()) + "|" +
                  std::to_string(Weapon_info.size()) + "|" + std::to_string(Intel_entries.size()) + "|" +
                  std::to_string(Num_fireball_types));
    EXPECT_TRUE(errors().empty());
}

TEST_F(TablesLibrary, KeysByNumberAndByName)
{
    // The last part of the test renames the third class, at index 2, so at least three are needed.
    ASSERT_GE(Ship_info.size(), 3u);
    ASSERT_FALSE(Weapon_info.empty());
    ASSERT_GT(Num_fireball_types, 0);
    Intel_entries_loaded = true;
    // The names are copied from the loaded tables, so the cases hold whatever entries the harness
    // supplies.
    const std::string first_class = Ship_info[0].name;
    const std::string first_weapon = Weapon_info[0].name;
    const std::string fireball = Fireball_classes[0].unique_id;
    // Script keys count from 1 and the engine's arrays from 0: tb.ShipClasses[1] is Ship_info[0],
    // and getShipClassIndex() gives 1 for it again. The keys just outside, 0 and the length plus
    // one, are tried as well as unknown names.
    const std::vector<lua_case> cases = {
        {"return tb.ShipClasses[1].Name, tb.ShipClasses['" + first_class + "']:getShipClassIndex()",
         first_class + "|1"},
        {"return tb.ShipClasses[0]:isValid(), tb.ShipClasses[#tb.ShipClasses + 1]:isValid(), "
         "tb.ShipClasses['none such']:isValid()",
         "false|false|false"},
        // A legacy name of a type finds the type it is now called.
        {"return tb.ShipTypes['repair_rearm'].Name, tb.ShipTypes['support'].Name", "Support|Support"},
        {"return tb.ShipTypes[#tb.ShipTypes + 1]:isValid()", "false"},
        {"return tb.WeaponClasses[1].Name, tb.WeaponClasses['" + first_weapon + "'].Name",
         first_weapon + "|" + first_weapon},
        // Past the end the handle is made, and tells itself invalid.
        {"local w = tb.WeaponClasses[#tb.WeaponClasses + 1] return type(w), w:isValid()", "userdata|false"},
        {"return tb.WeaponClasses[0]:isValid(), tb.WeaponClasses['nothing']:isValid()", "false|false"},
        {"return tb.IntelEntries['nothing']:isValid(), tb.IntelEntries[#tb.IntelEntries + 1]:isValid()", "false|false"},
        {"return tb.FireballClasses[1].UniqueID, tb.FireballClasses['" + fireball + "']:getTableIndex()",
         fireball + "|1"},
        {"local f = tb.FireballClasses[#tb.FireballClasses + 1] return type(f), f:isValid()", "userdata|false"},
        // An unreadable key: the invalid handle of the closed tables, nothing from the open ones.
        {"return tb.ShipClasses[{}]:isValid(), tb.WeaponClasses[{}] == nil, tb.FireballClasses[{}] == nil",
         "false|true|true"},
    };
    expect_all(cases);
    // One report comes from each {} key in the last case. Keys that are merely out of range or
    // unknown add none.
    EXPECT_EQ(errors().size(), 3u) << "the reader's reports of the three table keys";

    // A class named by the number wins over the number.
    const std::string third = Ship_info[2].name;
    // With the third class named "1", the key 1 matches that name first and gives index 3 instead
    // of class 1. The check after it is not a fatal one, so the real name is put back even if it
    // fails.
    std::strcpy(Ship_info[2].name, "1");
    EXPECT_EQ(one("return tb.ShipClasses[1]:getShipClassIndex()"), "3");
    std::strcpy(Ship_info[2].name, third.c_str());
}

// ---- Registration ----

struct LibraryCase {
    const char* name;
    const char* short_name;
    const char* description;
    // The order counts, as the list is compared whole. For Mission it holds the functions only,
    // and the test appends the lists.
    std::vector<std::string> members;
};

// No harness and no Lua state are needed here: the entries are already in the registry when the
// test runs. For each library the test finds its entry, builds its documentation and compares the
// names of the children, in order, with the expected ones.
TEST(MissionLibraryRegistry, LibrariesDocumentTheirMembersInRegistrationOrder)
{
    const std::vector<std::string> lists = {
        "Asteroids", "Debris",          "EscortShips", "Events",    "SEXPVariables", "Ships",
        "Waypoints", "WaypointLists",   "Weapons",     "Beams",     "Wings",         "Teams",
        "Messages",  "BuiltinMessages", "Personas",    "Fireballs", "LuaSEXPs"};
    std::vector<std::string> mission = {"getObjectFromSignature",
                                        "evaluateSEXP",
                                        "evaluateNumericSEXP",
                                        "runSEXP",
                                        "addMessage",
                                        "sendMessage",
                                        "sendTrainingMessage",
                                        "sendPlainMessage",
                                        "createShip",
                                        "createWaypoint",
                                        "createWeapon",
                                        "createWarpeffect",
                                        "createExplosion",
                                        "getMissionFilename",
                                        "startMission",
                                        "getMissionTime",
                                        "loadMission",
                                        "unloadMission",
                                        "simulateFrame",
                                        "renderFrame",
                                        "applyShudder",
                                        "isInCampaign",
                                        "isNebula",
                                        "isSubspace",
                                        "getMissionTitle",
                                        "addBackgroundBitmap",
                                        "addSunBitmap",
                                        "removeBackgroundElement",
                                        "isRedAlertMission",
                                        "getArrivalList",
                                        "waitAsync"};
    const LibraryCase cases[] = {
        {"Mission", "mn", "Mission library", mission},
        {"Campaign", "ca", "Campaign Library", {"getNextMissionFilename", "getPrevMissionFilename", "jumpToMission"}},
        {"Tables",
         "tb",
         "Tables library",
         {"ShipClasses", "ShipTypes", "WeaponClasses", "IntelEntries", "FireballClasses"}},
        {"Parsing",
         "parse",
         "Engine parsing library",
         {"readFileText", "stop", "displayMessage", "requiredString", "optionalString", "getString", "getFloat",
          "getInt", "getBoolean"}},
    };
    ade_entry_registry& registry = ade_entry_registry::instance();
    for (const LibraryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ade_table_entry* library = nullptr;
        for (std::size_t i = 0; i < registry.entry_count(); ++i) {
            const ade_table_entry& entry = registry.entry(i);
            // Other entries may share a library's name, so the kind, the instanced flag and the
            // lack of a parent are checked too. The null test has to stand before the name is made
            // into a string.
            if (entry.kind == 'o' && entry.instanced && entry.parent_index == ADE_NO_INDEX && entry.name != nullptr &&
                std::string(entry.name) == c.name) {
                library = &entry;
            }
        }
        // The pointer is used right after this, so a missing library ends the whole test and the
        // libraries after it are not looked at.
        ASSERT_NE(library, nullptr);
        std::vector<std::string> errors;
        const auto doc =
            library->to_documentation([&errors](const QRT_string& error) { errors.push_back(error.c_str()); });
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(std::string(doc->shortName.c_str()), c.short_name);
        EXPECT_EQ(std::string(doc->description.c_str()), c.description);
        std::vector<std::string> names;
        for (const auto& child : doc->children) {
            // The name is added before the size is compared. Mission has 31 functions, so from the
            // 32nd child on the size is greater than 31 and the child must be one of the lists.
            names.push_back(child->name.c_str());
            // The lists each have their indexer and, but for LuaSEXPs, a length.
            if (std::string(c.name) == "Mission" && names.size() > mission.size()) {
                EXPECT_EQ(child->children.size(), names.back() == "LuaSEXPs" ? 1u : 2u) << names.back();
            }
        }
        // The members are copied because the case is const and Mission's list still has to grow by
        // the 17 lists.
        std::vector<std::string> expected = c.members;
        if (std::string(c.name) == "Mission") {
            expected.insert(expected.end(), lists.begin(), lists.end());
        }
        EXPECT_EQ(names, expected);
        // The message after << is evaluated only when the expectation fails, so front() is never
        // called on an empty vector.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

} // namespace
