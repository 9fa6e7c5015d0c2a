// A model's texture slots, thruster banks, glow points, eye points and
// docking bays through a real Lua state, on a fixture model the model writer
// makes: three texture maps, two thruster banks (three glow points and one),
// three eye points and five docking bays. Script errors are answered and kept
// for the tests.
#include "lua_error_capture.h"
#include "script_chunk.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/dockingbay.h"
#include "scripting/api/objs/eyepoint.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/texture.h"
#include "scripting/api/objs/thrusters.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/lua/LuaUtil.h"

#include "game_harness.h"

#include "bmpman/bmpman.h"
#include "globalincs/switches.h"
#include "imagewriters.h"
#include "model/model.h"
#include "modelwriter.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using kest::testing::GameHarness;

using scripting_test::chunk_handle_type;
using scripting_test::chunk_payload;
using scripting_test::described_number;
using scripting_test::described_plain;
using scripting_test::described_vector;
using scripting_test::new_api_state;
using scripting_test::run_described;

namespace {

// The points differ only in x and radius, so a test can tell from either value which one it got:
// the first bank's first point reads back as position (1 0 -10) and radius 1. The normal is the
// same for all of them.
modelwriter::GlowPoint glow(float x, float radius)
{
    modelwriter::GlowPoint point;
    point.position = {x, 0.0f, -10.0f};
    point.normal = {0.0f, 0.0f, -1.0f};
    point.radius = radius;
    return point;
}

// A 10-unit cube whose faces show the three maps in turn, with the parts the
// tests walk.
modelwriter::Model parts_model()
{
    modelwriter::Model model;
    modelwriter::Submodel hull;
    hull.name = "hull";
    hull.add_box({-5.0f, -5.0f, -5.0f}, {5.0f, 5.0f, 5.0f});
    for (std::size_t i = 0; i < hull.polygons.size(); ++i) {
        hull.polygons[i].texture = static_cast<int>(i % 3);
    }
    model.submodels.push_back(hull);
    // The order fixes the slots the tests use. Scripts see 24 texture slots for these three maps,
    // eight to a map and counted from one, so the base textures of "Hull01", "plate" and "panel"
    // are slots 1, 9 and 17.
    model.textures = {"Hull01", "plate", "panel"};
    model.thrusters = {{"", {glow(1.0f, 1.0f), glow(2.0f, 2.0f), glow(3.0f, 3.0f)}}, {"", {glow(9.0f, 0.5f)}}};
    for (float x : {1.0f, 2.0f, 3.0f}) {
        modelwriter::Eye eye;
        eye.position = {x, 0.0f, 0.0f};
        model.eyes.push_back(eye);
    }
    // "Bay B" faces forward with its points one above the other; the centre
    // of "bay a" lies 5 behind the origin.
    modelwriter::Dock bay_b;
    bay_b.properties = "$name=Bay B";
    bay_b.slots = {{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, {{0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    modelwriter::Dock bay_a;
    bay_a.properties = "$name=bay a";
    bay_a.slots = {{{0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, -1.0f}}, {{0.0f, -1.0f, -5.0f}, {0.0f, 0.0f, -1.0f}}};
    // Clearing the properties leaves the bay with no name entry at all. As the fifth bay it then
    // reads back as "<unnamed bay E>", E being the fifth letter.
    modelwriter::Dock unnamed = modelwriter::make_dock("", {-5.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    unnamed.properties.clear();
    // Order matters here: "cargo hold" stands before the bay whose name is exactly "cargo". A
    // lookup of 'cargo' that returns "cargo hold" thus shows that the kind was tried before the
    // names.
    model.docks = {bay_b, bay_a, modelwriter::make_dock("cargo hold", {5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}),
        modelwriter::make_dock("cargo", {0.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}), unnamed};
    return model;
}

// GoogleTest builds a new fixture for each test, so a test may rewrite or unload the model without
// touching the next one. SetUp loads the model and publishes it to Lua as the global m; tests run
// chunks through run(), compare the described results as text, and often check the engine's own
// structures through pm() as well.
class ScriptModelParts : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_game.put_file("data/models/parts.pof", modelwriter::encode(parts_model()));
        // Eight by eight pixels at 32 bits each, hence the payload of 8 * 8 * 4 = 256 bytes.
        const imagewriters::DdsImage dds = imagewriters::dds_uncompressed(8, 8, 32, 1);
        m_game.put_file("data/maps/Hull01.dds", imagewriters::dds_encode(dds, imagewriters::dds_payload(8 * 8 * 4)));
        for (const char* name : {"Hull01-shine", "plate", "panel", "other"}) {
            m_game.put_file(std::string("data/maps/") + name + ".png", modelwriter::solid_png({90, 90, 90}));
        }
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        m_model = model_load_file("parts.pof");
        ASSERT_GE(m_model, 0);
        polygon_model* pm = model_get_by_id(m_model);
        ASSERT_EQ(pm->n_textures, 3);
        // The shine map, whatever the switches of map kinds say.
        pm->texture_maps[0].textures[TM_SPECULAR].set_loaded(bm_load("Hull01-shine"));
        // The model reader lowers the case of its texture names, and a second
        // file of one base name cannot load beside the first (a name loads
        // once): the first and third maps' bitmaps take the names of files
        // "Hull01.dds" and "hull01.png".
        for (const auto& named : {std::make_pair(0, "Hull01.dds"), std::make_pair(2, "hull01.png")}) {
            const int bitmap = pm->texture_maps[named.first].textures[TM_BASE].texture;
            // The reload must give back the same bitmap number, because the map's slot keeps that
            // number and only the file behind it changes. Afterwards slots 1 and 17 share a base
            // name but differ in case and extension, which the name lookup tests rely on.
            ASSERT_EQ(bm_reload(bitmap, named.second), bitmap);
        }

        Cmdline_noninteractive = false;
        L = new_api_state();
        ade_args_push(L, "o", l_Model().wrap_value(model_h(pm)));
        lua_setglobal(L, "m");
        m_other = bm_load("other");
        ASSERT_GE(m_other, 0);
        ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(m_other)));
        lua_setglobal(L, "other");
        // Drops whatever was reported while setting up, so that a later take() in a test holds
        // only what its own scripts caused.
        m_reports.take();
    }
    void TearDown() override { lua_close(L); }

    // Looks the model up by its number on each call instead of keeping the pointer SetUp had.
    polygon_model* pm() { return model_get_by_id(m_model); }
    void set_vector(const char* global, const vec3d& v)
    {
        ade_args_push(L, "o", l_Vector().wrap_value(v));
        lua_setglobal(L, global);
    }

    // Every chunk runs in the same Lua state, so a global set by one chunk is still there for the
    // next. Many cases depend on this, for instance by setting t, b or d once and using it in the
    // following lines.
    std::string run(const std::string& chunk)
    {
        return run_described(L, chunk, [this](int index) { return describe(index); });
    }
    // The cases run in the order given, and later ones may need globals or changes made by earlier
    // ones. A mismatch is reported with the chunk's text and the remaining cases still run.
    void run_cases(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        for (const auto& c : cases) {
            EXPECT_EQ(run(c.first), c.second) << c.first;
        }
    }

    // Turns one returned value into the text the expectations are written in. Plain Lua values are
    // tried first, an empty answer meaning that the value is not plain; then come the handle types
    // that need more than their type name.
    std::string describe(int index)
    {
        if (const std::string plain = described_plain(L, index); !plain.empty()) {
            return plain;
        }
        const std::string type = chunk_handle_type(L, index);
        if (type == "vector") {
            return described_vector(chunk_payload<vec3d>(L, index));
        }
        if (type == "orientation") {
            orientation_handle o = chunk_payload<orientation_handle>(L, index);
            return vm_matrix_is_identity(o.GetMatrix()) ? "identity" : "orientation";
        }
        if (type == "texture") {
            const int bitmap = chunk_payload<texture_handle>(L, index).handle;
            // The name is asked for only when the bitmap is live. Otherwise the bare number is
            // shown, which is how an invalid texture comes out as "texture:-1".
            if (!bm_is_valid(bitmap)) {
                return "texture:" + std::to_string(bitmap);
            }
            char filename[BM_FILENAME_LEN] = {};
            bm_get_filename(bitmap, filename);
            return std::string("texture:") + filename;
        }
        if (type == "eyepoint") {
            const eyepoint_h& e = chunk_payload<eyepoint_h>(L, index);
            // The fixture's model is printed as 0 so that expectations don't depend on the number
            // it was loaded under, while an invalid handle keeps its -1. The eye index is the
            // engine's, counted from zero: the script's e[3] prints as "eyepoint:0/2".
            return "eyepoint:" + std::to_string(e.model_num == m_model ? 0 : e.model_num) + "/" +
                   std::to_string(e.eye_index);
        }
        // Handles without a branch above show their type name, and values that are no handle show
        // Lua's own type name.
        return type.empty() ? lua_typename(L, lua_type(L, index)) : type;
    }

    GameHarness m_game;
    scripting_test::LuaErrorCapture m_reports;
    lua_State* L = nullptr;
    int m_model = -1;
    int m_other = -1;
};

// ---- Textures ----

TEST_F(ScriptModelParts, TextureSlotsByIndexOrByFileName)
{
    // A string of digits works as an index, so '3' finds the same slot as 3, but '3.0' is treated
    // as a name and finds nothing. Slots out of range give the invalid texture and raise no script
    // error.
    run_cases({
        {"t = m.Textures return #t, t:isValid()", "24, true"},
        {"return t[1], t[9], t[17], t[3], t['3']",
            "texture:Hull01.dds, texture:plate.png, texture:hull01.png, texture:hull01-shine.png, "
            "texture:hull01-shine.png"},
        {"return t[0], t[25], t[''], t['3.0'], t['plating']",
            "texture:-1, texture:-1, texture:-1, texture:-1, texture:-1"},
        // A name matches without its extension and case; the last map with
        // a match wins.
        {"return t['HULL01'], t['hull01.tga'], t['PLATE.dds']",
            "texture:hull01.png, texture:hull01.png, texture:plate.png"},
    });
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptModelParts, AssigningATextureChangesTheModelsSlot)
{
    polygon_model* model = pm();
    // Noted before any script runs, to show afterwards that neither the assignment by name nor the
    // stale handle altered the first map.
    const int hull01 = model->texture_maps[0].textures[TM_BASE].texture;
    ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(0x7FFF0001)));
    lua_setglobal(L, "stale");
    // Assigning by name picks the slot that reading by name would. Both the first and third maps
    // match 'HULL01', so slot 17 takes the new texture and slot 1 keeps its own.
    run_cases({
        {"t = m.Textures t['HULL01'] = other return t[17], t[1]", "texture:other.png, texture:Hull01.dds"},
        // A handle of no live bitmap leaves the slot as it was.
        {"t[1] = stale return t[1]", "texture:Hull01.dds"},
        // The invalid texture empties the slot.
        {"t[9] = t[0] return t[9]", "texture:-1"},
    });
    EXPECT_EQ(model->texture_maps[2].textures[TM_BASE].texture, m_other);
    EXPECT_EQ(model->texture_maps[0].textures[TM_BASE].texture, hull01);
    EXPECT_EQ(model->texture_maps[1].textures[TM_BASE].texture, -1);
    // Emptying the slot clears the frame count together with the bitmap number.
    EXPECT_EQ(model->texture_maps[1].textures[TM_BASE].num_frames, 0);
    EXPECT_TRUE(m_reports.take().empty());
}

// ---- Thrusters and glow points ----

TEST_F(ScriptModelParts, BanksAndGlowPointsByLeadingNumber)
{
    // Numeric keys are cut to their whole part and strings are read up to the first character that
    // doesn't fit: 2.9 and '2abc' both give point 2, ' 3' gives point 3. A string with no leading
    // number, such as 'bank', gives an invalid handle. Invalid handles answer -1 for a length or a
    // radius.
    run_cases({
        {"th = m.Thrusters b = th[1] return #th, th:isValid(), #b, b:isValid()", "2, true, 3, true"},
        {"return th[3]:isValid(), th[0]:isValid(), th['bank']:isValid(), #th[3]", "false, false, false, -1"},
        {"return b[3]:isValid(), b[4]:isValid(), b[0]:isValid(), b[4].Radius", "true, false, false, -1"},
        {"return b['2abc'].Radius, b[2.9].Radius, b[' 3'].Radius", "2, 2, 3"},
        {"return (b[4].Position)", "nil"},
    });
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptModelParts, GlowPointAssignmentsGiveTheOldValue)
{
    set_vector("v", vec3d{{{7.0f, 8.0f, 9.0f}}});
    // An assignment statement drops what the assignment gave; the handler
    // called as the assignment shows it.
    run_cases({
        {"g = m.Thrusters[1][1] set = getmetatable(g).__newindex return set(g, 'Position', v), g.Position",
            "(1 0 -10), (7 8 9)"},
        {"return set(g, 'Radius', 4.5), g.Radius", "1, 4.5"},
        {"return set(g, 'Position', nil), g.Position", "(7 8 9), (7 8 9)"},
    });
    thruster_bank& bank = pm()->thrusters[0];
    // All the fixture's glow points share one normal, so the second point needs a different one
    // before the copy; otherwise a normal left uncopied would go unnoticed. Engine indexes start
    // at zero, so points[1] is the script's b[2].
    bank.points[1].norm = vec3d{{{0.0f, 1.0f, 0.0f}}};
    EXPECT_EQ(run("b = m.Thrusters[1] b[1] = b[2] return b[1].Position, b[1].Radius"), "(2 0 -10), 2");
    EXPECT_EQ(described_vector(bank.points[0].norm), "(0 1 0)") << "the normal is copied too";
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptModelParts, ACopiedBankOwnsItsGlowPoints)
{
    set_vector("v", vec3d{{{5.0f, 5.0f, 5.0f}}});
    // The target bank starts with a single point, so the copy has to give it room for three.
    EXPECT_EQ(run("th = m.Thrusters th[2] = th[1] return #th[2], th[2][3].Radius"), "3, 3");
    // Moving a point in the copy must leave the source at (1 0 -10). If the two banks shared one
    // array, both would read (5 5 5).
    EXPECT_EQ(run("th[2][1].Position = v return th[1][1].Position, th[2][1].Position"), "(1 0 -10), (5 5 5)");
    EXPECT_EQ(pm()->thrusters[1].num_points, 3);
}

TEST_F(ScriptModelParts, HandlesOfAnUnloadedModelAreInvalid)
{
    // The handles are stored in globals while the model is still loaded, so that the next chunks
    // use handles which outlive it.
    run("t = m.Textures th = m.Thrusters b = th[1] g = b[1] e = m.Eyepoints[1] d = m.Dockingbays[1]");
    model_unload_slot(m_model, true);
    // What an invalid handle gives differs by type: textures and docking bays have length 0,
    // thrusters and banks -1, and vectors come back as zero.
    run_cases({
        {"return t:isValid(), #t, t[1], th:isValid(), #th, #b, b:isValid(), g:isValid(), g.Radius",
            "false, 0, texture:-1, false, -1, -1, false, false, -1"},
        {"return e:IsValid(), e.Position, e.Normal, d:isValid(), #d, d:getName(), d:getPoint(1)",
            "false, (0 0 0), (0 0 0), false, 0, '', (0 0 0)"},
    });
    EXPECT_TRUE(m_reports.take().empty());
}

// ---- Eye points ----

TEST_F(ScriptModelParts, EyePointsFromOneAndMovedForEveryUser)
{
    run_cases({
        {"e = m.Eyepoints return #e, e:isValid(), e[1], e[3], e[3].Position", "3, true, eyepoint:0/0, eyepoint:0/2, "
                                                                             "(3 0 0)"},
        {"return e[0], e[4], e[4]:IsValid(), e[4].Position", "eyepoint:-1/-1, eyepoint:-1/-1, false, (0 0 0)"},
    });
    EXPECT_TRUE(m_reports.take().empty());

    // A second load of the file is the same model.
    ASSERT_EQ(model_load_file("parts.pof"), m_model);
    // A second handle made from the same model. Eye points changed through m must show through m2,
    // since the values live in the model and not in the handle.
    ade_args_push(L, "o", l_Model().wrap_value(model_h(pm())));
    lua_setglobal(L, "m2");
    set_vector("v", vec3d{{{0.0f, 4.0f, 0.0f}}});
    EXPECT_EQ(run("m.Eyepoints[2].Position = v m.Eyepoints[2].Normal = v "
                  "return m2.Eyepoints[2].Position, m2.Eyepoints[2].Normal"),
        "(0 4 0), (0 4 0)");
    EXPECT_EQ(described_vector(pm()->eyes[1].pnt), "(0 4 0)");

    // Assigning a whole eye point leaves the target at (1 0 0) and reports the feature as
    // incomplete, unlike glow points and banks, which are copied.
    EXPECT_EQ(run("e[1] = e[2] return e[1].Position"), "(1 0 0)");
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"Attempted to use incomplete feature: Eyepoint copy"}));
}

// ---- Docking bays ----

TEST_F(ScriptModelParts, BaysByIndexNameOrKind)
{
    // Keys are tried as an index, a kind and a name. '2' gives the second bay, and 'BAY A' matches
    // "bay a" whatever its case. The made-up names can be looked up too, but "<unnamed bay F>"
    // would be a sixth bay and there are five.
    run_cases({
        {"d = m.Dockingbays return #d, d[1]:getName(), d['BAY A']:getName(), d['2']:getName(), d[5]:getName()",
            "5, 'Bay B', 'bay a', 'bay a', '<unnamed bay E>'"},
        // A kind names the first bay of that kind, before any bay's name.
        {"return d['cargo']:getName(), d['CARGO']:getName(), d['rearm']:getName(), d['generic']:getName()",
            "'cargo hold', 'cargo hold', 'Bay B', 'Bay B'"},
        {"return d['<UNNAMED BAY E>']:getName(), d['<unnamed bay F>']:isValid(), d['nothing']:isValid()",
            "'<unnamed bay E>', false, false"},
        {"return d[0]:isValid(), d[6]:isValid(), d[0]:getName(), #d[0]", "false, false, '', 0"},
        // Read as the least integer: refused before anything is taken from it.
        {"return d[-1e10]:isValid(), d[-math.huge]:isValid(), d[math.huge]:isValid(), d[0/0]:isValid()",
            "false, false, false, false"},
        // An assignment through the array changes nothing.
        {"d[1] = d[2] return d[1]:getName()", "'Bay B'"},
    });
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptModelParts, BayPointsAndTheDockersPlace)
{
    run_cases({
        {"b = m.Dockingbays[1] return #b, b:getPoint(1), b:getPoint(2), b:getNormal(1)",
            "2, (0 0 0), (0 2 0), (0 0 1)"},
        {"return b:getPoint(0), b:getPoint(3), b:getNormal(3)", "(0 0 0), (0 0 0), (0 0 0)"},
    });
    // One report for each call out of range, in the order of the calls; the calls themselves still
    // return a zero vector.
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"Invalid dock bay index 0!", "Invalid dock bay index 3!",
                                    "Invalid dock bay index 3!"}));
    // The docker is placed so that the bay centres meet. Bay B's points average to (0 1 0) and
    // those of "bay a" to (0 0 -5), so the offset is (0 1 0) - (0 0 -5) = (0 1 5). The two
    // normals, +z and -z, already face each other, so no turn is needed and the orientation is the
    // identity. With an invalid bay the call returns no values at all.
    run_cases({
        {"return b:computeDocker(m.Dockingbays[2])", "(0 1 5), identity"},
        {"return b:computeDocker(m.Dockingbays[9])", ""},
        // Not a docking bay: the number 0 rather than false.
        {"return b:isValid(), m.Dockingbays[9]:isValid(), b.isValid(5)", "true, false, 0"},
    });
    EXPECT_EQ(m_reports.take().size(), 1u);
}

} // namespace
