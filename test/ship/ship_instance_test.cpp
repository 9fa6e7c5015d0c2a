// Ship records without models: the ship object list, the registry, lookups of
// ships, wings and classes, the exited-ship list, the clean-up when ships
// leave and the lock slots.
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include "ship/ship.h"

#include "globalincs/switches.h"
#include "hud/hudwingmanstatus.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/parse_services.h"
#include "parse/parselo_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Exercises the ship bookkeeping on hand-filled global tables, without creating real ships or
// loading a model. The fixture blanks the object, ship, class and log tables around each test.
// add_ship and add_wing then fill the slots a test needs, and leave runs the clean-up, whose
// results are read back from the exited-ship list, the registry, the wing and the mission log. All
// of that state is shared and global, so a ship has to come from add_ship before leave can look up
// its object.
class ShipRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved first because wing_name_lookup answers differently while this switch is on, and
        // the lookup test turns it on without turning it off again.
        m_kest_running = Kest_running;
        Kest_running = false;
        Game_mode = GM_NORMAL;
        Netgame = netgame_info();
        obj_init();
        ships_reset_for_mission();
        mission_log_init();
        Missiontime = 0;
        // With no classes left over, a class that a test adds gets an index counted from 0.
        Ship_info.clear();
    }

    // Empties the same tables as SetUp, so that suites running later in the same process find no
    // ships, log entries or changed game mode.
    void TearDown() override
    {
        ships_reset_for_mission();
        obj_init();
        mission_log_init();
        Ship_info.clear();
        Game_mode = GM_NORMAL;
        Netgame = netgame_info();
        Kest_running = m_kest_running;
    }

    // A present ship at shipnum with an object of the type, on the ship object
    // list and in the registry, as ship creation leaves it.
    int add_ship(int shipnum, const char* name, int type = OBJ_SHIP)
    {
        const vec3d origin = vmd_zero_vector;
        // The object carries the ship's slot number and the ship gets the object number just
        // below, so either one can be reached from the other.
        const int objnum = obj_create(type, -1, shipnum, nullptr, &origin, 1.0f, object_flags());
        // An EXPECT rather than an ASSERT, since googletest's fatal assertions cannot be used in a
        // function that returns a value.
        EXPECT_GE(objnum, 0);
        ship& shipr = Ships[shipnum];
        shipr.objnum = objnum;
        std::strcpy(shipr.ship_name, name);
        // The node index has to be kept in the ship: it is the handle by which the node is later
        // taken off the list.
        shipr.object_list_node = ship_obj_list_add(objnum);
        ship_registry_record record;
        // The record points into Objects and Ships and does not own either. Once the ship leaves,
        // the record stays but its ship pointer is cleared.
        record.status = Registry_present;
        std::strcpy(record.name, name);
        record.objp = &Objects[objnum];
        record.shipp = &shipr;
        ship_registry_add(record);
        return objnum;
    }

    // A wing of the ships in the given slots, all arrived in its one wave.
    int add_wing(const char* name, std::initializer_list<int> ships, int num_waves = 1)
    {
        // The wing takes the next free slot, so the first wing of a test is number 0.
        const int wingnum = Num_wings++;
        wing& wingr = Wings[wingnum];
        std::strcpy(wingr.name, name);
        wingr.wave_count = static_cast<int>(ships.size());
        wingr.num_waves = num_waves;
        // The first wave is in flight. With the default of one wave it is also the last, so losing
        // its ships ends the wing; with three, two more are still to come.
        wingr.current_wave = 1;
        for (int shipnum : ships) {
            // Counts up from what the slot already holds, which is why the wing slot has to be
            // blank when this starts.
            wingr.ship_index[wingr.current_count++] = shipnum;
            // The link back from ship to wing; ship_index alone gives only the way from wing to
            // ship.
            Ships[shipnum].wingnum = wingnum;
        }
        wingr.total_arrived_count = wingr.current_count;
        return wingnum;
    }

    // Makes a ship leave without running a frame: its object is first marked as due to be dead,
    // then the clean-up is called directly with the given way of leaving.
    void leave(int shipnum, int mode)
    {
        Objects[Ships[shipnum].objnum].flags.set(Object::Object_Flags::Should_be_dead);
        ship_cleanup(shipnum, mode);
    }

    // Looks only at the first Log_num_entries entries, the ones in use. Several tests rely on a
    // count of 0 to show that nothing was logged.
    static int log_count(int type)
    {
        int count = 0;
        for (int i = 0; i < Log_num_entries; ++i) {
            count += Log_entries[i].type == type ? 1 : 0;
        }
        return count;
    }

    bool m_kest_running = true;
};

// The numbers 10 to 13 stand for no real objects, as the list only stores them. Adding returns the
// index of the node used, which is also what removal takes.
TEST_F(ShipRecordTest, ObjectListKeepsOrderAndReusesNodes)
{
    EXPECT_EQ(ship_count(), 0);
    EXPECT_EQ(ship_obj_list_add(10), 0);
    EXPECT_EQ(ship_obj_list_add(11), 1);
    EXPECT_EQ(ship_obj_list_add(12), 2);
    // Taking out the middle node leaves a gap at index 1 with used nodes on both sides.
    ship_obj_list_remove(1);
    const ship_obj_node* cleared = ship_obj_node_get(1);
    EXPECT_EQ(cleared->next, nullptr);
    // A free node's prev has all bits set instead of being null, so a null check on prev does not
    // recognise a free node.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(cleared->prev), ~static_cast<std::uintptr_t>(0));
    EXPECT_EQ(cleared->flags, 0);
    // The lowest free node is taken and linked at the tail.
    EXPECT_EQ(ship_obj_list_add(13), 1);
    std::vector<int> order;
    // The list is a ring through its head, so a walk ends on coming back to the head and not at a
    // null pointer.
    for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
        order.push_back(so->objnum);
    }
    // Object 13 sits in node 1 yet comes last: the walk follows the order of adding, not the node
    // index.
    EXPECT_EQ(order, (std::vector<int>{10, 12, 13}));
    EXPECT_EQ(ship_count(), 3);
}

TEST_F(ShipRecordTest, RegistryHashIsFnv1aAndFindsByExactName)
{
    ship_registry_hash hash;
    EXPECT_EQ(hash(""), 0x811C9DC5u);
    // One byte is enough to tell FNV-1a from FNV-1: the byte is XORed into the start value first
    // (0xC5 ^ 0x61 = 0xA4 in the low byte), and only then comes the multiplication by 16777619,
    // modulo 2^32.
    EXPECT_EQ(hash("a"), 0xE40C292Cu);
    add_ship(3, "Alpha 1");
    ship_registry_record* record = ship_registry_find("Alpha 1");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->shipp, &Ships[3]);
    EXPECT_EQ(record->status, Registry_present);
    EXPECT_EQ(ship_registry_find("Beta 1"), nullptr);
}

TEST_F(ShipRecordTest, ShipAndWingLookups)
{
    add_ship(0, "Alpha 1");
    add_ship(2, "Player Start", OBJ_START);
    EXPECT_EQ(ship_name_lookup("alpha 1"), 0);
    // A ship whose object is of type OBJ_START is passed over unless the second argument asks for
    // such ships too. Case does not matter in either search.
    EXPECT_EQ(ship_name_lookup("Player Start"), -1);
    EXPECT_EQ(ship_name_lookup("Player Start", true), 2);
    // The list parser reaches the lookup through this table of functions, so the entry must give
    // the same answer as the direct call.
    EXPECT_EQ(List_reader_services.ship_name_lookup("ALPHA 1"), 0);
    EXPECT_EQ(ship_index_by_signature(Objects[Ships[0].objnum].signature), 0);
    EXPECT_EQ(ship_index_by_signature(-5), -1);

    // A wing whose waves are defined but whose ships have not arrived.
    std::strcpy(Wings[0].name, "Gamma");
    // The wing has a wave size but a current_count of 0, which is what separates the lookups
    // below: wing_lookup goes by the name alone, while wing_name_lookup also wants ships present
    // unless told otherwise.
    Wings[0].wave_count = 2;
    Num_wings = 1;
    EXPECT_EQ(wing_lookup("gamma"), 0);
    EXPECT_EQ(wing_name_lookup("Gamma"), -1);
    EXPECT_EQ(wing_name_lookup("Gamma", true), 0);
    // While this is set, a wave size above 0 is enough for wing_name_lookup, even with no ship
    // present.
    Kest_running = true;
    EXPECT_EQ(wing_name_lookup("Gamma"), 0);
    Wings[0].wave_count = 0;
    EXPECT_EQ(wing_name_lookup("Gamma"), -1);
}

TEST_F(ShipRecordTest, StandardWingNames)
{
    // The result is the position in the list of standard names. No wing of that name has to exist,
    // as the last check of this test shows.
    EXPECT_EQ(ship_starting_wing_lookup("beta"), 1);
    EXPECT_EQ(ship_squadron_wing_lookup("Epsilon"), 4);
    EXPECT_EQ(ship_squadron_wing_lookup("Zeta"), -1);
    EXPECT_EQ(ship_tvt_wing_lookup("Zeta"), 1);
    // Multiplayer alone does not change the squadron names. Only together with the
    // team-versus-team type does the lookup use the other list, where Zeta is at position 1.
    Game_mode = GM_MULTIPLAYER;
    EXPECT_EQ(ship_squadron_wing_lookup("Zeta"), -1);
    Netgame.type_flags = NG_TYPE_TVT;
    EXPECT_EQ(ship_squadron_wing_lookup("Zeta"), 1);
    EXPECT_EQ(Starting_wings[0], -1);
}

TEST_F(ShipRecordTest, ClassLookupTurnsHashIntoParentheses)
{
    // The order fixes the indices expected below: the plain wedge is 0, the red one 1, the trainer
    // 2 and the courier 3.
    for (const char* name : {"Fixture Wedge", "Fixture Wedge (Red)", "Lancer (Trainer)", "Courier"}) {
        Ship_info.emplace_back();
        std::strcpy(Ship_info.back().name, name);
    }
    struct lookup_case {
        const char* token;
        int expected;
    };
    // The text after the # is tried in parentheses and blanks before the # are dropped, so both
    // spellings with Red reach index 1. An unknown variant does not fall back to the plain wedge:
    // Blue gives -1.
    const lookup_case cases[] = {
        {"Fixture Wedge", 0},
        {"fixture wedge (red)", 1},
        {"Fixture Wedge#Red", 1},
        {"Fixture Wedge   #Red", 1},
        {"Fixture Wedge#Blue", -1},
        {"Fixture Dart", -1},
        {"Lancer#Trainer", 2}, // a legacy name: its first replacement
        {"Courier#Mk1", 3},
    };
    for (const lookup_case& c : cases) {
        EXPECT_EQ(ship_info_lookup(c.token), c.expected) << c.token;
        EXPECT_EQ(Parse_services.ship_info_lookup(c.token), c.expected) << c.token;
    }

    // Only the difference is checked, because the counter is global and the fixture does not reset
    // it.
    const int warnings = warning_count;
    const std::string thirty = "Fixture Wedge#Red0123456789abc";
    ASSERT_EQ(thirty.size(), 30u);
    EXPECT_EQ(ship_info_lookup(thirty.c_str()), -1);
    EXPECT_EQ(warning_count, warnings + 1);
    // One character less is the longest name that passes without a warning. It is still not found,
    // but the counter stays where the 30-character name left it.
    const std::string twenty_nine = thirty.substr(0, 29);
    EXPECT_EQ(ship_info_lookup(twenty_nine.c_str()), -1);
    EXPECT_EQ(warning_count, warnings + 1);
}

TEST_F(ShipRecordTest, VanishedShipLeavesNoRecordAndNoDepartureEntry)
{
    add_ship(0, "Alpha 1");
    leave(0, SHIP_VANISHED);
    EXPECT_TRUE(Exited_ship_list.empty());
    EXPECT_EQ(log_count(LOG_SHIP_DEPARTED), 0);
    const ship_registry_record* record = ship_registry_find("Alpha 1");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->status, Registry_exited);
    EXPECT_EQ(record->cleanup_mode, SHIP_VANISHED);
    // The registry keeps the entry of a ship that has left but drops the pointer, so code using a
    // record must look at its status first.
    EXPECT_EQ(record->shipp, nullptr);
    EXPECT_STREQ(ship_cleanup_mode_name(SHIP_VANISHED), "SHIP_VANISHED");
    EXPECT_STREQ(ship_cleanup_mode_name(SHIP_DEPARTED_WARP), "SHIP_DEPARTED_WARP");
    EXPECT_STREQ(ship_cleanup_mode_name(SHIP_DEPARTED), "SHIP_DEPARTED");
    EXPECT_STREQ(ship_cleanup_mode_name(SHIP_DESTROYED), "SHIP_DEPARTED");
}

TEST_F(ShipRecordTest, DepartedShipIsRecordedWithItsCargo)
{
    add_ship(4, "Cargo 1");
    Ships[4].team = 2;
    Ships[4].flags.set(Ship::Ship_Flags::Cargo_revealed);
    Ships[4].cargo_revealed_time = 1234;
    Objects[Ships[4].objnum].hull_strength = 37.9f;
    // Set before the ship leaves, because the clean-up stamps the record with the current mission
    // time.
    Missiontime = 5 << 16;
    leave(4, SHIP_DEPARTED_WARP);

    ASSERT_EQ(Exited_ship_list.size(), 1u);
    const exited_ship_record& exited = Exited_ship_list[0];
    EXPECT_TRUE(exited.flags[Ship::Exit_Flags::Departed]);
    EXPECT_TRUE(exited.flags[Ship::Exit_Flags::Cargo_known]);
    EXPECT_FALSE(exited.flags[Ship::Exit_Flags::Destroyed]);
    EXPECT_EQ(exited.cargo_revealed_time, 1234);
    // The hull is stored as a whole number with the fraction cut off, not rounded: 37.9 becomes
    // 37.
    EXPECT_EQ(exited.hull_strength, 37);
    EXPECT_EQ(exited.time, 5 << 16);
    EXPECT_EQ(exited.team, 2);
    EXPECT_EQ(exited_ship_index_by_name("cargo 1"), 0);
    EXPECT_EQ(ship_find_exited_by_signature(exited.obj_signature), 0);
    // The registry entry holds the ship's index in the exited list, which links the two records.
    EXPECT_EQ(ship_registry_find("Cargo 1")->exited_index, 0);
    EXPECT_EQ(log_count(LOG_SHIP_DEPARTED), 1);
}

TEST_F(ShipRecordTest, LastShipOfTheLastWaveMakesTheWingGone)
{
    struct wing_case {
        int first_mode;
        int second_mode;
        int expected_kind; // 0: no wing entry
    };
    // One departure among the losses is enough for the wing to count as departed; it is destroyed
    // only if both ships were. If both vanish, nothing is logged although the wing is still gone.
    const wing_case cases[] = {
        {SHIP_DEPARTED_WARP, SHIP_DEPARTED_WARP, LOG_WING_DEPARTED},
        {SHIP_DESTROYED, SHIP_DEPARTED_WARP, LOG_WING_DEPARTED},
        {SHIP_DESTROYED, SHIP_DESTROYED, LOG_WING_DESTROYED},
        {SHIP_VANISHED, SHIP_VANISHED, 0},
    };
    for (const wing_case& c : cases) {
        SetUp();
        add_ship(0, "Alpha 1");
        add_ship(1, "Alpha 2");
        // Only the second ship gets a place in the wingman display, so only its way of leaving
        // decides the mark expected at the end.
        Ships[1].wingman_status_wing = 0;
        Ships[1].wingman_status_position = 1;
        Wingman_status[0].status[1] = HUD_WINGMAN_STATUS_ALIVE;
        Wingman_status[0].used = 1;
        const int wingnum = add_wing("Alpha", {0, 1});
        // This is an index into the wing's ships, not a ship number. When ship 0 leaves, the
        // others move down one place and the index has to follow, from 1 to 0.
        Wings[wingnum].special_ship = 1;

        leave(0, c.first_mode);
        EXPECT_EQ(Wings[wingnum].current_count, 1);
        EXPECT_EQ(Wings[wingnum].ship_index[0], 1);
        EXPECT_EQ(Wings[wingnum].ship_index[1], -1);
        EXPECT_EQ(Wings[wingnum].special_ship, 0);
        EXPECT_EQ(Wings[wingnum].flags & WF_WING_GONE, 0);

        Missiontime = 9 << 16;
        leave(1, c.second_mode);
        EXPECT_EQ(Wings[wingnum].current_count, 0);
        EXPECT_NE(Wings[wingnum].flags & WF_WING_GONE, 0);
        EXPECT_EQ(Wings[wingnum].time_gone, 9 << 16);
        EXPECT_EQ(log_count(LOG_WING_DEPARTED), c.expected_kind == LOG_WING_DEPARTED ? 1 : 0);
        EXPECT_EQ(log_count(LOG_WING_DESTROYED), c.expected_kind == LOG_WING_DESTROYED ? 1 : 0);
        const int mark = c.second_mode == SHIP_DESTROYED    ? HUD_WINGMAN_STATUS_DEAD
                         : c.second_mode == SHIP_VANISHED ? HUD_WINGMAN_STATUS_NONE
                                                          : HUD_WINGMAN_STATUS_NOT_HERE;
        EXPECT_EQ(Wingman_status[0].status[1], mark);
        // A vanished ship gives up its place in the display; a destroyed or departed one keeps it,
        // with a mark that tells which.
        EXPECT_EQ(Wingman_status[0].used, c.second_mode == SHIP_VANISHED ? 0 : 1);
    }
}

TEST_F(ShipRecordTest, WingWithWavesLeftStays)
{
    add_ship(0, "Beta 1");
    // Three waves, of which this is the first, so an empty wing is only waiting for the next one.
    const int wingnum = add_wing("Beta", {0}, 3);
    leave(0, SHIP_DEPARTED_WARP);
    EXPECT_EQ(Wings[wingnum].current_count, 0);
    EXPECT_EQ(Wings[wingnum].flags & WF_WING_GONE, 0);
    EXPECT_EQ(log_count(LOG_WING_DEPARTED), 0);

    // Once no more waves come, the wing is gone at its last ship.
    add_ship(1, "Beta 2");
    // The second arrival is entered by hand and leaves current_wave at 1, so the wing can end
    // below only because its waves were stopped.
    Wings[wingnum].ship_index[0] = 1;
    Wings[wingnum].current_count = 1;
    Wings[wingnum].total_arrived_count = 2;
    Ships[1].wingnum = wingnum;
    Wings[wingnum].flags |= WF_WAVES_STOPPED;
    leave(1, SHIP_DEPARTED_WARP);
    // Ending the wing early moves the wave counter from 1 to num_waves, so the wing reads as
    // having used up its waves.
    EXPECT_EQ(Wings[wingnum].current_wave, 3);
    EXPECT_NE(Wings[wingnum].flags & WF_WING_GONE, 0);
    EXPECT_EQ(log_count(LOG_WING_DEPARTED), 1);
}

TEST_F(ShipRecordTest, ArrivalStages)
{
    using SF = Ship::Ship_Flags;
    ship shipr;
    EXPECT_FALSE(shipr.is_arriving());
    shipr.flags.set(SF::Arriving_stage_1_dock_follower);
    EXPECT_TRUE(shipr.is_arriving(0, false));
    // With true as the second argument the dock follower flag does not count; with false it does.
    EXPECT_FALSE(shipr.is_arriving(0, true));
    EXPECT_TRUE(shipr.is_arriving(2, false));
    EXPECT_FALSE(shipr.is_arriving(2, true));
    EXPECT_FALSE(shipr.is_arriving(1, false));
    shipr.flags.set(SF::Arriving_stage_2);
    EXPECT_TRUE(shipr.is_arriving(1, true));
    EXPECT_TRUE(shipr.is_arriving(2, true));
}

TEST_F(ShipRecordTest, FiringLocksAreTheLockedSlots)
{
    ship shipr;
    EXPECT_FALSE(ship_has_any_lock(&shipr));
    ship_rebuild_firing_locks(&shipr);
    EXPECT_TRUE(shipr.missile_locks_firing.empty());

    // Slot 0 stays unlocked, so slots 1 and 2 must end up at 0 and 1 of the firing list, in the
    // same order. The lock time of 2.0 tells which one came first.
    shipr.missile_locks.resize(3);
    shipr.missile_locks[1].locked = true;
    shipr.missile_locks[1].lock_time = 2.0f;
    shipr.missile_locks[2].locked = true;
    EXPECT_TRUE(ship_has_any_lock(&shipr));
    ship_rebuild_firing_locks(&shipr);
    ASSERT_EQ(shipr.missile_locks_firing.size(), 2u);
    EXPECT_EQ(shipr.missile_locks_firing[0].lock_time, 2.0f);
    lock_slot_clear(&shipr.missile_locks[1]);
    EXPECT_FALSE(shipr.missile_locks[1].locked);
    // A cleared slot has a lock time of -1, not 0.
    EXPECT_EQ(shipr.missile_locks[1].lock_time, -1.0f);
}

TEST_F(ShipRecordTest, DeletingTheObjectFreesTheRecord)
{
    const int objnum = add_ship(5, "Delta 1");
    obj_commit_created_objects();
    Ships[5].arrival_cue = -1;
    // Deleting the object must by itself unlink the list node and reset both indices to -1; the
    // test never calls the ship clean-up.
    obj_delete(objnum);
    EXPECT_EQ(Ships[5].objnum, -1);
    EXPECT_EQ(Ships[5].object_list_node, -1);
    EXPECT_EQ(ship_count(), 0);
}

} // namespace
