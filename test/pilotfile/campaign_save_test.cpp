// The campaign save: what a written save reads back as, class references
// that survive a table change, the version gates, and saves that are short,
// reordered or damaged. Byte images of damaged saves are built by CsgImage.
#include "pilotfile/pilotfile.h"

#include "cutscene/cutscenes.h"
#include "menuui/redalert.h"
#include "menuui/techmenu.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "missionui/loadout.h"
#include "playerman/player.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include "kest_testing.h"
#include "pilotfile_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kest::testing::LogCapture;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Counts overlapping matches too, since each search restarts one character past the last hit: "aa"
// is found twice in "aaa". SectionSizesAndOrder needs the number and not just the presence, to
// show that a warning is given once.
std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// A campaign save built byte by byte, little-endian.
class CsgImage {
public:
    // Writes the five-byte header that opens a save: a four-byte mark, which low byte first is the
    // same "CSG_" that put_campaign_save spells out, and then the version byte.
    explicit CsgImage(int version = 5)
    {
        u32(0x5F475343);
        u8(version);
    }
    CsgImage& u8(int v)
    {
        // Keeps the low eight bits only, so wider values have to be split by the callers below.
        m_bytes.push_back(static_cast<char>(v));
        return *this;
    }
    CsgImage& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    // The low half goes first, and u16 in turn puts its low byte first: 0x12345678 is stored as 78
    // 56 34 12.
    CsgImage& u32(std::uint32_t v) { return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>(v >> 16)); }
    // A negative number goes out in two's complement, so -1 becomes four FF bytes.
    CsgImage& i32(int v) { return u32(static_cast<std::uint32_t>(v)); }
    CsgImage& f32(float v)
    {
        std::uint32_t bits;
        // Copies the bits of the float instead of converting its value; reading it through an
        // integer pointer would be undefined behaviour.
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    CsgImage& text(const std::string& t)
    {
        // A string is its length in four bytes and then its characters with no terminator, so an
        // empty one still takes four bytes.
        u32(static_cast<std::uint32_t>(t.size()));
        m_bytes += t;
        return *this;
    }
    // A section of the payload; size overrides the stored size.
    CsgImage& section(int id, const CsgImage& payload, long size = -1)
    {
        u16(id);
        // A negative size means "store the real one". Zero is not negative and is written as
        // given, which is how the unsized section in SectionSizesAndOrder is made.
        u32(static_cast<std::uint32_t>(size < 0 ? static_cast<long>(payload.m_bytes.size()) : size));
        m_bytes += payload.m_bytes;
        return *this;
    }
    static CsgImage payload()
    {
        // The constructor has already written a header, which must not appear inside a section, so
        // it is cleared again before use.
        CsgImage p(0);
        p.m_bytes.clear();
        return p;
    }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

CsgImage flags(int rank)
{
    return CsgImage::payload().u8(1).i32(rank);
}

// Info naming the fixture's tables, with the completed-missions count.
CsgImage info(int completed, std::vector<std::string> ships = {"Alpha Wedge", "Beta Wedge", "Gamma Wedge"})
{
    CsgImage p = CsgImage::payload();
    p.u32(static_cast<std::uint32_t>(ships.size()));
    for (const auto& s : ships) {
        p.text(s);
    }
    p.u32(2).text("Pulse").text("Dart");
    p.u32(0);
    p.u32(2).text("Star").text("Cross");
    p.i32(-1).i32(-1).i32(1).i32(0).i32(0).i32(completed);
    // One byte for each ship name written above. The loop has to follow the length of the name
    // list, or all that comes after it in the section would be read from the wrong place.
    for (std::size_t i = 0; i < ships.size(); ++i) {
        p.u8(0);
    }
    p.u8(0).u8(0);
    p.text("").text("");
    return p;
}

class CampaignSave : public PilotFileFixture {
protected:
    void SetUp() override
    {
        // The base class has to run first: it replaces Players[0] with a blank record, which would
        // wipe a callsign set earlier. The callsign and the campaign name together give the file
        // name Bluejay.camp.csg.
        PilotFileFixture::SetUp();
        std::strcpy(Players[0].callsign, "Bluejay");
        std::strcpy(Campaign.filename, "camp");
        Pilot_file.reset_campaign_data();
        saved_loadout_clear();
    }
    void TearDown() override
    {
        // Campaign state is dropped while the fixture's ship and weapon tables are still in place;
        // the base class swaps the former tables back at the end.
        Pilot_file.reset_campaign_data();
        Campaign.filename[0] = '\0';
        saved_loadout_clear();
        Num_recent_missions = 0;
        PilotFileFixture::TearDown();
    }

    // Puts the image where the save of Bluejay for "camp" is looked up and reads it through the
    // normal path. A second call in one test replaces the file, and logged receives the messages
    // of this read alone.
    bool read(const CsgImage& image, std::string* logged = nullptr)
    {
        folder().put("data/players/Bluejay.camp.csg", image.bytes());
        // The file was written behind cfile's back, so its roots are scanned again before the
        // read.
        cfile_rescan_roots();
        LogCapture log;
        const bool ok = Pilot_file.read_campaign_save(nullptr, "camp");
        if (logged != nullptr) {
            *logged = log.text();
        }
        return ok;
    }
};

// Saves with Alpha, Beta and Gamma Wedge at 0, 1 and 2, then puts a new class at 1. References by
// class must follow the name and not the number: 0 stays, 1 becomes 2 and 2 becomes 3. The weapon
// table is left alone, so weapon indices come back as they were.
TEST_F(CampaignSave, WrittenSaveReadsBackAfterAShipClassWasInserted)
{
    player& p = Players[0];
    p.stats.score = 4200;
    p.stats.kills[2] = 9; // Gamma Wedge
    p.stats.medal_counts[1] = 1;
    p.last_flown_ship_class = 1;
    Campaign.ships_allowed[2] = 1;
    Campaign.weapons_allowed[1] = 1;
    Campaign.next_mission = 2;
    campaign_mission& m = Campaign.missions[1];
    m.completed = 1;
    m.flags = 4;
    m.num_goals = 1;
    m.goals = new mgoal[1];
    std::strcpy(m.goals[0].name, "Win");
    m.goals[0].status = 1;
    m.stats.kills[2] = 3;
    Ship_info[2].flags.set(Ship::Class_Flags::In_tech_database);
    std::strcpy(Loadout_mission_name, "m1.mv2");
    Player_loadout.ship_pool[2] = 6;
    Player_loadout.slots[0].ship_class = 2;
    Player_loadout.slots[0].wep[0] = 1;
    Player_loadout.slots[0].wep_count[0] = 1;
    red_alert_ship_status carried;
    carried.name = "Beta 1";
    // A fraction that binary floats hold exactly; it is compared with plain equality after the
    // read.
    carried.hull = 0.75f;
    carried.ship_class = 2;
    carried.primary_weapons = {{1, 1}};
    Red_alert_wingman_status = {carried};
    Red_alert_precursor_mission = "m1";
    sexp_variable v;
    std::strcpy(v.variable_name, "Kept");
    std::strcpy(v.text, "1");
    v.type = SEXP_VARIABLE_NUMBER;
    Campaign.persistent_variables.push_back(v);
    std::strcpy(v.variable_name, "Eternal");
    v.type = SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_ETERNAL;
    Campaign.persistent_variables.push_back(v);
    // The variable still carries the eternal bit from the lines above. In the red alert list that
    // bit does not keep it out of the save, unlike in persistent_variables, and the checks at the
    // end expect it back.
    std::strcpy(v.variable_name, "Second");
    Campaign.red_alert_variables.push_back(v);
    Num_recent_missions = 1;
    std::strcpy(Recent_mission_list[0], "m1");

    {
        LogCapture log;
        ASSERT_TRUE(Pilot_file.write_campaign_save()) << log.text();
    }
    EXPECT_FALSE(exists("data/players/Bluejay.camp.csg.tmp"));

    // A class inserted in the middle of the table: Gamma Wedge is now 3.
    Ship_info.insert(Ship_info.begin() + 1, ship_info());
    std::strcpy(Ship_info[1].name, "Delta Wedge");
    // Clears the campaign, the loadout, the red alert data and the recent missions, so that what
    // is checked in them below has to come from the file.
    Pilot_file.reset_campaign_data();
    saved_loadout_clear();
    red_alert_clear();
    Num_recent_missions = 0;
    ASSERT_TRUE(Pilot_file.read_campaign_save(nullptr, "camp"));

    EXPECT_EQ(p.stats.score, 4200);
    // The nine kills move from index 2 to 3 with their class, and the old index must end up empty
    // and not keep a second copy.
    EXPECT_EQ(p.stats.kills[3], 9);
    EXPECT_EQ(p.stats.kills[2], 0);
    EXPECT_EQ(p.stats.medal_counts[1], 1);
    EXPECT_EQ(p.last_flown_ship_class, 2);
    EXPECT_EQ(Campaign.ships_allowed[3], 1);
    EXPECT_EQ(Campaign.ships_allowed[2], 0);
    EXPECT_EQ(Campaign.weapons_allowed[1], 1);
    EXPECT_EQ(Campaign.next_mission, 2);
    // The test never set this count; it set only the completed mark of mission 1, and the count
    // has to agree with it.
    EXPECT_EQ(Campaign.num_missions_completed, 1);
    // An assertion and not an expectation, because the next line reads goals[0].
    ASSERT_EQ(Campaign.missions[1].num_goals, 1);
    EXPECT_STREQ(Campaign.missions[1].goals[0].name, "Win");
    EXPECT_EQ(Campaign.missions[1].flags, 4);
    EXPECT_EQ(Campaign.missions[1].stats.kills[3], 3);
    EXPECT_TRUE(Ship_info[3].flags[Ship::Class_Flags::In_tech_database]);
    EXPECT_STREQ(Loadout_mission_name, "m1.mv2");
    EXPECT_EQ(Player_loadout.ship_pool[3], 6);
    EXPECT_EQ(Player_loadout.slots[0].ship_class, 3);
    EXPECT_EQ(Player_loadout.slots[0].wep[0], 1);
    // A slot the test never filled reads back as empty, which is -1 and not class 0, a real ship.
    EXPECT_EQ(Player_loadout.slots[1].ship_class, -1);
    ASSERT_EQ(Red_alert_wingman_status.size(), 1u);
    EXPECT_EQ(Red_alert_wingman_status[0].ship_class, 3);
    EXPECT_EQ(Red_alert_wingman_status[0].hull, 0.75f);
    EXPECT_EQ(Red_alert_precursor_mission, "m1");
    // The eternal variable lives in the player file only.
    ASSERT_EQ(Campaign.persistent_variables.size(), 1u);
    EXPECT_STREQ(Campaign.persistent_variables[0].variable_name, "Kept");
    ASSERT_EQ(Campaign.red_alert_variables.size(), 1u);
    EXPECT_STREQ(Campaign.red_alert_variables[0].variable_name, "Second");
    EXPECT_EQ(Num_recent_missions, 1);
    EXPECT_STREQ(Recent_mission_list[0], "m1");
    EXPECT_EQ(Pilot_file.campaign_save_version(), 5);
}

// Shows that the stored size decides where the next section starts, whatever the reader consumed.
// The first Flags section holds 13 bytes, of which a byte and a rank, 5 bytes, are used; the other
// 8 are skipped, so the score in section 6 still arrives as 77.
TEST_F(CampaignSave, SectionSizesAndOrder)
{
    std::string log;
    // A short read warns once; the next section is read at its offset.
    CsgImage shortened;
    shortened.section(1, flags(2).i32(99).i32(98)).section(2, info(0));
    shortened.section(6, CsgImage::payload().i32(77)).section(21, CsgImage::payload().u32(0));
    ASSERT_TRUE(read(shortened, &log));
    EXPECT_EQ(count_of(log, "CSG => Warning: (0x0001) Short read, information may have been lost!\n"), 1u) << log;
    EXPECT_EQ(Players[0].stats.rank, 2);
    EXPECT_EQ(Players[0].stats.score, 77);

    // A size-0 section is read without a limit.
    CsgImage unsized;
    // The five bytes are there although the stored size says 0. Rank 4 differs from the 2 left by
    // the image before, so it must have been read here. The image also shows that Flags alone is
    // enough for a successful load.
    unsized.section(1, flags(4), 0);
    ASSERT_TRUE(read(unsized, &log));
    EXPECT_EQ(Players[0].stats.rank, 4);

    // Info before Flags fails the load.
    CsgImage early;
    early.section(2, info(0)).section(1, flags(1));
    EXPECT_FALSE(read(early, &log));
    EXPECT_TRUE(contains(log, "CSG => ERROR: Info before Flags!\n"));
}

// Feeds indices past the tables and more entries than are kept, and checks that the surplus is
// read over without shifting what follows. The images use the layout of info(): three ships, two
// weapons, two medals.
TEST_F(CampaignSave, LoadoutRedAlertAndMissionRecords)
{
    CsgImage loadout = CsgImage::payload();
    loadout.text("m2").text("stamp");
    // Ship i gets a pool of i, so an entry read from the wrong place would show: ship_pool[2] has
    // to be 2.
    for (int i = 0; i < 3; ++i) {
        loadout.i32(i);
    }
    loadout.i32(0).i32(0);
    loadout.u16(14);
    for (int slot = 0; slot < 14; ++slot) {
        loadout.i32(slot == 0 ? 3 : 1); // ship index 3 is past the three names
        loadout.i32(5);
        for (int j = 0; j < 5; ++j) {
            // Five weapon and count pairs are written for each slot, but only the first three come
            // back. The pair for j = 2 gives wep_count[2] = 12, while wep[3] is -1 although the
            // fourth pair names weapon 0. The surplus pairs must still be consumed, or the next
            // slot would start in the middle of this one.
            loadout.i32(j == 4 ? 1 : 0).i32(j + 10);
        }
        loadout.i32(0);
    }

    CsgImage redalert = CsgImage::payload();
    redalert.u32(2).text("m1");
    for (const int ship : {-2, 3}) {
        // Both ships carry one weapon with index 7, past the two weapon names, so it is dropped
        // with a warning. Of the ship indices, -2 is kept as it stands, while 3 is past the three
        // names and comes back as -1.
        redalert.text("Beta").f32(0.5f).i32(ship).u32(0).u32(0).u32(1).i32(7).i32(1).u32(0);
    }

    CsgImage missions = CsgImage::payload();
    for (int m = 0; m < 4; ++m) {
        // The fourth record names mission 5, but info(3) announces three completed missions, so
        // reading stops before it and mission 5 stays not completed.
        missions.i32(m == 3 ? 5 : m).i32(0).i32(0).i32(0).i32(0);
        for (int i = 0; i < 12; ++i) {
            // All twelve numbers are the mission's own index, so the score of mission 2 has to
            // read as 2.
            missions.i32(m);
        }
        missions.i32(0).i32(0).i32(0).i32(0).i32(0);
    }

    CsgImage image;
    image.section(1, flags(0)).section(2, info(3)).section(3, loadout).section(17, redalert).section(19, missions);
    std::string log;
    ASSERT_TRUE(read(image, &log)) << log;

    EXPECT_TRUE(contains(log, "CSG => Parse Warning: Invalid value for ship index (3), emptying slot.\n"));
    EXPECT_EQ(Player_loadout.slots[0].ship_class, -1);
    EXPECT_EQ(Player_loadout.slots[11].ship_class, 1);
    EXPECT_EQ(Player_loadout.slots[11].wep_count[2], 12);
    EXPECT_EQ(Player_loadout.slots[11].wep[3], -1);
    EXPECT_EQ(Player_loadout.ship_pool[2], 2);
    EXPECT_STREQ(Player_loadout.last_modified, "stamp");

    ASSERT_EQ(Red_alert_wingman_status.size(), 2u);
    EXPECT_EQ(Red_alert_wingman_status[0].ship_class, -2);
    EXPECT_EQ(Red_alert_wingman_status[1].ship_class, -1);
    EXPECT_TRUE(contains(log, "CSG => Parse Warning: Invalid value for red alert ship index (3), emptying slot.\n"));
    EXPECT_TRUE(Red_alert_wingman_status[0].primary_weapons.empty());
    EXPECT_TRUE(contains(log, "Invalid value for red alert weapon index (7)"));

    // Three completed missions: three records, whatever the section holds.
    int completed = 0;
    for (const campaign_mission& m : Campaign.missions) {
        completed += m.completed;
    }
    EXPECT_EQ(completed, 3);
    EXPECT_EQ(Campaign.missions[2].stats.score, 2);
    EXPECT_EQ(Campaign.missions[5].completed, 0);
}

// Each case claims far more entries than its section has bytes for, or a count above a limit. The
// load must still succeed with a logged reason, and section 6 behind the bad one must still
// deliver its score of 55.
TEST_F(CampaignSave, CountsThatCannotFitFailTheirSectionOnly)
{
    const struct {
        const char* what;
        CsgImage section;
        int id;
    } cases[] = {
        {"variables", CsgImage::payload().u32(0x7FFFFFFF), 18},
        {"cutscenes", CsgImage::payload().u32(0xFFFFFFFF).text("x"), 20},
        {"gauges", CsgImage::payload().i32(0).i32(0).i32(0).i32(0).u8(0).i32(0).i32(0).i32(0).i32(8).i32(100000), 9},
        {"missions", CsgImage::payload().i32(0).i32(0).i32(0x40000000), 19},
        {"red alert", CsgImage::payload().u32(401), 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CsgImage image;
        image.section(1, flags(1)).section(2, info(1)).section(c.id, c.section).section(6, CsgImage::payload().i32(55));
        std::string log;
        EXPECT_TRUE(read(image, &log));
        EXPECT_TRUE(contains(log, "does not fit") || contains(log, "is above")) << log;
        EXPECT_EQ(Players[0].stats.score, 55);
    }
    // Truncated anywhere, a save reads without fault.
    CsgImage whole;
    whole.section(1, flags(1)).section(2, info(1)).section(3, CsgImage::payload().text("m").text("s").u16(3));
    // Starts with an empty file and ends one byte short of the whole. At 5 bytes only the header
    // is left, at 16 the header and a complete Flags section (6 bytes of id and size, 5 of
    // payload); the cuts between and after fall inside sections. The result of the read is left
    // open, since it depends on the cut.
    for (std::size_t cut = 0; cut < whole.bytes().size(); ++cut) {
        folder().put("data/players/Bluejay.camp.csg", whole.bytes().substr(0, cut));
        cfile_rescan_roots();
        LogCapture log;
        Pilot_file.read_campaign_save(nullptr, "camp");
    }
}

TEST_F(CampaignSave, RankOnlyAndTheTechReset)
{
    // The rank of a version-4 save is 0; of a version-5 save its stored one.
    folder().put("data/players/Bluejay.camp.csg", CsgImage(4).section(1, CsgImage::payload().u8(1)).bytes());
    // The version-4 image above has no rank in its Flags section, only the one byte. The player
    // file names the campaign whose save is to be looked at, so it is written as well, before the
    // roots are scanned.
    std::strcpy(Players[0].current_campaign, "camp");
    ASSERT_TRUE(Pilot_file.write_player_file());
    cfile_rescan_roots();
    // Starts at a value the call must overwrite, so the 0 below cannot be a leftover.
    int rank = -1;
    ASSERT_TRUE(Pilot_file.verify_player_file("Bluejay.json", &rank));
    EXPECT_EQ(rank, 0);

    // A class shown only by the campaign is hidden again by the reset.
    Ship_info[0].flags.set(Ship::Class_Flags::In_tech_database);
    // Ship 0 is shown without being a default, ship 1 is both. The reset has to take the mark from
    // the first and leave it on the second.
    Ship_info[1].flags.set(Ship::Class_Flags::Default_in_tech_database);
    Ship_info[1].flags.set(Ship::Class_Flags::In_tech_database);
    tech_database_reset_defaults();
    EXPECT_FALSE(Ship_info[0].flags[Ship::Class_Flags::In_tech_database]);
    EXPECT_TRUE(Ship_info[1].flags[Ship::Class_Flags::In_tech_database]);
}

TEST_F(CampaignSave, AFailedSaveKeepsTheOldOne)
{
    Players[0].stats.score = 10;
    ASSERT_TRUE(Pilot_file.write_campaign_save());
    const std::string before = kest::testing::read_file(folder().file("data/players/Bluejay.camp.csg"));
    // A folder with a file in it now sits on the name of the temporary file, so that file cannot
    // be created and the save has to give up before it touches the old one.
    folder().put("data/players/Bluejay.camp.csg.tmp/keep", "");
    // A different score, so that a save that got through would change the bytes compared below.
    Players[0].stats.score = 20;
    EXPECT_FALSE(Pilot_file.write_campaign_save());
    EXPECT_EQ(kest::testing::read_file(folder().file("data/players/Bluejay.camp.csg")), before);
}

// With "../camp" the name built from callsign and campaign could point out of the players folder.
// Writing takes the name from Campaign and reading takes it as an argument, so both ways are
// tried.
TEST_F(CampaignSave, NoSaveForNamesOutsideThePlayersFolder)
{
    std::strcpy(Campaign.filename, "../camp");
    LogCapture log;
    EXPECT_FALSE(Pilot_file.write_campaign_save());
    EXPECT_FALSE(Pilot_file.read_campaign_save(nullptr, "../camp"));
    EXPECT_TRUE(contains(log.text(), "Pilot files: refusing the campaign name '../camp'"));
}

} // namespace
