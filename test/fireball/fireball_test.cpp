// Fireball tables and fireballs: slots, defaults and modular changes of the
// tables; lifetimes, slot recycling, warp sounds and levels of detail of live
// fireballs in the running game.
#include "ship_damage_world.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "render/3d.h"
#include "systemvars/systemvars.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using ship_damage_test::DamageWorld;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// An entry per name: "$Name:" and "$LOD: 1".
std::string entries(int count, int from = 0)
{
    std::string text;
    // The number in the name is the entry's position, so with from at 0 the entry for slot 4 is
    // "Boom4" and a test can tell from a file name which entry filled a slot.
    for (int i = from; i < from + count; ++i) {
        text += "$Name: Boom" + std::to_string(i) + "\n$LOD: 1\n";
    }
    return text;
}

// SetUp is empty so that the game does not start before a test has supplied its tables. Each test
// calls start_with itself.
class FireballTables : public DamageWorld {
protected:
    // The harness's tables with this main fireball table (and modular one).
    void SetUp() override {}
    // The files must be in place before start(), which reads them. A failed ASSERT here returns
    // only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to end the test as
    // well.
    void start_with(const std::string& main, const std::string& modular = "")
    {
        m_harness.put_file("data/tables/fireball.tbl", main);
        if (!modular.empty()) {
            m_harness.put_file("data/tables/extra-fbl.tbm", modular);
        }
        ASSERT_TRUE(m_harness.start()) << m_harness.load_log();
        m_table_log = m_harness.load_log() + log();
    }

    std::string m_table_log; // what reading the tables logged
};

// One call of the warp sound observer, kept so that tests can check which sound was chosen and how
// far it carries.
struct WarpSound {
    int sound;
    float range_factor;
};
// Outlives the fixture, so SetUp empties it, and a test clears it again before each spawn whose
// sounds it counts.
std::vector<WarpSound> Warp_sounds;
void record_warp_sound(int sound, float range_factor)
{
    Warp_sounds.push_back({sound, range_factor});
}

class LiveFireballs : public DamageWorld {
protected:
    void SetUp() override
    {
        DamageWorld::SetUp();
        Warp_sounds.clear();
        // Set after the base class has started the game, so only sounds made by the test's own
        // fireballs are recorded.
        Fireball_warp_sound_observer = record_warp_sound;
    }
    void TearDown() override
    {
        // The observer is removed before the world is torn down, and no later test in the program
        // reports to it by accident.
        Fireball_warp_sound_observer = nullptr;
        DamageWorld::TearDown();
    }

    // Returns the object number, or -1 when no fireball is made. The type picks the table slot and
    // the render type says how the fireball behaves, and tests mix the two freely.
    static int spawn(int type, int render_type, float warp_lifetime = 4.0f, int ship_class = -1)
    {
        const vec3d pos = {{{0.0f, 0.0f, 300.0f}}};
        return fireball_spawn(&pos, type, render_type, -1, 10.0f, false, nullptr, warp_lifetime, ship_class);
    }
    // An object number is not a fireball slot: the object's instance gives the slot. Not to be
    // called with the -1 of a refused spawn.
    static const fireball& record_of(int objnum) { return Fireballs[Objects[objnum].instance]; }
};

} // namespace

TEST_F(FireballTables, SlotsTakeTheirDefaultsAndTheValuesAreBounded)
{
    // Seven plain entries fill slots 0 to 6, so "Seventh" is slot 7 and "Eighth" slot 8. The
    // "$Unique ID:" stands before "$Name: Eighth" and so opens that entry; slot 7 keeps its
    // default id.
    ASSERT_NO_FATAL_FAILURE(start_with("#Start\n" + entries(7) +
                                       "$Name: Seventh\n$LOD: 9\n$Light color: 300, -5, 128\n"
                                       "$Unique ID: Named\n$Name: Eighth\n#End\n"));
    ASSERT_EQ(Num_fireball_types, 9);
    struct Case {
        int slot;
        const char* unique_id;
        float light[3];
    };
    // Light values are cut to 0 to 255 and divided by 255: 300, -5, 128 becomes 1, 0, 128/255.
    // Slots from 6 on have default ids numbered from 1 and a white light.
    const Case cases[] = {
        {0, "Medium Explosion", {1.0f, 0.5f, 0.125f}},
        {1, "Warp Effect", {0.75f, 0.75f, 1.0f}},
        {2, "Aurest Effect", {0.75f, 1.0f, 0.75f}},
        {3, "Asteroid Explosion", {1.0f, 0.5f, 0.125f}},
        {5, "Large Explosion 2", {1.0f, 0.5f, 0.125f}},
        {6, "Custom Fireball 1", {1.0f, 1.0f, 1.0f}},
        {7, "Custom Fireball 2", {1.0f, 0.0f, 128.0f / 255.0f}},
        {8, "Named", {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const fireball_class& fd = Fireball_classes[c.slot];
        EXPECT_STREQ(fd.unique_id, c.unique_id) << c.slot;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(fd.light_color[i], c.light[i], 1e-3f) << c.slot << " " << i;
        }
    }
    // "$LOD: 9" is cut to 4 levels, and the last level's file is the name with its index added. An
    // entry without "$LOD:" keeps 0 levels.
    EXPECT_EQ(Fireball_classes[7].lod_count, 4);
    EXPECT_STREQ(Fireball_classes[7].lod[3].filename, "Seventh_3");
    EXPECT_EQ(Fireball_classes[8].lod_count, 0);
    EXPECT_STREQ(Fireball_classes[1].warp_model, "warp.pof");
    EXPECT_STREQ(Fireball_classes[0].warp_model, "");
    // The lookup ignores case: the table says "Named".
    EXPECT_EQ(fireball_type_lookup("named"), 8);
    EXPECT_EQ(fireball_type_lookup("Nothing"), -1);
}

TEST_F(FireballTables, ModularEntriesChangeTheSlotTheirIdOrTagNames)
{
    // The first entry carries both an id (slot 4) and a tag (slot 1), and the id wins: slot 4
    // becomes "Changed" while slot 1 is still "Boom1". The second has only a tag, which selects
    // slot 0.
    ASSERT_NO_FATAL_FAILURE(start_with("#Start\n" + entries(6) + "#End\n",
                                       "#Start\n"
                                       "$Unique ID: Large Explosion 1\n$Name: Changed\n+Warp_Effect\n$LOD: 2\n"
                                       "$Name: Tagged\n+Explosion_Medium\n"
                                       "$Name: Lost\n+Custom_Fireball 40\n$LOD: 1\n"
                                       "#End\n"));
    EXPECT_STREQ(Fireball_classes[4].lod[0].filename, "Changed");
    EXPECT_EQ(Fireball_classes[4].lod_count, 2);
    EXPECT_STREQ(Fireball_classes[1].lod[0].filename, "Boom1");
    EXPECT_STREQ(Fireball_classes[0].lod[0].filename, "Tagged");
    EXPECT_EQ(Fireball_classes[0].lod_count, 1) << "only the keys given change a slot";
    // A custom number outside the table tags nothing: the entry is a new type.
    ASSERT_EQ(Num_fireball_types, 7);
    EXPECT_STREQ(Fireball_classes[6].lod[0].filename, "Lost");
    EXPECT_TRUE(contains(m_table_log, "Fireball slot 40 is not one of 0 to 31"));
}

TEST_F(FireballTables, TheThirtyThirdEntryEndsTheFile)
{
    // Entries Boom0 to Boom31 fill the 32 slots. Boom32 is the one that is refused, and the types
    // already read stay usable.
    ASSERT_NO_FATAL_FAILURE(start_with("#Start\n" + entries(34) + "#End\n"));
    EXPECT_EQ(Num_fireball_types, MAX_FIREBALL_TYPES);
    EXPECT_STREQ(Fireball_classes[31].lod[0].filename, "Boom31");
    EXPECT_TRUE(contains(m_table_log, "Too many fireball entries!  Max is 32"));
}

TEST_F(LiveFireballs, LifetimesAndTypesWithoutArt)
{
    ASSERT_EQ(Num_fireball_types, NUM_DEFAULT_FIREBALLS) << "the sample table";
    const int warp = spawn(FIREBALL_WARP, FIREBALL_WARP_EFFECT, 2.0f);
    ASSERT_GE(warp, 0);
    // The lifetime passed for a warp effect counts twice: 2 seconds give 4 seconds to live.
    EXPECT_FLOAT_EQ(fireball_time_left(&Objects[warp]), 4.0f);
    EXPECT_TRUE(fireball_is_warp_effect(&Objects[warp]));
    EXPECT_FLOAT_EQ(record_of(warp).warp_open_duration, FIREBALL_DEFAULT_WARP_DURATION);

    // An explosion lives one play of its animation (4 frames at 20 fps).
    const int boom = spawn(FIREBALL_EXPLOSION_MEDIUM, FIREBALL_MEDIUM_EXPLOSION);
    ASSERT_GE(boom, 0);
    EXPECT_FLOAT_EQ(fireball_time_left(&Objects[boom]), 0.2f);
    EXPECT_GE(record_of(boom).variant, 0);
    EXPECT_LE(record_of(boom).variant, 7);
    EXPECT_GE(record_of(boom).frame_bitmap, 0);

    // The table is edited in place here, one slot per failure, so that each refusal has a single
    // cause.
    Fireball_classes[2].lod_count = 0;
    EXPECT_EQ(spawn(2, FIREBALL_MEDIUM_EXPLOSION), -1) << "no level of detail";
    std::snprintf(Fireball_classes[3].lod[0].filename, NAME_LENGTH, "%s", "missing");
    // The bitmap id is reset with the name; with a bitmap already loaded, the new name would not
    // be tried.
    Fireball_classes[3].lod[0].bitmap_id = -1;
    EXPECT_EQ(spawn(3, FIREBALL_MEDIUM_EXPLOSION), -1) << "art that does not load";
    // The table holds exactly NUM_DEFAULT_FIREBALLS types, so this index is the first one past its
    // end.
    EXPECT_EQ(spawn(NUM_DEFAULT_FIREBALLS, FIREBALL_MEDIUM_EXPLOSION), -1) << "a type outside the table";

    detail_flags &= ~DETAIL_FLAG_FIREBALLS;
    EXPECT_EQ(spawn(FIREBALL_EXPLOSION_MEDIUM, FIREBALL_MEDIUM_EXPLOSION), -1);
    EXPECT_GE(spawn(FIREBALL_WARP, FIREBALL_WARP_EFFECT), 0) << "warp effects are always made";
    // The flags are global and are put back for the tests that follow.
    detail_flags |= DETAIL_FLAG_FIREBALLS;
}

TEST_F(LiveFireballs, AFullTableRecyclesTheLowestExplosion)
{
    std::vector<int> made;
    for (int i = 0; i < MAX_FIREBALLS; ++i) {
        // All fireballs use the same table slot and only the render type differs, so it is the
        // render type, not the type, that protects the first three from being recycled.
        made.push_back(spawn(FIREBALL_EXPLOSION_LARGE1, i < 3 ? FIREBALL_WARP_EFFECT : FIREBALL_MEDIUM_EXPLOSION));
        ASSERT_GE(made.back(), 0);
    }
    ASSERT_EQ(Num_fireballs, MAX_FIREBALLS);
    // Slots 0 to 2 hold warp effects, so slot 3's explosion goes.
    const int reused = spawn(FIREBALL_EXPLOSION_LARGE1, FIREBALL_LARGE_EXPLOSION);
    ASSERT_GE(reused, 0);
    EXPECT_EQ(Objects[reused].instance, 3);
    // The count does not grow, as the old explosion went before the new one took its slot.
    EXPECT_EQ(Num_fireballs, MAX_FIREBALLS);

    // A large explosion drawn in the last frame is kept.
    Objects[reused].flags.set(Object::Object_Flags::Was_drawn);
    EXPECT_FALSE(fireball_is_expendable(&Objects[reused]));
    // With slot 3 protected by its drawn flag, the search goes on to the next explosion, in slot
    // 4.
    EXPECT_EQ(Objects[spawn(FIREBALL_EXPLOSION_LARGE1, FIREBALL_MEDIUM_EXPLOSION)].instance, 4);
}

TEST_F(LiveFireballs, OnlyWarpEffectsAliveRefuseANewFireball)
{
    for (int i = 0; i < MAX_FIREBALLS; ++i) {
        ASSERT_GE(spawn(FIREBALL_WARP, FIREBALL_WARP_EFFECT), 0);
    }
    // The table is full and no warp effect may be recycled, so the spawn fails instead of ending a
    // warp early.
    EXPECT_EQ(spawn(FIREBALL_EXPLOSION_MEDIUM, FIREBALL_MEDIUM_EXPLOSION), -1);
    EXPECT_EQ(fireball_reclaim_slot(), -1);
}

TEST_F(LiveFireballs, WarpOpeningSoundsFollowTheShipClass)
{
    const int big_class = ship_info_lookup(ship_damage_test::Damage_class); // a cruiser
    ship_info& large = Ship_info[static_cast<std::size_t>(ship_info_lookup("Fixture Wedge"))];
    // The flag is lent to this class for the test, to reach the case of a large ship; it is
    // removed again below.
    large.flags.set(Ship::Class_Flags::Capital);
    struct Case {
        int ship_class;
        int sound;
        float range_factor;
        int flags;
    };
    // Without a ship class the plain sound is heard at normal range. A big ship keeps that sound
    // but carries it six times as far, and a capital ship has another sound at normal range. The
    // flags record which case was chosen.
    const Case cases[] = {
        {-1, 45, 1.0f, 0},
        {big_class, 45, 6.0f, FB_FLAG_BIG_SHIP_WARP},
        {ship_info_lookup("Fixture Wedge"), 69, 1.0f, FB_FLAG_LARGE_SHIP_WARP},
    };
    for (const Case& c : cases) {
        Warp_sounds.clear();
        const int objnum = spawn(FIREBALL_WARP, FIREBALL_WARP_EFFECT, 5.0f, c.ship_class);
        ASSERT_GE(objnum, 0);
        ASSERT_EQ(Warp_sounds.size(), 1u);
        EXPECT_EQ(Warp_sounds[0].sound, c.sound) << c.ship_class;
        EXPECT_FLOAT_EQ(Warp_sounds[0].range_factor, c.range_factor);
        EXPECT_EQ(record_of(objnum).flags, c.flags);
    }
    large.flags.remove(Ship::Class_Flags::Capital);

    // A sound of its own replaces the class's.
    Warp_sounds.clear();
    const vec3d pos = vmd_zero_vector;
    // The last argument, 12, is the sound to play. The cruiser class is still passed, so sound 45
    // would be recorded if the class had decided.
    fireball_spawn(&pos, FIREBALL_WARP, FIREBALL_WARP_EFFECT, -1, 10.0f, true, nullptr, 5.0f, big_class, nullptr, 0,
        12);
    ASSERT_EQ(Warp_sounds.size(), 1u);
    EXPECT_EQ(Warp_sounds[0].sound, 12);
}

TEST_F(LiveFireballs, LevelOfDetailFollowsTheSizeOnScreen)
{
    fireball_class& fd = Fireball_classes[FIREBALL_EXPLOSION_MEDIUM];
    fd.lod_count = 4;
    if (fd.lod[0].bitmap_id < 0) {
        fd.lod[0].bitmap_id = bm_load_animation(fd.lod[0].filename);
    }
    // Checked before the screen and eye are changed, so a failure that leaves the test here has
    // none of that state to restore.
    ASSERT_GE(fd.lod[0].bitmap_id, 0);
    const vec3d eye_before = Eye_position;
    const matrix orient_before = Eye_orientation;
    const int clip_width = gr_screen.clip_width;
    const int clip_height = gr_screen.clip_height;
    const float pixel_aspect = gr_screen.pixel_aspect;
    // A fixed screen size makes the expected levels independent of the harness's own resolution.
    gr_screen.clip_width = 1024;
    gr_screen.clip_height = 768;
    gr_screen.pixel_aspect = 1.0f;
    g3_begin_frame(false);
    // The eye stands at the origin and looks along positive z, so a case's distance is simply the
    // z of its position.
    g3_setup_eye(&vmd_zero_vector, &vmd_identity_matrix, 1.0f);
    g3_finish_frame();
    const int texture_before = Detail_settings.hardware_textures;

    struct Case {
        float distance; // along the view, negative: behind the eye
        float size;
        int texture_detail;
        int level;
    };
    // Being behind the eye adds one to the level that size and distance give: the large fireball
    // goes from 0 to 1, while the speck would go from 3 to 4 and is held at 3, the last of four
    // levels. The lower texture detail gives the same levels at both extremes.
    const Case cases[] = {
        {10.0f, 100.0f, 4, 0},     // fills the screen
        {100000.0f, 1.0f, 4, 3},   // a speck
        {-100000.0f, 1.0f, 4, 3},  // behind: one more, kept to the last level
        {-10.0f, 100.0f, 4, 1},    // behind: one more
        {100000.0f, 1.0f, 2, 3},
        {10.0f, 100.0f, 2, 0},
    };
    for (const Case& c : cases) {
        Detail_settings.hardware_textures = c.texture_detail;
        const vec3d pos = {{{0.0f, 0.0f, c.distance}}};
        EXPECT_EQ(fireball_choose_lod(&pos, &fd, c.size), c.level) << c.distance << " " << c.size;
    }
    // Without a class there is no level count to limit the result, and the answer is 1.
    EXPECT_EQ(fireball_choose_lod(&Eye_position, nullptr, 1.0f), 1);
    // With two levels the last is 1, so the speck that had level 3 above now gets 1.
    fd.lod_count = 2;
    const vec3d far = {{{0.0f, 0.0f, 100000.0f}}};
    EXPECT_EQ(fireball_choose_lod(&far, &fd, 1.0f), 1) << "limited to the last level";

    Detail_settings.hardware_textures = texture_before;
    gr_screen.clip_width = clip_width;
    gr_screen.clip_height = clip_height;
    gr_screen.pixel_aspect = pixel_aspect;
    Eye_position = eye_before;
    Eye_orientation = orient_before;
}
