// Model drawing seen through the recording back end: the draw queue's order,
// filters and uniform elements, the queueing walk (replacement textures, depth
// fade, batched transforms, debug drawing), draw parameters and switches,
// detail levels, texture animation frames, team colours and box queries.
#include "model/modelrender.h"

#include "model/model_local.h"

#include "model_fixture.h"

#include "alphacolors/alphacolors.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "graphics/matrix.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"
#include "lighting/lighting.h"
#include "mission/missionparse.h"
#include "render/3d.h"
#include "systemvars/systemvars.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using model_testing::ModelTest;

namespace {

// The fixture keeps a test's global drawing state apart from the next test's. A test that draws
// calls start_drawing first, then load, then queues into a model_draw_queue and inspects either
// its draws or the recorder's calls. Tests that only need model data use put_model and start from
// the base class instead, so TearDown also runs after tests that never called start_drawing.
class ModelRenderTest : public ModelTest {
protected:
    void TearDown() override
    {
        // Models go first, while the heaps and the uniform buffer manager still exist, and the
        // base class closes last what it had opened first.
        model_unload_all();
        gr_heap_shutdown();
        uniform_buffer_manager.reset();
        // The lights and the eye position are globals that some tests change. Left as they are,
        // they would alter light ranges and depth fade in the next test.
        lights_clear_frame();
        Eye_position = vmd_zero_vector;
        ModelTest::TearDown();
    }

    // Models and their textures, then the file layer, the recorder, the GPU
    // heaps and the uniform buffers.
    void start_drawing()
    {
        // A fatal assertion inside a helper only returns from that helper, so each call is wrapped
        // to stop this function too. Tests wrap start_drawing for the same reason.
        for (const char* name : {"wedge", "box"}) {
            ASSERT_NO_FATAL_FAILURE(put_texture(name));
        }
        ASSERT_NO_FATAL_FAILURE(put_model("wedge.pof", modelwriter::sample_wedge()));
        ASSERT_NO_FATAL_FAILURE(put_model("box.pof", modelwriter::sample_box()));
        ASSERT_NO_FATAL_FAILURE(start());
        gr_heap_init();
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        // Calls recorded while starting up are dropped, so a test counts only its own.
        rec().clear();
    }

    int load(const char* name)
    {
        // A failed load is only an EXPECT, so the test goes on and the negative id reaches the
        // caller.
        const int id = model_load_file(name);
        EXPECT_GE(id, 0) << name;
        return id;
    }

    // Queues the model at the origin and returns the queue, ready to render.
    std::unique_ptr<model_draw_queue> queue(int model, const model_draw_params& params)
    {
        // The caller owns the queue. init_render has not been called on it, so draws() can be
        // inspected but render_all would still be too early.
        auto scene = std::make_unique<model_draw_queue>();
        scene->init();
        model_queue(&params, scene.get(), model, -1, &vmd_identity_matrix, &vmd_zero_vector);
        return scene;
    }
};

// A vertex buffer with one group and model ids, and a source whose buffers
// have the given handles.
struct FakeBuffers {
    // The handles are plain numbers with no buffer contents behind them, which is enough for
    // sorting and for recorded calls. Queued draws point to the source and the buffer, so an
    // object of this type has to outlive each queue it is added to.
    explicit FakeBuffers(int vbuf, int ibuf = 0)
    {
        source.Vbuffer_handle = gr_buffer_handle(vbuf);
        source.Ibuffer_handle = gr_buffer_handle(ibuf);
        buffer.flags = VB_FLAG_POSITION | VB_FLAG_MODEL_ID;
        buffer.tex_buf.emplace_back();
    }
    indexed_vertex_source source;
    vertex_buffer buffer;
};

} // namespace

// Each neighbouring pair in the expected order tests one step of the comparison. Draw 4 precedes 3
// by texture (2 before 3), 3 precedes 2 by light range (0 before -1), 2 precedes 1 by vertex
// buffer, and 1 precedes 0 by shader although draw 0 uses the lower buffer, so the shader outranks
// the buffers.
TEST_F(ModelRenderTest, DrawsSortByShaderBuffersTexturesThenFirstLight)
{
    ASSERT_NO_FATAL_FAILURE(start_drawing());
    FakeBuffers first(0);
    FakeBuffers second(1);
    model_material unlit;
    unlit.set_texture_map(TM_BASE, 3);
    model_material lit = unlit;
    lit.set_lighting(true);
    model_material other_texture;
    other_texture.set_texture_map(TM_BASE, 2);

    // A point light that reaches the origin, for a light range starting at 0.
    const vec3d light_pos = {{{1.0f, 0.0f, 0.0f}}};
    light_add_point(&light_pos, 5.0f, 5.0f, 1.0f, 1.0f, 1.0f, 1.0f);

    model_draw_queue scene;
    scene.init();
    // Queued in the reverse of the order they draw in.
    scene.add_buffer_draw(&lit, &first.source, &first.buffer, 0, 0);            // 4: lit
    scene.add_buffer_draw(&unlit, &second.source, &second.buffer, 0, 0);        // 3: second buffer
    scene.add_buffer_draw(&unlit, &first.source, &first.buffer, 0, 0);          // 2: no light range (-1)
    // The filter applies to draws added after it. The three draws queued above keep a light range
    // of -1, the two below start at 0.
    scene.set_light_filter(-1, &vmd_zero_vector, 1.0f);
    scene.add_buffer_draw(&unlit, &first.source, &first.buffer, 0, 0);          // 1: light range 0
    scene.add_buffer_draw(&other_texture, &first.source, &first.buffer, 0, 0);  // 0: texture 2
    EXPECT_EQ(scene.draws()[3].lights.index_start, 0);
    EXPECT_EQ(scene.draws()[2].lights.index_start, -1);

    // Sorting orders the keys, which are indices into draws(). The draws themselves stay where
    // they were queued.
    scene.init_render(true);
    EXPECT_EQ(scene.render_keys(), (std::vector<int>{4, 3, 2, 1, 0}));

    // Without sorting the queued order stays.
    model_draw_queue unsorted;
    unsorted.init();
    unsorted.add_buffer_draw(&lit, &first.source, &first.buffer, 0, 0);
    unsorted.add_buffer_draw(&unlit, &first.source, &first.buffer, 0, 0);
    unsorted.init_render(false);
    EXPECT_EQ(unsorted.render_keys(), (std::vector<int>{0, 1}));
}

// This needs no fixture, since the sort works on the draws and handles alone. The fast sort is
// checked against the reference sort, which compares the draws directly.
TEST(ModelRenderSort, TheSortByTakenValuesGivesTheOrderOfComparingTheDraws)
{
    // Random draws over few values of each compared thing (many ties, some
    // negative texture handles and light ranges), sorted both ways.
    std::mt19937 gen(21);
    // Both ends are included, so each field takes one of four values: -1, 0, 1 or 2.
    std::uniform_int_distribution<int> small(-1, 2);
    std::vector<indexed_vertex_source> sources(3);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // The vertex handles come out as 0, 1, 0, so sources 0 and 2 differ only in their index
        // buffer and the sort has to look at that as well.
        sources[i].Vbuffer_handle = gr_buffer_handle(static_cast<int>(i % 2));
        sources[i].Ibuffer_handle = gr_buffer_handle(static_cast<int>(i));
    }
    for (int round = 0; round < 20; ++round) {
        // The rounds grow from 5 draws to 195.
        std::vector<model_queued_draw> draws(static_cast<std::size_t>(5 + round * 10));
        for (model_queued_draw& draw : draws) {
            draw.sdr_flags = small(gen) * 0x800;
            // The shifted values 0 to 3 wrap over three sources, so source 0 turns up about twice
            // as often as the others.
            draw.vert_src = &sources[static_cast<std::size_t>(small(gen) + 1) % sources.size()];
            for (const int slot : {TM_BASE, TM_GLOW, TM_NORMAL, TM_MISC}) {
                draw.render_material.set_texture_map(slot, small(gen));
            }
            draw.lights.index_start = small(gen);
        }
        std::vector<int> keys(draws.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Keys start with the last index first. Both sorts get this same start and the whole
            // vectors are compared, so they must also agree on where equal draws end up.
            keys[i] = static_cast<int>(keys.size() - 1 - i);
        }
        std::vector<int> reference = keys;
        model_sort_render_keys(keys, draws);
        model_sort_render_keys_reference(reference, draws);
        EXPECT_EQ(keys, reference) << "round " << round;
    }
}

TEST_F(ModelRenderTest, RenderAllDrawsByDepthModeWithOneElementPerDraw)
{
    ASSERT_NO_FATAL_FAILURE(start_drawing());
    FakeBuffers buffers(0);
    model_material full;
    full.set_depth_mode(DEPTH_FULL);
    model_material read = full;
    read.set_depth_mode(DEPTH_READ);
    read.set_color(0.5f, 0.25f, 1.0f, 1.0f); // uniform data of its own

    model_draw_queue scene;
    scene.init();
    {
        // Rendering before init_render is reported as an error, which this object turns into an
        // exception. The inner block ends its life before the regular drawing starts.
        model_testing::ThrowingReports reports;
        EXPECT_ANY_THROW(scene.render_all());
    }
    scene.add_buffer_draw(&full, &buffers.source, &buffers.buffer, 0, 0);
    scene.add_buffer_draw(&read, &buffers.source, &buffers.buffer, 0, 0);
    scene.init_render(true);

    rec().clear();
    // Only the draw whose material has this depth mode is rendered, the other is passed over.
    scene.render_all(DEPTH_FULL);
    ASSERT_EQ(rec().count("op_render_model"), 1u);
    EXPECT_EQ(rec().last("op_render_model")->mat->get_depth_mode(), DEPTH_FULL);

    rec().clear();
    // With 4 the draws of both depth modes are rendered.
    scene.render_all(4);
    EXPECT_EQ(rec().count("op_render_model"), 2u);
    const auto binds = rec().calls_of("op_bind_uniform_buffer");
    ASSERT_EQ(binds.size(), 2u);
    for (const kest::testing::GrCall* bind : binds) {
        // The recorded arguments of a bind are the block type, the offset, the size and the buffer
        // handle, in that order. Both draws bind the same size but at different offsets, because
        // their colours give them different uniform data.
        EXPECT_EQ(bind->i(0), static_cast<int>(uniform_block_type::ModelData));
        EXPECT_EQ(bind->i(2), 1504);
    }
    EXPECT_NE(binds[0]->i(1), binds[1]->i(1));
}

TEST_F(ModelRenderTest, DrawsWithTheSameUniformDataBindOneElement)
{
    ASSERT_NO_FATAL_FAILURE(start_drawing());
    FakeBuffers buffers(0);
    model_material plain;
    model_material tinted = plain;
    tinted.set_color(0.5f, 0.25f, 1.0f, 1.0f);

    // Within a queue, and from one queue to the next while the uniform
    // buffer keeps the element: equal data, one element; other data, another.
    const auto bound_offsets = [&](std::initializer_list<model_material*> materials) {
        model_draw_queue scene;
        scene.init();
        for (model_material* m : materials) {
            scene.add_buffer_draw(m, &buffers.source, &buffers.buffer, 0, 0);
        }
        scene.init_render(false);
        rec().clear();
        scene.render_all(4);
        std::vector<int> offsets;
        for (const kest::testing::GrCall* bind : rec().calls_of("op_bind_uniform_buffer")) {
            offsets.push_back(bind->i(1));
        }
        return offsets;
    };
    // Three draws still make three binds. Sharing shows only in the equal offsets of the two plain
    // draws.
    const std::vector<int> first = bound_offsets({&plain, &plain, &tinted});
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
    const std::vector<int> second = bound_offsets({&tinted, &plain});
    ASSERT_EQ(second.size(), 2u);
    // The first queue ended with tinted, so a second queue that starts with tinted reuses that
    // element. The plain draw after it gets a new one, although an equal element was written
    // earlier.
    EXPECT_EQ(second[0], first[2]) << "the last element of the queue before";
    EXPECT_NE(second[1], first[0]) << "only the last element is kept";
}

// What a model draw put on the screen, one entry per instance: the group
// drawn, the uniform element with the instance's own first transform, the
// transforms of its model and its material.
struct DrawnInstance {
    const void* source;
    const void* buffer;
    std::int64_t texi;
    // This is a copy of the element's bytes with the instance's own transform offset written in.
    // Without that, an instance of a joined draw could not be compared byte for byte with a draw
    // of its own.
    std::vector<ubyte> element;
    std::vector<matrix4> transforms;
    std::shared_ptr<material> mat;
};

// The instances of the recorded draws since the last clear, each draw of
// many taken apart; n_models gives the transforms each buffer's model has.
std::vector<DrawnInstance> drawn_instances(const kest::testing::GrRecorder& recorder,
    const std::map<const void*, int>& n_models)
{
    constexpr std::size_t offset_at = 1244; // buffer_matrix_offset in the element
    std::vector<DrawnInstance> drawn;
    std::vector<ubyte> element;
    std::vector<matrix4> uploaded;
    const auto matrices_at = [&](int first, int n) {
        std::vector<matrix4> out;
        for (int k = 0; k < n; ++k) {
            out.push_back(uploaded.at(static_cast<std::size_t>(first + k)));
        }
        return out;
    };
    for (const kest::testing::GrCall& call : recorder.calls()) {
        if (call.op == "op_update_transform_buffer") {
            // An upload replaces the whole array, so offsets count from the start of the latest
            // upload.
            uploaded.resize(call.data.size() / sizeof(matrix4));
            std::memcpy(uploaded.data(), call.data.data(), uploaded.size() * sizeof(matrix4));
        } else if (call.op == "op_bind_uniform_buffer") {
            const std::vector<ubyte>* contents = recorder.buffer(gr_buffer_handle(static_cast<int>(call.i(3))));
            const auto at = static_cast<std::ptrdiff_t>(call.i(1));
            EXPECT_NE(contents, nullptr);
            element.assign(contents->begin() + at, contents->begin() + at + 1504);
        } else if (call.op == "op_render_model" || call.op == "op_render_model_instances") {
            const int models = n_models.at(call.p(2));
            int offset = 0;
            std::memcpy(&offset, element.data() + offset_at, sizeof(offset));
            const bool many = call.op == "op_render_model_instances";
            // A plain draw is handled as a draw of one instance, so both kinds go through the same
            // loop.
            const int count = many ? static_cast<int>(call.i(4)) : 1;
            for (int k = 0; k < count; ++k) {
                int own = offset;
                if (many) {
                    EXPECT_LT(offset, 0) << "a draw of many points to its instances' offsets";
                    // A negative offset marks an indirection: matrix -offset - 1 is the first of
                    // those whose 16 floats hold the instances' offsets. With offset -3, instances
                    // 0 to 15 are in matrix 2, and instance 17 is entry 1 of matrix 3.
                    const matrix4& offsets = uploaded.at(static_cast<std::size_t>(-offset - 1 + k / 16));
                    own = static_cast<int>(offsets.a1d[k % 16]);
                }
                // With models at 0 the list of transforms stays empty, as for a submodel drawn
                // alone.
                DrawnInstance instance{call.p(1), call.p(2), call.i(3), element, matrices_at(own, models), call.mat};
                std::memcpy(instance.element.data() + offset_at, &own, sizeof(own));
                drawn.push_back(std::move(instance));
            }
        }
    }
    return drawn;
}

TEST_F(ModelRenderTest, ADrawOfManyInstancesDrawsWhatOneDrawPerModelDraws)
{
    ASSERT_NO_FATAL_FAILURE(start_drawing());
    // The recorder has to offer the instanced draw call, otherwise the queue makes every draw its
    // own and there would be nothing to compare.
    rec().offer_model_instances();
    const int wedge = load("wedge.pof");
    const int box = load("box.pof");
    std::map<const void*, int> n_models;
    for (const int id : {wedge, box}) {
        polygon_model* pm = model_get_by_id(id);
        // A detail buffer holds the merged submodels and reads one transform for each of them, so
        // its draws need n_models matrices.
        for (vertex_buffer& detail : pm->detail_buffers) {
            n_models[&detail] = pm->n_models;
        }
        // A submodel drawn alone is placed by its element alone.
        for (submodel_def& sm : pm->submodel) {
            n_models[&sm.buffer] = 0;
            n_models[&sm.transparent_buffer] = 0;
        }
    }
    const vec3d travel = {{{1.0f, -1.0f, 0.5f}}};
    light_add_directional(&travel, false, 1.0f, 1.0f, 1.0f, 1.0f);

    // Random fields of both models with a few kinds of parameters (unlit,
    // lit, tinted, each submodel drawn alone), queued alike twice; the draws
    // of many must take apart into exactly the draws made one by one, in the
    // same order.
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> coord(-300.0f, 300.0f);
    std::uniform_int_distribution<int> pick(0, 7);
    for (int field = 0; field < 4; ++field) {
        struct Placed {
            int model;
            int kind;
            vec3d pos;
        };
        std::vector<Placed> placed;
        // The fields hold 5, 20, 35 and 50 models.
        const int n = 5 + field * 15;
        for (int i = 0; i < n; ++i) {
            const int kind = pick(gen);
            // Picks 0 to 4 give wedges of kinds 0, 1, 2, 0, 1. Pick 5 gives a box of kind 2, since
            // 5 % 3 is 2, and picks 6 and 7 give wedges of kind 3. Kind 0 is unlit, 1 lit, 2
            // tinted, and 3 draws each submodel alone.
            placed.push_back({kind == 5 ? box : wedge, kind > 5 ? 3 : kind % 3, {{{coord(gen), coord(gen), coord(gen)}}}});
        }
        // Each run queues the same placements into a fresh queue, so the runs differ only in
        // whether and how draws are joined. It returns the instances, the number of draw calls of
        // either kind, and the number of instanced calls.
        const auto record = [&](bool instancing) {
            model_draw_queue scene;
            scene.set_instancing(instancing);
            scene.init();
            for (std::size_t i = 0; i < placed.size(); ++i) {
                model_draw_params params;
                params.set_object_number(-1);
                unsigned int flags = placed[i].kind == 1 ? 0u : static_cast<unsigned int>(MR_NO_LIGHTING);
                if (placed[i].kind == 3) {
                    flags |= MR_NO_BATCH;
                }
                params.set_flags(flags);
                if (placed[i].kind == 2) {
                    params.set_color(200, 40, 40);
                }
                model_queue(&params, &scene, placed[i].model, -1, &vmd_identity_matrix, &placed[i].pos);
            }
            // The recorder is cleared before init_render, not after, because init_render uploads
            // the transforms that drawn_instances needs.
            rec().clear();
            scene.init_render(true);
            scene.render_all(4);
            return std::make_tuple(drawn_instances(rec(), n_models),
                rec().count("op_render_model") + rec().count("op_render_model_instances"),
                rec().count("op_render_model_instances"));
        };
        const auto [joined, joined_calls, draws_of_many] = record(true);
        const auto [single, single_calls, none] = record(false);
        // A back end that cannot draw instances: every draw its own, with
        // the elements of draws like the one before them copied.
        auto offered = std::move(gr_screen.op_render_model_instances);
        gr_screen.op_render_model_instances = nullptr;
        const auto [copied, copied_calls, not_offered] = record(true);
        // The call is put back before the first ASSERT below, since a failing ASSERT leaves the
        // test at once and would leave the call missing.
        gr_screen.op_render_model_instances = std::move(offered);
        ASSERT_EQ(joined.size(), single.size()) << "field " << field;
        EXPECT_EQ(single_calls, single.size());
        EXPECT_EQ(none, 0u);
        EXPECT_EQ(not_offered, 0u);
        ASSERT_EQ(copied.size(), single.size());
        for (std::size_t i = 0; i < copied.size(); ++i) {
            EXPECT_TRUE(copied[i].element == single[i].element) << "field " << field << " draw " << i;
        }
        // The first field has only five models and may hold no draws that can be joined, so
        // joining is demanded from the larger fields only.
        if (field > 0) {
            EXPECT_GT(draws_of_many, 0u) << "field " << field;
            EXPECT_LT(joined_calls, single_calls) << "field " << field;
        }
        for (std::size_t i = 0; i < joined.size(); ++i) {
            EXPECT_EQ(joined[i].source, single[i].source) << i;
            EXPECT_EQ(joined[i].buffer, single[i].buffer) << i;
            EXPECT_EQ(joined[i].texi, single[i].texi) << i;
            // The element includes the instance's own offset, so this also requires that its
            // transforms lie at the same place in both uploads.
            EXPECT_TRUE(joined[i].element == single[i].element) << "field " << field << " draw " << i;
            ASSERT_EQ(joined[i].transforms.size(), single[i].transforms.size());
            // An empty vector may have a null data pointer, which memcmp must not be given.
            if (!joined[i].transforms.empty()) {
                EXPECT_EQ(std::memcmp(joined[i].transforms.data(), single[i].transforms.data(),
                              joined[i].transforms.size() * sizeof(matrix4)),
                    0)
                    << i;
            }
            // The recorder keeps materials by their base type, while same_settings belongs to
            // model_material. The cast gives null for a material of another type, which the ASSERT
            // catches before use.
            const auto* a = dynamic_cast<const model_material*>(joined[i].mat.get());
            const auto* b = dynamic_cast<const model_material*>(single[i].mat.get());
            ASSERT_TRUE(a != nullptr && b != nullptr);
            EXPECT_TRUE(a->same_settings(*b)) << i;
        }
    }
}

TEST_F(ModelRenderTest, TransformsStackUpAndTheBottomStays)
{
    model_draw_queue scene;
    // Popping with nothing pushed leaves the identity in place and does not empty the stack.
    scene.pop_transform();
    EXPECT_EQ(std::memcmp(&scene.get_transform(), &vmd_identity_matrix4, sizeof(matrix4)), 0);

    const vec3d a = {{{1.0f, 2.0f, 3.0f}}};
    const vec3d b = {{{10.0f, 0.0f, 0.0f}}};
    scene.push_transform(&a, nullptr);
    // The second translation applies within the first, so x becomes 1 + 10 = 11 and z stays 3.
    scene.push_transform(&b, nullptr);
    vec3d position;
    vm_matrix4_get_position(&position, &scene.get_transform());
    EXPECT_EQ(position.x, 11.0f);
    EXPECT_EQ(position.z, 3.0f);
    scene.pop_transform();
    scene.pop_transform();
    // This is one pop more than there were pushes.
    scene.pop_transform();
    EXPECT_EQ(std::memcmp(&scene.get_transform(), &vmd_identity_matrix4, sizeof(matrix4)), 0);
}

TEST_F(ModelRenderTest, AReplacementBaseOfMinus47HidesThatTextureMapForOneDraw)
{
    ASSERT_NO_FATAL_FAILURE(start_drawing());
    const int box = load("box.pof");
    model_draw_params plain;
    plain.set_flags(MR_NO_LIGHTING);
    // The box makes exactly one draw, so hiding its base texture below has to leave the queue
    // empty.
    EXPECT_EQ(queue(box, plain)->draws().size(), 1u);

    std::vector<int> replacements(MAX_REPLACEMENT_TEXTURES, -1);
    replacements[TM_BASE] = REPLACE_WITH_INVISIBLE;
    model_draw_params hidden;
    hidden.set_flags(MR_NO_LIGHTING);
    hidden.set_replacement_textures(replacements.data());
    EXPECT_TRUE(queue(box, hidden)->draws().empty());
    EXPECT_EQ(queue(box, plain)->draws().size(), 1u) << "the model itself is unchanged";
}

TEST_F(ModelRenderTest, TheBatchedPathDrawsTheMergedBufferAndPlacesEverySubmodel)
{
    ASSERT_NO_FATAL_FAILURE(start_drawing());
    const int wedge = load("wedge.pof");
    const polygon_model* pm = model_get_by_id(wedge);
    const vec3d pos = {{{5.0f, 0.0f, 0.0f}}};
    model_draw_params params;
    params.set_flags(MR_NO_LIGHTING);

    model_draw_queue scene;
    scene.init();
    model_queue(&params, &scene, wedge, -1, &vmd_identity_matrix, &pos);
    // The wedge has two submodels, yet the merged buffer needs only one draw. The shader flag
    // tells the shader to place the parts by the uploaded transforms.
    ASSERT_EQ(scene.draws().size(), 1u);
    EXPECT_EQ(scene.draws()[0].buffer, &pm->detail_buffers[0]);
    EXPECT_TRUE(scene.draws()[0].sdr_flags & SDR_FLAG_MODEL_TRANSFORM);

    const std::vector<matrix4>& transforms = model_batched_transforms();
    ASSERT_EQ(transforms.size(), 2u);
    vec3d radar;
    vm_matrix4_get_position(&radar, &transforms[1]);
    // The model is not rotated, so the submodel's place is simply the model's position plus its
    // offset, and only x gets the extra 5.
    EXPECT_FLOAT_EQ(radar.x, 5.0f + pm->submodel[1].offset.x);
    EXPECT_FLOAT_EQ(radar.y, pm->submodel[1].offset.y);
    EXPECT_FLOAT_EQ(radar.z, pm->submodel[1].offset.z);

    scene.init_render(true);
    // Queueing only collects the transforms. init_render uploads them, two matrices for this one
    // model.
    const kest::testing::GrCall* upload = rec().last("op_update_transform_buffer");
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->data.size(), 2 * sizeof(matrix4));

    // Without batching each submodel draws its own buffer.
    params.set_flags(MR_NO_LIGHTING | MR_NO_BATCH);
    model_draw_queue single;
    single.init();
    model_queue(&params, &single, wedge, -1, &vmd_identity_matrix, &pos);
    EXPECT_EQ(single.draws().size(), 2u);
    EXPECT_FALSE(single.draws()[0].sdr_flags & SDR_FLAG_MODEL_TRANSFORM);
}

TEST_F(ModelRenderTest, DepthFadeStopsQueueingBeyondThirtyTwoTimesTheDepthScale)
{
    ASSERT_NO_FATAL_FAILURE(start_drawing());
    const int box = load("box.pof");
    model_draw_params params;
    params.set_flags(MR_NO_LIGHTING | MR_DEPTH_FADE);
    params.set_depth_scale(100.0f);
    struct Case {
        float distance;
        std::size_t draws;
        float alpha;
    };
    // Up to the depth scale alpha is 1, beyond it alpha is scale / distance: 100 / 3200 = 0.03125
    // at exactly 32 times the scale, which is still drawn. At 3300 nothing is queued.
    for (const Case& c : {Case{50.0f, 1, 1.0f}, Case{3200.0f, 1, 0.03125f}, Case{3300.0f, 0, 0.0f}}) {
        Eye_position = {{{0.0f, 0.0f, -c.distance}}};
        const auto scene = queue(box, params);
        ASSERT_EQ(scene->draws().size(), c.draws) << c.distance;
        if (c.draws > 0) {
            EXPECT_FLOAT_EQ(scene->draws()[0].render_material.get_alpha_mult(), c.alpha);
        }
    }
}

TEST_F(ModelRenderTest, DebugFlagBayPathsDrawsTheDockingPoints)
{
    ASSERT_NO_FATAL_FAILURE(start_drawing());
    const int wedge = load("wedge.pof");
    g3_begin_frame(true);
    const vec3d eye = {{{0.0f, 0.0f, -60.0f}}};
    g3_setup_eye(&eye, &vmd_identity_matrix, 1.0f);
    gr_set_perspective_projection(1.5f, 1.0f, 1.0f, 1000.0f);
    gr_push_view_transform(&eye, &vmd_identity_matrix);

    model_draw_params params;
    params.set_flags(MR_NO_LIGHTING);
    rec().clear();
    model_draw_now(wedge, &vmd_identity_matrix, &vmd_zero_vector, &params);
    // The count without debug flags is the baseline, as the model's own drawing may use these
    // calls too.
    const std::size_t without = rec().count("op_draw_sphere") + rec().count("op_render_primitives");

    params.set_debug_flags(MR_DEBUG_BAY_PATHS);
    rec().clear();
    model_draw_now(wedge, &vmd_identity_matrix, &vmd_zero_vector, &params);
    // Two slots of the dock "topdock": a sphere and a line each.
    EXPECT_EQ(rec().count("op_draw_sphere"), 2u);
    // The four extra calls are two spheres and two lines.
    EXPECT_GE(rec().count("op_draw_sphere") + rec().count("op_render_primitives"), without + 4);
    // The view is taken down in the reverse of the order it was set up.
    gr_pop_view_transform();
    gr_reset_viewport_projection();
    g3_finish_frame();
}

TEST_F(ModelRenderTest, ParametersTakeTheRenderSwitchesWhenMade)
{
    const model_draw_params before;
    EXPECT_EQ(before.get_model_flags(), 0u);
    EXPECT_EQ(before.get_object_number(), -1);
    EXPECT_EQ(before.get_detail_level_lock(), -1);
    EXPECT_EQ(before.get_depth_scale(), 1500.0f);
    EXPECT_EQ(before.get_warp_alpha(), -1.0f);
    EXPECT_FALSE(before.uses_thick_outlines());

    // "model_polys" without an argument toggles the switch.
    console_command* command = console_find_command("model_polys");
    ASSERT_NE(command, nullptr);
    const char* empty = "";
    Cp = empty;
    command->func();
    EXPECT_FALSE(Model_polys);
    // Parameters made now pick up the changed switch as a flag, while the object made earlier
    // keeps the flags it was made with.
    const model_draw_params after;
    EXPECT_EQ(after.get_model_flags(), MR_NO_POLYGONS);
    EXPECT_EQ(before.get_model_flags(), 0u);
    Cp = empty;
    // The second toggle restores the global switch for the tests that follow.
    command->func();
    EXPECT_TRUE(Model_polys);
}

TEST_F(ModelRenderTest, DetailLevelsFollowDistanceLockAndBias)
{
    modelwriter::Model model;
    for (const char* name : {"hulla", "hullb", "hullc"}) {
        modelwriter::Submodel sm;
        sm.name = name;
        sm.add_box({-1, -1, -1}, {1, 1, 1});
        model.submodels.push_back(sm);
    }
    model.detail_levels = {0, 1, 2};
    ASSERT_NO_FATAL_FAILURE(put_model("levels.pof", model));
    ASSERT_NO_FATAL_FAILURE(put_model("one.pof", model_testing::box_model()));
    ASSERT_NO_FATAL_FAILURE(start());
    const int levels = model_load_file("levels.pof");
    const int one = model_load_file("one.pof");
    polygon_model* pm = model_get_by_id(levels);
    ASSERT_NE(pm, nullptr);
    ASSERT_EQ(pm->n_detail_levels, 3);
    // The distances are set by hand after loading, so the cases do not depend on values from the
    // model file.
    pm->detail_distance[0] = 0.0f;
    pm->detail_distance[1] = 100.0f;
    pm->detail_distance[2] = 400.0f;

    struct Case {
        float distance;
        int lock;
        int bias;
        int level;
    };
    // The first level whose distance reaches the distance, one less.
    const Case cases[] = {
        {50.0f, -1, 0, 0},
        {100.0f, -1, 0, 0},
        {150.0f, -1, 0, 1},
        {5000.0f, -1, 0, 2},
        {5000.0f, 0, 0, 0},
        {0.0f, 7, 0, 2},
        {150.0f, -1, 1, 0},
        {150.0f, -1, -3, 2},
    };
    // At 150 the first level distance that reaches it is 400 at index 2, so the level is 1. Bias
    // is subtracted and the result is kept in range: bias 1 gives 0, and bias -3 gives 4, held at
    // 2. A lock replaces the distance, and lock 7 is likewise held at 2.
    for (const Case& c : cases) {
        detail_level_bias = c.bias;
        EXPECT_EQ(model_detail_level(levels, c.distance, c.lock), c.level) << c.distance << " " << c.lock;
    }
    // A level distance below 1 keeps the model at its top level.
    pm->detail_distance[1] = 0.5f;
    detail_level_bias = 0;
    // With the distances above, 150 gave level 1. The short distance alone now brings it down to
    // 0.
    EXPECT_EQ(model_detail_level(levels, 150.0f, -1), 0);
    detail_level_bias = 0;
    EXPECT_EQ(model_detail_level(one, 5000.0f, -1), 0);
    // A model with one level stays at 0 even when locked to a level it does not have.
    EXPECT_EQ(model_detail_level(one, 5000.0f, 3), 0);
}

TEST_F(ModelRenderTest, AnimatedSlotsShowTheFrameOfTheElapsedTime)
{
    texture_slot slot;
    slot.texture = 100;
    slot.num_frames = 10;
    slot.total_time = 1.0f;
    struct Case {
        float seconds;
        int frame;
    };
    // Time is 16.16 fixed point, so one second is 65536. At 0.55 of a one-second loop, 5.5 frames
    // have passed, which shows frame 5, or 100 + 5. At 1.55 the loop has wrapped to the same
    // frame, and a negative time shows the first frame.
    for (const Case& c : {Case{0.0f, 100}, Case{0.55f, 105}, Case{0.99f, 109}, Case{1.55f, 105}, Case{-0.5f, 100}}) {
        EXPECT_EQ(slot.get_frame_at(static_cast<fix>(c.seconds * 65536.0f)), c.frame) << c.seconds;
    }
    slot.num_frames = 1;
    EXPECT_EQ(slot.get_frame_at(65536 / 2), 100);

    // Shorter than the clock's resolution: the first frame, not a division
    // by zero.
    slot.num_frames = 10;
    slot.total_time = 1.0e-6f;
    EXPECT_EQ(slot.get_frame_at(65536 / 2), 100);

    Missiontime = static_cast<fix>(0.55f * 65536.0f);
    slot.total_time = 1.0f;
    // get_current_frame measures the elapsed time from the given start to Missiontime, here 0.55
    // seconds.
    EXPECT_EQ(slot.get_current_frame(0), 105);
    Missiontime = 0;
}

TEST_F(ModelRenderTest, TeamColoursFadeFromTheFirstToTheSecond)
{
    Team_colors["Blue"] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.5f}};
    Team_colors["Red"] = {{1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}};
    model_material::team_color color = {};

    EXPECT_TRUE(model_team_color_lookup(&color, "Blue", "NONE", 0, 0));
    EXPECT_EQ(color.base_b, 1.0f);
    // An unknown first name fails when there is no second colour, and an unknown second name fails
    // even when the first is known.
    EXPECT_FALSE(model_team_color_lookup(&color, "Green", "none", 0, 0));
    EXPECT_FALSE(model_team_color_lookup(&color, "Blue", "Green", 0, 0));

    // No fade time: the first colour, or zero when the first name has none.
    EXPECT_TRUE(model_team_color_lookup(&color, "Blue", "Red", 0, 0));
    EXPECT_EQ(color.base_b, 1.0f);
    EXPECT_EQ(color.base_r, 0.0f);
    // An unknown first name is accepted when the second is known. The fade then starts from zero,
    // so red is still 0 here.
    EXPECT_TRUE(model_team_color_lookup(&color, "Green", "Red", 0, 0));
    EXPECT_EQ(color.base_r, 0.0f);

    // Half of a two-second fade.
    Missiontime = 65536;
    // Missiontime is one second in fixed point and the fade time is 2000 milliseconds, so the fade
    // is at 0.5: red has risen from 0 to 0.5 and blue has dropped from 1 to 0.5.
    EXPECT_TRUE(model_team_color_lookup(&color, "Blue", "Red", 0, 2000));
    EXPECT_FLOAT_EQ(color.base_r, 0.5f);
    EXPECT_FLOAT_EQ(color.base_b, 0.5f);
    Missiontime = 0;

    model_draw_params params;
    params.set_team_color("Blue", "none", 0, 0);
    EXPECT_TRUE(params.is_team_color_set());
    params.set_team_color("Green", "none", 0, 0);
    // A failed lookup also clears the colour set before it, so the params do not keep the old
    // blue.
    EXPECT_FALSE(params.is_team_color_set());
    // Team_colors is global and TearDown does not touch it, so the test removes its own entries.
    Team_colors.erase("Blue");
    Team_colors.erase("Red");
}

TEST_F(ModelRenderTest, BoxQueriesMeasureAgainstTheDetailRootBox)
{
    ASSERT_NO_FATAL_FAILURE(put_model("box.pof", model_testing::box_model(1.0f)));
    ASSERT_NO_FATAL_FAILURE(start());
    const int box = model_load_file("box.pof");
    const polygon_model* pm = model_get_by_id(box);
    ASSERT_NE(pm, nullptr);

    const vec3d inside = {{{0.5f, 0.0f, 0.0f}}};
    const vec3d outside = {{{4.0f, 0.0f, 0.0f}}};
    // A point inside the box has distance 0, and the closest point may be left out by passing
    // null.
    EXPECT_EQ(model_bbox_point_distance(nullptr, box, &vmd_identity_matrix, &vmd_zero_vector, &inside), 0.0f);
    vec3d closest;
    // The box reaches x = 1, so a point at 4 is 3 away and the closest point lies on that face.
    EXPECT_FLOAT_EQ(model_bbox_point_distance(&closest, box, &vmd_identity_matrix, &vmd_zero_vector, &outside), 3.0f);
    EXPECT_FLOAT_EQ(closest.x, 1.0f);

    bool is_inside = false;
    vec3d face;
    // Unlike the point distance above, this one is signed and negative inside: the face at x = 1
    // is 0.5 away, giving -0.5. The returned point is pushed out from the face by the given 0.25,
    // to 1.25.
    EXPECT_FLOAT_EQ(model_bbox_nearest_face(&face, pm, &inside, 0.25f, &is_inside), -0.5f);
    EXPECT_TRUE(is_inside);
    EXPECT_FLOAT_EQ(face.x, 1.25f);
    // On a face plane: distance 0 there, and not inside.
    const vec3d on_face = {{{1.0f, 0.0f, 0.0f}}};
    EXPECT_FLOAT_EQ(model_bbox_nearest_face(nullptr, pm, &on_face, 0.0f, &is_inside), 0.0f);
    EXPECT_FALSE(is_inside);

    const vec3d far = {{{10.0f, 0.0f, 0.0f}}};
    // The centres are 10 apart and each box takes up 1 of that, leaving 8.
    EXPECT_FLOAT_EQ(model_box_to_box_distance(nullptr, nullptr, box, &vmd_identity_matrix, &vmd_zero_vector, box,
                        &vmd_identity_matrix, &far),
        8.0f);
    // At 1.5 the boxes overlap, since their halves add up to 2, and the distance is 0, not
    // negative.
    const vec3d overlapping = {{{1.5f, 0.0f, 0.0f}}};
    EXPECT_FLOAT_EQ(model_box_to_box_distance(nullptr, nullptr, box, &vmd_identity_matrix, &vmd_zero_vector, box,
                        &vmd_identity_matrix, &overlapping),
        0.0f);
}

TEST_F(ModelRenderTest, TextureSlotsAreFoundByFileNameWithoutExtension)
{
    ASSERT_NO_FATAL_FAILURE(put_texture("hull"));
    ASSERT_NO_FATAL_FAILURE(put_texture("hull-glow"));
    ASSERT_NO_FATAL_FAILURE(start());
    texture_map map;
    model_texture_load(&map.textures[TM_BASE], "hull", "test");
    model_texture_load(&map.textures[TM_GLOW], "hull-glow", "test");
    // The lookup ignores case and drops the extension.
    EXPECT_EQ(model_texture_index_by_name(&map, "HULL-GLOW.dds"), TM_GLOW);
    // Whole names are compared, so "hull" finds the base slot and is not confused with
    // "hull-glow", which starts the same way.
    EXPECT_EQ(model_texture_index_by_name(&map, "hull"), TM_BASE);
    EXPECT_EQ(model_texture_index_by_name(&map, "missing"), -1);
    EXPECT_EQ(model_texture_index_by_name(&map, ""), -1);
    // This map belongs to no loaded model, so unloading the models in TearDown would not release
    // its textures.
    model_page_out_texture_map(&map, true);
}
