// The player's weapon cycling and failed shots as the player reads and hears
// them, in the running game with sound on the loopback device: the HUD's
// refusal texts of a ship with fewer than two banks, the class's cycling
// sounds, the failure sound of a cycle that changes nothing, the selection
// hooks' view of the ship and its target, and the pace of the out-of-energy
// and out-of-missiles sounds with the weapon line flash.
#include "ship/ship_weapons.h"

#include "hud_sound_ear.h"

#include "ai/ai.h"
#include "game_harness.h"
#include "hud/hudmessage.h"
#include "hud/hudtarget.h"
#include "io/timer.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "script_override.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kest::testing::GameHarness;

// These are indexes of game sounds. The ear below is given each of them and reports what was
// played by the same numbers, so expectations can be written with these names.
constexpr int Primary_cycle = 2;
constexpr int Secondary_cycle = 3;
constexpr int Cycle_fail = 10;
constexpr int Out_of_missiles = 26;
constexpr int Out_of_energy = 27;
// The sound a class plays in place of another.
constexpr int Override = 40;

int weapon(const char* name)
{
    const int index = weapon_info_lookup(name);
    // An ASSERT can't be used in a function that returns a value, so a missing weapon is reported
    // here and the negative index is still returned.
    EXPECT_GE(index, 0) << name;
    return index;
}

// The tests drive the ship code directly and run no frames of their own, so messages stay pending
// and the clock moves only when a test sets it.
class PlayerWeaponSounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sound files have to be in place before the game starts and reads them, and the ear
        // can start only once the game is running.
        m_ear.put_files(m_game);
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        ASSERT_NO_FATAL_FAILURE(m_ear.start());
        ASSERT_NE(Player_obj, nullptr);
        // The tests reach the player's ship both as "Alpha 1" and as Player_obj, so the two must
        // be the same object.
        ASSERT_EQ(Player_obj, GameHarness::ship_object("Alpha 1"));
        // A failure sound holds back the next one for a while. The reset keeps the waiting time of
        // an earlier test from silencing the first sound of this one.
        ship_fail_sounds_reset();
        HUD_msg_pending.clear();
    }

    // This is a reference to the live record, so what a test writes through it changes the ship at
    // once.
    static ship_weapon_state& weapons_of(const char* name) { return Ships[GameHarness::ship_index(name)].weapons; }

    // The banks of the ship, each a weapon with its ammunition; the first
    // bank of each kind selected, the primaries unlinked.
    using Banks = std::vector<std::pair<int, int>>;
    static void arm(const char* name, const Banks& primaries, const Banks& secondaries)
    {
        ship_weapon_state& swp = weapons_of(name);
        swp.num_primary_banks = static_cast<int>(primaries.size());
        for (std::size_t i = 0; i < primaries.size(); ++i) {
            swp.primary_bank_weapons[i] = primaries[i].first;
            swp.primary_bank_ammo[i] = primaries[i].second;
        }
        // A ship without banks of a kind has the selection -1, so index 0 is never taken for a
        // bank that isn't there.
        swp.current_primary_bank = primaries.empty() ? -1 : 0;
        swp.num_secondary_banks = static_cast<int>(secondaries.size());
        for (std::size_t i = 0; i < secondaries.size(); ++i) {
            swp.secondary_bank_weapons[i] = secondaries[i].first;
            swp.secondary_bank_ammo[i] = secondaries[i].second;
        }
        swp.current_secondary_bank = secondaries.empty() ? -1 : 0;
        // Linked primaries would make the next cycle start from another state, so each case begins
        // with a single bank selected.
        Ships[GameHarness::ship_index(name)].flags.remove(Ship::Ship_Flags::Primary_linked);
    }

    static std::vector<std::string> hud_texts()
    {
        std::vector<std::string> texts;
        for (const HUD_message_data& message : HUD_msg_pending) {
            texts.emplace_back(message.text.c_str());
        }
        return texts;
    }

    // Call this right before the action under test, since both the ear and the message list go on
    // collecting.
    void forget()
    {
        m_ear.clear();
        HUD_msg_pending.clear();
    }

    GameHarness m_game;
    hud_testing::SoundEar m_ear{Primary_cycle, Secondary_cycle, Cycle_fail, Out_of_missiles, Out_of_energy, Override};
};

TEST_F(PlayerWeaponSounds, CyclingTellsThePlayerWhatHappened)
{
    const int laser = weapon("Pulse Laser");
    const int driver = weapon("Mass Driver#Sample");
    const int dart = weapon("Dart");
    const int viper = weapon("Viper");
    // The display name has to exist and differ from the table name. Otherwise the check of the
    // refusal text could not tell which of the two was used.
    ASSERT_TRUE(Weapon_info[driver].wi_flags[Weapon::Info_Flags::Has_display_name]);
    const std::string driver_name = weapon_display_name(&Weapon_info[driver]);
    ASSERT_NE(driver_name, Weapon_info[driver].name);

    struct Case {
        const char* what;
        Banks primaries;
        Banks secondaries;
        bool secondary; // which kind is cycled
        bool changed;
        std::vector<std::string> texts;
        std::vector<int> heard;
    };
    // The laser is armed with 0 rounds throughout and can still be selected, because an energy
    // weapon needs none. The driver is ballistic and counts as empty at 0. A refusal for too few
    // banks gives a text and the failure sound; with two banks and no change, only the sound is
    // heard.
    const std::vector<Case> cases = {
        {"no primary", {}, {}, false, false, {"This ship has no primary weapons"}, {Cycle_fail}},
        {"one primary, named by its display name", {{driver, 9}}, {}, false, false,
            {"This ship has only one primary weapon: " + driver_name}, {Cycle_fail}},
        {"two primaries", {{laser, 0}, {driver, 9}}, {}, false, true, {}, {Primary_cycle}},
        // The empty gun is skipped and linking refused: nothing changes.
        {"two primaries, the other one an empty gun", {{laser, 0}, {driver, 0}}, {}, false, false, {},
            {Cycle_fail}},
        {"no secondary", {{laser, 0}}, {}, true, false, {"This ship has no secondary weapons"}, {Cycle_fail}},
        {"one secondary", {{laser, 0}}, {{dart, 5}}, true, false,
            {"This ship has only one secondary weapon: " + std::string(weapon_display_name(&Weapon_info[dart]))},
            {Cycle_fail}},
        {"two secondaries", {{laser, 0}}, {{dart, 5}, {viper, 5}}, true, true, {}, {Secondary_cycle}},
        {"two secondaries, the other one empty", {{laser, 0}}, {{dart, 5}, {viper, 0}}, true, false, {},
            {Cycle_fail}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case arms the ship anew, so the selection left by the case before has no effect and
        // the cases can stand in any order.
        arm("Alpha 1", c.primaries, c.secondaries);
        forget();
        const bool changed =
            c.secondary ? ship_select_next_secondary(Player_obj) : ship_select_next_primary(Player_obj, CYCLE_PRIMARY_NEXT);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(hud_texts(), c.texts);
        EXPECT_EQ(m_ear.heard(), c.heard);
    }

    // Another ship cycles in silence.
    arm("Alpha 2", {}, {});
    forget();
    // The refusal still returns false for another ship, but neither a text nor the failure sound
    // may reach the player.
    EXPECT_FALSE(ship_select_next_primary(GameHarness::ship_object("Alpha 2"), CYCLE_PRIMARY_NEXT));
    arm("Alpha 2", {{laser, 0}, {driver, 9}}, {{dart, 5}, {viper, 5}});
    EXPECT_TRUE(ship_select_next_primary(GameHarness::ship_object("Alpha 2"), CYCLE_PRIMARY_NEXT));
    EXPECT_TRUE(ship_select_next_secondary(GameHarness::ship_object("Alpha 2")));
    EXPECT_TRUE(hud_texts().empty());
    EXPECT_TRUE(m_ear.heard().empty());

    // The class's own cycling sound.
    ship_info& sip = Ship_info[static_cast<std::size_t>(Player_ship->ship_info_index)];
    // The override belongs to the class, under the index of the sound it replaces.
    sip.player_sound_overrides[Primary_cycle] = gamesnd_id(Override);
    arm("Alpha 1", {{laser, 0}, {driver, 9}}, {});
    forget();
    EXPECT_TRUE(ship_select_next_primary(Player_obj, CYCLE_PRIMARY_NEXT));
    // Exactly one sound is expected: the class's own sound takes the place of the usual one and is
    // not added to it.
    EXPECT_EQ(m_ear.heard(), std::vector<int>{Override});
}

TEST_F(PlayerWeaponSounds, TheSelectionHooksSeeTheShipAndItsTarget)
{
    // The Lua state has to exist before any script code runs and before the hooks are parsed,
    // since both work in it.
    ASSERT_TRUE(The_script_state.create_lua_state());
    ASSERT_TRUE(kest::testing::run_script_code("seen = ''"));
    // Each call appends "ship>target," to a global string, with "none" when the target handle is
    // not valid. Both hooks share this text, so the string shows how often they ran and what they
    // saw, but not which came first.
    const std::string note = "[ seen = seen .. tostring(hv.User) .. '>' .. "
                             "(hv.Target:isValid() and tostring(hv.Target) or 'none') .. ',' ]\n";
    const std::string table = "#Conditional Hooks\n$Ship: Alpha 2\n$On Weapon Selected: " + note +
                              "$On Weapon Deselected: " + note + "#End\n";
    load_default_file_text(table.c_str(), table.size());
    reset_parse_position();
    // The section header is taken here, and the block parser then starts at the "$Ship:"
    // condition.
    ASSERT_TRUE(accept_token("#Conditional Hooks"));
    ASSERT_TRUE(script_parse_conditional_hook_block("test-sct.tbm"));
    const int laser = weapon("Pulse Laser");
    // Two banks of the same laser are enough, since the hooks follow the change of bank.
    arm("Alpha 2", {{laser, 0}, {laser, 0}}, {{weapon("Dart"), 5}, {weapon("Viper"), 5}});
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    ASSERT_TRUE(ship_select_next_primary(alpha2, CYCLE_PRIMARY_NEXT));
    // One change of bank runs both hooks, one for the weapon put away and one for the weapon taken
    // up, hence two entries.
    EXPECT_EQ(kest::testing::script_global_text("seen"), "Alpha 2>none,Alpha 2>none,");

    ASSERT_TRUE(kest::testing::run_script_code("seen = ''"));
    // The target that the hooks see comes from the AI record of the ship, so setting it there is
    // enough.
    Ai_info[Ships[alpha2->instance].ai_index].target_objnum = OBJ_INDEX(GameHarness::ship_object("Gunship"));
    ASSERT_TRUE(ship_select_next_secondary(alpha2));
    EXPECT_EQ(kest::testing::script_global_text("seen"), "Alpha 2>Gunship,Alpha 2>Gunship,");
    // Outside the hooks neither is seen.
    ASSERT_TRUE(kest::testing::run_script_code("outside = tostring(hv.User)"));
    EXPECT_EQ(kest::testing::script_global_text("outside"), "nil");
    // Clearing the script state drops the hooks, so they don't run in later tests.
    The_script_state.clear();
}

TEST_F(PlayerWeaponSounds, ThePrimaryFailSoundPlaysAtMostOncePer500MsForABallisticGun)
{
    // Bank 0 is an energy weapon and bank 1 an empty ballistic gun, so the test can compare the
    // two waiting times by changing only the selected bank.
    arm("Alpha 1", {{weapon("Pulse Laser"), 0}, {weapon("Mass Driver#Sample"), 0}}, {});
    weapons_of("Alpha 1").current_primary_bank = 1;
    // From here the clock is set by hand, relative to this value, which allows checks exact to a
    // millisecond.
    const int start = stamp_ticker;
    const stamp other_line = Weapon_flash_stamps[0];
    // Three failures fall in the same millisecond, and only the first may be heard.
    for (int i = 0; i < 3; ++i) {
        ship_play_primary_fail_sound();
    }
    EXPECT_EQ(m_ear.heard(), std::vector<int>{Out_of_energy});
    // The HUD flashes the bank's line at every failure.
    EXPECT_EQ(stamp_until(Weapon_flash_stamps[1]), 1400);
    EXPECT_EQ(Weapon_flash_stamps[0], other_line);

    // At 499 ms the sound is still held back, and at exactly 500 ms it plays again. The return
    // value tells whether it played.
    stamp_ticker = start + 499;
    EXPECT_FALSE(ship_play_primary_fail_sound());
    stamp_ticker = start + 500;
    EXPECT_TRUE(ship_play_primary_fail_sound());
    EXPECT_EQ(m_ear.heard(), (std::vector<int>{Out_of_energy, Out_of_energy}));

    // An energy weapon's failure sounds again after 50 ms.
    m_ear.clear();
    weapons_of("Alpha 1").current_primary_bank = 0;
    // The last sound was at 500, so at 1000 the ballistic gun's wait is over as well and can't
    // hide the result for the laser.
    stamp_ticker = start + 1000;
    EXPECT_TRUE(ship_play_primary_fail_sound());
    stamp_ticker = start + 1049;
    EXPECT_FALSE(ship_play_primary_fail_sound());
    stamp_ticker = start + 1050;
    EXPECT_TRUE(ship_play_primary_fail_sound());
    EXPECT_EQ(m_ear.heard(), (std::vector<int>{Out_of_energy, Out_of_energy}));
}

TEST_F(PlayerWeaponSounds, TheSecondaryFailSoundWaits500MsOnlyForAWeaponWithFlag10)
{
    const int dart = weapon("Dart");
    // One primary and two secondary banks are set up, so the position of the flashing line shows
    // that the primaries are counted first.
    arm("Alpha 1", {{weapon("Pulse Laser"), 0}}, {{dart, 0}, {dart, 0}});
    weapons_of("Alpha 1").current_secondary_bank = 1;
    weapon_info& wip = Weapon_info[dart];
    // The dart's own class is changed, so the same weapon is tried without and then with the flag.
    wip.wi_flags.remove(static_cast<Weapon::Info_Flags>(10));
    const int start = stamp_ticker;
    EXPECT_TRUE(ship_play_secondary_fail_sound(&wip));
    EXPECT_FALSE(ship_play_secondary_fail_sound(&wip));
    // Line 2: after the one primary bank, the second secondary bank.
    EXPECT_EQ(stamp_until(Weapon_flash_stamps[2]), 1400);
    // Without the flag 50 ms are enough, as for an energy weapon.
    stamp_ticker = start + 50;
    EXPECT_TRUE(ship_play_secondary_fail_sound(&wip));
    EXPECT_EQ(m_ear.heard(), (std::vector<int>{Out_of_missiles, Out_of_missiles}));

    wip.wi_flags.set(static_cast<Weapon::Info_Flags>(10));
    // This is 50 ms after the last sound, so the short wait is over. The sound played now, with
    // the flag set, starts the long one.
    stamp_ticker = start + 100;
    EXPECT_TRUE(ship_play_secondary_fail_sound(&wip));
    // The wait counts from the sound at 100: 599 is 499 ms later and still silent, and 600 is the
    // first moment that sounds.
    stamp_ticker = start + 599;
    EXPECT_FALSE(ship_play_secondary_fail_sound(&wip));
    stamp_ticker = start + 600;
    EXPECT_TRUE(ship_play_secondary_fail_sound(&wip));
}

} // namespace
