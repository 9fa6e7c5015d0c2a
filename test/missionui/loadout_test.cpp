// The loadout choice: the data block a host sends, the slot bookkeeping, the
// default loadouts and ship moves, and the weapon drags. Sound runs on the
// loopback device so that what a move plays can be heard.
#include "missionui/loadout.h"
#include "missionui/loadout_moves.h"
#include "missionui/loadout_weapons.h"

#include "cmdline/cmdline.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "network/multi_team_select.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "sound/ds.h"
#include "weapon/weapon.h"

#include "bmpman/bmpman.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/paths/vecpath.h"
#include "graphics/software/font.h"
#include "graphics/util/UniformBufferManager.h"

#include "gr_recorder.h"
#include "kest_testing.h"
#include "playback_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The weapon numbers are positions in Weapon_info, so they hold as long as build_world adds the
// weapons in this order.
constexpr int LASER = 0;
constexpr int ROCKET = 1; // missile, cargo size 6
constexpr int SLUG = 2;   // ballistic primary
constexpr int DART = 3;   // missile, cargo size 4

// Like the weapon numbers, these are positions in Ship_info and depend on the order of the
// add_class calls in build_world.
constexpr int FIGHTER = 0; // two primaries, secondaries of capacity 40 and 10, no permission list
constexpr int BOMBER = 1;  // a permission list; bank 4 restricted to darts
constexpr int SHUTTLE = 2; // no banks

// The new weapon's class number is the table size before the call. Cargo size is what the fit
// counts divide a bank's capacity by, and the ballistic flag makes a WP_LASER weapon one that uses
// ammunition.
void add_weapon(const char* name, int subtype, float cargo_size, bool ballistic = false)
{
    Weapon_info.emplace_back();
    weapon_info& w = Weapon_info.back();
    std::snprintf(w.name, sizeof(w.name), "%s", name);
    w.subtype = subtype;
    w.cargo_size = cargo_size;
    if (ballistic) {
        w.wi_flags.set(Weapon::Info_Flags::Ballistic);
    }
}

// Returns the entry just appended so the caller can fill it in. Finish with one reference before
// adding the next class, because growing the table may move its entries.
ship_info& add_class(const char* name)
{
    Ship_info.emplace_back();
    ship_info& s = Ship_info.back();
    std::snprintf(s.name, sizeof(s.name), "%s", name);
    return s;
}

void build_world()
{
    // Both tables start empty so that the first weapon and the first class get number 0, as the
    // constants above expect.
    Weapon_info.clear();
    add_weapon("Laser", WP_LASER, 1.0f);
    add_weapon("Rocket", WP_MISSILE, 6.0f);
    add_weapon("Slug", WP_LASER, 1.0f, true);
    add_weapon("Dart", WP_MISSILE, 4.0f);

    Ship_info.clear();
    ship_info& fighter = add_class("Fighter");
    fighter.primary_bank_count = 2;
    fighter.default_primary_banks[0] = LASER;
    fighter.default_primary_banks[1] = LASER;
    fighter.secondary_bank_count = 2;
    fighter.default_secondary_banks[0] = ROCKET;
    fighter.default_secondary_banks[1] = DART;
    // Capacity is in cargo units, not missiles. Divided by cargo size and rounded, 40 holds 7
    // rockets (40 / 6) or 10 darts (40 / 4), while 10 holds 2 rockets (10 / 6) or 3 darts (10 /
    // 4). The unit counts expected in the tests below come from these sums.
    fighter.secondary_bank_capacity[0] = 40;
    fighter.secondary_bank_capacity[1] = 10;
    // Restrictions without a class permission list are not applied to defaults.
    fighter.bank_restrictions.assign(MAX_SHIP_WEAPONS, 0);
    // Bank 0 is marked restricted while its list of allowed weapons stays empty. If defaults did
    // obey it, the fighter's first laser would lose its unit and the default loadout case would
    // fail.
    fighter.bank_restrictions[0] = 1;
    fighter.bank_allowed_weapons.resize(MAX_SHIP_WEAPONS);

    ship_info& bomber = add_class("Bomber");
    bomber.primary_bank_count = 1;
    bomber.default_primary_banks[0] = LASER;
    bomber.secondary_bank_count = 2;
    // The default missiles are rockets although the permission list below names just lasers and
    // darts. That mismatch is deliberate test data: it shows how a default the class may not carry
    // is treated.
    bomber.default_secondary_banks[0] = ROCKET;
    bomber.default_secondary_banks[1] = ROCKET;
    bomber.secondary_bank_capacity[0] = 40;
    bomber.secondary_bank_capacity[1] = 40;
    allowed_weapon_list_add(bomber.allowed_weapons, LASER, 1);
    allowed_weapon_list_add(bomber.allowed_weapons, DART, 1);
    bomber.bank_restrictions.assign(MAX_SHIP_WEAPONS, 0);
    // Banks are numbered across both kinds, 0 to 2 for primaries and 3 to 6 for missiles, so bank
    // 4 is the second missile bank, whose default sits in default_secondary_banks[1].
    bomber.bank_restrictions[4] = 1;
    bomber.bank_allowed_weapons.resize(MAX_SHIP_WEAPONS);
    allowed_weapon_list_add(bomber.bank_allowed_weapons[4], DART, 1);

    add_class("Shuttle");
}

// Brings both teams' pools, slots and wing entries back to empty. It leaves Ships, Wings, the
// parse objects and the class tables alone, so a case that changes those has to put them back
// itself.
void reset_loadout()
{
    std::memset(Ss_pool_teams, 0, sizeof(Ss_pool_teams));
    std::memset(Wl_pool_teams, 0, sizeof(Wl_pool_teams));
    std::memset(Wl_icons_teams, 0, sizeof(Wl_icons_teams));
    for (auto& team : Wss_slots_teams) {
        for (loadout_slot& s : team) {
            // Zero is a real ship class and a real weapon here (FIGHTER and LASER), so an empty
            // slot needs -1 and cannot be cleared with memset as the pools are.
            s.ship_class = -1;
            std::fill(std::begin(s.wep), std::end(s.wep), -1);
            std::fill(std::begin(s.wep_count), std::end(s.wep_count), 0);
        }
    }
    for (auto& team : Ss_wings_teams) {
        for (slot_wing& w : team) {
            w = slot_wing{0, -1, 0, {}};
            for (slot_wing_entry& e : w.entries) {
                // The index and class fields need -1 for the same reason as the slots: a 0 would
                // point at the first arriving ship or the first class.
                e = slot_wing_entry{0, -1, -1};
            }
        }
    }
    // The tests work through Ss_pool, Wl_pool, Wss_slots and Ss_wings, which stand for the
    // selected team. Choosing team 0 here makes them match the first row of the team arrays.
    select_loadout_team(0);
    Loadout_wing_count = 0;
    Primary_weapon_list.count = 0;
    Secondary_weapon_list.count = 0;
    Selected_ship_class = -1;
    Selected_loadout_slot = -1;
}

// Fills the slot with the class and the banks given as (weapon, units) pairs.
void fill(int slot, int ship_class, std::vector<std::pair<int, int>> banks)
{
    // Writes the slot directly and takes nothing from the pools, so a case that checks pool totals
    // sets the pool itself. Banks beyond the given pairs become empty, with weapon -1 and 0 units.
    loadout_slot& s = Wss_slots[slot];
    s.ship_class = ship_class;
    for (int b = 0; b < LOADOUT_BANKS; ++b) {
        s.wep[b] = b < static_cast<int>(banks.size()) ? banks[b].first : -1;
        s.wep_count[b] = b < static_cast<int>(banks.size()) ? banks[b].second : 0;
    }
}

// A block written by hand, the way a peer may send one.
class BlockWriter {
public:
    BlockWriter& u8(int v)
    {
        m_bytes.push_back(static_cast<ubyte>(v));
        return *this;
    }
    // Low byte first, the order the block uses. For example 600 (0x0258) is written as 58 02, and
    // -1 as FF FF. Higher bits are dropped, so 0xFFFF and -1 give the same bytes.
    BlockWriter& i16(int v)
    {
        m_bytes.push_back(static_cast<ubyte>(v & 0xFF));
        m_bytes.push_back(static_cast<ubyte>((v >> 8) & 0xFF));
        return *this;
    }
    const std::vector<ubyte>& bytes() const { return m_bytes; }

private:
    std::vector<ubyte> m_bytes;
};

// Each test starts with a fresh weapon and ship table, empty loadouts, empty send buffers and four
// interface sounds. The helpers switch the machine between host and client and read back what was
// sent or played.
class LoadoutTest : public sound_testing::PlaybackTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the sound file and the device below are set up
        // through it. TearDown calls the base last for the same reason.
        PlaybackTest::SetUp();
        put_wav("click.wav", 22050, 1, 22050);
        ASSERT_TRUE(start_sound());
        // The sound table and its handle table are filled in step, since heard() reports an index
        // into the handles that has to equal the sound number. All four entries share one file and
        // are told apart by handle alone.
        for (int i = 0; i < 4; ++i) {
            Snds_iface.push_back(entry("click.wav", 1.0f));
            Snds_iface_handle.emplace_back();
        }
        build_world();
        reset_loadout();
        clear_sent();
        // The flag is global, so its earlier value is kept and put back in TearDown.
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
    }

    void TearDown() override
    {
        Game_mode = GM_NORMAL;
        // Net_player points into Net_players, so it is cleared along with the records. Without
        // this a later test would start with a local player from this one.
        Net_player = nullptr;
        for (net_player_record& p : Net_players) {
            p = net_player_record();
        }
        Netgame = netgame_info();
        Ship_info.clear();
        Weapon_info.clear();
        Xstr_inited = m_xstr_inited;
        PlaybackTest::TearDown();
    }

    bool m_xstr_inited = false;

    // A team game's host (slot 0, id 10) with one client (slot 1, id 11).
    static void become_host()
    {
        // Static, like the other helpers here, because the case lambdas capture nothing and so
        // could not call a member through this.
        Game_mode = GM_NORMAL | GM_MULTIPLAYER;
        Net_players[0].player_id = 10;
        Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
        Net_players[1].player_id = 11;
        Net_players[1].flags = NETINFO_FLAG_CONNECTED;
        Net_player = &Net_players[0];
    }
    static void become_client()
    {
        // Both player records stay as on the host; what changes is which one is local. The master
        // flag therefore remains on record 0, and this machine is player 1 with id 11.
        become_host();
        Net_player = &Net_players[1];
    }

    // What this machine queued for client 1 (on the host) or for the server
    // (on the client, whose own record holds it), packets back to back.
    static std::string sent()
    {
        const net_player_server_info& info = Net_players[1].s_info;
        // The length is passed explicitly because packets contain zero bytes, which would end a
        // plain C string early.
        return std::string(reinterpret_cast<const char*>(info.reliable_buffer),
            static_cast<std::size_t>(info.reliable_buffer_size));
    }
    static void clear_sent()
    {
        // Resetting the sizes is enough. The old bytes stay in the buffers, but sent() reads no
        // further than the size.
        for (net_player_record& p : Net_players) {
            p.s_info.reliable_buffer_size = 0;
            p.s_info.unreliable_buffer_size = 0;
        }
    }
    static int int_at(const std::string& bytes, std::size_t at)
    {
        // Assembles four bytes, lowest first, in an unsigned value so that the shifts do not touch
        // a sign bit. FF FF FF FF gives -1. Bytes beyond the end of the string count as zero.
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        }
        return static_cast<int>(value);
    }

    // The interface sounds playing, one entry per playing channel.
    static std::vector<int> heard()
    {
        // Goes through the channels and matches each playing one to the interface handle that
        // reports it. The result is in channel order, and two sounds at once give two entries, so
        // comparing with a one-element list also proves nothing else is playing.
        std::vector<int> out;
        for (int ch = 0; ch < Num_channels; ++ch) {
            if (!ds_channel_is_playing(ch)) {
                continue;
            }
            for (std::size_t i = 0; i < Snds_iface_handle.size(); ++i) {
                // Handles are created empty in SetUp, so those without a loaded sound are passed
                // over before their value is used.
                if (Snds_iface_handle[i].isValid() && ds_find_playing_channel(Snds_iface_handle[i].value()) == ch) {
                    out.push_back(static_cast<int>(i));
                }
            }
        }
        return out;
    }
};

// ---- The data block ----

TEST_F(LoadoutTest, DataBlock)
{
    // Each case is a name and a function run by the loop at the end, which resets the loadout
    // first. The name reaches the failure output through SCOPED_TRACE.
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"empty pools pack to 370 bytes",
            [] {
                become_host();
                std::vector<ubyte> buf(LOADOUT_BLOCK_MAX);
                // The terms are the ship pool's pair count, the weapon pool's pair count, the two
                // bytes for slot and bank numbers, twelve slots, and the closing sound and player
                // id. A slot is a 2-byte class and seven banks of 4 bytes, 30 in all.
                EXPECT_EQ(loadout_pack(buf.data(), -1, -1), 2 + 2 + 2 + 12 * 30 + 4);
                // The two pair counts are zero because a pool entry of 0 is not sent at all, which
                // is also why each nonzero entry adds 4 bytes in the next case.
                EXPECT_EQ(buf[0] | buf[1] | buf[2] | buf[3], 0);
                EXPECT_EQ(buf[4], 12);
                EXPECT_EQ(buf[5], 7);
                // Sound -1 and player id -1 close the block.
                EXPECT_EQ(buf[366], 0xFF);
                EXPECT_EQ(buf[369], 0xFF);
            }},
        {"a pool value above 32767 comes back sign-extended",
            [] {
                become_host();
                // 40000 is 0x9C40, which does not fit a signed 16-bit value. Read back it becomes
                // 40000 - 65536 = -25536, and the test pins that result.
                Ss_pool[2] = 40000;
                Wl_pool[DART] = 3;
                fill(5, BOMBER, {{LASER, 1}, {-1, 0}, {-1, 0}, {ROCKET, 7}});
                std::vector<ubyte> buf(LOADOUT_BLOCK_MAX);
                const int size = loadout_pack(buf.data(), -1, 1);
                // One ship pair and one weapon pair, 4 bytes each, come on top of the 370 bytes.
                // The filled slot adds nothing because all twelve slots are sent whether or not
                // they hold a ship.
                EXPECT_EQ(size, 370 + 8);
                // Everything is wiped between packing and unpacking, so the values checked below
                // can have come from the block alone.
                reset_loadout();
                EXPECT_EQ(loadout_unpack(buf.data(), size), size);
                EXPECT_EQ(Ss_pool[2], 40000 - 65536);
                EXPECT_EQ(Wl_pool[DART], 3);
                EXPECT_EQ(Wss_slots[5].ship_class, BOMBER);
                EXPECT_EQ(Wss_slots[5].wep[3], ROCKET);
                EXPECT_EQ(Wss_slots[5].wep_count[3], 7);
            }},
        {"slot count 14 reads 14 slots and stores 12",
            [] {
                become_host();
                // A marker in the second team's first slot. Storing slot 12 would land on it if
                // the reader did not stop at twelve.
                Wss_slots_teams[1][0].ship_class = SHUTTLE;
                BlockWriter w;
                w.i16(0).i16(0).u8(14).u8(7);
                for (int slot = 0; slot < 14; ++slot) {
                    // Slots 12 and 13 carry a different class and different weapons from the first
                    // twelve, so a stray write of either can be recognised in the memory that
                    // follows.
                    w.i16(slot < 12 ? FIGHTER : BOMBER);
                    for (int b = 0; b < 7; ++b) {
                        const int primary = slot < 12 ? LASER : SLUG;
                        const int missile = slot < 12 ? DART : ROCKET;
                        w.i16(b < 3 ? primary : missile).i16(1);
                    }
                }
                w.i16(-1).i16(-1);
                // The returned size counts all 14 slots. The two extra ones still have to be
                // stepped over, or the sound and player id after them would be read from the wrong
                // place.
                EXPECT_EQ(loadout_unpack(w.bytes().data(), static_cast<int>(w.bytes().size())), 6 + 14 * 30 + 4);
                EXPECT_EQ(Wss_slots[11].ship_class, FIGHTER);
                EXPECT_EQ(Wss_slots[11].wep[2], LASER);
                EXPECT_EQ(Wss_slots[11].wep[6], DART);
                // The other team's slots lie just past these.
                EXPECT_EQ(Wss_slots_teams[1][0].ship_class, SHUTTLE);
                EXPECT_EQ(Wss_slots_teams[1][0].wep[0], -1);
            }},
        {"a pool pair with class 600 is skipped",
            [] {
                become_host();
                // A leftover value that the block does not mention. It is expected to be 0
                // afterwards, because unpacking replaces the whole pool instead of merging the
                // pairs into it.
                Wl_pool[LASER] = 4;
                BlockWriter w;
                // No ship pairs, two weapon pairs (class 600 with 5, rockets with 9), no slots,
                // then sound and player -1. That is 2 + 2 + 8 + 2 + 4 = 18 bytes. The bad pair is
                // consumed, so the rocket pair behind it is still read correctly.
                w.i16(0).i16(2).i16(600).i16(5).i16(ROCKET).i16(9).u8(0).u8(7).i16(-1).i16(-1);
                EXPECT_EQ(loadout_unpack(w.bytes().data(), static_cast<int>(w.bytes().size())), 18);
                EXPECT_EQ(Wl_pool[ROCKET], 9);
                EXPECT_EQ(Wl_pool[LASER], 0);
                // One nonzero entry in the whole pool means the 5 units of class 600 were not
                // stored under some other weapon.
                EXPECT_EQ(std::count(Wl_pool, Wl_pool + LOADOUT_POOL_SIZE, 0), LOADOUT_POOL_SIZE - 1);
            }},
        {"outside multiplayer both give 0",
            [] {
                // Game_mode is plain GM_NORMAL here. The pool value is there to show that the
                // refused unpack does not clear it, even though the zero-filled buffer would
                // describe an empty pool.
                Ss_pool[1] = 2;
                std::vector<ubyte> buf(LOADOUT_BLOCK_MAX, 0);
                EXPECT_EQ(loadout_pack(buf.data(), -1, -1), 0);
                EXPECT_EQ(loadout_unpack(buf.data(), static_cast<int>(buf.size())), 0);
                EXPECT_EQ(Ss_pool[1], 2);
            }},
        {"a block shorter than its counts changes nothing",
            [] {
                become_host();
                Ss_pool[FIGHTER] = 2;
                std::vector<ubyte> buf(LOADOUT_BLOCK_MAX);
                const int size = loadout_pack(buf.data(), -1, -1);
                // Changing the pool after packing makes a store visible: 5 means the block was
                // refused, 2 means it was applied.
                Ss_pool[FIGHTER] = 5;
                kest::testing::LogCapture log;
                // Being one byte short is enough to refuse the block. The lengths have to be
                // checked before the first write, since the pool pairs come at the front and would
                // otherwise already be stored.
                EXPECT_EQ(loadout_unpack(buf.data(), size - 1), 0);
                BlockWriter huge;
                // Six bytes whose first count is FF FF, far more pairs than the block has room
                // for.
                huge.i16(0xFFFF).i16(0).i16(0);
                EXPECT_EQ(loadout_unpack(huge.bytes().data(), static_cast<int>(huge.bytes().size())), 0);
                EXPECT_EQ(Ss_pool[FIGHTER], 5);
                EXPECT_NE(log.text().find("shorter than its counts say"), std::string::npos);
                // The same bytes with their full length are accepted, so the refusal above was
                // caused by the length and nothing else in the block.
                EXPECT_EQ(loadout_unpack(buf.data(), size), size);
                EXPECT_EQ(Ss_pool[FIGHTER], 2);
            }},
        {"a slot class or weapon outside the tables or its bank kind reads as none",
            [] {
                become_host();
                BlockWriter w;
                // One slot with class 450 and, in bank 0, weapon 300 with 4 units. Neither exists
                // in the small tables of build_world. Lasers fill the six other banks, including
                // the four meant for missiles.
                w.i16(0).i16(0).u8(1).u8(7).i16(450);
                w.i16(300).i16(4);
                for (int b = 1; b < 7; ++b) {
                    w.i16(LASER).i16(1);
                }
                w.i16(-1).i16(-1);
                // The block is still read to its end, 6 + 30 + 4 bytes. Bad values empty the field
                // they are in and do not reject the block.
                EXPECT_EQ(loadout_unpack(w.bytes().data(), static_cast<int>(w.bytes().size())), 40);
                EXPECT_EQ(Wss_slots[0].ship_class, -1);
                EXPECT_EQ(Wss_slots[0].wep[0], -1);
                EXPECT_EQ(Wss_slots[0].wep_count[0], 0);
                // The laser in bank 1 survives although its slot's class and first bank were bad;
                // each bank is judged separately.
                EXPECT_EQ(Wss_slots[0].wep[1], LASER);
                // A primary in a missile bank.
                EXPECT_EQ(Wss_slots[0].wep[3], -1);
                EXPECT_EQ(Wss_slots[0].wep_count[3], 0);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_loadout();
        c.run();
        // become_host changes these globals and reset_loadout does not touch them. The case for
        // play outside multiplayer depends on finding them restored.
        Game_mode = GM_NORMAL;
        Net_player = nullptr;
    }
}

// The block names a player by id, and unpacking plays the sound when that id is the local one.
// Here the host unpacks its own block, so index 0 (id 10) is local and index 1 (id 11) is not.
TEST_F(LoadoutTest, DataBlockPlaysTheSoundOnlyForItsPlayer)
{
    become_host();
    std::vector<ubyte> buf(LOADOUT_BLOCK_MAX);
    struct Case {
        short sound;
        int player_index;
        std::vector<int> heard;
    } cases[] = {
        {2, 0, {2}},  // the local player's change: its sound, once
        {-1, 0, {}},  // no sound
        {2, 1, {}},   // another player's change
        {99, 0, {}},  // a sound the table does not have
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        // Silences the previous case's click, which could still be playing and would be counted by
        // heard().
        snd_stop_all();
        const int size = loadout_pack(buf.data(), c.sound, c.player_index);
        ASSERT_GT(size, 0);
        // The size is the same whether or not a sound is played. Even sound 99 does not make the
        // block invalid.
        EXPECT_EQ(loadout_unpack(buf.data(), size), size);
        EXPECT_EQ(heard(), c.heard);
    }
}

// ---- Slots ----

TEST_F(LoadoutTest, Slots)
{
    // Holding a ship with the open bit: the bit is replaced, the rest stays.
    Ss_wings[0].entries[1].status = WING_SLOT_EMPTY | WING_SLOT_IS_PLAYER | WING_SLOT_SP_LOCKED | 0x100;
    fill(1, FIGHTER, {});
    Ss_wings[0].entries[2].status = WING_SLOT_FILLED | WING_SLOT_LOCKED;
    // Pools of 1, 0 and 3 put a class without ships between two that have some, so the choice list
    // has to leave out the middle one.
    Ss_pool[FIGHTER] = 1;
    Ss_pool[BOMBER] = 0;
    Ss_pool[SHUTTLE] = 3;
    // One call does both jobs checked below: it sets the filled or empty bit from the ship each
    // slot really holds, and it rebuilds the choice list from the pool.
    sync_slot_status();
    EXPECT_EQ(Ss_wings[0].entries[1].status, WING_SLOT_FILLED | WING_SLOT_IS_PLAYER | WING_SLOT_SP_LOCKED | 0x100);
    // Slot 2 was marked filled but holds no ship, so it turns empty. Its lock bit is kept.
    EXPECT_EQ(Ss_wings[0].entries[2].status, WING_SLOT_EMPTY | WING_SLOT_LOCKED);

    // The choice list: classes with a pool of one or more, in class order.
    std::vector<int> listed;
    // The list is circular with the head as its end marker, so the walk stops on returning to the
    // head. Checking e->next->prev covers the back links too, including the one from the head to
    // the last entry.
    for (ship_choice_entry* e = Ship_choice_list.head.next; e != &Ship_choice_list.head; e = e->next) {
        listed.push_back(e->ship_class);
        EXPECT_EQ(e->next->prev, e);
    }
    EXPECT_EQ(listed, (std::vector<int>{FIGHTER, SHUTTLE}));
    EXPECT_EQ(Ship_choice_list.count, 2);

    // Unlike sync_slot_status, marking a slot also drops WING_SLOT_SP_LOCKED. The player bit and
    // the unrelated 0x100 bit stay.
    EXPECT_EQ(mark_slot_open(1), WING_SLOT_EMPTY | WING_SLOT_IS_PLAYER | 0x100);
    EXPECT_EQ(mark_slot_filled(1), WING_SLOT_FILLED | WING_SLOT_IS_PLAYER | 0x100);
    // Without wing blocks no slot is the player's or locked.
    EXPECT_EQ(slot_is_player(1), 0);
    EXPECT_EQ(slot_is_locked(2), 0);
    // The status bits are unchanged from the two checks above; the wing count alone decides
    // whether they are looked at.
    Loadout_wing_count = 1;
    EXPECT_EQ(slot_is_player(1), 1);
    EXPECT_EQ(slot_is_locked(2), 1);

    // Ships already in the mission lose the lock when the team selection
    // finds their slots free; arriving ones keep their bits.
    Ss_wings[0].wing_index = 0;
    Ss_wings[0].slot_count = 3;
    // An arrival index of 0 or more marks a ship that is still to arrive, while -1 in the other
    // entries marks ships already present. That is the difference the next two checks depend on.
    Ss_wings[0].entries[2].arrival_index = 4;
    update_slot_locks();
    EXPECT_EQ(Ss_wings[0].entries[0].status, 0);
    EXPECT_EQ(Ss_wings[0].entries[2].status, WING_SLOT_EMPTY | WING_SLOT_LOCKED);
    // Without wing blocks slot 0 takes the team's default class.
    Loadout_wing_count = 0;
    // The team's default class is not part of reset_loadout, so the test saves it and writes it
    // back.
    const int old_default = Team_loadouts[0].default_ship_class;
    Team_loadouts[0].default_ship_class = BOMBER;
    update_slot_locks();
    EXPECT_EQ(Wss_slots[0].ship_class, BOMBER);
    Team_loadouts[0].default_ship_class = old_default;
}

TEST_F(LoadoutTest, AMissingLastFlownShipIsReported)
{
    player pilot;
    // Player points at a local object and is cleared again before the test ends, so it does not
    // outlive the pilot.
    Player = &pilot;
    kest::testing::LogCapture log;
    // The two calls fail for different reasons. With true the pilot's own last flown class is
    // used, which is still -1; with false the class is looked up by the default ship's name.
    EXPECT_EQ(player_class_from_last_flown(true), 1);
    // No class carries the default player ship's name.
    std::snprintf(Default_player_ship, sizeof(Default_player_ship), "%s", "Nothing");
    EXPECT_EQ(player_class_from_last_flown(false), 1);
    Player = nullptr;
    const std::string text = log.text();
    EXPECT_NE(text.find("Error!\n\nCannot find a valid last flown ship\n\nHave you played any missions since "
                        "activating this mod/campaign?"),
        std::string::npos);
    EXPECT_NE(text.find("flags 0x2202800"), std::string::npos);
    // A failed lookup leaves the pilot's record as it was.
    EXPECT_EQ(pilot.last_flown_ship_class, -1);
}

// With no briefing score selected, the first call chooses track 0, stores that choice and logs it.
// Later calls find the stored choice and log nothing.
TEST_F(LoadoutTest, BriefingMusicPicksTheFirstTrackOnce)
{
    // The track count and the first track's entry are global and are overwritten below, so both
    // are saved for the end of the test.
    const int old_count = Num_music_files;
    const menu_music old_first = Spooled_music[0];
    Num_music_files = 1;
    std::snprintf(Spooled_music[0].name, sizeof(Spooled_music[0].name), "%s", "Brief1");
    std::snprintf(Spooled_music[0].filename, sizeof(Spooled_music[0].filename), "%s", "brief1.ogg");
    Mission_music[SCORE_BRIEFING] = -1;
    {
        kest::testing::LogCapture log;
        EXPECT_EQ(briefing_music_file_name(), "brief1.ogg");
        EXPECT_EQ(briefing_music_file_name(), "brief1.ogg");
        const std::string text = log.text();
        const std::string line = "No briefing music is selected, so play first briefing track: Brief1";
        ASSERT_NE(text.find(line), std::string::npos);
        // Searching again from one character past the first match proves the line was logged once
        // for the two calls.
        EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos);
    }
    EXPECT_EQ(Mission_music[SCORE_BRIEFING], 0);
    // Track 0 is still selected at this point, so the empty name comes from the option and not
    // from a lack of music.
    Cmdline_nomusic = true;
    EXPECT_EQ(briefing_music_file_name(), "");
    Cmdline_nomusic = false;
    // With the selection back at -1 and no tracks to choose from, there is nothing to fall back on
    // and the name is empty.
    Num_music_files = 0;
    Mission_music[SCORE_BRIEFING] = -1;
    EXPECT_EQ(briefing_music_file_name(), "");
    Mission_music[SCORE_BRIEFING] = -1;
    Num_music_files = old_count;
    Spooled_music[0] = old_first;
}

// ---- Default loadouts and ship moves ----

TEST_F(LoadoutTest, LoadoutsAndMoves)
{
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"missiles per capacity round to the nearest, halves up",
            [] {
                // 40 / 6 is 6.67 and gives 7. The next two are exact halves, 45 / 6 = 7.5 and 10 /
                // 4 = 2.5, which go up to 8 and 3. Rounding can therefore put slightly more cargo
                // in a bank than its capacity.
                EXPECT_EQ(missile_fit(ROCKET, 40), 7);
                EXPECT_EQ(missile_fit(ROCKET, 45), 8);
                EXPECT_EQ(missile_fit(DART, 10), 3);
                // Weapon -1, the mark of an empty bank, gives 0 and must not be used as a table
                // index.
                EXPECT_EQ(missile_fit(-1, 10), 0);
                EXPECT_EQ(ballistic_fit(SLUG, 3), 3);
            }},
        {"a class without a permission list keeps every default weapon",
            [] {
                int wep[7];
                int count[7];
                slot_default_loadout(FIGHTER, 0, wep, count);
                // The class's first missile bank lands in position 3, after the three primary
                // places. The unused place 2 stays -1, in the weapons and in the counts alike.
                EXPECT_EQ(std::vector<int>(wep, wep + 7), (std::vector<int>{LASER, LASER, -1, ROCKET, DART, -1, -1}));
                EXPECT_EQ(std::vector<int>(count, count + 7), (std::vector<int>{1, 1, -1, 7, 3, -1, -1}));
                // With a list, what it leaves out keeps its class but no units.
                slot_default_loadout(BOMBER, 0, wep, count);
                // The bomber may not carry rockets. The weapon stays in the result but with 0
                // units, which differs from the -1 count of a bank the class does not have.
                EXPECT_EQ(std::vector<int>(wep, wep + 7), (std::vector<int>{LASER, -1, -1, ROCKET, ROCKET, -1, -1}));
                EXPECT_EQ(std::vector<int>(count, count + 7), (std::vector<int>{1, -1, -1, 0, 0, -1, -1}));
            }},
        {"swapping a slot with itself changes nothing",
            [] {
                fill(0, FIGHTER, {{LASER, 1}});
                int sound = -1;
                // The return value says whether anything changed, the sound how the drag ended.
                // They are independent: dropping a ship on its own slot changes nothing but still
                // sounds like a placement.
                EXPECT_EQ(swap_slot_ships(0, 0, &sound), 0);
                EXPECT_EQ(sound, LOADOUT_SOUND_PLACED);
                EXPECT_EQ(Wss_slots[0].ship_class, FIGHTER);
                // Swapping with an empty slot moves the ship together with its weapons and leaves
                // the first slot empty.
                EXPECT_EQ(swap_slot_ships(0, 3, &sound), 1);
                EXPECT_EQ(Wss_slots[3].ship_class, FIGHTER);
                EXPECT_EQ(Wss_slots[3].wep[0], LASER);
                EXPECT_EQ(Wss_slots[0].ship_class, -1);
                // The source slot is empty by now, so there is nothing to move and the sound is
                // that of a return.
                EXPECT_EQ(swap_slot_ships(0, 3, &sound), 0);
                EXPECT_EQ(sound, LOADOUT_SOUND_RETURNED);
            }},
        {"returning a slot gives back exactly what its banks hold",
            [] {
                fill(2, FIGHTER, {{LASER, 1}, {-1, 0}, {-1, 0}, {ROCKET, 4}});
                // The pool starts with 5 lasers, so the expected 6 shows that units are added to
                // what is there. Four rockets come back, the number in the bank and not the 7 that
                // would fit it.
                Wl_pool[LASER] = 5;
                int sound = -1;
                EXPECT_EQ(return_slot_ship(2, FIGHTER, &sound), 1);
                EXPECT_EQ(sound, LOADOUT_SOUND_RETURNED);
                EXPECT_EQ(Wl_pool[LASER], 6);
                EXPECT_EQ(Wl_pool[ROCKET], 4);
                EXPECT_EQ(Ss_pool[FIGHTER], 1);
                EXPECT_EQ(Wss_slots[2].ship_class, -1);
                EXPECT_EQ(Wss_slots[2].wep[1], -1);
                EXPECT_EQ(Wss_slots[2].wep_count[1], 0);
                // A second return finds the slot empty and credits nothing. Without that check a
                // repeated request would create a ship in the pool.
                EXPECT_EQ(return_slot_ship(2, FIGHTER, &sound), 0);
                EXPECT_EQ(Ss_pool[FIGHTER], 1);
            }},
        {"without wing blocks an uncovered weapon stays, listed once",
            [] {
                int wep[7] = {LASER, -1, -1, ROCKET, ROCKET, -1, -1};
                int count[7] = {1, -1, -1, 7, 3, -1, -1};
                Wl_pool[LASER] = 2;
                Wl_pool[ROCKET] = 5;
                // Banks are served in order against what is left. Bank 3 wants 7 rockets of 5 and
                // takes none, then bank 4 wants 3 and gets them, leaving 2. A bank that is not
                // covered keeps its weapon and count.
                take_loadout_from_pool(wep, count, FIGHTER);
                EXPECT_EQ(Wl_pool[LASER], 1);
                // 7 rockets are not there; 3 are, and are taken.
                EXPECT_EQ(wep[3], ROCKET);
                EXPECT_EQ(count[3], 7);
                EXPECT_EQ(Wl_pool[ROCKET], 2);
                // The second round asks for 7 and 3 rockets with 2 left, so both banks fall short.
                // The rocket still appears once in the list. The primary list stays empty because
                // the second laser covers the second call.
                wep[4] = ROCKET;
                count[4] = 3;
                take_loadout_from_pool(wep, count, FIGHTER);
                ASSERT_EQ(Secondary_weapon_list.count, 1);
                EXPECT_EQ(Secondary_weapon_list.weapons[0], ROCKET);
                EXPECT_EQ(Primary_weapon_list.count, 0);
            }},
        {"filling a slot takes the defaults the pool covers",
            [] {
                Ss_pool[FIGHTER] = 1;
                Wl_pool[LASER] = 10;
                Wl_pool[ROCKET] = 7;
                Wl_pool[DART] = 3;
                int sound = -1;
                EXPECT_EQ(fill_slot_ship(FIGHTER, 0, &sound), 1);
                EXPECT_EQ(sound, LOADOUT_SOUND_PLACED);
                EXPECT_EQ(Ss_pool[FIGHTER], 0);
                // The fighter's two primary banks take one laser each, 10 - 2 = 8. Its first
                // missile bank takes all 7 rockets, which just fits the pool.
                EXPECT_EQ(Wl_pool[LASER], 8);
                EXPECT_EQ(Wl_pool[ROCKET], 0);
                EXPECT_EQ(Wss_slots[0].wep_count[3], 7);
                // The last fighter went into slot 0, so the pool has none left for slot 1 and the
                // fill is refused.
                EXPECT_EQ(fill_slot_ship(FIGHTER, 1, &sound), 0);
                EXPECT_EQ(sound, LOADOUT_SOUND_RETURNED);
                // Replacing: the old ship and its weapons go back first.
                Ss_pool[BOMBER] = 1;
                EXPECT_EQ(replace_slot_ship(BOMBER, 0, &sound), 1);
                EXPECT_EQ(Ss_pool[FIGHTER], 1);
                EXPECT_EQ(Ss_pool[BOMBER], 0);
                EXPECT_EQ(Wss_slots[0].ship_class, BOMBER);
                // Returning the fighter gives 8 + 2 = 10 lasers, and the bomber's one primary bank
                // takes 1. The 3 darts return as well, and the bomber's rocket defaults have 0
                // units, so they draw nothing.
                EXPECT_EQ(Wl_pool[LASER], 9);
                EXPECT_EQ(Wl_pool[DART], 3);
            }},
        {"with wing blocks the wing's ship or its pilot entry gives the weapons",
            [] {
                Loadout_wing_count = 1;
                Ss_wings[0].wing_index = 0;
                Ss_wings[0].slot_count = 2;
                // An arrival index of -1 leads through Wings[0].ship_index[0] to ship 5, which is
                // already in the mission. Index 0 in the second entry leads to the parse object
                // added below.
                Ss_wings[0].entries[0] = slot_wing_entry{0, -1, BOMBER};
                Ss_wings[0].entries[1] = slot_wing_entry{0, 0, BOMBER};
                Wings[0].ship_index[0] = 5;
                ship_weapon_state& swp = Ships[5].weapons;
                swp.num_primary_banks = 1;
                swp.primary_bank_weapons[0] = SLUG;
                swp.num_secondary_banks = 1;
                swp.secondary_bank_weapons[0] = DART;
                swp.secondary_bank_ammo[0] = 4;
                Parse_object_list.emplace_back();
                // A parse object does not hold its subsystem entries; it gives a start and a count
                // in Subsys_status. The start must be taken before the new entry is appended, so
                // that it names that entry.
                Parse_object_list.back().first_subsys_status = static_cast<int>(Subsys_status.size());
                Parse_object_list.back().subsys_status_count = 1;
                Subsys_status.emplace_back();
                std::snprintf(Subsys_status.back().name, NAME_LENGTH, "%s", "Pilots");
                Subsys_status.back().secondary_banks[0] = DART;
                // Ammunition in this entry is a percentage of the bank's capacity: 50 percent of
                // 40 units is 20, and at 4 units a dart that makes 5. The mission ship above
                // stores a plain number of missiles instead.
                Subsys_status.back().secondary_ammo[0] = 50;

                int wep[7];
                int count[7];
                // The existing ship's banks; the slug is not the bomber's to carry.
                slot_default_loadout(BOMBER, 0, wep, count);
                // As with the class defaults, a weapon missing from the bomber's list keeps its
                // class and loses its units, so the slug shows up with count 0 and the dart keeps
                // its 4.
                EXPECT_EQ(std::vector<int>(wep, wep + 4), (std::vector<int>{SLUG, -1, -1, DART}));
                EXPECT_EQ(std::vector<int>(count, count + 4), (std::vector<int>{0, -1, -1, 4}));
                // The arriving ship's pilot entry: half of 40 units of darts.
                slot_default_loadout(BOMBER, 1, wep, count);
                // The pilot entry gives no primary, so bank 0 keeps the class's default laser. The
                // missile banks do follow the entry, which is why the second default rocket is
                // gone.
                EXPECT_EQ(std::vector<int>(wep, wep + 5), (std::vector<int>{LASER, -1, -1, DART, -1}));
                // The emptied second bank keeps the default's count; nothing reads it.
                EXPECT_EQ(std::vector<int>(count, count + 5), (std::vector<int>{1, -1, -1, 5, 7}));
                int slot = -1;
                parse_object* pobj = nullptr;
                // Returns the class in either case and reports the ship in one of two ways: an
                // arriving ship through the parse object, a present one through its index in
                // Ships.
                EXPECT_EQ(slot_ship_or_parse_object(0, 1, &slot, &pobj), BOMBER);
                EXPECT_EQ(pobj, &Parse_object_list.back());
                EXPECT_EQ(slot_ship_or_parse_object(0, 0, &slot, &pobj), BOMBER);
                EXPECT_EQ(slot, 5);

                // A missing weapon is replaced by one the pool has, of the
                // same kind, the class may carry and the precedence names.
                const std::vector<int> old_precedence = Player_weapon_precedence;
                Player_weapon_precedence = {DART};
                // Bank 3 would hold 10 darts, but the pool has 5 and it takes them all. Nothing is
                // left for bank 4, so that one is emptied. Without wing blocks both rockets would
                // have stayed in place.
                Wl_pool[DART] = 5;
                int from_pool[7] = {-1, -1, -1, ROCKET, ROCKET, -1, -1};
                int units[7] = {-1, -1, -1, 7, 7, -1, -1};
                take_loadout_from_pool(from_pool, units, BOMBER);
                EXPECT_EQ(from_pool[3], DART);
                EXPECT_EQ(units[3], 5);
                EXPECT_EQ(from_pool[4], -1);
                EXPECT_EQ(units[4], 0);
                EXPECT_EQ(Wl_pool[DART], 0);
                // The lists of uncovered weapons are not used when wing blocks exist, because the
                // bank itself is changed.
                EXPECT_EQ(Secondary_weapon_list.count, 0);

                Player_weapon_precedence = old_precedence;
                Parse_object_list.pop_back();
                Subsys_status.pop_back();
                // Ships, Wings, the parse objects and the precedence list are outside
                // reset_loadout, so the case undoes its own changes. The checks above do not stop
                // the function on failure, so this part still runs.
                swp = ship_weapon_state();
                Wings[0] = wing();
                Loadout_wing_count = 0;
            }},
        {"slot banks 0 and 2 become ship banks 0 and 1",
            [] {
                loadout_slot s;
                s.ship_class = FIGHTER;
                std::fill(std::begin(s.wep), std::end(s.wep), -1);
                std::fill(std::begin(s.wep_count), std::end(s.wep_count), 0);
                s.wep[0] = LASER;
                s.wep_count[0] = 1;
                s.wep[2] = SLUG;
                s.wep_count[2] = 1;
                s.wep[4] = DART;
                s.wep_count[4] = 2;
                // The capacity belongs to class bank 2, the bank the slug has in the slot. Its
                // ammunition must be worked out from that number before the bank closes up to ship
                // bank 1.
                Ship_info[FIGHTER].primary_bank_capacity[2] = 30;
                ship_weapon_state swp;
                apply_slot_to_ship_weapons(&swp, &s);
                EXPECT_EQ(swp.num_primary_banks, 2);
                EXPECT_EQ(swp.primary_bank_weapons[0], LASER);
                EXPECT_EQ(swp.primary_bank_weapons[1], SLUG);
                EXPECT_EQ(swp.primary_bank_weapons[2], -1);
                // 30 units at a cargo size of 1 make 30 rounds. The slot's count of 1 stands for
                // one weapon and is not used as ammunition.
                EXPECT_EQ(swp.primary_bank_ammo[1], 30);
                EXPECT_EQ(swp.num_secondary_banks, 1);
                EXPECT_EQ(swp.secondary_bank_weapons[0], DART);
                EXPECT_EQ(swp.secondary_bank_ammo[0], 2);
                // The ship's capacity is counted in missiles: class bank 4 has 10 units, and 10 /
                // 4 rounds to 3 darts. It is kept apart from the 2 darts actually loaded.
                EXPECT_EQ(swp.secondary_bank_capacity[0], 3);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_loadout();
        c.run();
    }
}

// ---- Weapon drags ----

TEST_F(LoadoutTest, WeaponDrags)
{
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"a missile onto a primary bank is refused",
            [] {
                fill(0, FIGHTER, {});
                Wl_pool[ROCKET] = 5;
                int sound = -1;
                EXPECT_EQ(weapon_to_empty_bank(ROCKET, 1, 0, &sound, nullptr), 0);
                EXPECT_EQ(sound, LOADOUT_SOUND_RETURNED);
                EXPECT_EQ(Wl_pool[ROCKET], 5);
                EXPECT_EQ(Wss_slots[0].wep[1], -1);
            }},
        {"a missile onto an empty secondary takes what the pool has",
            [] {
                fill(0, FIGHTER, {});
                Wl_pool[ROCKET] = 5;
                int sound = -1;
                // The result tells how far the bank was filled: 0 for nothing moved, 2 for fewer
                // units than fit, 1 for a full load. Here 7 would fit and the pool has 5.
                EXPECT_EQ(weapon_to_empty_bank(ROCKET, 3, 0, &sound, nullptr), 2);
                EXPECT_EQ(sound, LOADOUT_SOUND_PLACED);
                EXPECT_EQ(Wss_slots[0].wep_count[3], 5);
                EXPECT_EQ(Wl_pool[ROCKET], 0);
                fill(0, FIGHTER, {});
                Wl_pool[ROCKET] = 20;
                EXPECT_EQ(weapon_to_empty_bank(ROCKET, 3, 0, &sound, nullptr), 1);
                EXPECT_EQ(Wss_slots[0].wep[3], ROCKET);
                EXPECT_EQ(Wss_slots[0].wep_count[3], 7);
                // A full load takes the 7 that fit and leaves 20 - 7 = 13 in the pool.
                EXPECT_EQ(Wl_pool[ROCKET], 13);
            }},
        {"the same missile into a full bank moves nothing",
            [] {
                fill(0, FIGHTER, {{-1, 0}, {-1, 0}, {-1, 0}, {ROCKET, 7}, {ROCKET, 3}});
                int sound = -1;
                // Bank 3 already has the 7 rockets that fit, so nothing happens and the sound
                // variable keeps its starting value of -1.
                EXPECT_EQ(bank_to_bank(4, 3, 0, &sound, nullptr), 0);
                EXPECT_EQ(sound, -1);
                EXPECT_EQ(Wss_slots[0].wep_count[3], 7);
                EXPECT_EQ(Wss_slots[0].wep_count[4], 3);
                // With room, the units move up to the capacity.
                Wss_slots[0].wep_count[3] = 5;
                EXPECT_EQ(bank_to_bank(4, 3, 0, &sound, nullptr), 1);
                // Room for 2 more takes 2 of the 3 rockets, and the last one stays in the source
                // bank instead of going to the pool.
                EXPECT_EQ(Wss_slots[0].wep_count[3], 7);
                EXPECT_EQ(Wss_slots[0].wep_count[4], 1);
            }},
        {"primary to secondary returns the units",
            [] {
                fill(0, FIGHTER, {{LASER, 1}, {-1, 0}, {-1, 0}, {ROCKET, 7}});
                int sound = -1;
                // The kinds do not match, so the drop counts as putting the laser back in the
                // list. The target bank keeps its rockets.
                EXPECT_EQ(bank_to_bank(0, 3, 0, &sound, nullptr), 1);
                EXPECT_EQ(sound, LOADOUT_SOUND_RETURNED);
                EXPECT_EQ(Wl_pool[LASER], 1);
                EXPECT_EQ(Wss_slots[0].wep[0], -1);
                EXPECT_EQ(Wss_slots[0].wep[3], ROCKET);
            }},
        {"different missiles swap and are trimmed to the banks",
            [] {
                fill(0, FIGHTER, {{-1, 0}, {-1, 0}, {-1, 0}, {ROCKET, 7}, {DART, 3}});
                int sound = -1;
                EXPECT_EQ(bank_to_bank(3, 4, 0, &sound, nullptr), 1);
                EXPECT_EQ(Wss_slots[0].wep[3], DART);
                // The 3 darts move into the larger bank as they are. A swap does not top the bank
                // up to the 10 that would fit.
                EXPECT_EQ(Wss_slots[0].wep_count[3], 3);
                // 10 / 6 rockets fit the second bank: 2, five go back.
                EXPECT_EQ(Wss_slots[0].wep[4], ROCKET);
                EXPECT_EQ(Wss_slots[0].wep_count[4], 2);
                EXPECT_EQ(Wl_pool[ROCKET], 5);
            }},
        {"an empty bank to the list sends nothing",
            [] {
                become_host();
                fill(0, FIGHTER, {{LASER, 1}});
                // The arguments are source bank, source list entry, target bank, target list
                // entry, slot and player. A -1 marks the end of the drag that is not used, and as
                // player it means the local one.
                EXPECT_EQ(request_weapon_drop(1, -1, -1, LASER, 0, -1), 0);
                EXPECT_TRUE(sent().empty());
                EXPECT_TRUE(heard().empty());
                // A loaded one goes back and the team is told.
                EXPECT_EQ(request_weapon_drop(0, -1, -1, LASER, 0, -1), 1);
                EXPECT_EQ(Wl_pool[LASER], 1);
                EXPECT_EQ(heard(), (std::vector<int>{LOADOUT_SOUND_RETURNED}));
                // PKT_WSS_UPDATE: type, team, size and the block.
                const std::string update = sent();
                // The 4-byte header is followed by the usual 370 bytes and one weapon pair, for
                // the laser that has just gone back to the pool.
                ASSERT_EQ(update.size(), 4u + 370u + 4u);
                EXPECT_EQ(static_cast<ubyte>(update[0]), 0x16);
                EXPECT_EQ(update[1], 0);
                // The size field counts the block without its header, 370 + 4 = 374, low byte
                // first.
                EXPECT_EQ(static_cast<ubyte>(update[2]) | (static_cast<ubyte>(update[3]) << 8), 374);
            }},
        {"a bank dragged to another list entry goes back to its own class",
            [] {
                // A peer names the list entry the drag ended on: 7 rockets
                // stay rockets, a laser stays a laser.
                become_host();
                // Trusting the named list entry would turn 7 rockets into 7 darts. What goes back
                // to the pool is taken from the bank's own contents, which the zero dart count
                // below confirms.
                fill(0, FIGHTER, {{LASER, 1}, {-1, 0}, {-1, 0}, {ROCKET, 7}});
                EXPECT_EQ(request_weapon_drop(3, -1, -1, DART, 0, 1), 1);
                EXPECT_EQ(request_weapon_drop(0, -1, -1, ROCKET, 0, 1), 1);
                EXPECT_EQ(Wl_pool[ROCKET], 7);
                EXPECT_EQ(Wl_pool[LASER], 1);
                EXPECT_EQ(Wl_pool[DART], 0);
                EXPECT_EQ(Wss_slots[0].wep[3], -1);
                EXPECT_EQ(Wss_slots[0].wep[0], -1);
            }},
        {"on a client only the request goes out",
            [] {
                become_client();
                fill(0, FIGHTER, {});
                Wl_pool[ROCKET] = 5;
                // The client gets 0 and leaves its own pool and slot alone. It also stays silent,
                // since nothing has been applied yet on this machine.
                EXPECT_EQ(request_weapon_drop(-1, ROCKET, 3, -1, 0, -1), 0);
                EXPECT_EQ(Wl_pool[ROCKET], 5);
                EXPECT_TRUE(heard().empty());
                // PKT_POST_SYNC_PLAYER: the player id and seven values, the
                // first naming the weapon selection.
                const std::string request = sent();
                // One type byte, two bytes of player id, then seven 4-byte values: 1 + 2 + 28 =
                // 31. The values therefore start at offset 3.
                ASSERT_EQ(request.size(), 31u);
                EXPECT_EQ(static_cast<ubyte>(request[0]), 0x15);
                EXPECT_EQ(request[1], 11);
                std::vector<int> values;
                for (std::size_t at = 3; at < 31; at += 4) {
                    values.push_back(int_at(request, at));
                }
                EXPECT_EQ(values, (std::vector<int>{1, -1, ROCKET, 3, -1, 0, -1}));
            }},
        {"a restricted bank refuses by popup locally",
            [] {
                fill(0, BOMBER, {});
                // There are plenty of rockets, so the refusal cannot be put down to an empty pool.
                // Rockets are also missing from the bomber's class list, yet the message that
                // appears is the one about the bank.
                Wl_pool[ROCKET] = 20;
                kest::testing::LogCapture log;
                EXPECT_EQ(request_weapon_drop(-1, ROCKET, 4, -1, 0, -1), 0);
                EXPECT_EQ(Wl_pool[ROCKET], 20);
                EXPECT_TRUE(heard().empty());
                const std::string text = log.text();
                EXPECT_NE(text.find("This bank is unable to carry Rocket weaponry"), std::string::npos);
                EXPECT_NE(text.find("flags 0x200000"), std::string::npos);
                // Darts may go there.
                Wl_pool[DART] = 20;
                EXPECT_EQ(request_weapon_drop(-1, DART, 4, -1, 0, -1), 1);
                // 40 units at 4 each make 10 darts, so the same bank accepts a full load of the
                // weapon on its list.
                EXPECT_EQ(Wss_slots[0].wep_count[4], 10);
            }},
        {"a restricted bank refuses by private chat to a remote player",
            [] {
                become_host();
                fill(0, BOMBER, {});
                Wl_pool[ROCKET] = 20;
                kest::testing::LogCapture log;
                // The last argument makes this a drag by player 1. The host decides on it, but the
                // message belongs on that player's screen, so no popup may open here.
                EXPECT_EQ(request_weapon_drop(-1, ROCKET, 4, -1, 0, 1), 0);
                EXPECT_EQ(log.text().find("unable to carry"), std::string::npos);
                // PKT_GAME_CHAT from the host (id 10), a server line in mode 3
                // to the player (id 11).
                const std::string text = "This bank is unable to carry Rocket weaponry";
                const std::string chat = sent();
                // The line is sent without a terminating zero: 8 bytes come before the text and
                // none after it.
                ASSERT_EQ(chat.size(), 8u + text.size());
                EXPECT_EQ(static_cast<ubyte>(chat[0]), 0xC3);
                EXPECT_EQ(chat[1], 10);
                EXPECT_EQ(chat[3], 1);
                EXPECT_EQ(chat[4], 3);
                EXPECT_EQ(chat[5], 11);
                EXPECT_EQ(chat.substr(8), text);
            }},
        {"the host refuses drag values outside their ranges",
            [] {
                become_host();
                fill(0, FIGHTER, {{LASER, 1}, {-1, 0}, {-1, 0}, {ROCKET, 7}});
                Wl_pool[ROCKET] = 20;
                // Each row puts a single value out of range and keeps the others acceptable, so
                // every limit is tested separately. The list entry has two upper limits, the pool
                // size and the number of weapon classes, which is 4 here.
                const int bad[][6] = {
                    {7, -1, 3, -1, 0, 1},       // bank past 6
                    {-1, ROCKET, -2, -1, 0, 1}, // bank below -1
                    {-1, 500, 3, -1, 0, 1},     // list past 499
                    {-1, 40, 3, -1, 0, 1},      // list past the weapon classes
                    {0, -1, -1, -2, 0, 1},      // list below -1
                    {-1, ROCKET, 4, -1, 12, 1}, // slot past 11
                    {-1, ROCKET, 4, -1, -1, 1}, // slot below 0
                    {-1, ROCKET, 4, -1, 0, 12}, // player past 11
                    {-1, ROCKET, 4, -1, 0, -2}, // player below -1
                };
                for (const auto& d : bad) {
                    // Both ways in are tried with the same values, as a drag can be requested on
                    // this machine or applied for another player. Each has to refuse before it
                    // uses a value as an index.
                    EXPECT_EQ(request_weapon_drop(d[0], d[1], d[2], d[3], d[4], d[5]), 0);
                    EXPECT_EQ(apply_weapon_drop(1, d[0], d[1], d[2], d[3], d[4], d[5]), 0);
                }
                EXPECT_EQ(Wl_pool[ROCKET], 20);
                EXPECT_EQ(Wss_slots[0].wep_count[3], 7);
                // A refused drag must not cause an update to the other players either.
                EXPECT_TRUE(sent().empty());
                EXPECT_TRUE(heard().empty());
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_loadout();
        // Several cases expect nothing sent or exactly one packet, so bytes and sounds left from
        // the case before would spoil them.
        clear_sent();
        snd_stop_all();
        c.run();
        Game_mode = GM_NORMAL;
        Net_player = nullptr;
    }
}

TEST_F(LoadoutTest, FirstWeaponSlotAndAllowedWeapons)
{
    fill(2, BOMBER, {});
    fill(5, FIGHTER, {});
    // Outside a network game the first slot that holds a ship is chosen. Slots 0 and 1 are empty,
    // so that is slot 2.
    choose_first_weapon_slot();
    EXPECT_EQ(Selected_loadout_slot, 2);
    // Choosing the slot also refreshes which weapon icons are allowed, from the class in it. The
    // bomber's list has lasers and darts but not rockets.
    EXPECT_EQ(Wl_icons[LASER].allowed, 1);
    EXPECT_EQ(Wl_icons[ROCKET].allowed, 0);
    EXPECT_EQ(Wl_icons[DART].allowed, 1);

    // In a network game the player's own slot comes first.
    become_host();
    // The player's ship_index is read as a slot number here. Slot 5 wins although slot 2 comes
    // earlier and also holds a ship.
    Net_players[0].p_info.ship_index = 5;
    choose_first_weapon_slot();
    EXPECT_EQ(Selected_loadout_slot, 5);
    // An observer does not get it.
    Net_players[0].flags |= NETINFO_FLAG_OBSERVER;
    choose_first_weapon_slot();
    // The observer still has ship_index 5, but the flag rules it out and the search for the first
    // filled slot applies again.
    EXPECT_EQ(Selected_loadout_slot, 2);
}

} // namespace

// ---- The ship description box, on the recording back end ----

TEST(LoadoutDescription, DrawsItsBoxAroundTheCentredText)
{
    kest::testing::ScopedExceptionMode exceptions;
    // The recorder stands in for a graphics back end and keeps the drawing calls, so the box can
    // be checked by its vertices without a screen.
    kest::testing::GrRecorder rec(1024, 768);
    bm_graphics_interface gi;
    gi.record = &gr_screen;
    // The interface has to be in place before bm_init. The uniform buffers and the path renderer
    // follow, and the end of the test takes them down in the opposite order.
    bm_set_graphics_interface(gi);
    bm_init();
    uniform_buffer_manager = std::make_unique<UniformBufferManager>();
    graphics::paths::PathRenderer::init();

    // This test does not use the LoadoutTest fixture, so it builds the tables itself and clears
    // them at the end.
    build_world();
    Ship_info[BOMBER].description = strdup("Heavy");
    Ship_info[BOMBER].type_text = strdup("Bomber");
    Selected_ship_class = BOMBER;
    // The key is matched without regard to case, as the upper-case form here and the lower-case
    // ones below show.
    EXPECT_STREQ(ship_info_text("@SHIP_TYPE"), "Bomber");
    EXPECT_STREQ(ship_info_text("@ship_name"), "Bomber");
    // The first of these is a field the class leaves unset, the second a key that is not known.
    // Both give a null pointer, so a caller has to check before using the text.
    EXPECT_EQ(ship_info_text("@ship_armor"), nullptr);
    EXPECT_EQ(ship_info_text("@ship_other"), nullptr);
    // Drops whatever was recorded so far, so that the passes found below come from the description
    // request.
    rec.clear();

    EXPECT_STREQ(ship_info_text("@ship_desc"), "Heavy");
    int w = 0;
    int h = 0;
    gr_measure_string(&w, &h, "Heavy");
    const auto passes = rec.calls_of("op_render_nanovg");
    ASSERT_FALSE(passes.empty());
    // The box is filled before anything else is drawn, so its fill is the first pass.
    const kest::testing::GrCall& fill_pass = *passes.front();
    const auto all = fill_pass.vertices<vecpath::Vertex>();
    // The pass shares its vertex buffer with other shapes. Arguments 3 and 4 give the first vertex
    // and the number of vertices that belong to this one.
    const auto first = static_cast<std::size_t>(fill_pass.i(3));
    const auto count = static_cast<std::size_t>(fill_pass.i(4));
    // An assertion that ends the test, because the loop below indexes the buffer with this range.
    ASSERT_LE(first + count, all.size());
    float min_x = 1e9f;
    float min_y = 1e9f;
    float max_x = -1e9f;
    float max_y = -1e9f;
    for (std::size_t v = first; v < first + count; ++v) {
        min_x = std::min(min_x, all[v].x);
        min_y = std::min(min_y, all[v].y);
        max_x = std::max(max_x, all[v].x);
        max_y = std::max(max_y, all[v].y);
    }
    // The fill's outline runs along pixel centres.
    const float x = static_cast<float>(445 - w / 2 - 5);
    // The text is centred on (445, 273) with 5 pixels of margin on each side. A text 60 by 12
    // pixels, for example, would give a box from (410, 262) to (480, 284).
    const float y = static_cast<float>(273 - h / 2 - 5);
    EXPECT_NEAR(min_x, x, 1.0f);
    EXPECT_NEAR(min_y, y, 1.0f);
    EXPECT_NEAR(max_x, x + static_cast<float>(w + 10), 1.0f);
    EXPECT_NEAR(max_y, y + static_cast<float>(h + 10), 1.0f);

    Selected_ship_class = -1;
    // Without a selected class there is nothing to describe, and -1 must not reach the class
    // table.
    EXPECT_EQ(ship_info_text("@ship_desc"), nullptr);
    Ship_info.clear();
    Weapon_info.clear();

    graphics::paths::PathRenderer::shutdown();
    uniform_buffer_manager.reset();
    bm_close();
    bm_set_graphics_interface(bm_graphics_interface());
}
