// What the editor works out from object places stays a number: the view
// commands, the grid that follows the eye, dragging and turning the marked
// objects, screen points, Point to and the docking of a loaded pair, over
// places far out (whose squares no float holds), at the ends of the float
// range, infinite and no number. A command that cannot keep its result a
// number leaves things as they were and says why; a place that is no number
// stays as it was read.
#include "viewport_test_support.h"

#include "mission/dialogs/ObjectOrientEditorDialogModel.h"
#include "mission/missionsave.h"
#include "mission/util.h"

#include "editor_test_support.h"
#include "gr_recorder.h"
#include "kest_testing.h"

#include "graphics/2d.h"
#include "io/key.h"
#include "mission/missiongrid.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "render/3d.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using editor_test::v;
using mvo::kest::MissionWriter;
using mvo::kest::SaveFormat;
using mvo::kest::dialogs::ObjectOrientEditorDialogModel;

namespace
{

const float Inf = std::numeric_limits<float>::infinity();
const float NaN = std::numeric_limits<float>::quiet_NaN();

std::array<int, 3> rgb_of(const material& mat)
{
    const vec4& c = mat.get_color();
    return {static_cast<int>(std::lround(c.x * 255.0f)), static_cast<int>(std::lround(c.y * 255.0f)),
            static_cast<int>(std::lround(c.z * 255.0f))};
}

bool same_bits(const vec3d& a, const vec3d& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

bool same_bits(const matrix& a, const matrix& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

bool unit(const vec3d& d)
{
    const double len =
        std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y + static_cast<double>(d.z) * d.z);
    return std::fabs(len - 1.0) < 1e-5;
}

std::string text_of(const vec3d& p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// Two ships' places; the commands act on the first.
struct Pair {
    const char* name;
    vec3d first;
    vec3d second;
};

const Pair Pairs[] = {
    {"1e20 and the origin", v(1e20f, 0, 0), v(0, 0, 0)},
    {"1e38 on every axis", v(1e38f, -1e38f, 1e38f), v(0, 0, 0)},
    {"the largest float", v(FLT_MAX, 0, 0), v(0, 0, 0)},
    {"the least float", v(0, 0, -FLT_MAX), v(0, 0, 0)},
    {"3e38 and -3e38", v(3e38f, 3e38f, 3e38f), v(-3e38f, -3e38f, -3e38f)},
    {"both ends of the range", v(FLT_MAX, 0, 0), v(-FLT_MAX, 0, 0)},
    {"infinite", v(Inf, 0, 0), v(0, 0, 0)},
    {"minus infinity on two axes", v(0, -Inf, -Inf), v(10, 0, 0)},
    {"no number", v(NaN, 0, 0), v(0, 0, 0)},
};

// Every object's place and orientation, to tell what a command changed.
struct Pose {
    vec3d pos;
    matrix orient;
};

std::vector<Pose> poses()
{
    std::vector<Pose> out;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        out.push_back({ptr->pos, ptr->orient});
    }
    return out;
}

// A place or orientation that was a number is one still; one that was not
// is exactly as it was. Objects made since come after them and are not
// looked at.
void expect_numbers_or_as_before(const std::vector<Pose>& before)
{
    std::size_t i = 0;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list) && i < before.size();
         ptr = GET_NEXT(ptr), ++i) {
        const Pose& was = before[i];
        if (vm_vec_is_finite(&was.pos)) {
            EXPECT_TRUE(vm_vec_is_finite(&ptr->pos)) << "object " << OBJ_INDEX(ptr) << " at " << text_of(ptr->pos);
        } else {
            EXPECT_TRUE(same_bits(ptr->pos, was.pos)) << "object " << OBJ_INDEX(ptr) << " at " << text_of(ptr->pos);
        }
        if (is_valid_matrix(&was.orient)) {
            EXPECT_TRUE(is_valid_matrix(&ptr->orient)) << "object " << OBJ_INDEX(ptr);
        } else {
            EXPECT_TRUE(same_bits(ptr->orient, was.orient)) << "object " << OBJ_INDEX(ptr);
        }
    }
}

class FarPlaces : public editor_test::ViewportTest
{
protected:
    // A fresh world of two ships at the pair's places, the camera before
    // the origin looking along +z, and a frame drawn.
    void start(const Pair& pair)
    {
        editor.clearAllMarks();
        editor.selectCurrentObject(-1);
        editor_test::reset_world();
        first = wedge(pair.first);
        second = wedge(pair.second);
        Player_starts = 0;
        Player_start_shipnum = -1;
        editor.currentModelIndex = class_index("Fixture Wedge");
        ASSERT_GE(editor.createPlayerStart(), 0);
        look(v(0, 0, -100));
        view->orbit_selected = false;
        view->view_source = 0;
        view->control_target = EditorViewport::ControlCamera;
        provider.boxes.clear();
        draw();
    }

    void mark(int obj)
    {
        editor.setObjectMarked(obj);
        if (editor.currentObject < 0) {
            editor.selectCurrentObject(obj);
        }
    }

    void tick()
    {
        now += 2000;
        ASSERT_NO_FATAL_FAILURE(set_time(now));
        view->idleUpdate(editor.currentObject);
    }

    bool camera_is_a_number() const
    {
        return vm_vec_is_finite(&view->camera_pos) && is_valid_matrix(&view->camera_orient);
    }

    // The failure of a save of the mission, empty when it saved.
    std::string save_failure()
    {
        kest::testing::TempDir dir;
        MissionWriter writer(view, SaveFormat::Standard);
        return writer.saveMissionFile(dir.file("far.mv2").c_str()) == 0 ? std::string() : writer.failureText();
    }

    int first = -1;
    int second = -1;
    int now = 10 * 65536;
};

// Zoom Extents, Zoom Selected of one and of several and Orbit, over every
// pair: the camera is a number after each, and where it stayed a word said
// why. The frame and the grid that follow it stay numbers, no place
// changes, and the camera never stops the mission from being saved.
TEST_F(FarPlaces, ViewCommandsLeaveTheCameraANumberOrAsItWasWithAWord)
{
    struct Command {
        const char* name;
        std::function<void()> run;
        bool asked; // a command the designer gives, which tells when it does nothing
    };
    const Command commands[] = {
        {"Zoom Extents", [this] { view->frameObjects(false); }, true},
        {"Zoom Selected of one",
         [this] {
             mark(first);
             view->zoomToObject(first);
         },
         true},
        {"Zoom Selected of several",
         [this] {
             mark(first);
             mark(second);
             view->frameObjects(true);
         },
         true},
        {"Orbit",
         [this] {
             mark(first);
             view->orbit_selected = true;
             tick();
             tick();
         },
         false},
    };
    for (const Pair& pair : Pairs) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(pair.name) + ", " + command.name);
            ASSERT_NO_FATAL_FAILURE(start(pair));
            const std::vector<Pose> objects = poses();
            const vec3d camera = view->camera_pos;
            const matrix turned = view->camera_orient;
            ASSERT_NO_FATAL_FAILURE(command.run());
            EXPECT_TRUE(camera_is_a_number()) << text_of(view->camera_pos);
            const bool stayed = same_bits(camera, view->camera_pos) && same_bits(turned, view->camera_orient);
            if (command.asked) {
                EXPECT_EQ(provider.boxes.size(), stayed ? 1u : 0u) << provider.shown().size();
            }
            // Zooming on one far ship and framing a far ship with one near
            // it always fit into the float range.
            if (vm_vec_is_finite(&pair.first) && std::string(command.name) == "Zoom Selected of one") {
                EXPECT_FALSE(stayed);
            }
            ASSERT_NO_FATAL_FAILURE(draw());
            ASSERT_NO_FATAL_FAILURE(tick());
            EXPECT_TRUE(vm_vec_is_finite(&view->grid->center)) << text_of(view->grid->center);
            EXPECT_TRUE(std::isfinite(view->grid->planeD));
            expect_numbers_or_as_before(objects);
            EXPECT_EQ(save_failure().find("Viewer"), std::string::npos) << save_failure();
        }
    }
}

// Zoom Extents over ships at both ends of the float range cannot put the
// camera anywhere: it says so once and stays.
TEST_F(FarPlaces, FramingShipsAtBothEndsOfTheRangeSaysWhyTheCameraStays)
{
    ASSERT_NO_FATAL_FAILURE(start({"ends", v(3e38f, 3e38f, 3e38f), v(-3e38f, -3e38f, -3e38f)}));
    const vec3d camera = view->camera_pos;
    view->frameObjects(false);
    EXPECT_TRUE(same_bits(camera, view->camera_pos));
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_NE(provider.boxes[0].message.find("The camera stays where it was."), std::string::npos);
    // The open frame is the camera's again.
    EXPECT_TRUE(same_bits(camera, Eye_position));
}

// Dragging, turning (about the leader and in place), moving with the keys
// and levelling the marked objects, with a leader at each pair's first
// place, a ship near, one at the far end of the range and one turned to no
// number: no place that was a number stops being one, and none that was not
// changes.
TEST_F(FarPlaces, MovingTheMarkedObjectsKeepsEveryPlaceANumberOrAsRead)
{
    struct Move {
        const char* name;
        std::function<void()> run;
    };
    const Move moves[] = {
        {"drag", [this] { view->dragMarked(gr_screen.width / 2 + 40, gr_screen.height / 2 + 60); }},
        {"turn about the leader",
         [this] {
             view->rotate_about_leader = true;
             view->rotateMarked(25, 10);
         }},
        {"turn in place",
         [this] {
             view->rotate_about_leader = false;
             view->rotateMarked(25, 10);
         }},
        {"keys",
         [this] {
             view->control_target = EditorViewport::ControlMarked;
             keyboard_mark_key(KEY_A, 1);
             tick();
             tick();
             keyboard_mark_key(KEY_A, 0);
             tick();
         }},
        {"level",
         [this] {
             view->control_target = EditorViewport::ControlMarked;
             view->levelControlled();
         }},
    };
    matrix undefined;
    for (float& f : undefined.a1d) {
        f = NaN;
    }
    for (const Pair& pair : Pairs) {
        for (const Move& move : moves) {
            SCOPED_TRACE(std::string(pair.name) + ", " + move.name);
            ASSERT_NO_FATAL_FAILURE(start(pair));
            const int far_end = wedge(v(-FLT_MAX, 0, 5));
            const int unturned = wedge(v(0, 30, 0));
            Objects[unturned].orient = undefined;
            for (int obj : {first, second, far_end, unturned}) {
                mark(obj);
            }
            ASSERT_EQ(editor.currentObject, first);
            const std::vector<Pose> objects = poses();
            ASSERT_NO_FATAL_FAILURE(move.run());
            expect_numbers_or_as_before(objects);
            ASSERT_NO_FATAL_FAILURE(draw());
        }
    }
}

// The view from a ship at no finite place or orientation is the camera's:
// the eye and the grid stay numbers.
TEST_F(FarPlaces, TheViewFromAShipAtNoNumberIsTheCamerasView)
{
    for (const Pair& pair : Pairs) {
        SCOPED_TRACE(pair.name);
        ASSERT_NO_FATAL_FAILURE(start(pair));
        view->view_source = 1;
        view->view_object = first;
        ASSERT_NO_FATAL_FAILURE(tick());
        EXPECT_TRUE(vm_vec_is_finite(&view->eye_pos)) << text_of(view->eye_pos);
        if (!vm_vec_is_finite(&pair.first)) {
            EXPECT_TRUE(same_bits(view->eye_pos, view->camera_pos));
        }
        EXPECT_TRUE(vm_vec_is_finite(&view->grid->center)) << text_of(view->grid->center);
        ASSERT_NO_FATAL_FAILURE(draw());
    }
}

// A frame with every label, marker and distance on, over every pair framed
// (the view draws only what it sees): every line a number, but one from a
// place that was read as none.
TEST_F(FarPlaces, FramesWithEveryLabelDrawOverEveryPlace)
{
    view_settings_t& s = view->view_settings;
    s.show_coordinates = true;
    s.show_distances = true;
    s.show_grid_positions = true;
    s.show_ship_info = true;
    for (const Pair& pair : Pairs) {
        SCOPED_TRACE(pair.name);
        ASSERT_NO_FATAL_FAILURE(start(pair));
        mark(first);
        mark(second);
        view->frameObjects(false);
        ASSERT_NO_FATAL_FAILURE(draw());
        editor_test::recorder().clear();
        ASSERT_NO_FATAL_FAILURE(draw());
        // The grid-position markers: lines of numbers, or none.
        for (const auto* call : editor_test::recorder().calls_of("op_render_primitives")) {
            if (call->i(1) != PRIM_TYPE_LINES || call->args.size() < 7) {
                continue;
            }
            const std::vector<float> floats = call->vertices<float>();
            const std::size_t at = static_cast<std::size_t>(call->i(6)) / sizeof(float);
            const std::size_t count = static_cast<std::size_t>(call->i(4)) * 3;
            for (std::size_t k = at; k < at + count && k < floats.size(); ++k) {
                if (!std::isfinite(floats[k])) {
                    // Only a line that starts or ends at a place that was
                    // read so may have an end that is no number.
                    EXPECT_FALSE(vm_vec_is_finite(&pair.first) && vm_vec_is_finite(&pair.second))
                        << "a line in " << rgb_of(*call->mat)[0] << ", " << rgb_of(*call->mat)[1] << ", "
                        << rgb_of(*call->mat)[2];
                }
            }
        }
    }
}

// Picking, box marking and placing a new ship where the mouse ray meets the
// grid, over every pair framed: no assertion, and a new ship only at a place
// that is a number (a ray all but along the plane meets it past the float
// range, and makes none).
TEST_F(FarPlaces, PickingMarkingAndPlacingOverEveryPlace)
{
    for (const Pair& pair : Pairs) {
        SCOPED_TRACE(pair.name);
        ASSERT_NO_FATAL_FAILURE(start(pair));
        view->frameObjects(false);
        ASSERT_NO_FATAL_FAILURE(draw());
        for (int x : {0, gr_screen.width / 2, gr_screen.width - 1}) {
            for (int y : {0, gr_screen.height / 2, gr_screen.height - 1}) {
                const int picked = view->pickObject(x, y);
                EXPECT_TRUE(picked == -1 || query_valid_object(picked)) << picked;
            }
        }
        view->toggleMarksInBox(0, 0, gr_screen.width - 1, gr_screen.height - 1);
        const std::vector<Pose> objects = poses();
        view->creation_kind = class_index("Fixture Wedge");
        for (const vec3d& eye : {v(0, 10, 0), v(0, 1e10f, 0)}) {
            look(eye, v(1, -1e-30f, 0));
            ASSERT_NO_FATAL_FAILURE(draw());
            const int made = view->createObjectAtCursor(gr_screen.width / 2, gr_screen.height / 2, -1);
            if (made >= 0) {
                EXPECT_TRUE(vm_vec_is_finite(&Objects[made].pos)) << text_of(Objects[made].pos);
            }
        }
        expect_numbers_or_as_before(objects);
    }
}

// Screen points of far places, places behind and just before the eye and
// places that are no number: a whole pixel's worth of number, or none.
TEST_F(FarPlaces, ScreenPointsAreNumbersOrNone)
{
    ASSERT_NO_FATAL_FAILURE(start(Pairs[0]));
    const struct {
        vec3d world;
        bool projects;
    } cases[] = {
        {v(0, 0, 1e20f), true},          {v(1e19f, -1e19f, 1e20f), true},
        {v(0, 0, FLT_MAX), true},        {v(FLT_MAX, FLT_MAX, FLT_MAX), true},
        {v(-FLT_MAX, 0, FLT_MAX), true}, {v(0, 0, -FLT_MAX), false},
        {v(1, 1, -99.999999f), false},   {v(0, 0, Inf), false},
        {v(NaN, 0, 0), false},           {v(0, NaN, 1000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text_of(c.world));
        float sx = -1.0f;
        float sy = -1.0f;
        const bool projects = project_to_screen(&c.world, &sx, &sy);
        EXPECT_EQ(projects, c.projects) << sx << ", " << sy;
        if (projects) {
            EXPECT_TRUE(std::isfinite(sx) && std::isfinite(sy));
            EXPECT_LT(std::fabs(sx), 16777216.0f);
            EXPECT_LT(std::fabs(sy), 16777216.0f);
        }
    }
    // Straight ahead, however far: the middle of the view.
    float sx = 0.0f;
    float sy = 0.0f;
    const vec3d ahead = v(0, 0, 1e20f);
    ASSERT_TRUE(project_to_screen(&ahead, &sx, &sy));
    EXPECT_NEAR(sx, gr_screen.clip_width / 2.0f, 0.5f);
    EXPECT_NEAR(sy, gr_screen.clip_height / 2.0f, 0.5f);
}

// Point to turns a ship to a target however far the two lie apart: its
// forward vector is a unit vector towards the target.
TEST_F(FarPlaces, PointToFacesAFarTargetWithAUnitForwardVector)
{
    const Pair pairs[] = {
        {"the origin to 1e20", v(0, 0, 0), v(1e20f, 0, 0)},
        {"1e20 to the origin", v(1e20f, 1e20f, 0), v(0, 0, 0)},
        {"3e38 to -3e38", v(3e38f, 3e38f, 3e38f), v(-3e38f, -3e38f, -3e38f)},
        {"end to end", v(-FLT_MAX, 0, 0), v(FLT_MAX, 0, 0)},
        {"a hair apart", v(1e-30f, 0, 0), v(0, 1e-30f, 0)},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        ASSERT_NO_FATAL_FAILURE(start(pair));
        mark(first);
        ObjectOrientEditorDialogModel model(nullptr, view);
        model.setPointTo(true);
        model.setSelectedObject(second);
        ASSERT_TRUE(model.commit());
        EXPECT_TRUE(provider.boxes.empty());
        const vec3d& forward = Objects[first].orient.fvec;
        EXPECT_TRUE(unit(forward)) << text_of(forward);
        const double toward = (static_cast<double>(pair.second.x) - pair.first.x) * forward.x +
                              (static_cast<double>(pair.second.y) - pair.first.y) * forward.y +
                              (static_cast<double>(pair.second.z) - pair.first.z) * forward.z;
        EXPECT_GT(toward, 0.0);
        EXPECT_TRUE(same_bits(Objects[first].pos, pair.first));
        EXPECT_EQ(save_failure(), "");
    }
}

// The orientation dialog's move: the current object takes the typed place
// exactly, however far it was; a move that would put another marked object
// past the float range is refused, naming it, and nothing moves.
TEST_F(FarPlaces, TheOrientationDialogMovesExactlyOrRefusesAMovePastTheRange)
{
    ASSERT_NO_FATAL_FAILURE(start({"far", v(1e20f, 0, 0), v(5, 0, 0)}));
    mark(first);
    mark(second);
    {
        ObjectOrientEditorDialogModel model(nullptr, view);
        model.setPosition(v(9999, 0, 0));
        ASSERT_TRUE(model.commit());
    }
    EXPECT_EQ(Objects[first].pos.x, 9999.0f);
    EXPECT_NEAR(Objects[second].pos.x, 5.0f - 1e20f, 1e14f);

    ASSERT_NO_FATAL_FAILURE(start({"ends", v(-FLT_MAX, 0, 0), v(FLT_MAX, 0, 0)}));
    mark(first);
    mark(second);
    const std::vector<Pose> objects = poses();
    ObjectOrientEditorDialogModel model(nullptr, view);
    model.setPosition(v(0, 0, 0));
    EXPECT_FALSE(model.commit());
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_NE(provider.boxes[0].message.find(object_name(second)), std::string::npos) << provider.boxes[0].message;
    EXPECT_TRUE(same_bits(Objects[first].pos, objects[0].pos));
    EXPECT_TRUE(same_bits(Objects[second].pos, objects[1].pos));
}

// The sample mission's docked pair, the courier and its cargo, read from
// files that put one of them (or both) far out or at no finite place or
// orientation (the reader takes no "nan", but infinity, and a number past
// the float range as infinity).
class FarDocks : public editor_test::EditorOnView
{
protected:
    void SetUp() override
    {
        EditorOnView::SetUp();
        sample = kest::testing::read_file(editor_test::sample_game_path() + "/data/missions/sample.mv2");
        ASSERT_FALSE(sample.empty());
    }

    // The sample with the ship's location and orientation lines replaced.
    static void replace(std::string& text, const std::string& ship, const std::string& location,
                        const std::string& orientation)
    {
        const std::size_t at = text.find("$Name: " + ship + "\n");
        ASSERT_NE(at, std::string::npos) << ship;
        const std::size_t loc = text.find("$Location:", at);
        const std::size_t loc_end = text.find('\n', loc);
        text.replace(loc, loc_end - loc, "$Location: " + location);
        if (!orientation.empty()) {
            const std::size_t orient = text.find("$Orientation:", at);
            const std::size_t orient_end = text.find("$AI Behavior:", orient);
            text.replace(orient, orient_end - orient, "$Orientation:\n" + orientation + "\n");
        }
    }

    const object& ship(const char* name) const
    {
        const int shipnum = ship_name_lookup(name, true);
        EXPECT_GE(shipnum, 0) << name;
        return Objects[Ships[shipnum].objnum];
    }

    std::string sample;
};

// The cargo docks to the courier at load. A cargo that would be put at no
// finite place stays where the file puts it, with a warning naming both; a
// place read as no number stays as read and moves nothing else. Far finite
// places dock. Saved untouched, the copy gives the same places back.
TEST_F(FarDocks, TheDockAtLoadMovesNoShipToAPlaceThatIsNoNumber)
{
    const struct {
        const char* name;
        std::string courier;
        std::string cargo;
        std::string courier_orientation;
        bool cargo_moves;
    } cases[] = {
        {"a far courier", "1e20, 20, 0", "40, 0, 0", "", true},
        {"a courier at the largest float", "340282346638528859811704183484516925440, 20, 0", "40, 0, 0", "", true},
        {"the pair at both ends of the range", "-340282346638528859811704183484516925440, 20, 0",
         "340282346638528859811704183484516925440, 0, 0", "", true},
        {"a courier at infinity", "inf, 20, 0", "40, 0, 0", "", false},
        {"a courier past the float range", "1e39, 20, 0", "40, 0, 0", "", false},
        {"a courier turned by an infinite row", "40, 20, 0", "40, 0, 0", "inf, 0, 0,\n0, 1, 0,\n0, 0, 1", false},
        {"a cargo at infinity", "40, 20, 0", "inf, 0, 0", "", false},
        {"a cargo at minus infinity", "40, 20, 0", "0, -inf, 0", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = sample;
        ASSERT_NO_FATAL_FAILURE(replace(text, "Courier", c.courier, c.courier_orientation));
        ASSERT_NO_FATAL_FAILURE(replace(text, "Cargo 1", c.cargo, ""));
        kest::testing::TempDir dir;
        const std::string path = dir.file("docked.mv2");
        ASSERT_TRUE(kest::testing::write_file(path, text));

        bool loaded = false;
        std::string logged;
        {
            kest::testing::LogCapture log;
            loaded = editor.loadMission(path);
            logged = log.text();
        }
        ASSERT_TRUE(loaded) << logged;
        const bool warned =
            logged.find("Initially docked ship Cargo 1 cannot be put at the dock of Courier") != std::string::npos;
        EXPECT_EQ(warned, !c.cargo_moves) << logged;
        const object& courier = ship("Courier");
        const object& cargo = ship("Cargo 1");
        EXPECT_TRUE(dock_check_find_direct_docked_object(&courier, &cargo));
        // What the reader gave, before any docking.
        vec3d courier_read;
        vec3d cargo_read;
        ASSERT_EQ(std::sscanf(c.courier.c_str(), "%f, %f, %f", &courier_read.x, &courier_read.y, &courier_read.z), 3);
        ASSERT_EQ(std::sscanf(c.cargo.c_str(), "%f, %f, %f", &cargo_read.x, &cargo_read.y, &cargo_read.z), 3);
        EXPECT_TRUE(same_bits(courier.pos, courier_read)) << text_of(courier.pos);
        if (c.cargo_moves) {
            EXPECT_TRUE(vm_vec_is_finite(&cargo.pos)) << text_of(cargo.pos);
            EXPECT_TRUE(is_valid_matrix(&cargo.orient));
        } else {
            EXPECT_TRUE(same_bits(cargo.pos, cargo_read)) << text_of(cargo.pos);
        }

        // Saved untouched, the copy reads back the same places.
        const vec3d courier_was = courier.pos;
        const vec3d cargo_was = cargo.pos;
        MissionWriter writer(view, SaveFormat::Standard);
        const std::string copy = dir.file("copy.mv2");
        if (writer.saveMissionFile(copy.c_str()) != 0) {
            EXPECT_EQ(writer.failureText().find("Viewer"), std::string::npos) << writer.failureText();
            continue;
        }
        ASSERT_TRUE(editor.loadMission(copy));
        const std::pair<vec3d, vec3d> places[] = {{courier_was, ship("Courier").pos}, {cargo_was, ship("Cargo 1").pos}};
        for (const auto& [was, got] : places) {
            for (int axis = 0; axis < 3; ++axis) {
                if (std::isfinite(was.a1d[axis])) {
                    EXPECT_NEAR(got.a1d[axis], was.a1d[axis], 1e-5f * std::max(1.0f, std::fabs(was.a1d[axis])));
                } else {
                    EXPECT_EQ(std::memcmp(&got.a1d[axis], &was.a1d[axis], sizeof(float)), 0) << got.a1d[axis];
                }
            }
        }
    }
}

} // namespace
