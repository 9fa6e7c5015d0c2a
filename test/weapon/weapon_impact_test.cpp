// Weapon impact in the running game: detonations with and without a target,
// impact sounds and their throttle, arming, the damage scale against ships,
// and the immediate area blast.
#include "weapon_world.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "object/objectshield.h"
#include "ship/ship_flags.h"

#include <cmath>
#include <vector>

using weapon_flight_test::WeaponWorld;

namespace {

// The observer appends to this list in the order the sounds are played, so a test can compare it
// with an exact sequence. It sits at file scope because record_sound is a free function with no
// fixture to write to. It outlives a single test, so SetUp empties it, and the sound tests clear
// it again before each check.
std::vector<int> Sounds;

// Drops the position: the tests check only which sounds play and in what order.
void record_sound(gamesnd_id sound, const vec3d*)
{
    Sounds.push_back(sound.value());
}

// Our classes' impact and disarmed impact sounds.
void give_sounds(const char* name, int impact, int disarmed)
{
    // The lookup result is used as an index straight away, so the name must belong to a class that
    // load() has already brought in.
    weapon_info& wi = Weapon_info[static_cast<std::size_t>(weapon_info_lookup(name))];
    wi.impact_snd = gamesnd_id(impact);
    wi.disarmed_impact_snd = gamesnd_id(disarmed);
}

// Gives each class its own numbers, so one recorded value tells both which class struck and
// whether it was armed: 15 is an armed Test Rocket, 16 a disarmed one. Call it after
// load(Impact_classes), because it writes into the loaded classes.
void give_test_sounds()
{
    give_sounds("Test Bolt", 12, 13);
    give_sounds("Test Flak", 14, -1);
    give_sounds("Test Rocket", 15, 16);
}

// Counts by flag because the container also holds entries that are not in use, so its size says
// nothing about how many shockwaves are running.
int live_shockwaves()
{
    int count = 0;
    for (const shockwave& sw : Shockwaves) {
        count += (sw.flags & SW_USED) ? 1 : 0;
    }
    return count;
}

// Classes of our own with known sounds and arming.
const char* const Impact_classes = "#Primary Weapons\n"
                                   "$Name: Test Bolt\n"
                                   "@Laser Bitmap: dart\n"
                                   "$Velocity: 500.0\n"
                                   "$Damage: 10\n"
                                   "$Lifetime: 2.0\n"
                                   "$Flags: ( )\n"
                                   "$Name: Test Flak\n"
                                   "@Laser Bitmap: dart\n"
                                   "$Velocity: 500.0\n"
                                   "$Damage: 10\n"
                                   "$Lifetime: 2.0\n"
                                   "$Flags: ( \"flak\" )\n"
                                   "$Name: Test Lockarm\n@Laser Bitmap: dart\n$Velocity: 500.0\n$Damage: 10\n"
                                   "$Lifetime: 2.0\n$Flags: ( \"lockarm\" )\n"
                                   "#End\n"
                                   "#Secondary Weapons\n"
                                   "$Name: Test Rocket\n"
                                   "@Laser Bitmap: dart\n"
                                   "$Velocity: 200.0\n"
                                   "$Damage: 50\n"
                                   "$Lifetime: 4.0\n"
                                   "$Flags: ( )\n"
                                   "$Name: Test Screw\n@Laser Bitmap: dart\n$Velocity: 200.0\n$Damage: 10\n"
                                   "$Lifetime: 4.0\n$Flags: ( \"corkscrew\" )\n"
                                   "$Name: Test Bomb\n@Laser Bitmap: dart\n$Velocity: 50.0\n$Damage: 10\n"
                                   "$Lifetime: 10.0\n$Flags: ( \"bomb\" \"takes blast damage\" )\n"
                                   "$Weapon Hitpoints: 20\n"
                                   "$Name: Test Remote\n@Laser Bitmap: dart\n$Velocity: 100.0\n$Damage: 10\n"
                                   "$Lifetime: 4.0\n$Flags: ( \"remote detonate\" )\n"
                                   "#End\n";

// Adds two things to the flight world: a hook that records impact sounds for the length of each
// test, and fire_at, which puts a weapon at an exact spot. The tests then call the impact
// functions directly instead of flying the weapon into something.
class WeaponImpact : public WeaponWorld {
protected:
    void SetUp() override
    {
        WeaponWorld::SetUp();
        // Emptied before the observer is installed, so sounds left over from the previous test
        // cannot show up in this one.
        Sounds.clear();
        Weapon_impact_sound_observer = record_sound;
    }

    void TearDown() override
    {
        // Unhooked before the world is torn down, so nothing played during the teardown is
        // recorded and no later test with another fixture inherits the hook.
        Weapon_impact_sound_observer = nullptr;
        WeaponWorld::TearDown();
    }

    // A weapon of the class fired from the ship, moved to pos.
    int fire_at(const char* name, int ship_obj, const vec3d& pos)
    {
        const int objnum = fire(name, ship_obj);
        EXPECT_GE(objnum, 0) << name;
        // An ASSERT macro cannot be used in a function that returns a value, so a failed shot is
        // only recorded and the run goes on. This guard keeps the negative number from indexing
        // Objects, but the caller still receives it.
        if (objnum >= 0) {
            Objects[objnum].pos = pos;
        }
        // Commits the new weapon without a harness step, so it is still exactly at pos when the
        // test detonates it.
        obj_commit_created_objects();
        return objnum;
    }
};

// Walks through three outcomes of a forced detonation in one world: a shockwave object, child
// weapons and a blast with no object of its own. The counts build on each other, so the order of
// the three parts matters.
TEST_F(WeaponImpact, DetonationsInEmptySpace)
{
    put_animation("shockwave");
    ASSERT_NO_FATAL_FAILURE(load());
    ASSERT_EQ(shockwave_class_load("shockwave", false), 0);
    const int ship_obj = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 2000.0f});

    // A travelling shockwave.
    const int sunder = fire_at("Sunder", ship_obj, vec3d{0.0f, 0.0f, 3000.0f});
    // Checked after firing and before detonating, so the shockwave counted below is known to come
    // from the detonation.
    ASSERT_EQ(live_shockwaves(), 0);
    weapon_force_detonation(&Objects[sunder]);
    // Detonation only marks the object. Its slot can still be read here because no step has run to
    // clear it away.
    EXPECT_TRUE(Objects[sunder].flags[Object::Object_Flags::Should_be_dead]);
    EXPECT_EQ(live_shockwaves(), 1);

    // Children.
    const int before = live_weapons();
    const int scatter = fire_at("Scatter", ship_obj, vec3d{0.0f, 0.0f, 3500.0f});
    weapon_force_detonation(&Objects[scatter]);
    // The 1 is Scatter itself, which still counts because no step has removed it, and the 6 are
    // its children. Taking the count before firing keeps whatever the Sunder left behind out of
    // the sum.
    EXPECT_EQ(live_weapons(), before + 1 + 6);

    // An immediate blast: a ship 10 from its box's face takes damage and is
    // pushed; no shockwave is made.
    const int target = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 4000.0f});
    // Hull and shield are added together so the check holds whichever of them absorbs the blast.
    const float hull_before = Objects[target].hull_strength + shield_total_strength(&Objects[target]);
    const int dart = fire_at("Dart", ship_obj, Objects[target].pos);
    weapon_force_detonation(&Objects[dart]);
    // Still the one from the Sunder: the Dart's detonation added none.
    EXPECT_EQ(live_shockwaves(), 1);
    EXPECT_LT(Objects[target].hull_strength + shield_total_strength(&Objects[target]), hull_before);
}

// Runs the same setup for a corkscrew missile and a plain rocket. Each has one bomb at last_pos
// and one at pos, and the bomb that loses strength tells which point the blast used. The plain
// rocket is the control that shows last_pos is special to the corkscrew.
TEST_F(WeaponImpact, ForcedDetonationOfACorkscrewUsesItsLastPosition)
{
    ASSERT_NO_FATAL_FAILURE(load(Impact_classes));
    const int ship_obj = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 2000.0f});
    // A bomb with hit points next to where the missile last was shows where
    // the blast went off.
    for (const bool corkscrew : {true, false}) {
        const int missile = fire(corkscrew ? "Test Screw" : "Test Rocket", ship_obj);
        ASSERT_GE(missile, 0);
        const int wclass = weapon_of(missile).weapon_info_index;
        // The bombs stand 1000 apart, so a blast that reaches only 2 units can touch just the one
        // it goes off beside.
        Weapon_info[wclass].shockwave.inner_rad = 1.0f;
        Weapon_info[wclass].shockwave.outer_rad = 2.0f;
        Weapon_info[wclass].shockwave.damage = 1.0f;
        // With no speed the damage falls within the detonation call itself, which is why the
        // strengths can be compared below without a step in between.
        Weapon_info[wclass].shockwave.speed = 0.0f;
        Weapon_info[wclass].wi_flags.set(Weapon::Info_Flags::Ciws);
        Objects[missile].last_pos = vec3d{0.0f, 500.0f, 0.0f};
        Objects[missile].pos = vec3d{0.0f, -500.0f, 0.0f};
        const int sunder_at_last = fire_at("Test Bomb", ship_obj, vec3d{0.0f, 500.0f, 0.0f});
        const int sunder_at_pos = fire_at("Test Bomb", ship_obj, vec3d{0.0f, -500.0f, 0.0f});
        const float last_hp = Objects[sunder_at_last].hull_strength;
        const float pos_hp = Objects[sunder_at_pos].hull_strength;
        weapon_force_detonation(&Objects[missile]);
        // For the corkscrew this expects the bomb at y = 500 to be hurt and the one at y = -500 to
        // be untouched. For the rocket both expectations flip.
        EXPECT_EQ(Objects[sunder_at_last].hull_strength < last_hp, corkscrew);
        EXPECT_EQ(Objects[sunder_at_pos].hull_strength < pos_hp, !corkscrew);
        // Both bombs are marked and a step is run, so the next pass does not find old bombs at the
        // same two spots.
        Objects[sunder_at_last].flags.set(Object::Object_Flags::Should_be_dead);
        Objects[sunder_at_pos].flags.set(Object::Object_Flags::Should_be_dead);
        m_harness.step();
    }
}

// The parent's count drops by one only when the weapon is a remote one, its parent is still the
// same object and the count is above zero. Each case breaks at most one of these conditions.
TEST_F(WeaponImpact, RemoteDetonationCountOfTheParentShip)
{
    ASSERT_NO_FATAL_FAILURE(load(Impact_classes));
    const int ship_obj = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 2000.0f});
    ship_weapon_state& swp = Ships[Objects[ship_obj].instance].weapons;
    struct Case {
        const char* what;
        const char* weapon;
        int count_before;
        bool parent_replaced; // the parent's slot holds another object now
        int count_after;
    };
    const Case cases[] = {
        {"remote weapon of its ship", "Test Remote", 2, false, 1},
        {"other weapon", "Test Rocket", 2, false, 2},
        {"parent gone", "Test Remote", 2, true, 2},
        {"count the ship never kept", "Test Remote", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int missile = fire_at(c.weapon, ship_obj, vec3d{0.0f, 0.0f, 2500.0f});
        ASSERT_GE(missile, 0);
        // Written after firing, so anything the launch does to the count is overwritten and the
        // detonation starts from a known value.
        swp.live_detonatable_count = c.count_before;
        if (c.parent_replaced) {
            // A slot number alone cannot show that the parent is still the same object, so the
            // signature is what counts. Shifting the stored one by 1 imitates a reused slot while
            // the ship, and the count under test, stay in place.
            Objects[missile].parent_signature = Objects[ship_obj].signature + 1;
        }
        weapon_force_detonation(&Objects[missile]);
        // The case that starts from 0 must stay at 0 and not go to -1.
        EXPECT_EQ(swp.live_detonatable_count, c.count_after);
        m_harness.step();
    }
}

// The shooter's AI refers to the weapon as target, goal, guard and hitter at once, and each
// reference must be cleared along with its signature. A second AI that refers to something else
// shows that only matching entries are touched.
TEST_F(WeaponImpact, EveryAiForgetsTheWeapon)
{
    ASSERT_NO_FATAL_FAILURE(load());
    const int shooter = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 2000.0f});
    const int dart = fire_at("Dart", shooter, vec3d{0.0f, 0.0f, 3000.0f});
    const int other = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 5000.0f});
    ai_info& aip = Ai_info[Ships[Objects[shooter].instance].ai_index];
    ai_info& kept = Ai_info[Ships[Objects[other].instance].ai_index];
    aip.target_objnum = dart;
    aip.resume_goal_time = 10;
    aip.active_goal = 2;
    aip.goal_objnum = dart;
    // The signatures 7 and 8 are arbitrary. They only have to differ from -1, so that the reset
    // can be seen.
    aip.goal_sig = 7;
    aip.guard_objnum = dart;
    aip.guard_sig = 8;
    aip.hitter_objnum = dart;
    // The control case: a target that is not the weapon, with a goal and a resume time set as
    // well, so a detonation that wiped every AI would fail the last two checks.
    kept.target_objnum = other;
    kept.active_goal = 1;
    kept.resume_goal_time = 10;

    weapon_force_detonation(&Objects[dart]);
    EXPECT_EQ(aip.target_objnum, -1);
    EXPECT_EQ(aip.active_goal, AI_GOAL_NONE);
    EXPECT_EQ(aip.goal_objnum, -1);
    EXPECT_EQ(aip.goal_sig, -1);
    EXPECT_EQ(aip.guard_objnum, -1);
    EXPECT_EQ(aip.guard_sig, -1);
    EXPECT_EQ(aip.hitter_objnum, -1);
    EXPECT_EQ(kept.target_objnum, other);
    EXPECT_EQ(kept.active_goal, 1);
}

// Calls weapon_impact with the struck object and quadrant given outright, so no collision takes
// place. The table covers what was struck, by which kind of weapon and on which layer, and the
// part after it covers the throttle.
TEST_F(WeaponImpact, ImpactSounds)
{
    ASSERT_NO_FATAL_FAILURE(load(Impact_classes));
    give_test_sounds();
    const int shooter = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 2000.0f});
    const int target = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 2200.0f});
    // Lies far from both ships. The struck object is passed in separately, so the impact point
    // need not be on it.
    const vec3d far{0.0f, 3000.0f, 0.0f};
    object* player = Player_obj;
    ASSERT_NE(player, nullptr);

    struct Case {
        const char* what;
        const char* weapon_class;
        object* hit;
        // A quadrant of -1 means that no shield was struck, and the shield strength of that case
        // is then not applied.
        int quadrant;
        float shield;
        // The whole sequence is compared, order included. The values 12 to 15 come from
        // give_test_sounds; 36, 37, 39 and 40 do not belong to the test classes. A secondary on
        // the player's shield expects two sounds, 40 and then 37, where a primary expects only 40.
        std::vector<int> expected;
    };
    // The cases hold pointers to the ships, so both ships and the player must exist before the
    // table is built.
    const std::vector<Case> cases = {
        {"primary in empty space is silent", "Test Bolt", nullptr, -1, 0.0f, {}},
        {"flak in empty space", "Test Flak", nullptr, -1, 0.0f, {14}},
        {"secondary in empty space", "Test Rocket", nullptr, -1, 0.0f, {15}},
        {"primary on a ship's hull", "Test Bolt", &Objects[target], -1, 0.0f, {12}},
        {"primary on the player's hull", "Test Bolt", player, -1, 0.0f, {36}},
        {"secondary on the player's hull", "Test Rocket", player, -1, 0.0f, {37}},
        {"shield of another ship", "Test Bolt", &Objects[target], 0, 50.0f, {39}},
        {"shield of the player, primary", "Test Bolt", player, 1, 50.0f, {40}},
        {"shield of the player, secondary", "Test Rocket", player, 2, 50.0f, {40, 37}},
        {"a weak shield counts as hull", "Test Bolt", &Objects[target], 3, 0.1f, {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hit != nullptr && c.quadrant >= 0) {
            shield_set_quad(c.hit, c.quadrant, c.shield);
        }
        // Without this reset, the wait started by the previous case's impact could silence this
        // one.
        Impact_sound_stamp = 1;
        Sounds.clear();
        const int objnum = fire_at(c.weapon_class, shooter, far);
        weapon_impact(&Objects[objnum], c.hit, &far, c.quadrant);
        EXPECT_EQ(Sounds, c.expected);
        m_harness.step();
    }

    // The throttle: a second ship impact within 50 ms plays nothing;
    // secondaries in empty space do not wait for it.
    Impact_sound_stamp = 1;
    Sounds.clear();
    // The first pass gives 12 for the bolt and 15 for the rocket. In the second the bolt is held
    // back and the rocket plays 15 again, which makes 12, 15, 15.
    for (int i = 0; i < 2; ++i) {
        weapon_impact(&Objects[fire_at("Test Bolt", shooter, far)], &Objects[target], &far);
        weapon_impact(&Objects[fire_at("Test Rocket", shooter, far)], nullptr, &far);
    }
    EXPECT_EQ(Sounds, (std::vector<int>{12, 15, 15}));
    // Game time moves on here and the stamp is deliberately not reset, so the bolt is heard again
    // only if the wait has really run out.
    m_harness.step(2);
    Sounds.clear();
    weapon_impact(&Objects[fire_at("Test Bolt", shooter, far)], &Objects[target], &far);
    EXPECT_EQ(Sounds, std::vector<int>{12});
}

// Each case changes one class's arming limits and one weapon's state, then asks weapon_is_armed
// directly. With no limits set, a weapon is armed unless it was shot down. With a limit set,
// meeting the limit decides: at 150 from the shooter with a distance of 100, even a weapon that
// was shot down is armed.
TEST_F(WeaponImpact, Arming)
{
    ASSERT_NO_FATAL_FAILURE(load(Impact_classes));
    give_test_sounds();
    const int shooter = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 2000.0f});
    const int target = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 2200.0f});
    const int wclass = weapon_class("Test Rocket");
    weapon_info& wi = Weapon_info[wclass];

    struct Case {
        const char* what;
        fix arm_time;
        float arm_dist;
        float arm_radius;
        bool shot_down;
        float dist_from_shooter; // along +z
        bool homing;
        float dist_to_homing_pos;
        // Passed straight to weapon_is_armed. It arms a homing weapon whatever the arm radius
        // says, as in the case at 80 units with a radius of 30.
        bool hit_target;
        bool armed;
    };
    const std::vector<Case> cases = {
        {"no constraints", 0, 0.0f, 0.0f, false, 0.0f, false, 0.0f, false, true},
        {"shot down without constraints", 0, 0.0f, 0.0f, true, 0.0f, false, 0.0f, false, false},
        {"arm time not yet reached", 65536, 0.0f, 0.0f, true, 50.0f, false, 0.0f, false, false},
        {"arm distance not reached", 0, 100.0f, 0.0f, false, 50.0f, false, 0.0f, false, false},
        {"arm distance passed", 0, 100.0f, 0.0f, true, 150.0f, false, 0.0f, false, true},
        {"arm radius without homing", 0, 0.0f, 30.0f, false, 0.0f, false, 0.0f, false, false},
        {"arm radius within reach", 0, 0.0f, 30.0f, false, 0.0f, true, 30.0f, false, true},
        {"arm radius out of reach", 0, 0.0f, 30.0f, false, 0.0f, true, 31.0f, false, false},
        {"arm radius, struck its target", 0, 0.0f, 30.0f, false, 0.0f, true, 80.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three limits are written for every case, zeros included, so none carries over from
        // the case before.
        wi.arm_time = c.arm_time;
        wi.arm_dist = c.arm_dist;
        wi.arm_radius = c.arm_radius;
        const int objnum = fire("Test Rocket", shooter);
        weapon& wp = weapon_of(objnum);
        // Starting from the shooter's own position makes dist_from_shooter exact, whatever point
        // the shot left from.
        Objects[objnum].pos = Objects[shooter].pos;
        Objects[objnum].pos.z += c.dist_from_shooter;
        if (c.shot_down) {
            wp.weapon_flags |= WF_DESTROYED_BY_WEAPON;
        }
        if (c.homing) {
            wp.homing_object = &Objects[target];
            // The radius is measured to homing_pos and not to the homing object: the target is 200
            // units from the shooter, yet a homing_pos 30 away arms the weapon. The limit is
            // inclusive, so 30 passes and 31 does not.
            wp.homing_pos = Objects[objnum].pos;
            wp.homing_pos.x += c.dist_to_homing_pos;
        }
        EXPECT_EQ(weapon_is_armed(&wp, c.hit_target), c.armed);
        Objects[objnum].flags.set(Object::Object_Flags::Should_be_dead);
    }

    // A disarmed impact plays the disarmed sound and uses the dinky blast.
    wi.arm_time = 0;
    wi.arm_dist = 0.0f;
    wi.arm_radius = 0.0f;
    // The normal blast is reset to its defaults, so the damage checked below has to come from the
    // dinky one.
    wi.shockwave = shockwave_settings();
    wi.dinky_shockwave.inner_rad = 5.0f;
    wi.dinky_shockwave.outer_rad = 10.0f;
    wi.dinky_shockwave.damage = 30.0f;
    const int objnum = fire("Test Rocket", shooter);
    // With no limits left on the class, this flag alone makes the weapon disarmed, as in the
    // second case of the table.
    weapon_of(objnum).weapon_flags |= WF_DESTROYED_BY_WEAPON;
    const float before = Objects[target].hull_strength + shield_total_strength(&Objects[target]);
    Impact_sound_stamp = 1;
    Sounds.clear();
    // No struck object is passed although the point is the target's position, so the damage is the
    // blast's and not that of a direct hit.
    weapon_impact(&Objects[objnum], nullptr, &Objects[target].pos);
    EXPECT_EQ(Sounds, std::vector<int>{16});
    EXPECT_LT(Objects[target].hull_strength + shield_total_strength(&Objects[target]), before);
}

// Calls weapon_damage_scale for one combination of ship class, weapon class, shooter and remaining
// hull at a time. The flags it changes live on shared classes and on the shared AI profile, so
// each is put back before it could affect a later check.
TEST_F(WeaponImpact, DamageScaleAgainstShips)
{
    ASSERT_NO_FATAL_FAILURE(load(Impact_classes));
    object* player = Player_obj;
    const int ai_shooter = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 2000.0f});
    const int target = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 2200.0f});
    ship_info& sip = Ship_info[Ships[Objects[target].instance].ship_info_index];
    const float max_hull = Ships[Objects[target].instance].ship_max_hull_strength;
    // The accessor hands out a const profile, but the test has to switch its flags. The change is
    // made to the profile in use, which is why both switches are turned off again further down.
    ai_profile* profile = const_cast<ai_profile*>(ai_profile_current());
    ASSERT_NE(profile, nullptr);

    struct Case {
        const char* what;
        const char* weapon_class;
        bool by_player;
        bool locked;
        // The flag to set on the target's class; NUM_VALUES stands for none, as it is not a flag
        // itself.
        Ship::Class_Flags ship_flag;
        const char* weapon_flag; // extra class flag, or null
        // Multiplied by the maximum hull before the call. A supercap shows how sharp the limit is:
        // at 0.75 the factor is 0, at 0.8 it is 0.25.
        float hull;              // fraction
        // With this on, the player's primary is scaled like an AI's: 0.5 in place of 0.005 against
        // a big damage ship at half hull.
        bool profile_player_off;
        float expected;
    };
    const Ship::Class_Flags none = Ship::Class_Flags::NUM_VALUES;
    const std::vector<Case> cases = {
        {"an ordinary ship", "Test Bolt", false, false, none, nullptr, 0.5f, false, 1.0f},
        {"lockarm not locked", "Test Lockarm", false, false, none, nullptr, 1.0f, false, 0.1f},
        {"lockarm locked", "Test Lockarm", false, true, none, nullptr, 1.0f, false, 1.0f},
        {"supercap at 75 %", "Test Bolt", false, false, Ship::Class_Flags::Supercap, nullptr, 0.75f, false, 0.0f},
        {"supercap above 75 %", "Test Bolt", false, false, Ship::Class_Flags::Supercap, nullptr, 0.8f, false,
            0.25f},
        {"supercap weapon on a supercap", "Test Bolt", false, false, Ship::Class_Flags::Supercap, "supercap", 0.5f,
            false, 1.0f},
        {"big damage, AI primary", "Test Bolt", false, false, Ship::Class_Flags::Big_damage, nullptr, 0.5f, false,
            0.5f},
        {"big damage, flak", "Test Flak", false, false, Ship::Class_Flags::Big_damage, nullptr, 0.5f, false, 0.025f},
        {"big damage, player primary", "Test Bolt", true, false, Ship::Class_Flags::Big_damage, nullptr, 0.5f, false,
            0.005f},
        {"big damage, player secondary", "Test Rocket", true, false, Ship::Class_Flags::Big_damage, nullptr, 0.5f,
            false, 0.025f},
        {"big damage, player, profile off", "Test Bolt", true, false, Ship::Class_Flags::Big_damage, nullptr, 0.5f,
            true, 0.5f},
        {"big damage, big-ship weapon", "Test Bolt", true, false, Ship::Class_Flags::Big_damage, "huge", 0.5f, false,
            1.0f},
        {"big damage at 10 %", "Test Bolt", false, false, Ship::Class_Flags::Big_damage, nullptr, 0.1f, false, 0.0f},
        {"no scaling on the class", "Test Lockarm", true, false, Ship::Class_Flags::Disable_weapon_damage_scaling,
            nullptr, 0.05f, false, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three flags are cleared before one is set, so a case never sees the class flag of
        // the one before.
        sip.flags.remove(Ship::Class_Flags::Supercap);
        sip.flags.remove(Ship::Class_Flags::Big_damage);
        sip.flags.remove(Ship::Class_Flags::Disable_weapon_damage_scaling);
        if (c.ship_flag != none) {
            sip.flags.set(c.ship_flag);
        }
        // Writes the value both ways, so a case with false also undoes an earlier true.
        profile->flags.set(AI::Profile_Flags::Player_weapon_scale_fix, c.profile_player_off);
        Objects[target].hull_strength = c.hull * max_hull;
        const int shooter = c.by_player ? OBJ_INDEX(player) : ai_shooter;
        const int objnum = fire(c.weapon_class, shooter, c.locked);
        ASSERT_GE(objnum, 0);
        weapon_info& wi = Weapon_info[weapon_of(objnum).weapon_info_index];
        // Only "huge" is compared; any other non-null text is taken as the supercap flag.
        const Weapon::Info_Flags extra = c.weapon_flag == nullptr              ? Weapon::Info_Flags::NUM_VALUES
                                         : std::string(c.weapon_flag) == "huge" ? Weapon::Info_Flags::Huge
                                                                                : Weapon::Info_Flags::Supercap;
        if (extra != Weapon::Info_Flags::NUM_VALUES) {
            wi.wi_flags.set(extra);
        }
        // The tolerance has to be far below the smallest factor in the table, 0.005, or a result
        // of 0 would pass for it.
        EXPECT_NEAR(weapon_damage_scale(&wi, &Objects[objnum], &Objects[target]), c.expected, 1e-6f);
        // The flag was put on the class and not on this one weapon, so it must go before the next
        // case fires the same class.
        if (extra != Weapon::Info_Flags::NUM_VALUES) {
            wi.wi_flags.remove(extra);
        }
        Objects[objnum].flags.set(Object::Object_Flags::Should_be_dead);
    }
    profile->flags.set(AI::Profile_Flags::Player_weapon_scale_fix, false);

    // The profile switch turns every ship's scaling off, lockarm aside.
    sip.flags.set(Ship::Class_Flags::Supercap);
    // A supercap at half hull is below the 75 % at which an ordinary weapon already scales to 0,
    // so a result of 1 shows the switch at work.
    Objects[target].hull_strength = 0.5f * max_hull;
    profile->flags.set(AI::Profile_Flags::Disable_weapon_damage_scaling);
    const int objnum = fire("Test Bolt", ai_shooter);
    EXPECT_FLOAT_EQ(weapon_damage_scale(&Weapon_info[weapon_of(objnum).weapon_info_index], &Objects[objnum],
                        &Objects[target]),
        1.0f);
    profile->flags.set(AI::Profile_Flags::Disable_weapon_damage_scaling, false);
    sip.flags.remove(Ship::Class_Flags::Supercap);
    // A null weapon class is allowed and gives a factor of 1, which leaves the damage unscaled.
    EXPECT_FLOAT_EQ(weapon_damage_scale(nullptr, &Objects[objnum], &Objects[target]), 1.0f);
}

// Measures the blast by what it does to a ship at rest without shields, then by what it does to a
// buoy and to a bomb. One rocket serves as the source of all the blasts, and no step runs between
// them, so the results add up from check to check.
TEST_F(WeaponImpact, AreaBlast)
{
    ASSERT_NO_FATAL_FAILURE(load(Impact_classes));
    const int shooter = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 2000.0f});
    const int target = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 5000.0f});
    object& ship_obj = Objects[target];
    // The ship starts at rest, so its velocity after the blast is exactly the push it received.
    ship_obj.phys_info.vel = vmd_zero_vector;
    // With no shield left, all of the damage shows up in the hull.
    shield_set_total_strength(&ship_obj, 0.0f);
    const polygon_model* pm = model_get_by_id(Ship_info[Ships[ship_obj.instance].ship_info_index].model_num);
    ASSERT_NE(pm, nullptr);

    shockwave_settings settings;
    settings.inner_rad = 10.0f;
    settings.outer_rad = 30.0f;
    settings.damage = 100.0f;
    settings.blast = 40.0f;

    // 20 from the box's face along +x: a quarter of the damage and half the push.
    vec3d pos = ship_obj.pos;
    // Distance counts from the model's box and not from the ship's centre, so the box's extent is
    // added to get exactly 20. The share left there is (30 - 20) / (30 - 10) = 0.5; the push
    // follows it directly, and the damage follows its square, 100 * 0.25 = 25.
    pos.x += pm->bbox_max.x + 20.0f;
    const int rocket = fire_at("Test Rocket", shooter, pos);
    const float hull = ship_obj.hull_strength;
    weapon_area_blast(&Objects[rocket], &settings, &pos, nullptr);
    EXPECT_NEAR(hull - ship_obj.hull_strength, 25.0f, 0.01f);
    // The blast is on the +x side, so a push away from it has to be negative.
    EXPECT_LT(ship_obj.phys_info.vel.x, 0.0f);
    const float push = -ship_obj.phys_info.vel.x;

    ship_obj.phys_info.vel = vmd_zero_vector;
    // Equal radii leave no band in which the blast fades: at 20 the ship is inside 25 and takes
    // the full 100 and the full push.
    settings.inner_rad = 25.0f;
    settings.outer_rad = 25.0f;
    weapon_area_blast(&Objects[rocket], &settings, &pos, nullptr);
    // The hull was not restored after the first blast, so the loss is 25 + 100. The velocity was
    // reset, so the push is compared alone and is twice the first.
    EXPECT_NEAR(hull - ship_obj.hull_strength, 125.0f, 0.01f);
    EXPECT_NEAR(-ship_obj.phys_info.vel.x, 2.0f * push, 1e-3f);

    // A navigation buoy is never touched.
    ship_info& sip = Ship_info[Ships[ship_obj.instance].ship_info_index];
    sip.flags.set(Ship::Class_Flags::Navbuoy);
    ship_obj.phys_info.vel = vmd_zero_vector;
    const float hull_2 = ship_obj.hull_strength;
    // Set off at the buoy's very centre, where the same settings would otherwise do full damage.
    weapon_area_blast(&Objects[rocket], &settings, &ship_obj.pos, nullptr);
    EXPECT_FLOAT_EQ(ship_obj.hull_strength, hull_2);
    EXPECT_TRUE(vm_vec_is_null(&ship_obj.phys_info.vel));
    sip.flags.remove(Ship::Class_Flags::Navbuoy);

    // A bomb that loses its hit points keeps 0.01 s and counts as shot down.
    vec3d far{0.0f, 9000.0f, 0.0f};
    const int bomb = fire_at("Test Bomb", shooter, far);
    // The 20 comes from the hit points given in the class text, and the two blasts below are sized
    // to it.
    ASSERT_FLOAT_EQ(Objects[bomb].hull_strength, 20.0f);
    settings.inner_rad = 50.0f;
    settings.outer_rad = 50.0f;
    settings.damage = 15.0f;
    // The first blast leaves 20 - 15 = 5, so the bomb survives and is not flagged. The second
    // takes more than the 5 that remain.
    weapon_area_blast(&Objects[rocket], &settings, &far, nullptr);
    EXPECT_FLOAT_EQ(Objects[bomb].hull_strength, 5.0f);
    EXPECT_FALSE(weapon_of(bomb).weapon_flags & WF_DESTROYED_BY_WEAPON);
    weapon_area_blast(&Objects[rocket], &settings, &far, nullptr);
    EXPECT_FLOAT_EQ(weapon_of(bomb).lifeleft, 0.01f);
    EXPECT_TRUE(weapon_of(bomb).weapon_flags & WF_DESTROYED_BY_WEAPON);
}

// Checks how long an electronics hit disrupts each subsystem, by type, and that a second hit
// extends the time instead of replacing it.
TEST_F(WeaponImpact, ElectronicsOnTheShipStruck)
{
    ASSERT_NO_FATAL_FAILURE(load(Impact_classes));
    const int shooter = make_ship("Fixture Wedge", vec3d{0.0f, 0.0f, 2000.0f});
    const int gunship = make_ship(kest::testing::GameHarness::Turret_class, vec3d{0.0f, 0.0f, 6000.0f});
    weapon_info& wi = Weapon_info[static_cast<std::size_t>(weapon_class("Test Rocket"))];
    wi.wi_flags.set(Weapon::Info_Flags::Electronics);
    wi.shockwave.outer_rad = 100.0f;
    wi.elec_time = 1000;
    wi.elec_use_new_style = 1;
    wi.elec_weap_mult = 3.0f;
    wi.elec_sensors_mult = 2.0f;
    // Without randomness the disruption times are exact, so the stamps can be compared for
    // equality.
    wi.elec_randomness = 0;
    ship& shipp = Ships[Objects[gunship].instance];
    // Read once for both hits: no step runs in the loop, so the stamps of the second hit count
    // from the same moment.
    const int now = stamp_now();
    for (int hit = 1; hit <= 2; ++hit) {
        const int rocket = fire_at("Test Rocket", shooter, Objects[gunship].pos);
        weapon_impact(&Objects[rocket], &Objects[gunship], &Objects[gunship].pos);
        // The list is circular and its head is part of the ship, not a subsystem, so the walk ends
        // on coming back to the head.
        for (ship_subsys* ss = shipp.subsys_list.next; ss != &shipp.subsys_list; ss = ss->next) {
            SCOPED_TRACE(ss->system_info->name);
            // A turret without beams takes the weapon multiplier, sensors the
            // sensors multiplier, others the base time; a second hit adds its
            // time.
            const int type = ss->system_info->type;
            const int each = type == SUBSYSTEM_TURRET ? 3000 : type == SUBSYSTEM_SENSORS ? 2000 : 1000;
            // After the second hit a turret stands at now + 2 * 3000, the sensors at now + 2 *
            // 2000 and the rest at now + 2 * 1000.
            EXPECT_EQ(ss->disruption_stamp, now + hit * each);
        }
    }
    wi.wi_flags.remove(Weapon::Info_Flags::Electronics);
}

} // namespace
