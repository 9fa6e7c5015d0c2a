// Faults the handle sweep found, each shown on its own on the sweep's world:
// drawing at the ends of the numbers, subsystem handles whose subsystem went
// with a change of class or with the mission, and handles of a mission that
// ended, whose slots and signatures the next mission's objects take again.
#include "handle_sweep_fixture.h"
#include "script_chunk.h"

#include "mission/missionlevel.h"
#include "object/object.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/object.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using scripting_test::HandleSweepTest;

namespace {


// Drawing positions and sizes at the ends of the numbers (a script's ±inf
// and ±1e10 read as the ends of int) are held far off screen instead of
// overflowing the sums of the drawing code.
TEST_F(HandleSweepTest, DrawingAtTheEndsOfTheNumbersStaysInRange)
{
    ASSERT_NO_FATAL_FAILURE(make_handles());
    const struct {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"return gr.loadStreamingAnim('ten', true):process(-math.huge, -math.huge, 10, 10)", "true"},
        {"return gr.loadStreamingAnim('ten', true):process(math.huge, math.huge, -math.huge, -math.huge)", "true"},
        {"return gr.loadStreamingAnim('ten', true):process(-1e10, 1e10)", "true"},
        {"return tb.ShipClasses['Fixture Wedge']:renderTechModel(-math.huge, -math.huge, 10, 10)", "true"},
        {"return tb.ShipClasses['Fixture Wedge']:renderTechModel(0, 0, math.huge, 1e10)", "true"},
        {"return DRAW_FUNCTIONS:drawImage(gr.loadTexture('still'), 1e10, 1e10)", "true"},
        {"return DRAW_FUNCTIONS:drawImage(gr.loadTexture('still'), -math.huge, math.huge)", "true"},
        {"return DRAW_FUNCTIONS:drawRectangle(-1e10, -1e10, 1e10, 1e10)", "true"},
        {"return DRAW_FUNCTIONS:drawCircle(1e10, -1e10, 1e10)", "true"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scripting_test::run_joined(L, c.chunk), c.result) << c.chunk;
    }
}

// A subsystem handle names a subsystem of its ship's list: one its ship's
// change of class freed is invalid, and one of a mission that ended reads
// nothing of the freed subsystem, also when the next mission's ship takes
// the slot and the signature.
TEST_F(HandleSweepTest, SubsystemHandlesGoWithTheirSubsystems)
{
    const char* const reads = "return tostring(t), t.HitpointsLeft, t.Name, t:isTurret(), t.Orientation ~= nil, "
                              "t:getModelName()";
    EXPECT_EQ(scripting_test::run_joined(L, "s = mn.Ships['Gunship'] t = s['turret01'] kept = s['radar'] "
                                            "return t:isValid(), kept:isValid()"),
        "true, true");
    EXPECT_EQ(scripting_test::run_joined(L, "s.Class = tb.ShipClasses['Fixture Wedge'] return s.Class.Name"),
        "Fixture Wedge");
    EXPECT_EQ(scripting_test::run_joined(L, "return t:isValid()"), "false");
    EXPECT_EQ(scripting_test::run_joined(L, reads), ", 0, , nil, true, ");
    EXPECT_EQ(scripting_test::run_joined(L, "return s:giveOrder(ORDER_ATTACK, mn.Ships['Raider'], t)"), "true");

    EXPECT_EQ(scripting_test::run_joined(L, "t = mn.Ships['Gunship 2']['turret01'] return t:isValid()"), "true");
    mission_level_reset();
    EXPECT_EQ(scripting_test::run_joined(L, "return t:isValid()"), "false");
    EXPECT_EQ(scripting_test::run_joined(L, reads), ", 0, , nil, true, ");
    ASSERT_TRUE(m_harness->start_next("second")) << m_harness->load_log();
    scripting_test::run_chunk(L, reads);
    scripting_test::run_chunk(L, "mn.Ships['Alpha 2']:giveOrder(ORDER_ATTACK, mn.Ships['Pirate'], t)");
    m_reports.take();
}

// Every kind of handle that holds an object names nothing once its mission
// ended, also when the next mission (made the same way) puts its objects in
// the same slots under the same signatures: none is valid, and writing
// through them changes nothing of the next mission. Handles taken as the
// next mission loads are valid in it.
TEST_F(HandleSweepTest, HandlesOfAnEndedMissionNameNothingInTheNext)
{
    const char* const kinds[] = {"ship", "wingman", "object", "subsystem", "path", "weapon", "banks", "bank", "orders",
        "order", "physics", "shields", "textures", "debris", "asteroid", "beam"};
    // Made alike in both missions: the wingman's order and a weapon, after
    // the objects of the fixture's world.
    const auto make_more = [this](const std::string& target) {
        return scripting_test::run_joined(L, "mn.Ships['Alpha 2']:giveOrder(ORDER_ATTACK, mn.Ships['" + target +
                                                 "']) WEAPON = mn.createWeapon(tb.WeaponClasses['Viper'], nil, "
                                                 "ba.createVector(0, 0, 120), mn.Ships['Alpha 1'], -1) "
                                                 "return WEAPON:isValid()");
    };
    const auto push_world = [this](const char* gunship) {
        const auto push = [this](const char* name, auto&& value) {
            ade_args_push(L, "o", std::move(value));
            lua_setglobal(L, name);
        };
        push("OBJECT", l_Object().wrap_value(object_handle(kest::testing::GameHarness::ship_object(gunship))));
        push("DEBRIS", ade_object_value_for_object(m_debris));
        push("ASTEROID", ade_object_value_for_object(m_asteroid));
        push("BEAM", ade_object_value_for_object(m_beam));
    };
    // Each object's slot and signature.
    const auto slots = [this](const char* gunship) {
        std::vector<std::pair<int, int>> taken;
        const object* weapon = nullptr;
        lua_getglobal(L, "WEAPON");
        object_handle handle;
        if (ade_args_read(L, "o", l_Weapon().value_target(&handle))) {
            weapon = handle.objp;
        }
        lua_settop(L, 0);
        const object* const kept[] = {kest::testing::GameHarness::ship_object(gunship),
            kest::testing::GameHarness::ship_object("Alpha 2"), weapon, &Objects[m_debris], &Objects[m_asteroid],
            &Objects[m_beam]};
        for (const object* objp : kept) {
            taken.emplace_back(objp != nullptr ? OBJ_INDEX(objp) : -1, objp != nullptr ? objp->signature : 0);
        }
        return taken;
    };
    std::string all_valid;
    std::string none_valid;
    std::string validity = "return ";
    for (const char* kind : kinds) {
        all_valid += std::string(all_valid.empty() ? "" : " ") + kind + " true";
        none_valid += std::string(none_valid.empty() ? "" : " ") + kind + " false";
        validity += std::string(validity == "return " ? "" : " .. ' ' .. ") + "'" + kind + " ' .. tostring(kept." +
                    kind + ":isValid())";
    }

    ASSERT_GE(m_debris, 0);
    ASSERT_GE(m_asteroid, 0);
    ASSERT_GE(m_beam, 0);
    ASSERT_EQ(make_more("Raider"), "true");
    push_world("Gunship");
    scripting_test::run_chunk(L, "local g = mn.Ships['Gunship'] local w = mn.Ships['Alpha 2'] "
                                 "kept = {ship = g, wingman = w, object = OBJECT, subsystem = g['turret01'], "
                                 "path = g['turret01'].ModelPath, weapon = WEAPON, banks = w.PrimaryBanks, "
                                 "bank = w.PrimaryBanks[1], orders = w.Orders, order = w.Orders[1], "
                                 "physics = g.Physics, shields = g.Shields, textures = g.Textures, debris = DEBRIS, "
                                 "asteroid = ASTEROID, beam = BEAM}");
    ASSERT_EQ(scripting_test::run_joined(L, validity), all_valid);
    const std::vector<std::pair<int, int>> first = slots("Gunship");

    ASSERT_TRUE(m_harness->start_next("second")) << m_harness->load_log();
    ASSERT_NO_FATAL_FAILURE(spawn_world_objects("Warden", "Pirate"));
    ASSERT_EQ(make_more("Pirate"), "true");
    push_world("Warden");
    ASSERT_EQ(slots("Warden"), first) << "the next mission's objects take the kept ones' slots and signatures";

    EXPECT_EQ(scripting_test::run_joined(L, validity), none_valid);
    scripting_test::run_chunk(L, "NEXT = {g = mn.Ships['Warden'], w = mn.Ships['Alpha 2']}");
    const char* const next_state =
        "local g, w = NEXT.g, NEXT.w "
        "return g.HitpointsLeft, w.Name, g.Position, g['turret01'].HitpointsLeft, WEAPON.LifeLeft, "
        "w.PrimaryBanks[1].WeaponClass.Name, w.PrimaryBanks.Linked, w.Orders[1].Priority, g.Physics.Velocity, "
        "g.Shields.CombinedLeft, DEBRIS.Position, ASTEROID.Position, BEAM.Position, OBJECT.Position";
    const std::string before = scripting_test::run_joined(L, next_state);
    scripting_test::run_chunk(L, "kept.ship.HitpointsLeft = 1 kept.wingman.Name = 'Renamed' "
                                 "kept.object.Position = ba.createVector(7, 7, 7) kept.subsystem.HitpointsLeft = 0 "
                                 "kept.weapon.LifeLeft = 0 kept.bank.WeaponClass = tb.WeaponClasses['Heavy Pulse Laser'] "
                                 "kept.banks.Linked = not kept.banks.Linked kept.order.Priority = 1 "
                                 "kept.physics.Velocity = ba.createVector(0, 0, 500) "
                                 "kept.shields.CombinedLeft = 0 "
                                 "for _, k in ipairs({'debris', 'asteroid', 'beam'}) do "
                                 "kept[k].Position = ba.createVector(9, 9, 9) end");
    EXPECT_EQ(scripting_test::run_joined(L, next_state), before);

    // A script that loads the next mission itself takes handles of it at once.
    EXPECT_EQ(scripting_test::run_joined(L, "local loaded = mn.loadMission('second') "
                                            "local g = mn.Ships['Warden'] "
                                            "return loaded, g:isValid(), g['turret01']:isValid(), g.Physics:isValid(), "
                                            "kept.ship:isValid()"),
        "true, true, true, true, false");
    m_reports.take();
}

} // namespace
