// Shockwave classes and the pool of live shockwaves: creation with its
// class, owner and timing, the limit of 16, deletion, and the accessors'
// index check.
#include "weapon_world.h"

#include "weapon/shockwave.h"

#include "osapi/dialogs.h"

#include <cstring>
#include <string>

using weapon_flight_test::WeaponWorld;

namespace {

class ShockwavePool : public WeaponWorld {
protected:
    // The sample world with the flat default class "shockwave" loaded first.
    void load_with_default_class()
    {
        // The animation is put in place before the world loads, because the class load that
        // follows has to find it. Index 0 shows that the list held no class before.
        put_animation("shockwave");
        ASSERT_NO_FATAL_FAILURE(load());
        ASSERT_EQ(shockwave_class_load("shockwave", false), 0);
    }

    static shockwave_settings settings(float inner, float outer, float speed, const char* name = "")
    {
        shockwave_settings s;
        std::strcpy(s.name, name);
        s.inner_rad = inner;
        s.outer_rad = outer;
        s.speed = speed;
        s.damage = 30.0f;
        s.blast = 12.0f;
        s.damage_type_idx = 2;
        return s;
    }
};

TEST_F(ShockwavePool, CreationFromSettings)
{
    ASSERT_NO_FATAL_FAILURE(load_with_default_class());
    const shockwave_settings sw = settings(10.0f, 100.0f, 20.0f, "none");
    const vec3d where{5.0f, 6.0f, 7.0f};
    const int objnum = shockwave_spawn(-1, &where, &sw, 0);
    ASSERT_GE(objnum, 0);
    const object& obj = Objects[objnum];
    EXPECT_EQ(obj.type, OBJ_SHOCKWAVE);
    EXPECT_FLOAT_EQ(obj.radius, 100.0f);
    EXPECT_TRUE(obj.flags[Object::Object_Flags::Renders]);
    EXPECT_FALSE(obj.flags[Object::Object_Flags::Collides]);

    const int index = obj.instance;
    const shockwave& s = Shockwaves[index];
    EXPECT_EQ(s.shockwave_info_index, 0); // "none" without a model: the default class
    // The running time is the outer radius over the speed, 100 / 20 = 5. The inner radius takes no
    // part, or it would be 90 / 20 = 4.5.
    EXPECT_FLOAT_EQ(s.total_time, 5.0f);
    // A new shockwave starts at radius 1, not at the inner radius of 10, which is kept apart for
    // shockwave_get_min_radius().
    EXPECT_FLOAT_EQ(s.radius, 1.0f);
    EXPECT_TRUE(vm_vec_equal(&s.pos, &where));
    // The call passed 0 as its flags, so SW_USED is added by the creation itself.
    EXPECT_EQ(shockwave_get_flags(index), SW_USED);
    EXPECT_FLOAT_EQ(shockwave_get_damage(index), 30.0f);
    EXPECT_EQ(shockwave_get_damage_type_idx(index), 2);
    EXPECT_FLOAT_EQ(shockwave_get_min_radius(index), 10.0f);
    EXPECT_FLOAT_EQ(shockwave_get_max_radius(index), 100.0f);
    EXPECT_EQ(shockwave_get_weapon_index(index), -1);
    EXPECT_EQ(Shockwave_list.next, &s);

    // Deleting the object has to give the record back too: flags 0 and objnum -1 mark the slot as
    // free, and the list head points to itself when no shockwave is left.
    obj_delete(objnum);
    EXPECT_EQ(Shockwaves[index].flags, 0);
    EXPECT_EQ(Shockwaves[index].objnum, -1);
    EXPECT_EQ(Shockwave_list.next, &Shockwave_list);
}

TEST_F(ShockwavePool, AWeaponsShockwaveBelongsToItsShip)
{
    ASSERT_NO_FATAL_FAILURE(load_with_default_class());
    const int ship_obj = make_ship();
    const int dart = fire("Dart", ship_obj);
    const shockwave_settings sw = settings(5.0f, 20.0f, 10.0f);
    // The dart is passed as the parent, yet the new object belongs to the ship that fired the
    // dart. The dart's class is kept separately, for shockwave_get_weapon_index().
    const int objnum = shockwave_spawn(dart, &Objects[dart].pos, &sw, SW_WEAPON | SW_WEAPON_KILL);
    ASSERT_GE(objnum, 0);
    EXPECT_EQ(Objects[objnum].parent, ship_obj);
    const int index = Objects[objnum].instance;
    EXPECT_EQ(shockwave_get_weapon_index(index), weapon_class("Dart"));
    EXPECT_EQ(shockwave_get_flags(index), SW_USED | SW_WEAPON | SW_WEAPON_KILL);
}

TEST_F(ShockwavePool, SixteenAtATime)
{
    ASSERT_NO_FATAL_FAILURE(load_with_default_class());
    const shockwave_settings sw = settings(1.0f, 10.0f, 5.0f, "shockwave");
    for (int k = 0; k < MAX_SHOCKWAVES; ++k) {
        ASSERT_GE(shockwave_spawn(-1, &vmd_zero_vector, &sw, 0), 0) << k;
    }
    EXPECT_EQ(shockwave_spawn(-1, &vmd_zero_vector, &sw, 0), -1);

    // A new mission starts with the pool free.
    obj_init();
    weapon_level_reset();
    EXPECT_GE(shockwave_spawn(-1, &vmd_zero_vector, &sw, 0), 0);
}

TEST_F(ShockwavePool, NoClassNoShockwave)
{
    // load() without the default class leaves nothing to fall back on when the name "missing"
    // cannot be loaded, so creation fails.
    ASSERT_NO_FATAL_FAILURE(load());
    const shockwave_settings sw = settings(1.0f, 10.0f, 5.0f, "missing");
    EXPECT_EQ(shockwave_spawn(-1, &vmd_zero_vector, &sw, 0), -1);
    EXPECT_TRUE(Shockwave_info.empty());
    EXPECT_EQ(shockwave_settings_load(&sw), 0);
    EXPECT_EQ(shockwave_class_load("<None>", false), -1);
}

// A class that lost its animation and cannot load it again stays where it
// is; the classes after it keep their places (the last one was removed).
TEST_F(ShockwavePool, AFailedReloadLeavesTheOtherClasses)
{
    put_animation("shockwave");
    ASSERT_NO_FATAL_FAILURE(load());
    shockwave_info gone;
    std::strcpy(gone.name, "gone");
    Shockwave_info.push_back(gone);
    ASSERT_EQ(shockwave_class_load("shockwave", false), 1);
    EXPECT_EQ(shockwave_class_load("GONE", false), -1);
    ASSERT_EQ(Shockwave_info.size(), 2u);
    // Live shockwaves hold their class as an index into this list. If the failed entry were
    // erased, "shockwave" would slide from 1 to 0 and every stored index behind the gap would name
    // the wrong class.
    EXPECT_STREQ(Shockwave_info[1].name, "shockwave");
    EXPECT_EQ(shockwave_class_load("shockwave", false), 1);
}

TEST_F(ShockwavePool, AccessorsCheckTheIndex)
{
    // While this object lives a failed assertion throws, so the test can catch it and read its
    // text. 16 and -1 are the first indices outside either end of the pool.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        shockwave_get_damage(MAX_SHOCKWAVES);
        FAIL() << "no assertion";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "shockwave_get_damage() called on an index of 16 (should be 0-15); get a coder!"),
            std::string::npos)
            << e.what();
    }
    EXPECT_THROW(shockwave_get_weapon_index(-1), os::dialogs::AssertException);
}

} // namespace
