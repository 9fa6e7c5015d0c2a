// Damaged model files come from mods and downloads: each is refused with a
// warning (the slot stays empty) instead of ending the program or reading
// past its data.
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using model_testing::box_model;
using model_testing::empty_submodel;
using model_testing::ModelTest;
using MwModel = modelwriter::Model;
using modelwriter::Vec3;

namespace {

// A model with a part of every kind that holds an index.
MwModel base_model()
{
    MwModel model = box_model();
    // The arm becomes submodel 1 beside the box's submodel 0, and the expected warnings depend on
    // that count: a submodel number may run from 0 to 1, a parent from -1 to 1. Another submodel
    // added here would change those texts in damage_cases().
    model.submodels.push_back(empty_submodel("arm", 0));
    // One triangle over vertices 0 to 2, with no neighbour list; the neighbour case fills that in
    // itself. Vertex 5 and neighbour 7 in the cases are therefore out of range.
    model.shield = modelwriter::ShieldMesh{{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}}, std::nullopt};
    model.eyes = {{0, {0, 0, 0}, {0, 0, 1}}};
    modelwriter::GlowBank glow;
    glow.parent = 1;
    glow.points = {{{0, 0, 0}, {0, 0, 1}, 1}};
    model.glow_banks = {glow};
    // The path names its parent by text, while its first vertex refers to submodel 1 by index;
    // that index is what the path turret case replaces with 9. As this is the only path, a docking
    // path may only be 0.
    model.paths = {{"$path", "arm", {{{0, 0, 0}, 1, {1}}, {{0, 0, 1}, 1, {}}}}};
    modelwriter::Turret turret;
    turret.base = 1;
    turret.gun = 1;
    turret.firing_points = {{0, 0, 0}};
    model.gun_turrets = {turret};
    modelwriter::Insignia ins;
    // Three corners make 2 the highest valid index, so the insignia case can use 3, the first one
    // past the end.
    ins.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    ins.faces = {{{0, 1, 2}, {}, {}}};
    model.insignia = {ins};
    return model;
}

// Builds a fresh model on each call, so the damage of one case can't carry over into the next. The
// change is made before encoding, which suits bad values that the model structure can itself hold.
std::string with(const std::function<void(MwModel&)>& change)
{
    MwModel model = base_model();
    change(model);
    return modelwriter::encode(model);
}

// Damages the bytes after encoding, for lengths, counts and submodel numbers that disagree with
// the rest of the file. The position counts from the start of the chunk's tag: 4 is its length and
// 8 the first integer of its data, so 8 + 8 in HDR2 is the third integer, the submodel count.
std::string patched(const char* chunk, std::size_t at, int32_t value)
{
    std::string file = modelwriter::encode(base_model());
    const std::size_t offset = modelwriter::find_chunk(file, chunk);
    modelwriter::patch_int(file, offset + at, value);
    return file;
}

// The warning is a fragment looked for in the log, not the whole message, so it can stop before
// parts that vary, such as the number in a file's name. The label is only printed when a check
// fails.
struct damage_case {
    const char* what;
    std::string file;
    std::string warning;
};

std::vector<damage_case> damage_cases()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::string cut_chunk = modelwriter::encode(base_model());
    // The short chunk follows a complete model, so nothing ahead of it is damaged and the warning
    // has to name ACEN.
    cut_chunk += modelwriter::encode_chunk("ACEN", std::string(4, '\0'));
    std::string second_header = modelwriter::encode(base_model());
    const std::size_t header = modelwriter::find_chunk(second_header, "HDR2");
    // Puts together the low two bytes of the little-endian length, which is enough for a header
    // below 65536 bytes: 0x2C then 0x01 gives 44 + 256 = 300. The casts keep bytes from 0x80 up
    // from turning negative.
    const int32_t header_length = static_cast<unsigned char>(second_header[header + 4]) |
                                  (static_cast<unsigned char>(second_header[header + 5]) << 8);
    // Copies the whole chunk, with 8 bytes for tag and length before the data, so the second
    // header is itself well formed and only its repetition is wrong.
    second_header += second_header.substr(header, 8 + static_cast<std::size_t>(header_length));

    return {
        {"magic", with([](MwModel& m) { m.magic = "XXXX"; }), "Bad ID in model file <"},
        {"reserved count", with([](MwModel& m) { m.submodels[0].reserved = 1; }),
            "is a chunked model; chunked models are not supported."},
        {"shield vertex", with([](MwModel& m) { m.shield->triangles[0][2] = 5; }),
            "has a bogus shield mesh.\nOnly 3 vertices, index 5 found.\n"},
        {"shield neighbour",
            with([](MwModel& m) { m.shield->neighbors = std::vector<std::array<int, 3>>{{7, -1, -1}}; }),
            "has a bogus shield mesh.\nOnly 1 triangles, index 7 found.\n"},
        {"33 debris pieces", with([](MwModel& m) { m.debris.assign(33, 0); }),
            "specified that it contains 33 debris objects but only 32 are supported by the engine."},
        {"65 textures", with([](MwModel& m) { m.textures.assign(65, "t"); }),
            "Verify failure: pm->n_textures <= MAX_MODEL_TEXTURES"},
        {"negative chunk length", patched("OBJ2", 4, -8), "has a length of -8 bytes, which does not fit in the file"},
        {"chunk length past the file", patched("OBJ2", 4, 1 << 20), "which does not fit in the file"},
        {"negative submodel number", patched("OBJ2", 8, -1), "gives the submodel number -1, outside 0 to 1"},
        {"submodel number past the last", patched("OBJ2", 8, 2), "gives the submodel number 2, outside 0 to 1"},
        {"submodel count the file cannot hold", patched("HDR2", 8 + 8, 100000), "gives a count of 100000"},
        {"path count the chunk cannot hold", patched("PATH", 8, 1000000), "gives a count of 1000000"},
        {"parent", with([](MwModel& m) { m.submodels[1].parent = 5; }), "gives the parent submodel 5, outside -1 to 1"},
        {"detail root", with([](MwModel& m) { m.detail_levels = {3}; }), "gives the detail level root 3"},
        {"nine detail levels", with([](MwModel& m) { m.detail_levels.assign(9, 0); }), "has 9 detail levels"},
        {"debris index", with([](MwModel& m) { m.debris = {-1}; }), "gives the debris submodel -1"},
        {"eye parent", with([](MwModel& m) { m.eyes[0].parent = 9; }), "gives the eye point's parent 9"},
        {"ten eyes", with([](MwModel& m) { m.eyes.assign(10, m.eyes[0]); }), "has 10 eye points"},
        {"glow bank parent", with([](MwModel& m) { m.glow_banks[0].parent = -2; }),
            "gives the glow point bank's parent -2"},
        {"turret gun", with([](MwModel& m) { m.gun_turrets[0].gun = 9; }), "gives the turret gun 9"},
        {"path turret", with([](MwModel& m) { m.paths[0].vertices[0].turrets = {9}; }), "gives the path turret 9"},
        {"insignia corner", with([](MwModel& m) { m.insignia[0].faces[0].vertices[1] = 3; }),
            "gives the insignia corner 3, outside 0 to 2"},
        {"weapon bank of 25 slots",
            with([](MwModel& m) { m.gun_banks = {modelwriter::WeaponBank{std::vector<modelwriter::Slot>(25)}}; }),
            "has 25 slots in a weapon bank"},
        {"docking path", with([](MwModel& m) { m.docks = {modelwriter::make_dock("d", {}, {0, 1, 0})}; m.docks[0].paths = {4}; }),
            "gives the docking path 4, outside 0 to 0"},
        {"inertia not finite", with([nan](MwModel& m) { m.inertia[1].y = nan; }),
            "Moment of inertia values for model c"},
        {"parent cycle",
            with([](MwModel& m) {
                // The arm already has parent 0, so this closes the loop 0, 1, 0. Both parents are
                // within -1 to 1, so a range check alone would let them pass.
                m.submodels[0].parent = 1;
                m.detail_levels = {1};
            }),
            "is its own ancestor"},
        {"name too long", with([](MwModel& m) { m.submodels[1].name = std::string(40, 'n'); }),
            "holds a text of 40 characters where at most 31 fit"},
        {"no submodels", with([](MwModel& m) { m.submodels.clear(); }), "Models without any submodels are not supported!"},
        {"chunk cut short", cut_chunk, "Chunk <ACEN> of model file <c"},
        {"second header", second_header, "has a second <HDR2> chunk"},
        {"rotating special",
            with([](MwModel& m) {
                m.submodels[1].movement_type = modelwriter::MOVEMENT_ROTATE;
                m.submodels[1].movement_axis = modelwriter::AXIS_X;
                m.submodels[1].properties = "$special=bogus";
            }),
            "has the $special value 'bogus', which is neither subsystem nor no_rotate"},
    };
}

} // namespace

TEST_F(ModelTest, DamagedFilesAreRefusedWithAWarning)
{
    const std::vector<damage_case> cases = damage_cases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A fatal assertion inside a helper only leaves that helper; the macro is what ends the
        // test here. Names come from the index, c0.pof onwards, and some expected warnings include
        // that leading "c".
        ASSERT_NO_FATAL_FAILURE(put_bytes("c" + std::to_string(i) + ".pof", cases[i].file));
    }
    // The undamaged model is loaded last, because it fills a slot and the checks in the loop need
    // every slot empty. It shows that the refusals come from the damage and not from the base
    // model.
    ASSERT_NO_FATAL_FAILURE(put_model("good.pof", base_model()));
    ASSERT_NO_FATAL_FAILURE(start());

    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A new log for each case, so that a warning from an earlier file can't satisfy this one.
        kest::testing::LogLines log({});
        EXPECT_EQ(model_load_file(("c" + std::to_string(i) + ".pof").c_str()), -1) << cases[i].what;
        EXPECT_TRUE(log.contains(cases[i].warning)) << cases[i].what << "\n" << log.text();
        // Looks at every slot, not just the first, so a refused model left behind anywhere is
        // noticed.
        for (const auto& slot : Polygon_models) {
            EXPECT_EQ(slot, nullptr) << cases[i].what;
        }
    }
    // The model they were all made from loads.
    EXPECT_GE(model_load_file("good.pof"), 0);
}
