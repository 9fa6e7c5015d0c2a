// Actions on the world around the player in the game harness: cargo names,
// handing cargo over and jettisoning it; the scripted camera, the field of
// view, fades, the view lock, nav points and their records on a host;
// background bitmaps and suns; warp and explosion effects and a ship's own
// death explosion.
#include "sexp_game_fixture.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_mission_actions.h"
#include "sexp/sexp_operators_local.h"
#include "sexp/sexp_types.h"

#include "ai/autopilot.h"
#include "camera/camera.h"
#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "nebula/neb2.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "mission/missionparse.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "starfield/starfield.h"
#include "starfield/supernova.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace
{

// Tests evaluate formulas through `game` and then read the game's global tables directly, so the
// order of evaluations within a test matters: later checks build on the state earlier formulas
// left.
class WorldActions : public sexp_game_test::OwnGame
{
protected:
    // Host mode and the packet being written are global state. Resetting them here, not at the end
    // of each test, also covers a test that leaves early at a failed ASSERT.
    void TearDown() override
    {
        game.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
    }

    // Compares without regard to case and returns the first match, or -1 if the name is not
    // listed. The result is a bare index: where a ship also carries the 0x40 mark, the tests OR it
    // in before comparing.
    static int cargo_index_of(const char* name)
    {
        for (int i = 0; i < Cargo_name_count; ++i) {
            if (stricmp_ascii(Cargo_names[i], name) == 0) {
                return i;
            }
        }
        return -1;
    }

    // Gives a reference into Ships, so writing through it changes the ship in the game. The index
    // is used unchecked: the name must be that of a ship that has a place in Ships.
    static ship& ship_named(const char* name) { return Ships[GameHarness::ship_index(name)]; }

    // The objects of a type now in the mission.
    static std::vector<object*> objects_of_type(int type)
    {
        // Walks the list of objects in use. Tests step the game after creating an effect and
        // before counting, so that the new object is found here.
        std::vector<object*> found;
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
            if (objp->type == type) {
                found.push_back(objp);
            }
        }
        return found;
    }

    // The records the evaluations wrote, read back item by item in order.
    struct record_reader {
        // `record` is the index of the next record to open, so the one being read is `record - 1`.
        // `at` is the byte offset of the next item in it.
        std::vector<sexp_network_record> records;
        std::size_t record = 0;
        std::size_t at = 0;

        // Copies the records out, so a temporary evaluation can be passed in. Adding evaluations
        // in the order they ran keeps the sequence the host wrote.
        void add(const FormulaEvaluation& e) { records.insert(records.end(), e.records.begin(), e.records.end()); }
        int next_operator()
        {
            // Running out of records gives -1, so a missing record shows up as a failed comparison
            // of operator codes.
            if (record >= records.size()) {
                return -1;
            }
            // Starting again at offset 0 means that items left unread in the previous record do
            // not shift the reading of this one.
            at = 0;
            return records[record++].op_code;
        }
        // Needs a successful next_operator() first, because it reads from `record - 1`. Items
        // carry no type here: the caller must ask for ints and floats in the order they were
        // written.
        std::uint32_t next_word()
        {
            const std::vector<ubyte>& items = records[record - 1].items;
            // EXPECT_LE only reports a short record and goes on, and ASSERT cannot be used in a
            // function that returns a value, so the test below it is what prevents a read past the
            // end.
            EXPECT_LE(at + 4, items.size());
            if (at + 4 > items.size()) {
                return 0;
            }
            // Low byte first: the bytes F4 01 00 00 give 0xF4 + (0x01 << 8) = 500. The top byte is
            // widened to unsigned before the shift so that it cannot run into the sign bit of an
            // int.
            const std::uint32_t word = items[at] | (items[at + 1] << 8) | (items[at + 2] << 16) |
                                       (static_cast<std::uint32_t>(items[at + 3]) << 24);
            at += 4;
            return word;
        }
        int next_int() { return static_cast<int>(next_word()); }
        float next_float()
        {
            const std::uint32_t word = next_word();
            float value = 0.0f;
            // Copies the bit pattern; a cast would convert the integer's value instead.
            std::memcpy(&value, &word, sizeof(value));
            return value;
        }
    };
};

TEST_F(WorldActions, CargoNames)
{
    const int count = Cargo_name_count;
    game.evaluate("( set-cargo \"Medicine\" \"Courier\" )");
    // A name not yet in the list is appended, and the ship then refers to it by index.
    EXPECT_EQ(Cargo_name_count, count + 1);
    EXPECT_EQ(ship_named("Courier").cargo_index, cargo_index_of("Medicine"));
    EXPECT_EQ(game.evaluate("( is-cargo \"MEDICINE\" \"Courier\" )").returned, SEXP_TRUE);
    EXPECT_EQ(game.evaluate("( is-cargo \"Nothing\" \"Courier\" )").returned, SEXP_FALSE);

    // A ship still to arrive: its own cargo, but not a subsystem's.
    game.evaluate("( set-cargo \"Gold\" \"Raider\" \"engine\" )");
    // The subsystem form must leave the ship's own cargo alone, so the index stays 0. The question
    // about the subsystem is answered with SEXP_NAN, seen in `stored`, as is one about a ship that
    // does not exist.
    EXPECT_EQ(GameHarness::parse_object_named("Raider")->cargo_index, 0);
    EXPECT_EQ(game.evaluate("( is-cargo \"Gold\" \"Raider\" \"engine\" )").stored, SEXP_NAN);
    game.evaluate("( set-cargo \"Gold\" \"Raider\" )");
    EXPECT_EQ(game.evaluate("( is-cargo \"Gold\" \"Raider\" )").returned, SEXP_TRUE);
    EXPECT_EQ(game.evaluate("( is-cargo \"Gold\" \"Nobody\" )").stored, SEXP_NAN);

    // The no-deplete mark is kept by a new cargo and ignored by is-cargo.
    ship_named("Courier").cargo_index |= 0x40;
    game.evaluate("( set-cargo \"Gold\" \"Courier\" )");
    EXPECT_EQ(ship_named("Courier").cargo_index, 0x40 | cargo_index_of("Gold"));
    EXPECT_EQ(game.evaluate("( is-cargo \"Gold\" \"Courier\" )").returned, SEXP_TRUE);

    // The list keeps its last place free.
    while (Cargo_name_count < MAX_CARGO - 1) {
        char name[NAME_LENGTH];
        std::snprintf(name, sizeof(name), "Filler %d", Cargo_name_count);
        game.evaluate(std::string("( set-cargo \"") + name + "\" \"Alpha 2\" )");
    }
    // Taken after filling, since the loop itself changed this ship's cargo. With the list at 29 of
    // 30, the refused name must change neither the count nor the ship.
    const int before = ship_named("Alpha 2").cargo_index;
    const FormulaEvaluation full = game.evaluate("( set-cargo \"Overflow\" \"Alpha 2\" )");
    EXPECT_TRUE(full.logged("set-cargo: Maximum number of cargo names (30) reached.  Ignoring new name.")) << full.log;
    EXPECT_EQ(Cargo_name_count, MAX_CARGO - 1);
    EXPECT_EQ(ship_named("Alpha 2").cargo_index, before);
}

TEST_F(WorldActions, HandingCargoOver)
{
    game.evaluate("( set-cargo \"Medicine\" \"Courier\" )");
    const int medicine = cargo_index_of("Medicine");
    const int nothing = cargo_index_of("Nothing");
    // References, so the checks below see what each evaluation changed without looking the ships
    // up again. These two ships start the mission docked to each other, which the operators
    // require.
    ship& courier = ship_named("Courier");
    ship& box = ship_named("Cargo 1");

    // A giver that does not deplete keeps its cargo; the receiver keeps its own mark.
    courier.cargo_index = static_cast<ubyte>(medicine | 0x40);
    game.evaluate("( transfer-cargo \"Courier\" \"Cargo 1\" )");
    EXPECT_EQ(courier.cargo_index, medicine | 0x40);
    EXPECT_EQ(box.cargo_index, medicine);
    // Now without the mark, the giver is left with "Nothing" once its cargo has gone over. The box
    // starts with the mark set and must still have it afterwards, next to the new index.
    courier.cargo_index = static_cast<ubyte>(medicine);
    box.cargo_index = static_cast<ubyte>(nothing | 0x40);
    game.evaluate("( transfer-cargo \"Courier\" \"Cargo 1\" )");
    EXPECT_EQ(courier.cargo_index, nothing);
    EXPECT_EQ(box.cargo_index, medicine | 0x40);

    // The refusal must come before anything is written: the box keeps both its cargo and its mark.
    const FormulaEvaluation apart = game.evaluate("( transfer-cargo \"Cargo 1\" \"Alpha 2\" )");
    EXPECT_TRUE(apart.warned("Tried to transfer cargo between Cargo 1 and Alpha 2 although they aren't docked!"));
    EXPECT_EQ(box.cargo_index, medicine | 0x40);

    // Both ships carry the mark at this point, the box from the transfer above. An exchange swaps
    // the bare indices and neither ship has the mark afterwards, unlike a transfer, where the
    // receiver keeps its own.
    courier.cargo_index = static_cast<ubyte>(nothing | 0x40);
    game.evaluate("( exchange-cargo \"Courier\" \"Cargo 1\" )");
    EXPECT_EQ(courier.cargo_index, medicine);
    EXPECT_EQ(box.cargo_index, nothing);
    EXPECT_TRUE(game.evaluate("( exchange-cargo \"Courier\" \"Alpha 2\" )")
                    .warned("Tried to exchange cargo between Courier and Alpha 2 although they aren't docked!"));

    // The ship's class is not a big one here, so the mark is refused and the index stays bare. The
    // next test sets a class flag to get past this check.
    const FormulaEvaluation fighter = game.evaluate("( cargo-no-deplete \"Courier\" )");
    EXPECT_TRUE(fighter.warned("Trying to make non BIG or HUGE ship Courier with non-depletable cargo."));
    EXPECT_EQ(courier.cargo_index, medicine);
}

// cargo-no-deplete takes 0 or 1; another number (a formula text a script hands
// over is not checked) leaves the cargo as it is. It used to stop the game.
TEST_F(WorldActions, NoDepleteTakesZeroOrOne)
{
    ship& courier = ship_named("Courier");
    // Makes the class count as big enough for the operator. The flag sits on the class record, so
    // it applies to every ship of that class.
    Ship_info[static_cast<std::size_t>(courier.ship_info_index)].flags.set(Ship::Class_Flags::Freighter);
    courier.cargo_index = 3;
    // The rows run in order on one ship, and each expects the state the one before left. The bad
    // numbers are tried both without the mark (5 and -1 keep 3) and with it (2 keeps 3 | 0x40), so
    // neither setting nor clearing by mistake would pass.
    const struct {
        const char* formula;
        int cargo;
    } cases[] = {
        {"( cargo-no-deplete \"Courier\" 5 )", 3},
        {"( cargo-no-deplete \"Courier\" -1 )", 3},
        {"( cargo-no-deplete \"Courier\" )", 3 | 0x40},
        {"( cargo-no-deplete \"Courier\" 2 )", 3 | 0x40},
        {"( cargo-no-deplete \"Courier\" 0 )", 3},
    };
    for (const auto& c : cases) {
        const FormulaEvaluation e = game.evaluate(c.formula);
        EXPECT_TRUE(e.error.empty()) << c.formula << ": " << e.error;
        EXPECT_EQ(courier.cargo_index, c.cargo) << c.formula;
    }
}

TEST_F(WorldActions, JettisonReleasesEverythingDocked)
{
    object* courier = GameHarness::ship_object("Courier");
    object* box = GameHarness::ship_object("Cargo 1");
    // Everything below depends on the two being docked at the start, so the test stops here if
    // they are not.
    ASSERT_TRUE(dock_check_find_direct_docked_object(courier, box));
    // A named ship that is not docked is skipped.
    game.evaluate("( jettison-cargo-delay \"Courier\" 0 \"Alpha 2\" )");
    EXPECT_TRUE(object_is_docked(courier));
    // With no ships named, everything docked to the ship is let go; the check on the box confirms
    // the link is gone from both sides.
    game.evaluate("( jettison-cargo \"Courier\" )");
    EXPECT_FALSE(object_is_docked(courier));
    EXPECT_FALSE(object_is_docked(box));
    // Pushed away from the ship at 25 m/s.
    EXPECT_NEAR(vm_vec_mag(&box->phys_info.vel), 25.0f, 5.0f);

    // Docked again at once; unknown dock points are refused.
    EXPECT_TRUE(game.evaluate("( set-docked \"Cargo 1\" \"no bay\" \"Courier\" \"topdock\" )")
                    .warned("Docker point 'no bay' not found on docker ship 'Cargo 1'"));
    const FormulaEvaluation dockee = game.evaluate("( set-docked \"Cargo 1\" \"cargo bay\" \"Courier\" \"no dock\" )");
    EXPECT_TRUE(dockee.warned("Dockee point 'no dock' not found on dockee ship 'Courier'"))
        << ::testing::PrintToString(dockee.warnings);
    // Neither refused call may have docked them halfway; the valid call that follows needs both
    // ships free.
    EXPECT_FALSE(object_is_docked(courier));
    game.evaluate("( set-docked \"Cargo 1\" \"cargo bay\" \"Courier\" \"topdock\" )");
    EXPECT_TRUE(dock_check_find_direct_docked_object(courier, box));
}

TEST_F(WorldActions, FieldOfViewFadesAndViewLock)
{
    record_reader r;
    // The evaluations below are run as a host so that they write the records `r` collects.
    game.set_multiplayer_host(true);
    r.add(game.evaluate("( set-fov 400 )"));
    // Sexp_fov is in radians, so dividing by pi/180 gives degrees. The 400 asked for ends up as
    // 40, one full turn less, while the record read back below still carries 400.
    EXPECT_NEAR(Sexp_fov / 0.017453292f, 40.0f, 1e-3f);

    r.add(game.evaluate("( fade-out 0 2 )"));
    // A time of 0 takes effect at once, so the state is already at 255, fully faded. A single
    // number after the time picks a ready-made colour, and 2 gives red.
    EXPECT_EQ(Sexp_screen_fade.state, 255);
    EXPECT_EQ(Sexp_screen_fade.red, 255);
    EXPECT_EQ(Sexp_screen_fade.green, 0);
    r.add(game.evaluate("( fade-in 500 )"));
    EXPECT_EQ(Sexp_screen_fade.state, 255); // not instant: the fade runs
    // No colour was given, so the red of the fade-out before it is kept.
    EXPECT_EQ(Sexp_screen_fade.red, 255);
    EXPECT_EQ(Sexp_screen_fade.blue, 0);
    r.add(game.evaluate("( fade-in 0 10 20 30 )"));
    // Time 0 again: the screen is clear at once. Three numbers after the time are red, green and
    // blue, here 10, 20 and 30.
    EXPECT_EQ(Sexp_screen_fade.state, 0);
    EXPECT_EQ(Sexp_screen_fade.green, 20);
    // A fade-out without colour is black.
    r.add(game.evaluate("( fade-out )"));
    EXPECT_EQ(Sexp_screen_fade.red, 0);

    // The records come back in the order of the evaluations. The fade-out record holds the time
    // and the colour worked out from the number 2, as 255 0 0, and not the 2 itself. The last two
    // fades are not read back.
    EXPECT_EQ(r.next_operator(), OP_SET_FOV);
    EXPECT_FLOAT_EQ(r.next_float(), 400.0f);
    EXPECT_EQ(r.next_operator(), OP_FADE_OUT);
    EXPECT_EQ(r.next_int(), 0);
    EXPECT_EQ(r.next_int(), 255);
    EXPECT_EQ(r.next_int(), 0);
    EXPECT_EQ(r.next_int(), 0);
    EXPECT_EQ(r.next_operator(), OP_FADE_IN);
    EXPECT_EQ(r.next_int(), 500);
    EXPECT_EQ(r.next_int(), 255);

    // The second argument chooses a view. 5 leaves the view alone, which a mode set beforehand
    // makes visible; 1 switches to the chase view, even in a call that releases the lock.
    viewer_mode_bits = VM_EXTERNAL;
    r.add(game.evaluate("( lock-perspective ( true ) 5 )"));
    EXPECT_TRUE(Perspective_locked);
    EXPECT_EQ(viewer_mode_bits, VM_EXTERNAL);
    r.add(game.evaluate("( lock-perspective ( false ) 1 )"));
    EXPECT_FALSE(Perspective_locked);
    EXPECT_EQ(viewer_mode_bits, VM_CHASE);
    // TearDown() does not touch this global, so the test puts it back itself.
    viewer_mode_bits = 0;
}

TEST_F(WorldActions, TheScriptedCamera)
{
    record_reader r;
    game.set_multiplayer_host(true);
    r.add(game.evaluate("( set-camera-position 1 2 3 )"));
    r.add(game.evaluate("( set-camera-position 4 5 6 2000 500 )"));
    // Cameras can hold empty places, hence the null test. The second set-camera-position must
    // reuse the camera the first one made, so exactly one has this name.
    int sexp_cameras = 0;
    for (camera* cam : Cameras) {
        if (cam != nullptr && std::string(cam->get_name()) == "SEXP camera") {
            ++sexp_cameras;
        }
    }
    EXPECT_EQ(sexp_cameras, 1);
    camera* cam = camera_get_current().get_camera();
    ASSERT_NE(cam, nullptr);
    EXPECT_STREQ(cam->get_name(), "SEXP camera");

    r.add(game.evaluate("( set-camera-rotation 10 20 30 )"));
    r.add(game.evaluate("( set-time-compression 50 2000 )"));
    r.add(game.evaluate("( set-camera-shudder 1000 50 )"));

    EXPECT_EQ(r.next_operator(), OP_SET_CAMERA_POSITION);
    // Position, then movement time, acceleration time and deceleration time. Times left out are
    // still written, as zeros, so the record always has six floats.
    for (float expected : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f}) {
        EXPECT_FLOAT_EQ(r.next_float(), expected);
    }
    EXPECT_EQ(r.next_operator(), OP_SET_CAMERA_POSITION);
    // Two times: the deceleration equals the acceleration.
    for (float expected : {4.0f, 5.0f, 6.0f, 2.0f, 0.5f, 0.5f}) {
        EXPECT_FLOAT_EQ(r.next_float(), expected);
    }
    // Bank, heading, pitch.
    EXPECT_EQ(r.next_operator(), OP_SET_CAMERA_ROTATION);
    // The formula's order is pitch, bank, heading, so 10 20 30 is written as 20, 30, 10, in
    // radians.
    EXPECT_NEAR(r.next_float(), 20.0f * 0.017453292f, 1e-4f);
    EXPECT_NEAR(r.next_float(), 30.0f * 0.017453292f, 1e-4f);
    EXPECT_NEAR(r.next_float(), 10.0f * 0.017453292f, 1e-4f);
    // The next record would start at its own beginning without these reads. They check that the
    // three times are there, since next_word() reports a record that is too short.
    r.next_float();
    r.next_float();
    r.next_float();
    EXPECT_EQ(r.next_operator(), OP_SET_TIME_COMPRESSION);
    // The formula's percentage and milliseconds become a factor and seconds: 50 gives 0.5 and 2000
    // gives 2.0.
    EXPECT_FLOAT_EQ(r.next_float(), 0.5f);
    EXPECT_FLOAT_EQ(r.next_float(), 2.0f);
    EXPECT_EQ(r.next_operator(), OP_SET_CAMERA_SHUDDER);
    // Unlike the camera's movement times, the shudder's time stays a whole number of milliseconds;
    // only the strength is scaled, from 50 to 0.5.
    EXPECT_EQ(r.next_int(), 1000);
    EXPECT_FLOAT_EQ(r.next_float(), 0.5f);

    r.add(game.evaluate("( reset-camera ( true ) )"));
    EXPECT_EQ(viewer_mode_bits & VM_CAMERA, 0);
}

TEST_F(WorldActions, NavPoints)
{
    game.set_multiplayer_host(true);
    const FormulaEvaluation added = game.evaluate("( add-nav-ship \"Escort\" \"Alpha 2\" )");
    ASSERT_EQ(added.records.size(), 1u);
    EXPECT_EQ(added.records[0].op_code, OP_ADD_NAV_SHIP);
    // Each name takes two bytes for its length and then its characters: 2 + 6 for "Escort" and 2 +
    // 7 for "Alpha 2", 17 bytes together.
    EXPECT_EQ(added.records[0].items.size(), (2u + 6u) + (2u + 7u));
    game.set_multiplayer_host(false);
    game.evaluate("( add-nav-ship \"Hidden\" \"Courier\" )");
    game.evaluate("( hide-nav \"Hidden\" )");
    game.evaluate("( set-nav-visited \"Escort\" )");
    EXPECT_NE(nav_get_flags("Hidden") & NP_HIDDEN, 0);
    EXPECT_NE(nav_get_flags("Escort") & NP_VISITED, 0);

    // Starting from -1 makes a wrongly accepted selection visible: choosing a hidden nav point
    // must leave the value as it is.
    CurrentNav = -1;
    game.evaluate("( select-nav \"Hidden\" )");
    EXPECT_EQ(CurrentNav, -1);
    game.evaluate("( select-nav \"Escort\" )");
    EXPECT_EQ(CurrentNav, nav_find("Escort"));
    game.evaluate("( unhide-nav \"Hidden\" )");
    game.evaluate("( select-nav \"Hidden\" )");
    EXPECT_EQ(CurrentNav, nav_find("Hidden"));
    game.evaluate("( del-nav \"Escort\" )");
    EXPECT_EQ(nav_find("Escort"), -1);

    // Two nav points of one name: the last is selected, unless the first is
    // hidden or restricted.
    game.evaluate("( add-nav-ship \"Twin\" \"Alpha 2\" )");
    game.evaluate("( add-nav-ship \"twin\" \"Courier\" )");
    // nav_find() gives the first match, so the last one is found by hand. The comparison ignores
    // case, as "Twin" and "twin" count as one name.
    int last_twin = -1;
    for (int i = 0; i < MAX_NAVPOINTS; ++i) {
        if (stricmp_ascii(Navs[i].name, "Twin") == 0) {
            last_twin = i;
        }
    }
    // Fails if the second call had been dropped or had reused the first nav point, since both
    // indices would then be the same.
    ASSERT_GT(last_twin, nav_find("Twin"));
    game.evaluate("( select-nav \"TWIN\" )");
    EXPECT_EQ(CurrentNav, last_twin);
    game.evaluate("( unselect-nav )");
    // No selection reads as 0 here, not -1. It cannot be confused with the second twin, whose
    // index lies above the first one's and so is at least 1.
    EXPECT_EQ(CurrentNav, 0);
    game.evaluate("( restrict-nav \"Twin\" )");
    game.evaluate("( select-nav \"Twin\" )");
    // Only the first nav point of the name needs the restriction for the selection to be refused,
    // even though the second is the one that would have been chosen.
    EXPECT_EQ(CurrentNav, 0);

    game.evaluate("( set-nav-carry \"Alpha 2\" \"Beta\" )");
    // The operator takes several names in one call, here a ship and a wing.
    EXPECT_TRUE(ship_named("Alpha 2").flags[Ship::Ship_Flags::Nav_carry_status]);
    game.evaluate("( set-nav-needslink \"Alpha 2\" )");
    // The two states exclude each other: asking for a link takes the carry status away again.
    EXPECT_FALSE(ship_named("Alpha 2").flags[Ship::Ship_Flags::Nav_carry_status]);
    EXPECT_TRUE(ship_named("Alpha 2").flags[Ship::Ship_Flags::Navpoint_needslink]);
}

TEST_F(WorldActions, BackgroundBitmapsAndSuns)
{
    // The table is read only if the bitmap is not known yet, so its entries are not loaded a
    // second time.
    if (starfield_bitmap_lookup("Nebula1") < 0) {
        starfield_parse_table("stars.tbl");
    }
    const FormulaEvaluation added = game.evaluate("( add-background-bitmap \"Nebula1\" 0 0 0 2000 5 9 0 @Counter[0] )");
    EXPECT_TRUE(added.warnings.empty()) << ::testing::PrintToString(added.warnings);
    // Evaluating a sum with 0 is how the test reads the variable. The index is checked before use,
    // because a bad one would read outside the vector.
    const int slot = game.evaluate("( + @Counter[0] 0 )").returned;
    ASSERT_LT(slot, static_cast<int>(Starfield_instances.size()));
    const starfield_instance& placed = Starfield_instances[static_cast<std::size_t>(slot)];
    EXPECT_EQ(placed.def_index, starfield_bitmap_lookup("Nebula1"));
    // Scales are percentages kept within 10 to 1800: 2000 becomes 18.0 and 5 becomes 0.1. The
    // divisions are kept within 1 to 5, so 9 becomes 5 and 0 becomes 1.
    EXPECT_FLOAT_EQ(placed.scale_x, 18.0f);
    EXPECT_FLOAT_EQ(placed.scale_y, 0.1f);
    EXPECT_EQ(placed.div_x, 5);
    EXPECT_EQ(placed.div_y, 1);

    EXPECT_TRUE(game.evaluate("( add-background-bitmap \"Nowhere\" 0 0 0 100 100 1 1 )")
                    .warned("sexp-add-background-bitmap: 'Nowhere' not found!"));

    const int suns = starfield_entry_count(true, false);
    const FormulaEvaluation text_variable = game.evaluate("( add-sun-bitmap \"SunWhite\" 0 0 0 100 @Leader[Alpha 1] )");
    EXPECT_TRUE(text_variable.warned("sexp-add-sun-bitmap: Variable Leader must be a number variable!"))
        << ::testing::PrintToString(text_variable.warnings);
    // The variable's type is checked before the sun is added, so a refusal leaves no sun behind.
    EXPECT_EQ(starfield_entry_count(true, false), suns);

    // The slot number goes into a number variable.
    game.evaluate("( add-sun-bitmap \"SunWhite\" 0 0 0 100 @Counter[0] )");
    EXPECT_EQ(starfield_entry_count(true, false), suns + 1);
    // Slots count from 0, so the new sun's slot equals the number of suns before it: with 2 there
    // already, it gets slot 2 and the count becomes 3.
    EXPECT_EQ(game.evaluate("( + @Counter[0] 0 )").returned, suns);

    char remove[64];
    // suns + 1 is now the count itself and so the first slot that does not exist. The limit named
    // in the warning is the same number.
    std::snprintf(remove, sizeof(remove), "( remove-sun-bitmap %d )", suns + 1);
    char warning[128];
    std::snprintf(warning, sizeof(warning), "remove-sun-bitmap: slot %d does not exist. Slot must be less than %d.",
                  suns + 1, suns + 1);
    EXPECT_TRUE(game.evaluate(remove).warned(warning));
}

TEST_F(WorldActions, WarpEffects)
{
    const std::size_t before = objects_of_type(OBJ_FIREBALL).size();
    game.evaluate("( warp-effect 0 0 500 0 0 600 50 2 \"<none>\" \"<none>\" 0 0 )");
    game.step();
    std::vector<object*> fireballs = objects_of_type(OBJ_FIREBALL);
    ASSERT_EQ(fireballs.size(), before + 1);
    EXPECT_TRUE(fireball_is_warp_effect(fireballs.back()));
    // The formula asks for 2 seconds, yet about 4 remain after a step: a duration that short is
    // raised to 4.
    EXPECT_NEAR(fireball_time_left(fireballs.back()), 4.0f, 0.1f);

    const FormulaEvaluation squeezed =
        game.evaluate("( warp-effect 0 0 500 0 0 600 50 5 \"<none>\" \"<none>\" 1 1 3000 3000 )");
    // Opening and closing take 3000 ms each, 6 seconds in an effect of 5. That is a warning, not a
    // refusal: the times are shortened and the warp goes ahead.
    EXPECT_TRUE(squeezed.warned("Both warp opening and warp closing must occur within the duration of the warp "
                                "effect.  Adjusting opening and closing durations to fit."));

    // Refused: pointing at itself, an unknown shape, fireball types past the table.
    char past_table[160];
    // The count of types is the first number past the last valid one, so this tests the edge of
    // the range whatever the table's size.
    std::snprintf(past_table, sizeof(past_table), "( warp-effect 0 0 500 0 0 600 50 5 \"<none>\" \"<none>\" %d 0 )",
                  Num_fireball_types);
    const struct {
        std::string text;
        const char* warning;
    } refused[] = {
        {"( warp-effect 0 0 500 0 0 500 50 5 \"<none>\" \"<none>\" 0 0 )",
         "error in warp-effect: warp can't point to itself; quitting the warp..."},
        {"( warp-effect 0 0 500 0 0 600 50 5 \"<none>\" \"<none>\" 0 2 )",
         "warp-effect shape is out of range; quitting the warp..."},
        {past_table, "warp-effect fireball type is out of range; quitting the warp..."},
        {"( warp-effect 0 0 500 0 0 600 50 5 \"<none>\" \"<none>\" \"Nonesuch\" 0 )",
         "unrecognized fireball entry 'Nonesuch'; quitting the warp..."},
    };
    // The squeezed warp above must already be in the list when the count is taken; otherwise it
    // would look like the work of a refused formula.
    game.step();
    const std::size_t now = objects_of_type(OBJ_FIREBALL).size();
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        EXPECT_TRUE(game.evaluate(r.text).warned(r.warning));
    }
    game.step();
    EXPECT_EQ(objects_of_type(OBJ_FIREBALL).size(), now);
}

TEST_F(WorldActions, ExplosionsDamageByDistanceAndSpareBuoys)
{
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    object* box = GameHarness::ship_object("Cargo 1");
    // Both ships sit 100 m from the blast, on opposite sides, so distance alone cannot explain a
    // difference in damage. The shields are emptied so that all of it reaches the hull.
    alpha2->pos = {{{5000.0f, 0.0f, 100.0f}}};
    box->pos = {{{5000.0f, 0.0f, -100.0f}}};
    for (int i = 0; i < alpha2->n_quadrants; ++i) {
        shield_set_quad(alpha2, i, 0.0f);
    }
    ship& cargo = ship_named("Cargo 1");
    Ship_info[static_cast<std::size_t>(cargo.ship_info_index)].flags.set(Ship::Class_Flags::Navbuoy);
    const float alpha2_hull = alpha2->hull_strength;
    const float box_hull = box->hull_strength;

    game.evaluate("( explosion-effect 5000 0 0 100 0 0 50 150 0 0 \"<none>\" )");
    // Damage is full up to the inner radius of 50 and falls to zero at the outer one of 150. At
    // 100 m half is left: 100 * (150 - 100) / (150 - 50) = 50.
    EXPECT_NEAR(alpha2_hull - alpha2->hull_strength, 50.0f, 0.5f);
    EXPECT_FLOAT_EQ(box->hull_strength, box_hull);
    // The flag was set on the class, not on this one ship, so it is taken off again before going
    // on.
    Ship_info[static_cast<std::size_t>(cargo.ship_info_index)].flags.remove(Ship::Class_Flags::Navbuoy);

    char past_table[128];
    std::snprintf(past_table, sizeof(past_table), "( explosion-effect 0 0 0 100 0 0 50 150 0 %d \"<none>\" )",
                  Num_fireball_types);
    EXPECT_TRUE(
        game.evaluate(past_table).warned("explosion-effect fireball type is out of range; quitting the explosion..."));
}

TEST_F(WorldActions, OwnDeathExplosions)
{
    ship& alpha2 = ship_named("Alpha 2");
    const shockwave_settings& cls = Ship_info[static_cast<std::size_t>(alpha2.ship_info_index)].shockwave;
    game.evaluate("( set-explosion-option \"Alpha 2\" \"damage\" 77 \"shockwave speed\" 40 \"bogus\" 3 )");
    // Any value that differs from the class's turns the special explosion on. An option not named,
    // like the blast, is filled in from the class, an unknown one is passed over, and a shockwave
    // speed above zero turns the shockwave on.
    EXPECT_TRUE(alpha2.use_special_explosion);
    EXPECT_EQ(alpha2.special_exp_damage, 77);
    EXPECT_EQ(alpha2.special_exp_shockwave_speed, 40);
    EXPECT_TRUE(alpha2.use_shockwave);
    EXPECT_EQ(alpha2.special_exp_blast, static_cast<int>(cls.blast));

    char back[160];
    // Giving every option the class's own value is the way back: the ship no longer has a special
    // explosion, and its damage returns to the unset value of -1.
    std::snprintf(back, sizeof(back), "( set-explosion-option \"Alpha 2\" \"damage\" %d \"shockwave speed\" %d )",
                  static_cast<int>(cls.damage), static_cast<int>(cls.speed));
    game.evaluate(back);
    EXPECT_FALSE(alpha2.use_special_explosion);
    EXPECT_EQ(alpha2.special_exp_damage, -1);
}

} // namespace

namespace
{

TEST_F(WorldActions, AShortFireballTableRefusesMappedTypes)
{
    // Warp type 1 means fireball 2, explosion type 1 fireball 4: past a table of two.
    const int types = Num_fireball_types;
    // Shrinks only the count, not the table, and puts it back before the checks.
    Num_fireball_types = 2;
    const FormulaEvaluation warp = game.evaluate("( warp-effect 0 0 500 0 0 600 50 5 \"<none>\" \"<none>\" 1 0 )");
    const FormulaEvaluation blast = game.evaluate("( explosion-effect 0 0 900 0 0 10 5 10 0 1 \"<none>\" )");
    Num_fireball_types = types;
    EXPECT_TRUE(warp.warned("warp-effect fireball type is out of range; quitting the warp..."));
    EXPECT_TRUE(blast.warned("explosion-effect fireball type is out of range; quitting the explosion..."));
}

TEST_F(WorldActions, SoundsOfEffectsByNameOrNumber)
{
    // game.formula() gives the node of the formula without evaluating it, and `rest` leads from
    // the operator to its first argument.
    const int first = Sexp_nodes[game.formula("( warp-effect 0 0 0 0 0 1 1 1 \"0\" ( + 1 1 ) 0 0 )")].rest;
    ASSERT_GE(first, 0);
    int n = first;
    // Eight steps pass the position (3), the target (3), the radius and the duration, and stop at
    // the first of the two sound arguments.
    for (int i = 0; i < 8; ++i) {
        n = Sexp_nodes[n].rest;
    }
    EXPECT_EQ(sexp_game_sound(n), gamesnd_lookup_by_name("0", Snds));
    // A computed number is looked up as its text: ( + 1 1 ) gives 2, which is searched for as "2",
    // just as the quoted "0" is.
    EXPECT_EQ(sexp_game_sound(Sexp_nodes[n].rest), gamesnd_lookup_by_name("2", Snds));
    EXPECT_TRUE(game.evaluate("( warp-effect 0 0 500 0 0 600 50 5 \"Nonesuch\" \"<none>\" 0 0 )")
                    .warned("unrecognized sound name \"Nonesuch\"!"));
}

TEST_F(WorldActions, NebulaSubspaceAndSkybox)
{
    game.evaluate("( mission-set-nebula 1 )");
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Full_nebula]);
    EXPECT_EQ(Neb2_render_mode, NEB2_RENDER_HTL);
    game.evaluate("( nebula-toggle-poof \"POOF02\" ( true ) )");
    // Poof names are matched without regard to case, and each has the bit of its place in the
    // table: "POOF02" is the second, so bit 1.
    EXPECT_NE(Neb2_poof_flags & (1 << 1), 0);
    game.evaluate("( nebula-toggle-poof \"poof02\" ( false ) )");
    EXPECT_EQ(Neb2_poof_flags & (1 << 1), 0);
    game.evaluate("( mission-set-nebula 0 )");
    EXPECT_FALSE(The_mission.flags[Mission::Spec_Flags::Full_nebula]);
    EXPECT_EQ(Neb2_render_mode, NEB2_RENDER_NONE);
    // The pattern changes only in a full nebula.
    const std::string pattern = Neb2_texture_name;
    game.evaluate("( nebula-change-pattern \"Other\" )");
    // The nebula was switched off just above, so this change must be ignored.
    EXPECT_EQ(Neb2_texture_name, pattern);

    game.evaluate("( mission-set-subspace 1 )");
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Inside_subspace]);

    game.evaluate("( set-skybox-orientation 0 0 90 )");
    // The third angle is the heading: a turn of 90 degrees takes the forward vector from z to x.
    EXPECT_NEAR(Skybox_orientation.fvec.x, 1.0f, 1e-4f);

    game.evaluate("( set-motion-debris-override ( true ) )");
    EXPECT_TRUE(Motion_debris_override);
    game.evaluate("( use-autopilot ( false ) )");
    // The flag has the opposite sense of the operator's argument: false to using the autopilot
    // sets the flag that deactivates it.
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Deactivate_hardcoded_autopilot]);
    game.evaluate("( set-cutscene-bars 2000 )");
    // A time makes the bars slide in, which adds the gradual flag; removing the bars clears both
    // flags.
    EXPECT_EQ(Cutscene_bar_flags, CUB_CUTSCENE | CUB_GRADUAL);
    game.evaluate("( unset-cutscene-bars )");
    EXPECT_EQ(Cutscene_bar_flags, 0);
}

TEST_F(WorldActions, CameraHostsTargetsAndFacing)
{
    game.set_multiplayer_host(true);
    GameHarness::ship_object("Gunship")->net_signature = 55;
    const FormulaEvaluation target = game.evaluate("( set-camera-target \"Gunship\" \"turret01\" )");
    camera* cam = camera_get_current().get_camera();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->get_object_target(), GameHarness::ship_object("Gunship"));
    EXPECT_GE(cam->get_object_target_submodel(), 0);
    ASSERT_EQ(target.records.size(), 1u);
    // Six bytes are too few for the name "Gunship" with its length, so the ship goes out as a
    // number, not as text.
    EXPECT_EQ(target.records[0].items.size(), 2u + 4u);

    game.evaluate("( set-camera-host \"Alpha 2\" \"<none>\" )");
    EXPECT_EQ(cam->get_object_host(), GameHarness::ship_object("Alpha 2"));
    EXPECT_EQ(cam->get_object_host_submodel(), -1);

    EXPECT_EQ(game.evaluate("( set-camera-facing-object \"Courier\" )").records.size(), 1u);
    // The ship has to arrive and then leave, so that its name is known but its object is gone. The
    // steps let the game carry out each change before the next one.
    ASSERT_TRUE(game.arrive("Beta"));
    game.step();
    game.depart("Beta 1");
    game.step();
    EXPECT_TRUE(game.evaluate("( set-camera-facing-object \"Beta 1\" )")
                    .warned("Camera tried to face destroyed/departed object Beta 1"));
}

} // namespace

namespace
{

TEST_F(WorldActions, ShockwavesSupernovaAndBackgrounds)
{
    // With a shockwave speed the damage travels with the shockwave: none at once.
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    // 100 m from the blast, between the radii of 50 and 150, the ship would lose half the damage
    // at once if there were no shockwave.
    alpha2->pos = {{{0.0f, 0.0f, 3100.0f}}};
    for (int i = 0; i < alpha2->n_quadrants; ++i) {
        shield_set_quad(alpha2, i, 0.0f);
    }
    const float hull = alpha2->hull_strength;
    game.evaluate("( explosion-effect 0 0 3000 100 10 0 50 150 30 0 \"<none>\" )");
    EXPECT_FLOAT_EQ(alpha2->hull_strength, hull);

    game.evaluate("( supernova-start 30 )");
    EXPECT_EQ(supernova_phase(), SUPERNOVA_PHASE_STARTED);
    game.evaluate("( supernova-stop )");
    EXPECT_EQ(supernova_phase(), SUPERNOVA_PHASE_NONE);

    Starfield_backgrounds.resize(2);
    // The operator counts backgrounds from 1, the variable from 0. Starting on index 1 makes the
    // valid call visible, as it moves to 0, while 0 and 3 lie outside the two backgrounds and
    // change nothing.
    Starfield_current_background = 1;
    game.evaluate("( change-background 0 )");
    game.evaluate("( change-background 3 )");
    EXPECT_EQ(Starfield_current_background, 1);
    game.evaluate("( change-background 1 )");
    EXPECT_EQ(Starfield_current_background, 0);

    if (starfield_sun_lookup("SunWhite") < 0) {
        starfield_parse_table("stars.tbl");
    }
    game.evaluate("( add-sun-bitmap \"SunWhite\" 0 0 0 100 )");
    const int suns = starfield_entry_count(true, false);
    ASSERT_GT(suns, 0);
    char remove[64];
    std::snprintf(remove, sizeof(remove), "( remove-sun-bitmap %d )", suns - 1);
    EXPECT_TRUE(game.evaluate(remove).warnings.empty());
    // Removing a sun marks its entry as free with -1 and does not shorten the list, so the slots
    // of other suns stay valid.
    EXPECT_EQ(Suns[static_cast<std::size_t>(suns - 1)].def_index, -1);
}

} // namespace
