// Property texts, the submodel settings they give and the matching of model
// subsystems with a ship class's definitions.
#include "model_fixture.h"

#include "math/floating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using model_testing::box_model;
using model_testing::empty_submodel;
using model_testing::ModelTest;

namespace {

// One submodel to append to the box. The parent is an index into the finished model, where 0 is
// the box's own submodel and 1 the first row of the list.
struct submodel_spec {
    const char* name;
    int parent;
    int movement_type;
    int movement_axis;
    const char* properties;
};

// Appends the rows in list order after the box's own submodel, so row i of a list becomes
// pm->submodel[i + 1] in the tests. A row put in the middle shifts the later indices and the
// parent numbers that refer to them.
modelwriter::Model with_submodels(const std::vector<submodel_spec>& specs)
{
    modelwriter::Model model = box_model();
    for (const submodel_spec& spec : specs) {
        modelwriter::Submodel submodel = empty_submodel(spec.name, spec.parent);
        submodel.movement_type = spec.movement_type;
        submodel.movement_axis = spec.movement_axis;
        submodel.properties = spec.properties;
        model.submodels.push_back(submodel);
    }
    return model;
}

// Only the name is set here; the other fields keep the defaults of the struct. The name has to fit
// subobj_name with its terminator, as strcpy copies without a bound.
subsystem_definition named(const char* name)
{
    subsystem_definition def;
    std::strcpy(def.subobj_name, name);
    return def;
}

void expect_vec(const vec3d& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

} // namespace

TEST(ModelProps, ValuesKeysAndVectors)
{
    // Eight bytes hold seven characters and the terminator. After the leading blanks and equals
    // signs are skipped, the value ends at the newline as "tail end", which is eight characters
    // long and so is cut to "tail en".
    char value[8];
    model_prop_value(" = =tail end\nnext", value, sizeof(value));
    EXPECT_STREQ(value, "tail en");

    const char* props = "$a=1\n$dumb_rotate:5";
    const char* position = nullptr;
    // The result is the place of the matching key in the argument list: the text has only the
    // short form, the third key, hence 2. The position ends up past the colon, on the value
    // itself.
    EXPECT_EQ(model_prop_find_first(props, &position, "$dumb_rotate_time", "$dumb_rotate_rate", "$dumb_rotate"), 2);
    EXPECT_STREQ(position, "5");
    EXPECT_EQ(model_prop_find_first(props, "$b"), -1);
    // A key at the very end leaves the position on the terminator.
    EXPECT_EQ(model_prop_find_first("$x", &position, 1, "$x"), 0);
    EXPECT_EQ(*position, '\0');

    // A separator before the numbers is optional, and so are blanks around the commas, but three
    // numbers with commas between them are required. With bracketed set, the brackets must be
    // there and be of one kind: {1,2,3} passes, while {1,2,3] and a bare 1,2,3 do not.
    const struct {
        const char* text;
        bool bracketed;
        bool ok;
        float x, y, z;
    } vectors[] = {
        {"= 1, 2.5 ,-3", false, true, 1, 2.5f, -3},
        {": [0,0,2]", true, true, 0, 0, 2},
        {"{1,2,3}", true, true, 1, 2, 3},
        {"{1,2,3]", true, false, 0, 0, 0},
        {"1,2,3", true, false, 0, 0, 0},
        {"1,2", false, false, 0, 0, 0},
        {"1 2 3", false, false, 0, 0, 0},
    };
    for (const auto& c : vectors) {
        // The nines stand for the caller's old value: a text that is refused must leave the vector
        // as it was, not half written.
        vec3d out = {9, 9, 9};
        EXPECT_EQ(model_prop_vector(c.text, &out, c.bracketed), c.ok) << c.text;
        if (c.ok) {
            expect_vec(out, c.x, c.y, c.z);
        } else {
            expect_vec(out, 9, 9, 9);
        }
    }
}

TEST_F(ModelTest, TurretPartsGetFixedAxes)
{
    // The rows become submodels 1 to 7, so the parent 1 of the arm is turret01. The base and the
    // arm are both written as turning about x, which lets the test see that the base's axis is
    // replaced.
    modelwriter::Model model = with_submodels({
        {"turret01", 0, modelwriter::MOVEMENT_ROTATE, modelwriter::AXIS_X, ""},
        {"turret01-arm", 1, modelwriter::MOVEMENT_ROTATE, modelwriter::AXIS_X, ""},
        {"spinner", 0, modelwriter::MOVEMENT_ROTATE, modelwriter::AXIS_NONE, ""},
        {"axle", 0, modelwriter::MOVEMENT_ROTATE, modelwriter::AXIS_OTHER, "$rotation_axis=[0,0,2]"},
        {"lost", 0, modelwriter::MOVEMENT_ROTATE, modelwriter::AXIS_OTHER, ""},
        {"thruster01", 0, modelwriter::MOVEMENT_ROTATE, modelwriter::AXIS_Y, ""},
        {"door", 0, modelwriter::MOVEMENT_ROTATE, modelwriter::AXIS_Y, "$triggered"},
    });
    ASSERT_NO_FATAL_FAILURE(put_model("turret.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogLines log({});
    const polygon_model* pm = model_get_by_id(model_load_file("turret.pof"));
    ASSERT_NE(pm, nullptr);

    const submodel_def& base = pm->submodel[1];
    const submodel_def& arm = pm->submodel[2];
    EXPECT_EQ(arm.movement_type, MOVEMENT_TYPE_TURRET);
    EXPECT_EQ(arm.movement_axis_id, MOVEMENT_AXIS_X);
    expect_vec(arm.movement_axis, 1, 0, 0);
    // The base is expected to turn about y although the file says x, while the arm keeps x: one
    // part swings round and the other tips up and down.
    EXPECT_EQ(base.movement_type, MOVEMENT_TYPE_TURRET);
    EXPECT_EQ(base.movement_axis_id, MOVEMENT_AXIS_Y);
    expect_vec(base.movement_axis, 0, 1, 0);
    EXPECT_TRUE(arm.can_move);

    // Rotating about no axis does not rotate, without a warning.
    EXPECT_EQ(pm->submodel[3].movement_type, MOVEMENT_TYPE_NONE);
    EXPECT_EQ(pm->submodel[3].movement_axis_id, MOVEMENT_AXIS_NONE);
    EXPECT_FALSE(pm->submodel[3].can_move);

    EXPECT_EQ(pm->submodel[4].movement_type, MOVEMENT_TYPE_ROT);
    // The property gives an axis of length 2, which is made a unit vector.
    expect_vec(pm->submodel[4].movement_axis, 0, 0, 1);
    // The file announces an axis of its own for 'lost' but no property supplies it, so the
    // submodel loses its movement. This is the one warning counted below.
    EXPECT_EQ(pm->submodel[5].movement_type, MOVEMENT_TYPE_NONE);
    // A thruster's rotation is dropped even though its axis, y, is a valid one. The door below has
    // the same type and axis in the file, and there the property turns the rotation into a
    // triggered one.
    EXPECT_EQ(pm->submodel[6].movement_type, MOVEMENT_TYPE_NONE);
    EXPECT_TRUE(pm->submodel[6].is_thruster);
    EXPECT_TRUE(pm->submodel[6].nocollide_this_only);
    EXPECT_EQ(pm->submodel[7].movement_type, MOVEMENT_TYPE_TRIGGERED);

    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(log.contains("A $rotation_axis was not specified for subsystem 'lost' on ship turret.pof!"));
}

TEST_F(ModelTest, IntrinsicRotationAndOrientationProperties)
{
    modelwriter::Model model = with_submodels({
        {"fan", 0, -1, modelwriter::AXIS_Y, "$dumb_rotate_time=4"},
        {"fan2", 0, -1, modelwriter::AXIS_Y, "$dumb_rotate_rate: 4"},
        {"fan3", 0, -1, modelwriter::AXIS_Y, "$dumb_rotate_time=0"},
        {"upright", 0, -1, -1, "$uvec=0,1,0\n$fvec=0,0,1"},
        {"tilted", 0, modelwriter::MOVEMENT_ROTATE, modelwriter::AXIS_Z, "$uvec=0,0,1\n$fvec=0,1,0"},
        {"halfway", 0, -1, -1, "$uvec=0,1,0"},
        {"child", 5, -1, -1, ""},
        {"boxed", 0, -1, -1, "$detail_box:3\n$box_min: 1,2,3\n$detail_sphere: 2\n$offset: 1,1,1\n$lod0_name tip"},
    });
    ASSERT_NO_FATAL_FAILURE(put_model("props.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogLines log({});
    polygon_model* pm = model_get_by_id(model_load_file("props.pof"));
    ASSERT_NE(pm, nullptr);

    EXPECT_EQ(pm->submodel[1].movement_type, MOVEMENT_TYPE_INTRINSIC_ROTATE);
    // A time is seconds for a full turn, so 4 gives 2 * PI / 4 = PI / 2 radians a second. A rate
    // is taken as it stands, 4 for fan2. The time of 0 in fan3 would divide by zero; it gives the
    // rate 1 and a warning instead.
    EXPECT_FLOAT_EQ(pm->submodel[1].intrinsic_turn_rate, PI / 2);
    EXPECT_FLOAT_EQ(pm->submodel[2].intrinsic_turn_rate, 4.0f);
    EXPECT_FLOAT_EQ(pm->submodel[3].intrinsic_turn_rate, 1.0f);
    EXPECT_NE(pm->flags & PM_FLAG_HAS_INTRINSIC_ROTATE, 0);
    EXPECT_TRUE(log.contains("Dumb-Rotation has a turn time of 0 for subsystem 'fan3' on ship props.pof!"));

    EXPECT_TRUE(vm_matrix_is_identity(&pm->submodel[4].orientation));
    // A turned submodel's axis is carried into its parent's frame.
    const submodel_def& tilted = pm->submodel[5];
    expect_vec(tilted.orientation.uvec, 0, 0, 1);
    EXPECT_EQ(tilted.movement_axis_id, MOVEMENT_AXIS_OTHER);
    // The file's axis is z in the submodel's own frame. That is its forward vector, (0,1,0) seen
    // from the parent, so the axis no longer has the id of a fixed one.
    expect_vec(tilted.movement_axis, 0, 1, 0);
    // An up vector without a forward vector does not make an orientation; the submodel falls back
    // to the identity and is warned about.
    EXPECT_TRUE(vm_matrix_is_identity(&pm->submodel[6].orientation));
    EXPECT_TRUE(log.contains("Improper custom orientation matrix for subsystem halfway"));
    // Without its own, a submodel takes its parent's orientation.
    expect_vec(pm->submodel[7].orientation.uvec, 0, 0, 1);

    // The property text mixes separators on purpose of coverage: a colon with and without a blank,
    // and a plain blank before the name. Only the sphere's level is given, not its radius.
    const submodel_def& boxed = pm->submodel[8];
    EXPECT_EQ(boxed.detail_box, 3);
    expect_vec(boxed.detail_box_min, 1, 2, 3);
    EXPECT_EQ(boxed.detail_sphere, 2);
    EXPECT_FLOAT_EQ(boxed.detail_sphere_radius, 1.0f); // the submodel's radius
    EXPECT_TRUE(boxed.has_detail_sphere_offset);
    EXPECT_STREQ(boxed.lod0_name, "tip");
    EXPECT_EQ(warnings(), 2);
}

TEST_F(ModelTest, SubsystemsMatchTheClassDefinitions)
{
    modelwriter::Model model = with_submodels({
        {"engine", 0, -1, -1, "$special=subsystem\n$name=Main Engine"},
        {"radar", 0, -1, -1, "$special=subsystem\n$rotate_time=0"},
        {"turret01", 0, -1, -1, "$special=subsystem\n$fov=90\n$crewspot=gunner\n$rotate=2\n$stepped"},
        {"bridge", 0, -1, -1, "$special=subsystem\n$rotate_rate=3\n$pbank=1"},
    });
    model.special_points = {{"$communication", "$special=subsystem", {1, 2, 3}, 4}};
    ASSERT_NO_FATAL_FAILURE(put_model("subsystems.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());

    // The definitions differ from the model's names in a plural, in case and in the leading dollar
    // sign of the special point, and all five still have to match.
    subsystem_definition defs[] = {named("engines"), named("RADAR"), named("turret01"), named("bridge"),
        named("communications")};
    kest::testing::LogLines log({"Model"});
    const int id = model_load_file("subsystems.pof", 5, defs);
    ASSERT_GE(id, 0);

    // The definition takes over the model's spelling, so "engines" becomes "engine". The display
    // name comes from $name; the radar, which has none, shows its submodel's name.
    EXPECT_STREQ(defs[0].subobj_name, "engine");
    EXPECT_STREQ(defs[0].name, "Main Engine");
    EXPECT_EQ(defs[0].subobj_num, 1);
    EXPECT_EQ(defs[0].model_num, id);
    EXPECT_EQ(defs[0].type, SUBSYSTEM_ENGINE);
    EXPECT_TRUE(log.contains("NOTE: Subsystem \"engine\" in model \"subsystems.pof\" is represented as \"engines\" in "
                             "ships.tbl."))
        << log.text();

    EXPECT_EQ(defs[1].type, SUBSYSTEM_RADAR);
    EXPECT_STREQ(defs[1].name, "radar");
    EXPECT_TRUE(defs[1].flags[Model::Subsystem_Flags::Rotates]);
    // A turn time of 0 has no rate, so 1 is used. This is the only warning of the test: the
    // differing name of the engine is logged as a note and not counted.
    EXPECT_FLOAT_EQ(defs[1].turn_rate, 1.0f);
    EXPECT_TRUE(log.contains("Rotation has a turn time of 0 for subsystem 'radar' on ship subsystems.pof!"));

    const subsystem_definition& turret = defs[2];
    EXPECT_EQ(turret.type, SUBSYSTEM_TURRET);
    // The field holds the cosine of half the angle: 90 degrees give cos(45 degrees), about 0.707.
    EXPECT_NEAR(turret.turret_fov, std::cos(PI / 4), 1e-6f);
    EXPECT_TRUE(turret.flags[Model::Subsystem_Flags::Crewspot]);
    EXPECT_STREQ(turret.crewspot, "gunner");
    EXPECT_TRUE(turret.flags[Model::Subsystem_Flags::Stepped_rotate]);
    ASSERT_TRUE(turret.stepped_rotation.has_value());
    // The text gives no step count or fraction, so 8 and 0.3 are the defaults.
    EXPECT_EQ(turret.stepped_rotation->num_steps, 8);
    EXPECT_FLOAT_EQ(turret.stepped_rotation->fraction, 0.3f);
    EXPECT_FLOAT_EQ(turret.stepped_rotation->t_transit, 2.0f);
    EXPECT_FLOAT_EQ(turret.stepped_rotation->t_pause, 2.0f);
    // A step is 2 * PI / 8 = 0.785 radians. Speeding up and slowing down take 0.3 of the 2 seconds
    // each, which covers the angle of 2 - 0.6 = 1.4 seconds at full speed: 0.785 / 1.4 = 0.561.
    EXPECT_NEAR(turret.stepped_rotation->max_turn_rate, 0.561f, 0.001f);
    // A stepped subsystem has its speed in stepped_rotation; the steady rate stays 0 in spite of
    // $rotate.
    EXPECT_EQ(turret.turn_rate, 0.0f);

    EXPECT_EQ(defs[3].type, SUBSYSTEM_UNKNOWN);
    EXPECT_FLOAT_EQ(defs[3].turn_rate, 3.0f);
    EXPECT_TRUE(defs[3].flags[Model::Subsystem_Flags::Pbank_rotate]);
    EXPECT_EQ(defs[3].pbank, 1);

    // A special point: no submodel, its position and radius.
    EXPECT_EQ(defs[4].subobj_num, -1);
    EXPECT_EQ(defs[4].type, SUBSYSTEM_COMMUNICATION);
    EXPECT_EQ(defs[4].pnt.z, 3.0f);
    EXPECT_EQ(defs[4].radius, 4.0f);
    EXPECT_EQ(warnings(), 1);
}

// Speeding up and slowing down for 0.6 of the transit each would need 1.2 transits, so no step can
// be made of it. The value is not replaced by a default: the whole load fails with -1.
TEST_F(ModelTest, AStepFractionOutsideItsRangeRefusesTheModel)
{
    modelwriter::Model model =
        with_submodels({{"gun", 0, -1, -1, "$special=subsystem\n$rotate=2\n$stepped\n$fraction_accel=0.6"}});
    ASSERT_NO_FATAL_FAILURE(put_model("stepped.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    subsystem_definition def = named("gun");
    EXPECT_EQ(model_load_file("stepped.pof", 1, &def), -1);
    EXPECT_EQ(warnings(), 1);
}

TEST_F(ModelTest, ModelSubsystemsWithoutADefinitionAreReported)
{
    modelwriter::Model model = with_submodels({{"sensors", 0, -1, -1, "$special=subsystem"}});
    // A special point that calls itself a subsystem but has an empty name must not stop the load
    // either.
    model.special_points = {{"", "$special=subsystem", {0, 0, 0}, 1}};
    ASSERT_NO_FATAL_FAILURE(put_model("unmatched.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    subsystem_definition def = named("engine");
    kest::testing::LogLines log({});
    ASSERT_GE(model_load_file("unmatched.pof", 1, &def), 0);
    EXPECT_TRUE(log.contains("Subsystem sensors in model unmatched.pof was not found in ships.tbl!\n"));
    // The load succeeds, and a definition that met no submodel keeps model_num at -1.
    EXPECT_EQ(def.model_num, -1);
}

TEST(ModelProps, ResetAndCopy)
{
    subsystem_definition source[2] = {named("engine"), named("turret01")};
    source[0].flags.set(Model::Subsystem_Flags::Rotates);
    source[0].turn_rate = 2.0f;
    source[1].type = SUBSYSTEM_TURRET;
    source[1].turret_num_firing_points = 2;
    source[1].turret_firing_points[1] = {1, 2, 3};
    source[1].flags.set(Model::Subsystem_Flags::Crewspot);
    std::strcpy(source[1].crewspot, "gunner");

    // The order is reversed and one name is a plural, so a copy by index would fail: dest[0] has
    // to be filled from source[1] and dest[1] from source[0].
    subsystem_definition dest[2] = {named("turret01"), named("engines")};
    dest[1].flags.set(Model::Subsystem_Flags::Untargetable);
    dest[1].max_hits = 50.0f;
    model_subsystem_copy(2, dest, source);
    // Flags are merged, not replaced: Rotates arrives from the source while Untargetable stays.
    // The hit points set on the destination survive as well.
    EXPECT_TRUE(dest[1].flags[Model::Subsystem_Flags::Rotates]);
    EXPECT_TRUE(dest[1].flags[Model::Subsystem_Flags::Untargetable]);
    EXPECT_EQ(dest[1].turn_rate, 2.0f);
    EXPECT_EQ(dest[1].max_hits, 50.0f);
    EXPECT_EQ(dest[0].turret_num_firing_points, 2);
    EXPECT_EQ(dest[0].turret_firing_points[1].z, 3.0f);
    EXPECT_STREQ(dest[0].crewspot, "gunner");

    model_subsystem_reset(&dest[0]);
    EXPECT_STREQ(dest[0].subobj_name, "");
    EXPECT_EQ(dest[0].subobj_num, -1);
    EXPECT_EQ(dest[0].turret_num_firing_points, 0);
    EXPECT_FALSE(dest[0].flags[Model::Subsystem_Flags::Crewspot]);
    EXPECT_FALSE(dest[0].stepped_rotation.has_value());
}
