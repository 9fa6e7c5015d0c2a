/*
 * Checks triggered subsystem animations at four levels: turning a type name into a number, working
 * out durations, matching a trigger to a request, and running triggers through a rotation's queue.
 * A subsystem reaches its triggers through its definition and its rotation through an index into
 * the global Triggered_rotations. The fixture empties that list around each test, so the first
 * subsystem prepared gets index 0. Times are compared as stamps relative to now, so expected
 * values are built with the same call as the code's own.
 */
#include "model/modelanim.h"

#include "model/model_subsystem.h"

#include "io/timer.h"
#include "kest_testing.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include "globalincs/switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kest::testing::LogCapture;

namespace {

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The switch is global to the test program, so the old value is kept here and put back in
        // TearDown.
        m_noninteractive = Cmdline_noninteractive;
        Cmdline_noninteractive = true;
        Triggered_rotations.clear();
    }
    void TearDown() override
    {
        Triggered_rotations.clear();
        Cmdline_noninteractive = m_noninteractive;
    }

    // A subsystem taking part in triggered rotation with the triggers.
    void make_subsys(subsystem_definition* definition, std::vector<queued_animation>* triggers, ship_subsys* ss)
    {
        definition->flags.set(Model::Subsystem_Flags::Triggered);
        // The definition points into the vector's own storage. The vector must outlive the
        // subsystem's use and must not grow, but edits to its elements are seen by the next call.
        definition->triggers = triggers->data();
        definition->n_triggers = static_cast<int>(triggers->size());
        ss->system_info = definition;
        // The size before the append is the index of the slot the next line adds. Adding another
        // slot may move the list, so references into it are to be taken after the last call of
        // this method.
        ss->animation_record = static_cast<int>(Triggered_rotations.size());
        Triggered_rotations.emplace_back();
    }

private:
    bool m_noninteractive = false;
};

} // namespace

TEST_F(AnimTest, TypeNamesOldNamesQuotesAndTheMisspelling)
{
    struct Case {
        const char* text;
        int type;
        const char* log_part; // "" for no message
        int warnings;
    };
    // Case and surrounding quotes don't stop a name from being found, and old names still give a
    // type. Plain "docking" means the second stage, 2, not the first. The known misspelling gives
    // 0 with a warning, while an unknown name gives -1 without one.
    const Case cases[] = {
        {"docking-stage-1", 1, "", 0},
        {"FIGHTERBAY", 7, "", 0},
        {"turret-fired", 11, "", 0},
        {"docking", 2, "Specify \"docking-stage-2\" instead.", 0},
        {"\"door\"", 7, "Specify \"fighterbay\" instead.", 0},
        {"turret firing", 9, "Specify \"turret-firing\" instead.", 0},
        {"\"docked\"", 4, "Please remove quotes from animation type \"docked\"", 0},
        {"inital", 0, "", 1},
        {"spinning", -1, "", 0},
    };
    for (const Case& c : cases) {
        // The counter runs on over all cases, so each case is judged by the difference.
        const int before = warning_count;
        LogCapture log;
        EXPECT_EQ(model_anim_type_from_name(c.text), c.type) << c.text;
        const std::string text = log.text();
        if (c.log_part[0] != '\0') {
            EXPECT_NE(text.find(c.log_part), std::string::npos) << c.text << ": " << text;
        }
        EXPECT_EQ(warning_count - before, c.warnings) << c.text;
    }
}

TEST_F(AnimTest, DurationsVelocityLimitsAndReverseStarts)
{
    queued_animation slow;
    slow.type = TRIGGER_TYPE_DOCKED;
    slow.end = 700;
    EXPECT_EQ(queued_animation_duration(&slow), 700); // no acceleration: its end

    queued_animation fast;
    fast.type = TRIGGER_TYPE_DOCKED;
    fast.angle = {{{2.0f, 0.0f, 0.0f}}};
    fast.vel = {{{4.0f, 0.0f, 0.0f}}};
    fast.accel = {{{2.0f, 0.0f, 0.0f}}};
    // With speed 4 and acceleration 2 the turn of 2 is too short to reach full speed, so the speed
    // is lowered to the peak it can reach, sqrt(2 * 2) = 2. The duration below is worked out from
    // that lowered speed.
    queued_animation_correct(&fast); // 16 / 2 > 2: v = sqrt(4)
    EXPECT_FLOAT_EQ(fast.vel.x, 2.0f);
    fast.start = 100;
    EXPECT_EQ(queued_animation_duration(&fast), 100 + 1000 * (1 + 1.5)); // the y and z axes count their end, 0

    // The vector holds copies, so the results of the next steps are found in its elements and not
    // in slow and fast.
    std::vector<queued_animation> triggers = {slow, fast};
    ship_info sip;
    std::vector<subsystem_definition> subsystems(1);
    subsystems[0].triggers = triggers.data();
    subsystems[0].n_triggers = 2;
    sip.subsystems = subsystems.data();
    sip.n_subsystems = 1;
    model_anim_fix_reverse_times(&sip);
    // Played forward, the first trigger is done at 700 and the second at 2600. Backward the order
    // is mirrored: the one that takes longest starts at once and the shorter one waits 2600 - 700
    // = 1900.
    EXPECT_EQ(triggers[0].reverse_start, 2600 - 700);
    EXPECT_EQ(triggers[1].reverse_start, 0);
    EXPECT_EQ(triggers[0].duration, 700);
    EXPECT_EQ(model_anim_longest_duration(&sip, TRIGGER_TYPE_DOCKED), 2600);
    sip.subsystems = nullptr; // not owned by the record here
    sip.n_subsystems = 0;
}

TEST_F(AnimTest, FighterbaySubtypesNameTheBayFromOne)
{
    queued_animation bay;
    bay.type = TRIGGER_TYPE_DOOR;
    bay.subtype = 2;
    // The trigger counts bays from one and the request from zero, so subtype 2 answers to bay 1.
    EXPECT_TRUE(model_anim_trigger_matches(&bay, TRIGGER_TYPE_DOOR, 1));
    EXPECT_FALSE(model_anim_trigger_matches(&bay, TRIGGER_TYPE_DOOR, 2));
    EXPECT_FALSE(model_anim_trigger_matches(&bay, TRIGGER_TYPE_DOOR, 0));
    EXPECT_TRUE(model_anim_trigger_matches(&bay, TRIGGER_TYPE_DOOR, ANIMATION_SUBTYPE_ALL));
    // Zero or below: every bay but 1 - n.
    bay.subtype = -1;
    // For -1 the bay left out is 1 - (-1) = 2.
    EXPECT_FALSE(model_anim_trigger_matches(&bay, TRIGGER_TYPE_DOOR, 2));
    EXPECT_TRUE(model_anim_trigger_matches(&bay, TRIGGER_TYPE_DOOR, 1));
    // Other types match the subtype itself.
    queued_animation bank;
    bank.type = TRIGGER_TYPE_PRIMARY_BANK;
    bank.subtype = 2;
    EXPECT_TRUE(model_anim_trigger_matches(&bank, TRIGGER_TYPE_PRIMARY_BANK, 2));
    // The subtype is the same as in the line above, so the type alone makes this fail.
    EXPECT_FALSE(model_anim_trigger_matches(&bank, TRIGGER_TYPE_SECONDARY_BANK, 2));
}

TEST_F(AnimTest, ADelayedTriggerStartedTwiceLeavesTheQueue)
{
    std::vector<queued_animation> triggers(1);
    triggers[0].type = TRIGGER_TYPE_DOCKING_STAGE_1;
    triggers[0].start = 500;
    triggers[0].end = 1000;
    triggers[0].angle = {{{1.0f, 0.0f, 0.0f}}};
    subsystem_definition definition;
    ship_subsys ss;
    make_subsys(&definition, &triggers, &ss);
    ship shipp;
    // The list is given the address of a local subsystem, and is cleared at the end of the test
    // while that subsystem still exists.
    ship_subsys_list_append(&shipp, &ss);

    EXPECT_TRUE(model_anim_trigger_type(&shipp, TRIGGER_TYPE_DOCKING_STAGE_1, ANIMATION_SUBTYPE_ALL, 1));
    triggered_rotation& rotation = Triggered_rotations[0];
    ASSERT_EQ(rotation.n_queue, 1);
    // An exact match needs the stamp clock to stand still between the trigger call and this line.
    EXPECT_EQ(rotation.queue[0].start_time, stamp_from_now(500));
    EXPECT_EQ(rotation.queue[0].instance, 0);
    EXPECT_FALSE(rotation.has_started);

    // The result says that a trigger matched, not that something is now waiting: it is true
    // although this call empties the queue.
    EXPECT_TRUE(model_anim_trigger_type(&shipp, TRIGGER_TYPE_DOCKING_STAGE_1, ANIMATION_SUBTYPE_ALL, 1));
    EXPECT_EQ(rotation.n_queue, 0);

    // No other type matches.
    EXPECT_FALSE(model_anim_trigger_type(&shipp, TRIGGER_TYPE_DOCKED, ANIMATION_SUBTYPE_ALL, 1));

    // Without a delay the trigger starts at once toward its angle.
    triggers[0].start = 0;
    // No loading step has filled in the duration here, so it is set by hand. The end time below is
    // taken from it.
    triggers[0].duration = 1000;
    EXPECT_TRUE(model_anim_trigger_type(&shipp, TRIGGER_TYPE_DOCKING_STAGE_1, ANIMATION_SUBTYPE_ALL, 1));
    EXPECT_TRUE(rotation.has_started);
    EXPECT_FLOAT_EQ(rotation.end_angle.x, 1.0f);
    EXPECT_FLOAT_EQ(rotation.direction.x, 1.0f);
    EXPECT_EQ(rotation.end_time, stamp_from_now(1000));
    // In reverse the angle is taken back.
    EXPECT_TRUE(model_anim_trigger_type(&shipp, TRIGGER_TYPE_DOCKING_STAGE_1, ANIMATION_SUBTYPE_ALL, -1));
    // The reverse start takes the trigger's angle off the end angle reached before: 1 - 1 = 0.
    EXPECT_FLOAT_EQ(rotation.end_angle.x, 0.0f);
    ship_subsys_list_clear(&shipp);
}

TEST_F(AnimTest, AFullQueueDropsTheEntryThatSortsLast)
{
    triggered_rotation rotation;
    queued_animation q;
    q.type = TRIGGER_TYPE_SCRIPTED;
    for (int i = 0; i < MAX_TRIGGERED_ANIMATIONS; ++i) {
        // The instance serves as a tag here, showing afterwards which entry sits in which slot.
        q.instance = i;
        q.start = 100 * (i + 1);
        rotation.add_queue(&q, 1);
    }
    ASSERT_EQ(rotation.n_queue, MAX_TRIGGERED_ANIMATIONS);
    // Later than all: dropped.
    q.instance = 50;
    q.start = 10000;
    rotation.add_queue(&q, 1);
    EXPECT_EQ(rotation.n_queue, MAX_TRIGGERED_ANIMATIONS);
    EXPECT_EQ(rotation.queue[MAX_TRIGGERED_ANIMATIONS - 1].instance, MAX_TRIGGERED_ANIMATIONS - 1);
    // Earlier than all: first, and the old last one goes.
    q.instance = 51;
    q.start = 50;
    rotation.add_queue(&q, 1);
    EXPECT_EQ(rotation.n_queue, MAX_TRIGGERED_ANIMATIONS);
    EXPECT_EQ(rotation.queue[0].instance, 51);
    // The new first entry moves the others back by one, so the entry tagged one below the old last
    // is now at the end.
    EXPECT_EQ(rotation.queue[MAX_TRIGGERED_ANIMATIONS - 1].instance, MAX_TRIGGERED_ANIMATIONS - 2);
}

// Two small results stand for states and not for times: 1 means nothing is left to wait for, 2
// that the subsystem takes no part. Other results are stamps.
TEST_F(AnimTest, TimeRemainingOfSubsystemsThatTakeNoPartOrHaveNothingLeft)
{
    std::vector<queued_animation> triggers(1);
    triggers[0].type = TRIGGER_TYPE_AFTERBURNER;
    subsystem_definition definition;
    ship_subsys ss;
    make_subsys(&definition, &triggers, &ss);

    // Not moving, and start + end 0: nothing left.
    EXPECT_EQ(model_anim_time_remaining_subsys(&ss, TRIGGER_TYPE_AFTERBURNER, ANIMATION_SUBTYPE_ALL), 1);
    // Not moving: the trigger's start + end from now.
    triggers[0].start = 200;
    triggers[0].end = 300;
    EXPECT_EQ(
        model_anim_time_remaining_subsys(&ss, TRIGGER_TYPE_AFTERBURNER, ANIMATION_SUBTYPE_ALL), stamp_from_now(500));
    // No matching trigger: nothing left.
    EXPECT_EQ(model_anim_time_remaining_subsys(&ss, TRIGGER_TYPE_DOCKED, ANIMATION_SUBTYPE_ALL), 1);

    // Moving on an accelerating axis that reaches full speed: the formula's time.
    triggered_rotation& rotation = Triggered_rotations[0];
    rotation.current_vel = {{{1.0f, 0.0f, 0.0f}}};
    rotation.rot_vel = {{{1.0f, 0.0f, 0.0f}}};
    rotation.rot_accel = {{{1.0f, 0.0f, 0.0f}}};
    rotation.current_ang = vmd_zero_vector;
    rotation.end_angle = {{{2.0f, 0.0f, 0.0f}}};
    rotation.slow_angle = {{{2.5f, 0.0f, 0.0f}}};
    rotation.end_time = 0;
    // Equal to the trigger's end of 300, so the difference between the two adds nothing to the
    // formula's time.
    triggers[0].duration = 300;
    // 2 sqrt(2 - 0.5) - 1 seconds, plus duration - end = 0; the still axes add
    // the end time's distance (stamp 0 less the ticker: negative).
    const int expected = static_cast<int>((2.0f * std::sqrt(1.5f) - 1.0f) * 1000.0f);
    // 2 * 1.2247 - 1 is about 1.4495 seconds, cut to 1449 milliseconds.
    EXPECT_EQ(model_anim_time_remaining_subsys(&ss, TRIGGER_TYPE_AFTERBURNER, ANIMATION_SUBTYPE_ALL),
        stamp_from_now(expected));

    // A destroyed subsystem, or one without a rotation index, takes no part.
    ss.max_hits = 10.0f;
    ss.current_hits = 0.0f;
    EXPECT_EQ(model_anim_time_remaining_subsys(&ss, TRIGGER_TYPE_AFTERBURNER, ANIMATION_SUBTYPE_ALL), 2);
    // With hits left again, the index of -1 set next is the one reason to take no part.
    ss.current_hits = 5.0f;
    ss.animation_record = -1;
    LogCapture log;
    EXPECT_EQ(model_anim_time_remaining_subsys(&ss, TRIGGER_TYPE_AFTERBURNER, ANIMATION_SUBTYPE_ALL), 2);
    EXPECT_NE(log.text().find("Invalid rotation index for triggered rotation"), std::string::npos);
}
