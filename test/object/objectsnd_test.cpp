/*
 * Checks how sounds are linked to objects, stopped and switched off. An object keeps a list,
 * objsnd_num, of indices into the shared record table Objsnds, where -1 marks a free place, so the
 * tests look at both sides. The sound globals must be set before object_sound_level_init() runs,
 * because its result depends on them.
 */
#include "object/objectsnd.h"

#include "object/object.h"

#include "object_test_support.h"
#include "osapi/dialogs.h"
#include "sound/ds.h"
#include "sound/sound.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace object_test;
using kest::testing::LogCapture;

namespace {

class ObjectSounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_objects();
        // Stands in for an open device: no channel plays anything.
        ds_initialized = true;
        Sound_enabled = true;
        Obj_snd_enabled = true;
        // Cleared before the call below, so that the level counts as not yet set up.
        Obj_snd_level_inited = false;
        object_sound_level_init();
    }
    void TearDown() override
    {
        ds_initialized = false;
        Sound_enabled = false;
        Obj_snd_level_inited = false;
        // The console test and the one without a sound system leave this false, so it is turned on
        // again.
        Obj_snd_enabled = true;
        reset_objects();
    }
};

TEST_F(ObjectSounds, DetachedPlacesAreReusedSoIndicesStayStable)
{
    const int ship = make_object(OBJ_SHIP);
    const vec3d offset = {0.0f, 0.0f, -5.0f};
    EXPECT_EQ(object_sound_attach(ship, &offset, 10, true), 0);
    EXPECT_EQ(object_sound_attach(ship, &offset, 11, false), 1);
    EXPECT_EQ(object_sound_attach(ship, &offset, 12, false), 2);

    // Place 1 becomes -1 and the list keeps its length. Sound 12 therefore stays at index 2, and
    // the next attach fills place 1 before the list grows.
    object_sound_detach(ship, nullptr, 11);
    EXPECT_EQ(Objects[ship].objsnd_num[1], -1);
    EXPECT_EQ(object_sound_attach(ship, &offset, 13, false), 1);

    const obj_snd& record = Objsnds[Objects[ship].objsnd_num[0]];
    // The first attach passed true as its last argument, which adds OS_MAIN. An instance of -1
    // means that no channel plays the sound.
    EXPECT_EQ(record.flags, OS_USED | OS_MAIN);
    EXPECT_EQ(record.next_update, 1);
    EXPECT_EQ(record.instance, -1);

    Objects[ship].pos = {1.0f, 0.0f, 0.0f};
    vec3d where;
    object_sound_world_position(&where, &record);
    // The object's position plus the offset: x is 1 + 0 and z is 0 - 5.
    EXPECT_FLOAT_EQ(where.x, 1.0f);
    EXPECT_FLOAT_EQ(where.z, -5.0f);

    // Deleting the object frees its records.
    obj_delete(ship);
    for (const obj_snd& osp : Objsnds) {
        EXPECT_EQ(osp.flags, 0);
    }
}

TEST_F(ObjectSounds, FullTableLeavesAFreePlaceAndRefuses)
{
    const int ship = make_object(OBJ_SHIP);
    for (int i = 0; i < MAX_OBJ_SOUNDS; ++i) {
        ASSERT_EQ(object_sound_attach(ship, nullptr, 1, false), i);
    }
    LogCapture log;
    EXPECT_EQ(object_sound_attach(ship, nullptr, 1, false), -1);
    const std::string text = log.text();
    EXPECT_NE(text.find("SOUND ==> No free object-linked sounds left\n"), std::string::npos) << text;
    // The object's list had already grown when no free record was found, so it keeps one extra
    // place holding -1.
    EXPECT_EQ(Objects[ship].objsnd_num.size(), static_cast<std::size_t>(MAX_OBJ_SOUNDS + 1));
    EXPECT_EQ(Objects[ship].objsnd_num.back(), -1);
}

TEST_F(ObjectSounds, BadObjectOrSoundTouchesNothing)
{
    const int ship = make_object(OBJ_SHIP);
    // MAX_OBJECTS is one past the last valid object number. Both bad arguments are refused before
    // the object's list grows, unlike an attach to a full table.
    EXPECT_EQ(object_sound_attach(MAX_OBJECTS, nullptr, 1, false), -1);
    EXPECT_EQ(object_sound_attach(ship, nullptr, -1, false), -1);
    EXPECT_TRUE(Objects[ship].objsnd_num.empty());
    for (const obj_snd& osp : Objsnds) {
        EXPECT_EQ(osp.flags, 0);
    }
}

TEST_F(ObjectSounds, StoppingCountsPlayingChannelsAndABadIndexIsAnError)
{
    const int ship = make_object(OBJ_SHIP);
    object_sound_attach(ship, nullptr, 1, false);
    object_sound_attach(ship, nullptr, 2, false);
    // No sound really starts here, so a playing channel is imitated by setting an instance and a
    // matching count.
    Objsnds[Objects[ship].objsnd_num[1]].instance = 77;
    Num_obj_sounds_playing = 1;
    // Index -1 stops all sounds of the object. Two are attached but only the second has a channel,
    // so the count falls by one, not two.
    object_sound_stop(&Objects[ship], -1);
    EXPECT_EQ(Objsnds[Objects[ship].objsnd_num[1]].instance, -1);
    EXPECT_EQ(Num_obj_sounds_playing, 0);

    kest::testing::ScopedExceptionMode exceptions;
    // The list has places 0 and 1, so 2 is just past its end. The exception mode turns the error
    // dialog into something the test can catch.
    EXPECT_THROW(object_sound_stop(&Objects[ship], 2), os::dialogs::ErrorException);
}

TEST_F(ObjectSounds, ConsoleStatusOnlyPrintsAndNoArgumentToggles)
{
    EXPECT_EQ(run_console("objsnd status"), "Object sounds are: ON\n");
    EXPECT_TRUE(Obj_snd_enabled);
    EXPECT_EQ(run_console("objsnd -list"), "Number object-linked sounds playing: 0\n");
    run_console("objsnd");
    EXPECT_FALSE(Obj_snd_enabled);
    EXPECT_EQ(run_console("objsnd bogus"), "Unknown argument 'bogus'\n");
}

TEST_F(ObjectSounds, WithoutARunningSoundSystemObjectSoundsSwitchOff)
{
    ds_initialized = false;
    Sound_enabled = false;
    // Cleared so that the second initialisation takes effect with sound off. It then clears
    // Obj_snd_enabled, and attaching to a valid ship is refused.
    Obj_snd_level_inited = false;
    object_sound_level_init();
    EXPECT_FALSE(Obj_snd_enabled);
    EXPECT_EQ(object_sound_attach(make_object(OBJ_SHIP), nullptr, 1, false), -1);
}

} // namespace
