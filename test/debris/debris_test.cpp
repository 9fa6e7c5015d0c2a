// Debris in the running game: lifetimes, the never-expiring pieces of big
// ships, the limit on expirable hull pieces, hits and explosions, the
// creation hook and the collision tests, on the damage tests' wedge.
#include "ship_damage_world.h"

#include "debris/debris.h"
#include "mission/missionparse.h"
#include "render/3d.h"
#include "object/objcollide.h"
#include "scripting/hook_api.h"
#include "scripting/scripting.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ship_damage_test::DamageWorld;

// Gives each test a ship to shed debris and the index of the submodel named debris01 in its model.
// The base SetUp runs first because make_ship needs its world. Tests change the ship's class data
// through class_of(wreck) before spawning, as the limits are applied when a piece is created.
class DebrisPieces : public DamageWorld {
protected:
    void SetUp() override
    {
        DamageWorld::SetUp();
        wreck = make_ship(ship_damage_test::Damage_class, vec3d{{{0.0f, 0.0f, 400.0f}}});
        ASSERT_NE(wreck, nullptr);
        model = class_of(wreck).model_num;
        const polygon_model* pm = model_get_by_id(model);
        ASSERT_NE(pm, nullptr);
        for (int i = 0; i < pm->n_models; ++i) {
            if (std::strcmp(pm->submodel[static_cast<std::size_t>(i)].name, "debris01") == 0) {
                piece_submodel = i;
            }
        }
        // The index starts at -1, so a model without that submodel stops the test here instead of
        // passing a bad index to debris_spawn.
        ASSERT_GE(piece_submodel, 0);
    }

    // Spawns one hull piece at the ship's position. A null result is reported but still returned,
    // because gtest's fatal assertions need a function returning void; callers that go on after a
    // failure must check the pointer themselves.
    object* hull_piece()
    {
        object* objp = debris_spawn(wreck, model, piece_submodel, &wreck->pos, nullptr, true, 1.0f);
        EXPECT_NE(objp, nullptr);
        return objp;
    }
    // The object's instance is its index in the Debris array. The pointer must not be null, and
    // the reference describes this piece only while its object lives.
    static debris& record(const object* objp) { return ::Debris[static_cast<std::size_t>(objp->instance)]; }

    object* wreck = nullptr;
    int model = -1;
    int piece_submodel = -1;
};

} // namespace

TEST_F(DebrisPieces, LifetimesFollowTheClassLimits)
{
    ship_info& sip = class_of(wreck);
    sip.debris_min_lifetime = 5.0f;
    // A negative maximum means no upper limit, and this is what lets pieces draw the never-expire
    // outcome. Such a piece keeps exactly the minimum, 5.0, as its lifeleft.
    sip.debris_max_lifetime = -1.0f;
    int never = 0;
    // The outcome is random, hence the many draws: with five in six pieces never expiring, forty
    // without a single one is practically impossible.
    for (int i = 0; i < 40; ++i) {
        const debris& db = record(hull_piece());
        EXPECT_EQ(db.flags & DEBRIS_USED, DEBRIS_USED);
        EXPECT_EQ(db.is_hull, 1);
        EXPECT_GE(db.lifeleft, 5.0f) << "never below the minimum";
        EXPECT_NE(db.min_death_stamp, 2) << "the minimum also delays death";
        if (db.flags & DEBRIS_NEVER_EXPIRE) {
            EXPECT_FLOAT_EQ(db.lifeleft, 5.0f);
            ++never;
        }
    }
    EXPECT_GT(never, 0) << "five of six pieces draw the never-expire outcome";

    // With both limits set, the lifetime has to fall between them. The class is changed in place,
    // so this holds for the pieces spawned from here on.
    sip.debris_min_lifetime = 2.0f;
    sip.debris_max_lifetime = 3.0f;
    for (int i = 0; i < 10; ++i) {
        const debris& db = record(hull_piece());
        EXPECT_GE(db.lifeleft, 2.0f);
        EXPECT_LE(db.lifeleft, 3.0f);
    }

    // Small pieces live 0.1 to 2.1 s, and only near the viewer.
    const debris& small = record(debris_spawn(wreck, model, piece_submodel, &Eye_position, nullptr, false, 1.0f));
    EXPECT_EQ(small.is_hull, 0);
    EXPECT_GE(small.lifeleft, 0.1f);
    EXPECT_LE(small.lifeleft, 2.1f);
    const vec3d far = {{{0.0f, 0.0f, 5000.0f}}};
    // Null is the regular answer for a small piece this far from the viewer, so code that spawns
    // small pieces has to expect it.
    EXPECT_EQ(debris_spawn(wreck, model, piece_submodel, &far, nullptr, false, 1.0f), nullptr);
    EXPECT_EQ(debris_spawn(wreck, -1, 0, &Eye_position, nullptr, false, 1.0f), nullptr) << "no generic model";
}

// The radius is raised on the object itself, which is enough to make its debris permanent. Such a
// piece carries the never-expire flag without the expire flag and leaves Debris_expire_count
// alone, so it takes no place from the expirable pieces.
TEST_F(DebrisPieces, BigShipsLeavePiecesThatNeverExpire)
{
    wreck->radius = 60.0f;
    log();
    const int counted = Debris_expire_count;
    const debris& db = record(hull_piece());
    EXPECT_TRUE(db.flags & DEBRIS_NEVER_EXPIRE);
    EXPECT_FALSE(db.flags & DEBRIS_EXPIRE);
    EXPECT_EQ(Debris_expire_count, counted);
    EXPECT_NE(log().find("A forever chunk of debris was created from ship with radius 60.000000"), std::string::npos);
    EXPECT_EQ(db.hull_value, 2002);
}

// Fills the limit, then adds one piece more. The new piece is still created; the oldest is marked
// dead to make room for it.
TEST_F(DebrisPieces, TheSixtyFifthExpirablePieceBlowsUpTheOldest)
{
    std::vector<object*> pieces;
    for (int i = 0; i < MAX_EXPIRABLE_DEBRIS; ++i) {
        // Mission time is fixed point with 65536 to the second. Spawning the pieces one second
        // apart gives each its own age, so that the oldest is pieces[0] without a tie.
        Missiontime = i * 65536;
        pieces.push_back(hull_piece());
        ASSERT_NE(pieces.back(), nullptr);
    }
    ASSERT_EQ(Debris_expire_count, MAX_EXPIRABLE_DEBRIS);
    EXPECT_EQ(debris_oldest_expirable(), pieces[0]->instance);
    Missiontime = 100 * 65536;
    object* last = hull_piece();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(pieces[0]->flags[Object::Object_Flags::Should_be_dead]);
    EXPECT_FALSE(pieces[1]->flags[Object::Object_Flags::Should_be_dead]);
    // pieces[0] still exists as an object but is no longer a candidate; otherwise the next surplus
    // piece would pick the same one again.
    EXPECT_EQ(debris_oldest_expirable(), pieces[1]->instance);

    // The blown-up piece stops counting when its object goes.
    obj_delete(OBJ_INDEX(pieces[0]));
    // The surplus piece had raised the count to one above the limit, and deleting the dead object
    // brings it back.
    EXPECT_EQ(Debris_expire_count, MAX_EXPIRABLE_DEBRIS);
    debris_unmark_expirable(&record(last));
    EXPECT_EQ(Debris_expire_count, MAX_EXPIRABLE_DEBRIS - 1);
    debris_mark_expirable(&record(last));
    // Marking a piece twice must count it once. A second increment would never be taken back and
    // would use up the limit for good.
    debris_mark_expirable(&record(last));
    EXPECT_EQ(Debris_expire_count, MAX_EXPIRABLE_DEBRIS);
}

TEST_F(DebrisPieces, HitsWearPiecesDownAndExplosionsNeedAFireballType)
{
    ship_info& sip = class_of(wreck);
    sip.debris_min_hitpoints = 20.0f;
    sip.debris_max_hitpoints = -1.0f;
    object* piece = hull_piece();
    const float hit_points = piece->hull_strength;
    // With no maximum set, a piece gets an eighth of the ship's full hull, but at least the
    // minimum: a hull of 400 would give 50, a hull of 100 would give 12.5 and so 20.
    EXPECT_FLOAT_EQ(hit_points, std::max(20.0f, ship_of(wreck).ship_max_hull_strength * 0.125f));
    EXPECT_EQ(debris_team(piece), ship_of(wreck).team);

    const vec3d at = piece->pos;
    debris_take_hit(piece, nullptr, &at, 5.0f);
    EXPECT_FLOAT_EQ(piece->hull_strength, hit_points - 5.0f);
    debris_take_hit(piece, nullptr, &at, -50.0f);
    EXPECT_FLOAT_EQ(piece->hull_strength, hit_points - 5.0f) << "no healing";
    EXPECT_FALSE(piece->flags[Object::Object_Flags::Should_be_dead]);
    // Five points are already gone, so a hit of the original strength is more than enough to
    // destroy the piece.
    debris_take_hit(piece, nullptr, &at, hit_points);
    EXPECT_TRUE(piece->flags[Object::Object_Flags::Should_be_dead]);

    // A table with fewer types than the default large explosions: a warning,
    // no fireball, and the piece still goes.
    class_of(wreck).explosion_animations.clear();
    Num_fireball_types = 2;
    object* other = hull_piece();
    const int fireballs = Num_fireballs;
    log();
    debris_explode(other, &record(other));
    EXPECT_EQ(Num_fireballs, fireballs);
    EXPECT_NE(log().find("only 2 fireball types are defined"), std::string::npos);
    EXPECT_TRUE(other->flags[Object::Object_Flags::Should_be_dead]);
}

// The hook is looked up by name among the registered ones, and its name, description and
// parameters are compared word for word because scripts and their documentation depend on them.
TEST_F(DebrisPieces, TheCreationHookIsDeclaredAndItsVariablesGo)
{
    const scripting::HookBase* hook = nullptr;
    for (const scripting::HookBase* h : scripting::HookBase::getAllHooks()) {
        if (h->getHookName() == "On Debris Created") {
            hook = h;
        }
    }
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(hook->getHookDescription(), "Invoked when a piece of debris is created.");
    ASSERT_EQ(hook->getHookParameters().size(), 2u);
    EXPECT_STREQ(hook->getHookParameters()[0].name, "Debris");
    EXPECT_EQ(hook->getHookParameters()[0].type.getIdentifier(), "object");
    EXPECT_STREQ(hook->getHookParameters()[0].description, "The newly created debris object");
    EXPECT_STREQ(hook->getHookParameters()[1].name, "Source");
    hull_piece();
    for (const char* name : {"Debris", "Source"}) {
        const auto& variables = The_script_state.get_hook_variables();
        const auto it = variables.find(name);
        // After the spawn a variable may be absent or have an empty stack; both mean that nothing
        // set for the hook leaks into later script calls.
        EXPECT_TRUE(it == variables.end() || it->second.empty()) << name;
    }
}

TEST_F(DebrisPieces, SpinIsKeptInBoundsOutsideTheEditor)
{
    for (int i = 0; i < 20; ++i) {
        const object* piece = hull_piece();
        // The array view covers all three axes, and the absolute value bounds the spin in both
        // directions.
        for (float component : piece->phys_info.rotvel.a1d) {
            EXPECT_LE(std::fabs(component), 16.3f);
        }
        EXPECT_TRUE(piece->phys_info.flags & Physics::Dead_damp);
        EXPECT_FLOAT_EQ(piece->phys_info.rotdamp, 10000.0f);
    }
}

// The identity orientation lines the piece's own axes up with the world's, so the expected hit can
// be read from the submodel's box: a ray coming from z - 50 meets the face at min.z, whose normal
// points back along -z.
TEST_F(DebrisPieces, WeaponsHitOnlyThePiecesOwnSubmodel)
{
    object* piece = hull_piece();
    piece->orient = vmd_identity_matrix;
    const submodel_def& sm = model_get_by_id(model)->submodel[static_cast<std::size_t>(piece_submodel)];
    object ray;
    ray.type = OBJ_POINT;
    vm_vec_scale_add(&ray.last_pos, &piece->pos, &vmd_z_vector, -50.0f);
    vm_vec_scale_add(&ray.pos, &piece->pos, &vmd_z_vector, 50.0f);
    vec3d hit;
    vec3d normal;
    ASSERT_TRUE(debris_collision_test(piece, &ray, &hit, nullptr, &normal));
    EXPECT_NEAR(hit.z, piece->pos.z + sm.min.z, 1e-2f);
    EXPECT_NEAR(normal.z, -1.0f, 1e-3f);

    // The same ray moved 50 units sideways passes beside the piece. It must miss, even if other
    // submodels of the ship's model would lie in its way.
    vm_vec_scale_add(&ray.last_pos, &piece->pos, &vmd_x_vector, 50.0f);
    ray.pos = ray.last_pos;
    ray.pos.z += 100.0f;
    EXPECT_FALSE(debris_collision_test(piece, &ray, &hit));
}

// Calls the debris and ship collision handler directly on pairs set up by hand. Speeds are given
// as magnitudes and applied along -z, towards the ship.
TEST_F(DebrisPieces, APieceRunningIntoAShipPushesBothAndHurtsOnlyAShipThatDidNotShedIt)
{
    object* other = make_ship(ship_damage_test::Damage_class, vec3d{{{0.0f, 0.0f, -400.0f}}});
    ASSERT_NE(other, nullptr);
    struct {
        const char* what;
        object* ship_objp;
        float speed;
        bool ship_hurt;
        bool piece_hurt;
    } const cases[] = {
        {"its own ship", wreck, 300.0f, false, true},
        {"another ship", other, 300.0f, true, true},
        {"a touch too gentle to hurt", other, 0.0001f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        object* ship_objp = c.ship_objp;
        object* piece = hull_piece();
        ASSERT_NE(piece, nullptr);
        ship_objp->phys_info.vel = vmd_zero_vector;
        ship_objp->phys_info.rotvel = vmd_zero_vector;
        ship_objp->flags.set(Object::Object_Flags::No_shields);
        ship_objp->last_pos = ship_objp->pos;
        ship_objp->last_orient = ship_objp->orient;
        piece->orient = piece->last_orient = vmd_identity_matrix;
        piece->phys_info.rotvel = vmd_zero_vector;
        // The handler works on the movement between last_pos and pos, so the piece starts outside
        // and ends inside. With a ship radius of 20 and a piece radius of 4 it would go from 24 to
        // 5 units off the centre.
        vm_vec_scale_add(&piece->last_pos, &ship_objp->pos, &vmd_z_vector, ship_objp->radius + piece->radius);
        vm_vec_scale_add(&piece->pos, &ship_objp->pos, &vmd_z_vector, ship_objp->radius * 0.25f);
        vm_vec_copy_scale(&piece->phys_info.vel, &vmd_z_vector, -c.speed);
        // Both strengths are read anew in each case, because the same ship is used twice and has
        // already been hurt by then.
        const float ship_hull = ship_objp->hull_strength;
        const float piece_hull = piece->hull_strength;
        collision_pair pair;
        pair.a = piece;
        pair.b = ship_objp;
        EXPECT_EQ(Collision_pair_handlers[COLLISION_DEBRIS_SHIP](&pair), 0);
        EXPECT_EQ(piece->hull_strength < piece_hull, c.piece_hurt);
        EXPECT_EQ(ship_objp->hull_strength < ship_hull, c.ship_hurt);
        if (c.piece_hurt) {
            // The piece moved at -c.speed, so a greater value means it was slowed or turned round.
            // The ship stood still, so a negative value means it was pushed along the piece's
            // path.
            EXPECT_GT(piece->phys_info.vel.z, -c.speed) << "the piece is pushed back";
            EXPECT_LT(ship_objp->phys_info.vel.z, 0.0f) << "the ship is pushed away";
        }
        obj_delete(OBJ_INDEX(piece));
    }

    // A dying ship's own pieces are not looked at, not even to schedule.
    object* piece = hull_piece();
    ship_of(wreck).flags.set(Ship::Ship_Flags::Dying);
    collision_pair pair;
    pair.a = piece;
    pair.b = wreck;
    // Any value the handler would not set by itself will do; finding it unchanged shows that the
    // handler left before scheduling the next check.
    pair.next_check = 12345;
    EXPECT_EQ(Collision_pair_handlers[COLLISION_DEBRIS_SHIP](&pair), 0);
    EXPECT_EQ(pair.next_check, 12345);
    ship_of(wreck).flags.remove(Ship::Ship_Flags::Dying);
}
