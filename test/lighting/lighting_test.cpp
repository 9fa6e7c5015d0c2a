// Scene lights and the renderer's lights: adding, filtering per object and
// buffering per draw list, the conversion into renderer records, their order,
// the uniform light slots, CPU lighting of a point and the "light" command.
#include "lighting/lighting.h"

#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "graphics/gr_options.h"
#include "graphics/light/light.h"
#include "graphics/matrix.h"
#include "options/OptionRegistry.h"
#include "render/3d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

vec3d v3(float x, float y, float z)
{
    vec3d v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// Builds a grey light whose fields agree with each other: for radius 10, rada is 5, radb is 10 and
// the squares are 25 and 100. The two ends lie 10 apart along z, which the tube conversion relies
// on. A caller that changes a radius must change its square as well.
scene_light make_light(int type, float radius, float brightness)
{
    scene_light light;
    light.type = type;
    light.vec = v3(1.0f, 2.0f, 3.0f);
    light.vec2 = v3(1.0f, 2.0f, 13.0f);
    light.intensity = 1.0f;
    light.rada = radius / 2.0f;
    light.rada_squared = light.rada * light.rada;
    light.radb = radius;
    light.radb_squared = radius * radius;
    light.r = light.g = light.b = brightness;
    light.spec_r = light.spec_g = light.spec_b = brightness;
    return light;
}

// The lighting code under test works on global state, so SetUp brings it to a known start: no
// lights, lighting on, dynamic lights allowed, and an identity view at the origin. With the
// identity view, rotating lights leaves their coordinates unchanged, so expected values can be
// written in world space.
class LightingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lights_clear_frame();
        gr_reset_renderer_lights();
        Lighting_off = 0;
        Dynamic_lighting = 1;
        Ambient_light_level = 0.15f;
        Reflective_light_level = 0.75f;
        Deferred_lighting_pass_active = false;
        gr_view_matrix = vmd_identity_matrix4;
        Light_orientation = vmd_identity_matrix;
        Light_origin = vmd_zero_vector;
    }
    void TearDown() override
    {
        lights_clear_frame();
        gr_reset_renderer_lights();
        Dynamic_lighting = 1;
    }

    // Every uniform slot filled with a byte pattern, so untouched slots show.
    static void mark_uniform_slots()
    {
        std::memset(Uniform_lights, 0x5A, sizeof(Uniform_lights));
    }
    // Compares the whole struct byte by byte, padding included, so a single write anywhere in the
    // slot shows unless it happens to store 0x5A.
    static bool slot_untouched(int n)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&Uniform_lights[n]);
        for (std::size_t i = 0; i < sizeof(graphics::model_light); ++i) {
            if (bytes[i] != 0x5A) {
                return false;
            }
        }
        return true;
    }
    // A blanked slot is not all zero: its position has x = 1 and w = 0, while type, colour and
    // attenuation are zero. It therefore differs from both a marked slot and a slot holding a lit
    // light.
    static bool slot_blank(int n)
    {
        const graphics::model_light& slot = Uniform_lights[n];
        return slot.position.x == 1.0f && slot.position.y == 0.0f && slot.position.w == 0.0f &&
               slot.diffuse_color.x == 0.0f && slot.light_type == 0 && slot.attenuation == 0.0f;
    }
};

TEST_F(LightingTest, PointLightsNeedDynamicLightingAndLightingOffStopsAll)
{
    const vec3d pos = v3(0, 0, 0);
    const vec3d dir = v3(0, 0, 1);
    Dynamic_lighting = 0;
    light_add_point(&pos, 1.0f, 2.0f, 1.0f, 1, 1, 1);
    light_add_directional(&dir, false, 1.0f, 0.5f, 0.25f, 1.0f);
    // Two lights were offered and one was kept: the point light is dropped while dynamic lighting
    // is off, and the directional one is not. The ASSERT guards the indexing below.
    ASSERT_EQ(Active_lights.size(), 1u);
    EXPECT_EQ(Directional_lights.size(), 1u);
    EXPECT_EQ(Active_lights[0].vec.z, -1.0f) << "the vector points towards the light";
    EXPECT_EQ(Active_lights[0].spec_g, 0.25f) << "without specular the diffuse colour stands in";
    EXPECT_EQ(Active_lights[0].signature, 0);

    vec3d out;
    EXPECT_TRUE(light_get_directional_dir(&out, 0));
    // The stored vector is the negated direction, and the getter negates it back: 1 goes in, -1 is
    // stored, 1 comes out. Index 1 is past the single light and returns false.
    EXPECT_EQ(out.z, 1.0f);
    EXPECT_FALSE(light_get_directional_dir(&out, 1));

    Lighting_off = 1;
    light_add_directional(&dir, false, 1.0f, 1, 1, 1);
    EXPECT_EQ(Active_lights.size(), 1u);
}

// Lights are identified by the order they were added: sun 0, only_five 1, tube 2, dot_tube 3. The
// directional light goes to the static indices and does not appear in FilteredLights, so the
// expected lists hold just the local lights that reach the object.
TEST_F(LightingTest, FilterHonoursObjectRestrictionsAndDistances)
{
    draw_light_set set;
    scene_light sun = make_light(LT_DIRECTIONAL, 0.0f, 1.0f);
    scene_light only_five = make_light(LT_POINT, 10.0f, 1.0f);
    only_five.vec = v3(0, 0, 0);
    // Restricts the light to object 5, whereas ignore_objnum on the tube below excludes object 5.
    // The cases use objects 5 and 6 at the same spots to tell the two rules apart.
    only_five.affected_objnum = 5;
    scene_light tube = make_light(LT_TUBE, 10.0f, 1.0f);
    tube.vec = v3(100, 0, 0);
    tube.vec2 = v3(100, 0, 50);
    tube.ignore_objnum = 5;
    scene_light dot_tube = make_light(LT_TUBE, 10.0f, 1.0f);
    dot_tube.vec = v3(0, 30, 0);
    dot_tube.vec2 = v3(0, 30, 0);
    for (const scene_light* light : {&sun, &only_five, &tube, &dot_tube}) {
        set.addLight(light);
    }
    EXPECT_EQ(set.StaticLightIndices, std::vector<std::size_t>{0});

    struct Case {
        int objnum;
        vec3d pos;
        float radius;
        std::vector<std::size_t> lit;
    };
    const Case cases[] = {
        {5, v3(0, 0, 0), 1.0f, {1}},
        {6, v3(0, 0, 0), 1.0f, {}},
        // The tube is measured to its infinite line: (100, 0, 500) lies on it.
        {6, v3(100, 0, 500), 1.0f, {2}},
        {5, v3(100, 0, 500), 1.0f, {}},
        // A tube of one point is measured to that point: 30 away.
        {6, v3(0, 0, 0), 19.0f, {}},
        {6, v3(0, 0, 0), 21.0f, {3}},
    };
    for (const Case& c : cases) {
        // One set serves all cases, so each call has to replace the previous result rather than
        // add to it. For dot_tube, the light radius 10 plus 19 gives 29 and misses the distance
        // 30, while 10 plus 21 gives 31 and reaches it.
        set.setLightFilter(c.objnum, &c.pos, c.radius);
        EXPECT_EQ(set.FilteredLights, c.lit) << "object " << c.objnum << " radius " << c.radius;
    }
}

// The order is filter, buffer, then set: bufferLights stores the current filter result and returns
// a range, and setLights later hands that range to the renderer along with the static lights. A
// range stays usable after the filter has moved on, as first shows here.
TEST_F(LightingTest, BufferedRangesReachTheRendererOnce)
{
    draw_light_set set;
    scene_light sun = make_light(LT_DIRECTIONAL, 0.0f, 1.0f);
    scene_light lamp = make_light(LT_POINT, 10.0f, 1.0f);
    lamp.vec = v3(0, 0, 0);
    set.addLight(&sun);
    set.addLight(&lamp);

    const vec3d origin = v3(0, 0, 0);
    set.setLightFilter(1, &origin, 1.0f);
    const light_indexing_info first = set.bufferLights();
    EXPECT_EQ(first.index_start, 0);
    EXPECT_EQ(first.num_lights, 1);
    const vec3d far_away = v3(1000, 0, 0);
    set.setLightFilter(1, &far_away, 1.0f);
    const light_indexing_info none = set.bufferLights();
    // An empty range starts at 0, although one index has already been buffered by then.
    EXPECT_EQ(none.index_start, 0);
    EXPECT_EQ(none.num_lights, 0);

    EXPECT_TRUE(set.setLights(first));
    // Two lights are the sun, which is static, and the lamp from the range.
    EXPECT_EQ(Num_renderer_lights, 2);
    EXPECT_FALSE(set.setLights(first)) << "the same range again changes nothing";
    EXPECT_EQ(Num_renderer_lights, 2);

    EXPECT_FALSE(set.setLights(none)) << "only the static lights";
    // Switching to the empty range drops the lamp again, so the renderer's list is rebuilt and not
    // merely extended. The false return therefore does not mean that nothing changed.
    EXPECT_EQ(Num_renderer_lights, 1);

    set.resetLightState();
    Deferred_lighting_pass_active = true;
    EXPECT_FALSE(set.setLights(first)) << "the deferred pass lights the rest itself";
    // With the same range as before, the count is now 1 instead of 2: during the deferred pass the
    // lamp is left out and the sun remains.
    EXPECT_EQ(Num_renderer_lights, 1);
}

TEST_F(LightingTest, ConversionIntoRendererRecords)
{
    // The three specular factors are global settings. They are saved, given distinct values so
    // that a mixed-up factor would show in the result, and restored at the end.
    const float saved_static = Cmdline_spec_static;
    const float saved_point = Cmdline_spec_point;
    const float saved_tube = Cmdline_spec_tube;
    Cmdline_spec_static = 2.0f;
    Cmdline_spec_point = 3.0f;
    Cmdline_spec_tube = 4.0f;

    renderer_light out;
    scene_light sun = make_light(LT_DIRECTIONAL, 0.0f, 0.5f);
    sun.intensity = 2.0f;
    MVLight2GLLight(&sun, &out);
    // A directional light has no position: the vector (1, 2, 3) is stored negated with a fourth
    // component of 0, while the point light below gets 1 there.
    EXPECT_EQ(out.Position[0], -1.0f);
    EXPECT_EQ(out.Position[3], 0.0f);
    EXPECT_EQ(out.Diffuse[0], 1.0f);
    // Colour 0.5 times intensity 2 gives the diffuse 1, and the static factor 2 doubles that for
    // the specular part alone.
    EXPECT_EQ(out.Specular[0], 2.0f) << "colour x intensity x the static factor";
    EXPECT_EQ(out.SpotCutOff, 180.0f);

    scene_light point = make_light(LT_POINT, 10.0f, 0.5f);
    MVLight2GLLight(&point, &out);
    // The light's radius is 10, and 0.125 is 1.25 / 10. The tube below has 0.0125 in its quadratic
    // term, which is 1.25 / 100, the square of the same radius.
    EXPECT_FLOAT_EQ(out.LinearAtten, 0.125f);
    EXPECT_EQ(out.Position[3], 1.0f);
    EXPECT_FLOAT_EQ(out.Specular[0], 1.5f);

    scene_light tube = make_light(LT_TUBE, 10.0f, 0.5f);
    MVLight2GLLight(&tube, &out);
    EXPECT_FLOAT_EQ(out.QuadraticAtten, 0.0125f);
    EXPECT_EQ(out.Position[2], 13.0f) << "the second end";
    // The axis runs from the first end to the second: z goes from 3 to 13, so its length of 10 is
    // kept and not normalized.
    EXPECT_EQ(out.SpotDir[2], 10.0f);
    EXPECT_EQ(out.SpotCutOff, 90.0f);
    EXPECT_FLOAT_EQ(out.Specular[0], 2.0f);

    scene_light cone = make_light(LT_CONE, 10.0f, 0.5f);
    MVLight2GLLight(&cone, &out);
    EXPECT_EQ(out.Specular[0], 0.5f) << "cones keep colour x intensity";
    // The same record is reused for all four conversions, so this zero also shows that the point
    // light's 0.125 does not linger.
    EXPECT_EQ(out.LinearAtten, 0.0f);

    Cmdline_spec_static = saved_static;
    Cmdline_spec_point = saved_point;
    Cmdline_spec_tube = saved_tube;
}

TEST_F(LightingTest, RendererOrderAndUniformSlots)
{
    // Ten lights, two of them directional: the sort puts those first, they
    // fill slots 0 and 1, and no slot is blanked because the count exceeds 8.
    const scene_light lights[] = {
        make_light(LT_POINT, 5.0f, 1.0f),
        make_light(LT_POINT, 50.0f, 0.2f),
        make_light(LT_POINT, 50.0f, 0.9f),
        make_light(LT_TUBE, 5.0f, 1.0f),
        make_light(LT_DIRECTIONAL, 0.0f, 0.3f),
        make_light(LT_CONE, 5.0f, 1.0f),
        make_light(LT_DIRECTIONAL, 0.0f, 0.7f),
        make_light(LT_POINT, 5.0f, 1.0f),
        make_light(LT_POINT, 5.0f, 1.0f),
        make_light(LT_POINT, 5.0f, 1.0f),
    };
    for (const scene_light& light : lights) {
        gr_add_renderer_light(&light);
    }
    // A view that moves everything one unit along x.
    gr_view_matrix = vmd_identity_matrix4;
    // A point at x = 1 would move to 2 under this view, and a direction of -1 must stay -1, which
    // the slot check below confirms.
    gr_view_matrix.pos.x = 1.0f;

    // Marking has to come before gr_set_scene_lights, since otherwise a slot left alone could not
    // be told from one that was written.
    mark_uniform_slots();
    gr_set_scene_lights(true);

    // gr_set_scene_lights sorts the list in place, so the indices below refer to the new order and
    // not to the order of adding.
    ASSERT_EQ(Renderer_lights.size(), 10u);
    EXPECT_EQ(Renderer_lights[0].type, LT_DIRECTIONAL);
    EXPECT_EQ(Renderer_lights[0].Diffuse[0], 0.7f) << "brighter first among equals";
    EXPECT_EQ(Renderer_lights[1].type, LT_DIRECTIONAL);
    EXPECT_EQ(Renderer_lights[2].type, LT_TUBE);
    EXPECT_EQ(Renderer_lights[3].type, LT_CONE) << "no attenuation sorts as the largest";
    EXPECT_EQ(Renderer_lights[4].Diffuse[0], 0.9f) << "larger radius first, then brighter";
    EXPECT_EQ(Renderer_lights[5].Diffuse[0], 0.2f);

    EXPECT_EQ(Uniform_lights[0].light_type, LT_DIRECTIONAL);
    EXPECT_EQ(Uniform_lights[0].position.x, -1.0f) << "a direction is not moved by the view";
    EXPECT_EQ(Uniform_lights[0].diffuse_color.x, 0.7f);
    EXPECT_FALSE(slot_untouched(1));
    for (int n = 2; n < 8; ++n) {
        EXPECT_TRUE(slot_untouched(n)) << "slot " << n;
    }

    // Three lights, one directional: slot 0 written, the point lights' slots
    // keep what they had, slots 3 to 7 are blanked.
    gr_reset_renderer_lights();
    // Picks a point light, the 0.3 directional light and another point light. The list and the
    // count were reset just before, so blanking starts at slot 3.
    for (int i : {0, 4, 7}) {
        gr_add_renderer_light(&lights[i]);
    }
    mark_uniform_slots();
    gr_set_scene_lights(true);
    EXPECT_EQ(Uniform_lights[0].light_type, LT_DIRECTIONAL);
    EXPECT_TRUE(slot_untouched(1));
    EXPECT_TRUE(slot_untouched(2));
    for (int n = 3; n < 8; ++n) {
        EXPECT_TRUE(slot_blank(n)) << "slot " << n;
    }

    // Set false does nothing; a count left ahead of an emptied list reads
    // only the lights that exist.
    mark_uniform_slots();
    gr_set_scene_lights(false);
    EXPECT_TRUE(slot_untouched(0));
    // Unlike gr_reset_renderer_lights, this empties the list and leaves the count at 3. Slots 0 to
    // 2 are therefore neither written nor blanked, and blanking still begins at slot 3.
    gr_clear_renderer_lights();
    gr_set_scene_lights(true);
    EXPECT_TRUE(slot_untouched(0));
    EXPECT_TRUE(slot_blank(3));

    // gr_get_uniform_lights fills the caller's buffer with the complete slot array, so the buffer
    // needs its full size.
    unsigned char copy[sizeof(Uniform_lights)];
    gr_get_uniform_lights(copy);
    EXPECT_EQ(std::memcmp(copy, Uniform_lights, sizeof(copy)), 0);
}

TEST_F(LightingTest, PointLightingOnTheCpu)
{
    const vec3d pos = v3(0, 0, 0);
    const vec3d up = v3(0, 1, 0);
    ubyte r, g, b;

    light_apply_rgb(&r, &g, &b, &pos, &up, 1.0f);
    // 0.15 x 255 is 38.25, and the conversion to a byte cuts off the fraction.
    EXPECT_EQ(r, 38) << "ambient 0.15";

    // A directional light lights the side its vector points away from:
    // ambient plus 0.75, clamped to 0.75 before the static level scales it.
    const vec3d rising = v3(0, 1, 0);
    light_add_directional(&rising, false, 1.0f, 1.0f, 0.0f, 0.0f);
    // Rotation follows each change to the lights and comes before the next light_apply_rgb, which
    // works with the rotated lights.
    light_rotate_all();
    light_apply_rgb(&r, &g, &b, &pos, &up, 1.0f);
    // Red is 0.15 + 0.75 = 0.90, clamped to 0.75, and 0.75 x 255 = 191.25. At static level 0.5 the
    // clamped value is halved afterwards: 95.6, so 95. Green gets nothing from the red light and
    // stays at the ambient 38.
    EXPECT_EQ(r, 191);
    EXPECT_EQ(g, 38);
    light_apply_rgb(&r, &g, &b, &pos, &up, 0.5f);
    EXPECT_EQ(r, 95);

    // A point light one unit above, inside its inner radius.
    const vec3d above = v3(0, 1, 0);
    light_add_point(&above, 2.0f, 4.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    light_rotate_all();
    light_apply_rgb(&r, &g, &b, &pos, &up, 1.0f);
    // The product lies right at 102, where float rounding could truncate to 101, so the expected
    // value is computed with the same types and cast instead of being written as a number. The
    // directional light has no green and adds nothing here.
    EXPECT_EQ(g, static_cast<ubyte>((0.15f + 0.25f) * 255.0f));

    // Turning lighting off means full brightness and not darkness, even with both lights still
    // present.
    Lighting_off = 1;
    light_apply_rgb(&r, &g, &b, &pos, &up, 1.0f);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
}

TEST_F(LightingTest, ConsoleCommand)
{
    console_command* command = console_find_command("light");
    ASSERT_NE(command, nullptr);
    // Commands read their arguments through the global Cp, so the helper points it at the text
    // after the command name, runs the handler and clears it again.
    auto run = [command](const char* line) {
        Cp = line;
        command->func();
        Cp = nullptr;
    };

    run("ambient 0.5");
    EXPECT_EQ(Ambient_light_level, 0.5f);
    run("ambient 2");
    // A value outside 0 to 1 is refused and the earlier 0.5 stays in place. The error text goes to
    // the console buffer, which is searched at the end.
    EXPECT_EQ(Ambient_light_level, 0.5f);
    ASSERT_FALSE(dc_buffer.empty());
    run("reflect 0.25");
    EXPECT_EQ(Reflective_light_level, 0.25f);
    run("off");
    EXPECT_EQ(Lighting_off, 1);
    run("on");
    EXPECT_EQ(Lighting_off, 0);
    // The argument says whether lighting is on while the variable says whether it is off, so "0"
    // gives 1 and "yes" gives 0.
    run("0");
    EXPECT_EQ(Lighting_off, 1);
    run("yes");
    EXPECT_EQ(Lighting_off, 0);
    run("dynamic false");
    EXPECT_EQ(Dynamic_lighting, 0);
    // Set back to 1 so that the 0 expected after "default" must come from that command and not
    // from "dynamic false".
    Dynamic_lighting = 1;
    run("default");
    EXPECT_EQ(Ambient_light_level, 0.15f);
    EXPECT_EQ(Reflective_light_level, 0.75f);
    EXPECT_EQ(Dynamic_lighting, 0) << "the defaults leave dynamic lighting off";
    run("sideways");
    std::string text;
    for (const auto& line : dc_buffer) {
        // Entries are joined with newlines, so a message is found only if it lies within a single
        // buffer entry.
        text += line.c_str();
        text += "\n";
    }
    EXPECT_NE(text.find("Error: ambient value must be between 0.0 and 1.0"), std::string::npos);
    EXPECT_NE(text.find("Error: Unknown argument 'sideways'"), std::string::npos);
}

TEST_F(LightingTest, ShadowQualityOptionAppliesOnlyAtStart)
{
    const options::OptionBase* option = nullptr;
    for (const auto& o : options::OptionRegistry::instance()->getOptions()) {
        if (o->getConfigKey() == "Graphics.Shadows") {
            // The registry keeps ownership; this pointer is just borrowed for the checks below.
            option = o.get();
        }
    }
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->getTitle(), "Shadow Quality");
    EXPECT_EQ(option->getValidValues().size(), 5u);

    const ShadowQuality saved = Shadow_quality;
    // A known starting value, so that a change applied immediately would be visible after
    // valueChanged. The false return says the new value was not taken over while running, and the
    // global must still read Disabled.
    Shadow_quality = ShadowQuality::Disabled;
    json_t* value = json_integer(3);
    EXPECT_FALSE(option->valueChanged(value));
    // json_integer returned a reference that belongs to the test, and it is still released here
    // after the call, so valueChanged must not consume it.
    json_decref(value);
    EXPECT_EQ(Shadow_quality, ShadowQuality::Disabled);
    Shadow_quality = saved;
}

} // namespace
