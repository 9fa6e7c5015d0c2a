// The skybox model and ambient light operators in the game harness, and the
// client replays of the ambient light and clear-weapons records.
#include "sexp_game_fixture.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp_environment_operators.h"

#include "graphics/light/light.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace
{

class EnvironmentOperators : public sexp_game_test::OwnGame
{
protected:
    // Also runs after a failed ASSERT, so a test that stops halfway does not leave host mode or a
    // half-read packet to the next one.
    void TearDown() override
    {
        game.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
    }

    // Loads what the host wrote as the received packet and reads its first
    // operator.
    static int receive_written_packet()
    {
        // The bytes are copied first because their source is the same packet object that
        // new_packet is about to load.
        const std::vector<ubyte> packet = std::vector<ubyte>(Current_sexp_network_packet.data, Current_sexp_network_packet.data + Current_sexp_network_packet.packet_size);
        Current_sexp_network_packet.new_packet(packet.data(), static_cast<int>(packet.size()));
        return Current_sexp_network_packet.get_next_operator();
    }
};

// The flags are the whole expected value of Skybox_flags, and the warning is a part of the single
// warning expected.
struct skybox_case {
    const char* text;
    int flags;
    const char* warning; // empty: none
};

TEST_F(EnvironmentOperators, SkyboxModelFlagsAndTheMissionDefault)
{
    // Without a mission sky model "default" loads nothing, so the rows can check the flags while
    // Skybox_model stays -1.
    The_mission.skybox_model_file[0] = '\0';
    // The flags start from 0x1C0100 and each name changes them. "add-lighting" takes 0x100 away,
    // leaving 0x1C0000, and "no-glowmaps" adds 0x8000000, giving 0x81C0000. Naming "add-lighting"
    // twice still leaves 0x1C0000, so a flag is not toggled. The four flags of the fourth row
    // together clear 0x1C0000 and add 0x20000000, while 0x100 stays.
    const skybox_case cases[] = {
        {"( set-skybox-model \"DEFAULT\" )", 0x1C0100, ""},
        {"( set-skybox-model \"default\" ( true ) \"add-lighting\" \"no-glowmaps\" )", 0x81C0000, ""},
        {"( set-skybox-model \"default\" ( true ) \"add-lighting\" \"ADD-LIGHTING\" )", 0x1C0000, ""},
        {"( set-skybox-model \"default\" ( true ) \"No-Transparency\" \"add-zbuffer\" \"add-culling\" "
         "\"force-clamp\" )",
            0x20000100, ""},
        {"( set-skybox-model \"default\" ( true ) \"sparkly\" \"add-lighting\" )", 0x1C0000,
            "Invalid flag passed to set-skybox-model: sparkly\n"},
    };
    for (const skybox_case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each row so that the value checked is this call's own and not left over from
        // the row before.
        Skybox_flags = 0;
        const FormulaEvaluation e = game.evaluate(c.text);
        EXPECT_EQ(e.returned, SEXP_TRUE);
        EXPECT_EQ(Skybox_flags, c.flags);
        EXPECT_EQ(Skybox_model, -1);
        // An unknown flag costs one warning but does not end the list: "add-lighting" after
        // "sparkly" still takes effect.
        if (*c.warning != '\0') {
            ASSERT_EQ(e.warnings.size(), 1u);
            EXPECT_NE(e.warnings[0].find(c.warning), std::string::npos) << e.warnings[0];
        } else {
            EXPECT_TRUE(e.warnings.empty());
        }
    }

    // With a mission sky model (the gunship the harness writes), "default"
    // loads it; a model named outright loads the same way.
    const char* loaded[] = {"( set-skybox-model \"DEFAULT\" ( true ) \"add-lighting\" \"no-glowmaps\" )",
        "( set-skybox-model \"gunship.pof\" ( true ) \"add-lighting\" \"no-glowmaps\" )"};
    std::snprintf(The_mission.skybox_model_file, sizeof(The_mission.skybox_model_file), "%s", GameHarness::Turret_model);
    for (const char* text : loaded) {
        SCOPED_TRACE(text);
        Skybox_flags = 0;
        const FormulaEvaluation e = game.evaluate(text);
        EXPECT_EQ(e.returned, SEXP_TRUE);
        EXPECT_EQ(Skybox_flags, 0x81C0000);
        // Stops here on -1, so that model_get_by_id is asked only for a loaded model.
        ASSERT_GE(Skybox_model, 0);
        const polygon_model* pm = model_get_by_id(Skybox_model);
        ASSERT_NE(pm, nullptr);
        EXPECT_EQ(stricmp_ascii(pm->filename, GameHarness::Turret_model), 0) << pm->filename;
    }
    // "default" in a mission without one drops the loaded model again.
    The_mission.skybox_model_file[0] = '\0';
    game.evaluate("( set-skybox-model \"default\" )");
    EXPECT_EQ(Skybox_model, -1);
    EXPECT_EQ(Skybox_flags, 0x1C0100);

    // The animated textures restart unless the second argument is false.
    Skybox_timestamp = 77;
    game.evaluate("( set-skybox-model \"default\" ( false ) )");
    EXPECT_EQ(Skybox_timestamp, 77);
    game.evaluate("( set-skybox-model \"default\" ( true ) )");
    EXPECT_EQ(Skybox_timestamp, 0);
    // The call before left 0, so the marker is set again; otherwise the check on the omitted
    // argument would pass without a restart.
    Skybox_timestamp = 77;
    game.evaluate("( set-skybox-model \"default\" )");
    EXPECT_EQ(Skybox_timestamp, 0);
}

// The packed colour holds red in the lowest byte, green in the next and blue in the third.
struct ambient_case {
    const char* text;
    int packed;
};

TEST_F(EnvironmentOperators, AmbientLightOnTheHostAndItsReplay)
{
    // A channel outside 0 to 255 counts as 0 and is not clamped: 300 and -1 both drop out, leaving
    // 128 << 8 = 0x8000. The second row packs to 1 + (2 << 8) + (255 << 16) = 0xFF0201.
    const ambient_case cases[] = {
        {"( set-ambient-light 300 128 -1 )", 0x8000},
        {"( set-ambient-light 1 2 255 )", 0xFF0201},
        {"( set-ambient-light 0 0 0 )", 0},
    };
    game.set_multiplayer_host(true);
    for (const ambient_case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row packs to this value, so finding the expected one proves that the operator wrote
        // it.
        The_mission.ambient_light_rgb = 0x123456;
        // Emptied for each row, because receive_written_packet reads the first operator and would
        // otherwise find an earlier row's.
        Current_sexp_network_packet.reset();
        const FormulaEvaluation e = game.evaluate(c.text);
        EXPECT_EQ(e.returned, SEXP_TRUE);
        EXPECT_EQ(The_mission.ambient_light_rgb, c.packed);
        EXPECT_FLOAT_EQ(Ambient_color[0], static_cast<float>(c.packed & 0xFF) / 255.0f);
        EXPECT_FLOAT_EQ(Ambient_color[1], static_cast<float>((c.packed >> 8) & 0xFF) / 255.0f);
        EXPECT_FLOAT_EQ(Ambient_color[2], static_cast<float>((c.packed >> 16) & 0xFF) / 255.0f);
        EXPECT_FLOAT_EQ(Ambient_color[3], 1.0f);
        EXPECT_FLOAT_EQ(Ambient_boost, 1.0f / 255.0f);
        ASSERT_EQ(e.records.size(), 1u);

        // A client does the same from the record.
        The_mission.ambient_light_rgb = 0x123456;
        // Undoes the host's own change. No row has 9 as its green, so the check on Ambient_color
        // below holds only if the replay sets the light again.
        gr_set_ambient_light(9, 9, 9);
        // This check also does work: it turns the written packet into a received one and reads the
        // operator code, which must happen before the replay reads the values.
        ASSERT_EQ(receive_written_packet(), OP_SET_AMBIENT_LIGHT);
        multi_sexp_set_ambient_light_replay();
        EXPECT_EQ(The_mission.ambient_light_rgb, c.packed);
        EXPECT_FLOAT_EQ(Ambient_color[1], static_cast<float>((c.packed >> 8) & 0xFF) / 255.0f);
    }
}

TEST_F(EnvironmentOperators, ClearWeaponsReplayRemovesTheClassTheHostNamed)
{
    const int kept_class = weapon_info_lookup("Scatter");
    const int cleared_class = weapon_info_lookup("Mass Driver#Sample");
    ASSERT_GE(kept_class, 0);
    ASSERT_GE(cleared_class, 0);
    const int parent = OBJ_INDEX(Player_obj);
    const vec3d near = {{{0.0f, 0.0f, 50.0f}}};
    const vec3d far = {{{0.0f, 0.0f, 80.0f}}};
    // A cleared weapon is recognised by its flag, so no frame has to run before the result is
    // checked.
    const auto dead = [](int objnum) { return Objects[objnum].flags[Object::Object_Flags::Should_be_dead]; };

    struct replay_case {
        const char* text;
        int op_code;
        void (*replay)();
        bool kept_dies;
        bool cleared_dies;
    };
    // Naming a class clears that class alone, naming none clears both weapons, and clearing debris
    // touches neither.
    const replay_case cases[] = {
        {"( clear-weapons \"Mass Driver#Sample\" )", OP_CLEAR_WEAPONS, multi_sexp_clear_weapons_replay, false, true},
        {"( clear-weapons )", OP_CLEAR_WEAPONS, multi_sexp_clear_weapons_replay, true, true},
        {"( clear-debris )", OP_CLEAR_DEBRIS, multi_sexp_clear_debris_replay, false, false},
    };
    game.set_multiplayer_host(true);
    for (const replay_case& c : cases) {
        SCOPED_TRACE(c.text);
        Current_sexp_network_packet.reset();
        const FormulaEvaluation e = game.evaluate(c.text);
        ASSERT_EQ(e.records.size(), 1u);

        // The client has its own copies of the weapons in flight.
        const int kept = weapon_create(&near, &vmd_identity_matrix, kept_class, parent);
        const int cleared = weapon_create(&far, &vmd_identity_matrix, cleared_class, parent);
        ASSERT_GE(kept, 0);
        ASSERT_GE(cleared, 0);
        obj_commit_created_objects();
        ASSERT_EQ(receive_written_packet(), c.op_code);
        c.replay();
        EXPECT_EQ(dead(kept), c.kept_dies);
        EXPECT_EQ(dead(cleared), c.cleared_dies);
        // Marks the survivors as well, so that each row is judged on its own pair; after the
        // debris row both are still alive.
        Objects[kept].flags.set(Object::Object_Flags::Should_be_dead);
        Objects[cleared].flags.set(Object::Object_Flags::Should_be_dead);
    }
}

} // namespace
