// Weapon explosions with their levels of detail, and muzzle flashes.
#include "weapon/weapon.h"

#include "weapon/muzzleflash.h"

#include "network/multi.h"
#include "object/object.h"
#include "physics/physics.h"
#include "render/3d.h"
#include "systemvars/systemvars.h"
#include "weapon_test_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace weapon_test;

// Tests here change Detail_settings.hardware_textures, which is global. The fixture object copies
// the value when it is constructed, before SetUp runs, and TearDown puts it back, so a test's
// setting does not carry over into the next one.
class WeaponExplosions : public WeaponTable {
protected:
    void TearDown() override
    {
        Detail_settings.hardware_textures = m_texture_detail;
        WeaponTable::TearDown();
    }

    // The level get_anim picks for an explosion of radius 1 at distance z
    // straight ahead of an eye at the origin (negative: behind it).
    static int level_at(int index, float z)
    {
        const vec3d pos = {0.0f, 0.0f, z};
        const int frame = weapon_explosion_get_anim(index, &pos, 1.0f);
        // The index must belong to a loaded explosion, because the element is read without a
        // check. The level is found by comparing first frames, so a frame from later in an
        // animation matches no level and gives -1.
        const weapon_expl_info& expl = Weapon_explosions[static_cast<std::size_t>(index)];
        for (int level = 0; level < expl.lod_count; ++level) {
            if (expl.lod[level].bitmap_id == frame) {
                return level;
            }
        }
        return -1;
    }

    static void place_eye()
    {
        // The eye sits at the origin with the identity orientation and zoom 1, and its frame is
        // closed at once. The sizes measured afterwards rely on this eye.
        const vec3d origin = {};
        g3_begin_frame(false);
        g3_setup_eye(&origin, &vmd_identity_matrix, 1.0f);
        g3_finish_frame();
    }

private:
    int m_texture_detail = Detail_settings.hardware_textures;
};

std::string expl_table(const std::string& entries)
{
    return "#Start\n" + entries + "#End\n";
}

} // namespace

TEST_F(WeaponExplosions, TheTableRecordsLevelCounts)
{
    // The names cover four outcomes. "Four" asks for 4 levels and is left out, and "Plain" has no
    // count and is left out too. "twice" matches "Twice" regardless of case, so it changes that
    // entry's count from 1 to 2 but keeps its place and spelling. "Three" is recorded as it
    // stands.
    put_table("weapon_expl.tbl", expl_table("$Name: Four\n$LOD: 4\n$Name: Twice\n$LOD: 1\n$Name: Three\n$LOD: 3\n"
                                            "$Name: twice\n$LOD: 2\n$Name: Plain\n"));
    ASSERT_NO_FATAL_FAILURE(index_tables());
    weapon_expl_tbl_parse("weapon_expl.tbl");
    ASSERT_EQ(Weapon_expl_lod_counts.size(), 2u);
    EXPECT_STREQ(Weapon_expl_lod_counts[0].name, "Twice");
    EXPECT_EQ(Weapon_expl_lod_counts[0].lod_count, 2);
    EXPECT_STREQ(Weapon_expl_lod_counts[1].name, "Three");
    EXPECT_EQ(Weapon_expl_lod_counts[1].lod_count, 3);
}

TEST_F(WeaponExplosions, StartUpLoadsTheLevelsThatExist)
{
    // There is deliberately a gap at "boom_2", with "boom_3" present behind it. "Four_1" exists as
    // well, so a single level for "Four" later comes from the count and not from an absent file.
    for (const char* name : {"boom", "boom_1", "boom_3", "Four", "Four_1"}) {
        put_animation(name);
    }
    put_table("weapon_expl.tbl", expl_table("$Name: boom\n$LOD: 3\n$Name: Four\n$LOD: 4\n"));
    const std::string log = init("");

    // "_2" is missing: levels 0 and 1 stay, "_3" is not looked for.
    ASSERT_EQ(Weapon_explosions.size(), 1u);
    // The checks on this reference come before the load of "Four", which adds an entry and could
    // move the elements.
    const weapon_expl_info& boom = Weapon_explosions[0];
    EXPECT_EQ(boom.lod_count, 2);
    EXPECT_STREQ(boom.lod[0].filename, "boom");
    EXPECT_STREQ(boom.lod[1].filename, "boom_1");
    EXPECT_GE(boom.lod[1].bitmap_id, 0);
    EXPECT_EQ(boom.lod[0].num_frames, 4);
    EXPECT_EQ(boom.lod[0].fps, 20);
    EXPECT_TRUE(contains(log, "For 'boom', 1 of 3 LODs are missing!")) << log;
    EXPECT_EQ(warnings_in(log), 1) << log;

    // A count the table ignored loads level 0 only; a second load finds the
    // first.
    const int used = bm_get_num_used_slots();
    const int four = weapon_explosion_load("Four");
    // "boom" holds index 0, so the next explosion gets index 1.
    ASSERT_EQ(four, 1);
    EXPECT_EQ(Weapon_explosions[1].lod_count, 1);
    const int after_first = bm_get_num_used_slots();
    EXPECT_GT(after_first, used);
    // Another spelling and a larger count still give the existing entry. The unchanged number of
    // bitmap slots shows that the count of 3 loads no further level.
    EXPECT_EQ(weapon_explosion_load("FOUR", 3), four);
    EXPECT_EQ(bm_get_num_used_slots(), after_first);
    EXPECT_EQ(weapon_explosion_lookup("four"), four);
    // The file name of a level is not the name of an explosion, so looking it up fails even though
    // "boom_1" is loaded.
    EXPECT_EQ(weapon_explosion_lookup("boom_1"), -1);
}

TEST_F(WeaponExplosions, AnExplosionWithoutItsAnimation)
{
    ASSERT_NO_FATAL_FAILURE(index_tables());
    kest::testing::LogCapture capture;
    // Level 0 is required: without it the load returns -1 and adds no entry, whatever count was
    // asked for.
    const int missing = weapon_explosion_load("nothing", 2);
    const std::string log = capture.text();
    EXPECT_EQ(missing, -1);
    EXPECT_TRUE(Weapon_explosions.empty());
    EXPECT_TRUE(contains(log, "Weapon explosion 'nothing' does not have an LOD0 anim!"));
    // The list is empty, so index 0 is out of range, and the answer is -1 instead of a frame.
    EXPECT_EQ(weapon_explosion_get_anim(0, &vmd_zero_vector, 1.0f), -1);
}

TEST_F(WeaponExplosions, TheLevelFollowsTheSizeOnScreen)
{
    for (const char* name : {"one", "four", "four_1", "four_2", "four_3"}) {
        put_animation(name);
    }
    ASSERT_NO_FATAL_FAILURE(index_tables());
    // With a single level, "one" must give level 0 at every distance in the table below, including
    // behind the eye. "four" gets its count from the call, not from a table.
    const int one = weapon_explosion_load("one");
    const int four = weapon_explosion_load("four", 4);
    ASSERT_EQ(Weapon_explosions[static_cast<std::size_t>(four)].lod_count, 4);
    place_eye();

    // A 640 x 480 screen at zoom 1: a radius-1 explosion covers about
    // 572 / z pixels of a 32-pixel bitmap.
    const struct {
        // At 14.7 the size is 572 / 14.7 = 38.9 pixels. The finest detail switches at 1.3 x 32 =
        // 41.6, so level 1 is already chosen, while lower detail switches at 1.15 x 32 = 36.8 and
        // stays at level 0. At -25 the size is that of 25, level 1, and being behind adds one,
        // giving 2.
        float z;
        int finest; // at the highest texture detail
        int other;  // below it
    } cases[] = {
        {4.0f, 0, 0},     // 143 pixels
        {14.7f, 1, 0},    // 38.9: within 1.3 x 32, beyond 1.15 x 32
        {25.0f, 1, 1},    // 22.9
        {45.0f, 2, 1},    // 12.7: within 32 / 2, beyond 32 / 3
        {80.0f, 2, 2},    // 7.2
        {200.0f, 3, 3},   // 2.9
        {-200.0f, 3, 3},  // behind: measured ahead, one level smaller, at most 3
        {-25.0f, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        // Each pass sets both detail values itself, so no case depends on the one before it.
        Detail_settings.hardware_textures = 4;
        EXPECT_EQ(level_at(four, c.z), c.finest);
        EXPECT_EQ(level_at(one, c.z), 0);
        Detail_settings.hardware_textures = 3;
        EXPECT_EQ(level_at(four, c.z), c.other);
    }
    // Choosing levels must not leave a frame open, since place_eye closed its own.
    EXPECT_EQ(g3_open_frames(), 0);
}

TEST_F(WeaponExplosions, MuzzleFlashTables)
{
    // "SPARK" repeats "Spark" without +override, so it causes the one warning and its blob "b" is
    // dropped. "Glare" has no blobs but still gets an entry, at index 1.
    put_table("flashes.tbl", "#Muzzle flash types\n"
                             "$Mflash:\n+name: Spark\n+blob_name: a\n+blob_offset: 1\n+blob_radius: 2\n"
                             "$Mflash:\n+name: SPARK\n+blob_name: b\n+blob_offset: 3\n+blob_radius: 4\n"
                             "$Mflash:\n+name: Glare\n"
                             "#end\n");
    put_table("override.tbl", "#Muzzle flash types\n"
                              "$Mflash:\n+name: spark\n+override\n+blob_name: c\n+blob_offset: 5\n+blob_radius: 6\n"
                              "+blob_name: d\n+blob_offset: 7\n+blob_radius: 8\n"
                              "#end\n");
    ASSERT_NO_FATAL_FAILURE(index_tables());
    EXPECT_EQ(mflash_lookup("Spark"), -1);

    kest::testing::LogCapture capture;
    mflash_tbl_parse("flashes.tbl");
    ASSERT_EQ(Mflash_info.size(), 2u);
    ASSERT_EQ(Mflash_info[0].blobs.size(), 1u);
    EXPECT_STREQ(Mflash_info[0].blobs[0].name, "a");
    const std::string log = capture.text();
    EXPECT_EQ(warnings_in(log), 1);
    EXPECT_TRUE(contains(log, "Muzzle flash \"SPARK\" already exists!  Using existing entry instead."));
    EXPECT_EQ(mflash_lookup("glare"), 1);

    mflash_mark_as_used(0);
    // An index of -1, which mflash_lookup returns for an unknown name, is accepted and changes
    // nothing: the count of entry 0 stays 1.
    mflash_mark_as_used(-1);
    EXPECT_EQ(Mflash_info[0].used_this_level, 1);
    // The override is parsed after the flash was marked as used, so the test can see the count go
    // back to 0. It replaces entry 0 in place: the spelling becomes "spark", and the blobs are the
    // two new ones, not three with the old one kept.
    mflash_tbl_parse("override.tbl");
    ASSERT_EQ(Mflash_info.size(), 2u);
    EXPECT_STREQ(Mflash_info[0].name, "spark");
    EXPECT_EQ(Mflash_info[0].used_this_level, 0);
    ASSERT_EQ(Mflash_info[0].blobs.size(), 2u);
    EXPECT_FLOAT_EQ(Mflash_info[0].blobs[1].radius, 8.0f);

    kest::testing::LogCapture null_capture;
    mflash_tbl_parse(nullptr);
    EXPECT_TRUE(contains(null_capture.text(), "TABLES: Unable to parse '<null>'!  Error message = Invalid filename."));
}

TEST_F(WeaponExplosions, MuzzleFlashesMakeParticlesOfLoadedBlobs)
{
    put_animation("flare");
    ASSERT_NO_FATAL_FAILURE(index_tables());
    mflash_info flash;
    std::strcpy(flash.name, "Flash");
    // Blob 1 keeps its default animation id and must be skipped, so the three blobs make two
    // particles, from blobs 0 and 2.
    flash.blobs.resize(3);
    flash.blobs[0].anim_id = bm_load_animation("flare");
    flash.blobs[0].offset = 2.0f;
    flash.blobs[0].radius = 1.5f;
    flash.blobs[2].anim_id = flash.blobs[0].anim_id;
    flash.blobs[2].offset = 4.0f;
    Mflash_info.push_back(flash);
    Mflash_info.push_back(mflash_info());
    Mflash_info[1].blobs.resize(2); // never loaded

    physics_record physics = {};
    physics.vel = {1.0f, 0.0f, 0.0f};
    physics.rotvel = {0.0f, 2.0f, 0.0f};
    const vec3d pos = {10.0f, 0.0f, 0.0f};
    const vec3d dir = {0.0f, 0.0f, 1.0f};

    mflash_create(&pos, &dir, &physics, 1);
    // There are two flashes, so index 7 is out of range and makes nothing.
    mflash_create(&pos, &dir, &physics, 7);
    EXPECT_TRUE(Particles.empty());

    mflash_create(&pos, &dir, &physics, 0);
    ASSERT_EQ(Particles.size(), 2u);
    const particle::particle& first = Particles[0];
    // A particle starts at pos + offset * dir: (10, 0, 0) + 2 * (0, 0, 1) = (10, 0, 2). Its
    // velocity adds rotvel to vel component by component, which gives x = 1 and y = 2.
    EXPECT_FLOAT_EQ(first.pos.z, 2.0f);
    EXPECT_FLOAT_EQ(first.pos.x, 10.0f);
    EXPECT_FLOAT_EQ(first.vel.x, 1.0f);
    EXPECT_FLOAT_EQ(first.vel.y, 2.0f);
    EXPECT_FLOAT_EQ(first.radius, 1.5f);
    EXPECT_EQ(first.attached_objnum, -1);
    EXPECT_FLOAT_EQ(first.max_life, 4.0f / 20.0f); // one play of the animation
    EXPECT_FLOAT_EQ(Particles[1].pos.z, 4.0f);

    Particles.clear();
    // With an object passed in, the particle records its number and signature, and the y velocity
    // is 0 because rotvel is no longer added.
    Objects[5].signature = 77;
    mflash_create(&pos, &dir, &physics, 0, &Objects[5]);
    ASSERT_EQ(Particles.size(), 2u);
    EXPECT_EQ(Particles[0].attached_objnum, 5);
    EXPECT_EQ(Particles[0].attached_sig, 77);
    EXPECT_FLOAT_EQ(Particles[0].vel.y, 0.0f);

    Particles.clear();
    // The flag is set around this one call and cleared before the check, so the global mode is
    // back even if the check fails.
    Game_mode |= GM_STANDALONE_SERVER;
    mflash_create(&pos, &dir, &physics, 0);
    Game_mode &= ~GM_STANDALONE_SERVER;
    EXPECT_TRUE(Particles.empty());
}
