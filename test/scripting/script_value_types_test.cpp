// The scripts' value types on the harness's fixture mission through a real
// Lua state: vector arithmetic, keys, products, normalising, the nearest point
// on a line, random directions and points as invariants over many draws, the
// screen position of a world point, the orientation's two representations and
// its operations; and the cockpit display information payloads on a fixture
// class with two displays.
#include "lua_error_capture.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/cockpit_display.h"
#include "scripting/api/objs/vecmath.h"

#include "game_harness.h"

#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "hud/hudparse.h"
#include "hud/hudscripting.h"
#include "render/3d.h"
#include "scripting/lua/LuaUtil.h"
#include "ship/ship.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using kest::testing::GameHarness;
using scripting_test::LuaErrorCapture;

namespace {

// V(x, y, z): a vector; A(p, b, h): an orientation from angles; M(nine
// numbers): an orientation from a matrix. The libraries that make them for
// scripts come with the script libraries.
int make_vector(lua_State* L)
{
    const vec3d v{{{static_cast<float>(luaL_checknumber(L, 1)), static_cast<float>(luaL_checknumber(L, 2)),
        static_cast<float>(luaL_checknumber(L, 3))}}};
    return ade_args_push(L, "o", l_Vector().wrap_value(v));
}

int make_angles(lua_State* L)
{
    const euler_angles a{static_cast<float>(luaL_checknumber(L, 1)), static_cast<float>(luaL_checknumber(L, 2)),
        static_cast<float>(luaL_checknumber(L, 3))};
    return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle(a)));
}

int make_matrix(lua_State* L)
{
    matrix m;
    for (int i = 0; i < 9; ++i) {
        m.a1d[i] = static_cast<float>(luaL_checknumber(L, i + 1));
    }
    return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle(m)));
}

class ScriptValueTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        L = luaL_newstate();
        luaL_openlibs(L);
        luacpp::init_main_thread(L);
        ade_install_entries(L);
        lua_register(L, "V", &make_vector);
        lua_register(L, "A", &make_angles);
        lua_register(L, "M", &make_matrix);
    }
    void TearDown() override
    {
        hud_scripting_gauges_clear();
        lua_close(L);
    }

    // Runs the chunk and leaves its results on the emptied stack.
    void run(const std::string& chunk)
    {
        lua_settop(L, 0);
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << chunk << ": " << lua_tostring(L, -1);
    }
    template <typename Payload>
    Payload payload_at(const ade_obj<Payload>& type, int slot)
    {
        Payload value{};
        EXPECT_EQ(lua_type(L, slot), LUA_TUSERDATA);
        if (lua_type(L, slot) == LUA_TUSERDATA && lua_getmetatable(L, slot)) {
            lua_getfield(L, -1, "__adeid");
            EXPECT_EQ(lua_tonumber(L, -1), type.index()) << "a value of the expected type";
            lua_pop(L, 2);
            std::memcpy(static_cast<void*>(&value), lua_touserdata(L, slot), sizeof(value));
        }
        return value;
    }
    vec3d vector_at(int slot) { return payload_at(l_Vector(), slot); }
    orientation_handle orientation_at(int slot) { return payload_at(l_Matrix(), slot); }

    GameHarness m_game;
    lua_State* L = nullptr;
};

// Script error reports kept for the test: the harness runs non-interactive,
// where a report would end the program.
class ScriptReports {
public:
    ScriptReports() : m_noninteractive(Cmdline_noninteractive) { Cmdline_noninteractive = false; }
    ~ScriptReports() { Cmdline_noninteractive = m_noninteractive; }
    ScriptReports(const ScriptReports&) = delete;
    ScriptReports& operator=(const ScriptReports&) = delete;

    std::vector<std::string> take() { return m_capture.take(); }

private:
    bool m_noninteractive;
    LuaErrorCapture m_capture;
};

// Equal within the tolerance; infinities of one sign and NaNs match their own
// kind.
bool close_to(float actual, float expected, float tolerance)
{
    if (std::isnan(expected)) {
        return std::isnan(actual);
    }
    if (std::isinf(expected)) {
        return actual == expected;
    }
    return std::fabs(actual - expected) <= tolerance;
}

void expect_vector(const vec3d& actual, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_TRUE(close_to(actual.x, x, tolerance) && close_to(actual.y, y, tolerance) &&
                close_to(actual.z, z, tolerance))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << x << ", " << y << ", " << z
        << ")";
}

// ---- vector ----

TEST_F(ScriptValueTypes, VectorOperatorsAndProducts)
{
    const float inf = INFINITY;
    const float nan = NAN;
    struct Case {
        const char* chunk;
        float x, y, z;
    };
    const Case cases[] = {
        {"return V(1, 2, 3) - 1", 0, 1, 2},
        {"return 1 - V(1, 2, 3)", 0, 1, 2},
        {"return V(1, 2, 3) + 1", 2, 3, 4},
        {"return '1' + V(1, 2, 3)", 2, 3, 4},
        {"return V(1, 2, 3) - V(3, 2, 1)", -2, 0, 2},
        {"return V(1, 2, 3) * 2", 2, 4, 6},
        {"return 2 * V(1, 2, 3)", 2, 4, 6},
        {"return V(1, 2, 3) * V(2, 3, 4)", 2, 6, 12},
        {"return V(2, 4, 6) / 2", 1, 2, 3},
        {"return 2 / V(2, 4, 6)", 1, 2, 3},
        {"return V(1, 2, 3) / 0", inf, inf, inf},
        {"return V(0, 2, 3) / V(0, 1, 1)", nan, 2, 3},
        {"return V(1, 2, 3):getInterpolated(V(3, 6, 5), 2)", 5, 10, 7},
        {"return V(1, 2, 3):getInterpolated(V(3, 6, 5), 0)", 1, 2, 3},
        {"return V(1, 0, 0):getCrossProduct(V(0, 1, 0))", 0, 0, 1},
        {"return V(0, 1, 0):getCrossProduct(V(1, 0, 0))", 0, 0, -1},
        {"return V(0, 0, -4):getNormalized()", 0, 0, -1},
        {"return V(1, 2, 3):projectOntoPlane(V(0, 0, 1))", 1, 2, 0},
        // A normal that is not of unit length is used as given.
        {"return V(1, 2, 3):projectOntoPlane(V(0, 0, 2))", 1, 2, -9},
    };
    ScriptReports errors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        ASSERT_NO_FATAL_FAILURE(run(c.chunk));
        ASSERT_EQ(lua_gettop(L), 1);
        expect_vector(vector_at(1), c.x, c.y, c.z);
    }
    // A number on either side is read as one, with nothing reported.
    EXPECT_TRUE(errors.take().empty());

    struct Number {
        const char* chunk;
        float value;
    };
    const Number numbers[] = {
        {"return V(3, 4, 0):getMagnitude()", 5},
        {"return V(0, 0, 0):getMagnitude()", 0},
        {"return V(1, 1, 1):getDistance(V(4, 5, 1))", 5},
        {"return V(1, 1, 1):getDistanceSquared(V(4, 5, 1))", 25},
        {"return V(1, 2, 3):getDotProduct(V(4, -5, 6))", 12},
    };
    for (const Number& c : numbers) {
        SCOPED_TRACE(c.chunk);
        ASSERT_NO_FATAL_FAILURE(run(c.chunk));
        EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, 1)), c.value);
    }
}

TEST_F(ScriptValueTypes, VectorOperatorsGiveTheirErrorValues)
{
    ScriptReports errors;
    // A sum with an unreadable right operand gives the left vector back; a
    // product gives the null vector.
    ASSERT_NO_FATAL_FAILURE(run("return V(1, 2, 3) + {}, V(1, 2, 3) * {}"));
    expect_vector(vector_at(1), 1, 2, 3);
    expect_vector(vector_at(2), 0, 0, 0);
    EXPECT_EQ(errors.take().size(), 2u);
}

TEST_F(ScriptValueTypes, VectorTextIsNeitherPaddedNorCut)
{
    ASSERT_NO_FATAL_FAILURE(
        run("local most = -3.4028234663852886e38 return tostring(V(0.5, 0, -1)), tostring(V(most, most, most))"));
    EXPECT_STREQ(lua_tostring(L, 1), "(0.500000,0.000000,-1.000000)");
    const double most = -FLT_MAX;
    char expected[512];
    std::snprintf(expected, sizeof(expected), "(%f,%f,%f)", most, most, most);
    EXPECT_GT(std::strlen(expected), 128u);
    EXPECT_STREQ(lua_tostring(L, 2), expected);
}

TEST_F(ScriptValueTypes, VectorKeysNameTheAxesOnly)
{
    struct Case {
        const char* key;
        float value;
    };
    const Case cases[] = {
        {"[1]", 1}, {"['1']", 1}, {".x", 1}, {"[2]", 2}, {".y", 2}, {"['3']", 3}, {".z", 3},
        {".X", 0}, {"[0]", 0}, {"[4]", 0}, {".xy", 0}, {"['']", 0}, {"[1.5]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_NO_FATAL_FAILURE(run(std::string("local v = V(1, 2, 3) return v") + c.key));
        EXPECT_EQ(lua_tonumber(L, 1), c.value);
    }

    // An assignment changes the handle itself, not values made from it before;
    // an unknown key changes nothing.
    ASSERT_NO_FATAL_FAILURE(run("local v = V(1, 2, 3) local before = v * 1 v.y = 5 v.w = 7 v[3] = 9 return v, before"));
    expect_vector(vector_at(1), 1, 5, 9);
    expect_vector(vector_at(2), 1, 2, 3);

    // The assignment's own result: the value now held, 0 for an unknown key.
    ASSERT_NO_FATAL_FAILURE(
        run("local v = V(1, 2, 3) local set = getmetatable(v).__newindex return set(v, 'w', 7), set(v, 'y', 5)"));
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(lua_tonumber(L, 1), 0);
    EXPECT_EQ(lua_tonumber(L, 2), 5);

    // A value that is no number is reported and leaves the reader's 0.
    ScriptReports errors;
    ASSERT_NO_FATAL_FAILURE(run("local v = V(1, 2, 3) v.x = 'abc' return v"));
    expect_vector(vector_at(1), 0, 2, 3);
    const std::vector<std::string> reports = errors.take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("number expected"), std::string::npos) << reports[0];
}

TEST_F(ScriptValueTypes, NormalizingTheNullVectorGivesTheXAxisAndOneLogLine)
{
    m_game.read_new_log();
    ASSERT_NO_FATAL_FAILURE(run("return V(0, 0, 0):getNormalized()"));
    expect_vector(vector_at(1), 1, 0, 0);
    const std::string log = m_game.read_new_log();
    const std::string line = "Null vec3d in vec3d normalize.";
    const std::size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

TEST_F(ScriptValueTypes, NearestPointOnALine)
{
    struct Case {
        const char* chunk;
        float x, y, z;
        float t;
    };
    const Case cases[] = {
        // No line: the point itself.
        {"return V(1, 2, 3):findNearestPointOnLine(V(5, 5, 5), V(5, 5, 5))", 1, 2, 3, 9999.9f},
        {"return V(1, 2, 3):findNearestPointOnLine(V(5, 5, 5), V(5, 5, 5.005))", 1, 2, 3, 9999.9f},
        {"return V(0, 10, 4):findNearestPointOnLine(V(0, 0, 0), V(0, 0, 4))", 0, 0, 4, 1},
        {"return V(3, 0, 8):findNearestPointOnLine(V(0, 0, 0), V(0, 0, 4))", 0, 0, 8, 2},
        {"return V(0, 1, 0):findNearestPointOnLine(V(0, 0, 0), V(0, 0, 4))", 0, 0, 0, 0},
        {"return V(0, 1, -2):findNearestPointOnLine(V(0, 0, 0), V(0, 0, 4))", 0, 0, -2, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        ASSERT_NO_FATAL_FAILURE(run(c.chunk));
        ASSERT_EQ(lua_gettop(L), 2);
        expect_vector(vector_at(1), c.x, c.y, c.z);
        EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, 2)), c.t);
    }
}

// Over 1,000 draws: the smallest and largest angle in degrees between each
// result and the axis, and the largest distance of a result's length from 1.
struct ConeDraws {
    double least = 0;
    double most = 0;
    double length_error = 0;
};

TEST_F(ScriptValueTypes, PerturbedDirectionsStayInTheirCone)
{
    struct Case {
        const char* draw;
        double least, most;
    };
    const double slack = 0.02;
    const Case cases[] = {
        {"V(0, 3, 4):perturb(0)", 0, 0},
        {"V(0, 3, 4):perturb(0.1)", 0, 0.1},
        {"V(0, 3, 4):perturb(10, 5)", 5, 10},
        {"V(0, 3, 4):perturb(5, 10)", 5, 10},
        {"A(0.4, 0, 0.3):perturb(20)", 0, 20},
        // Cosines in reverse order: drawn between them all the same.
        {"V(0, 3, 4):perturb(190, 200)", 160, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        const std::string axis = std::string(c.draw).find("A(") == 0 ? "A(0.4, 0, 0.3):getFvec()" : "V(0, 0.6, 0.8)";
        ASSERT_NO_FATAL_FAILURE(
            run("local axis = " + axis +
                " local least, most, err = 180, 0, 0 "
                "for i = 1, 1000 do local d = " +
                c.draw +
                " local cos = math.max(-1, math.min(1, d:getDotProduct(axis))) "
                "local a = math.deg(math.acos(cos)) least = math.min(least, a) most = math.max(most, a) "
                "err = math.max(err, math.abs(d:getMagnitude() - 1)) end return least, most, err"));
        ConeDraws draws{lua_tonumber(L, 1), lua_tonumber(L, 2), lua_tonumber(L, 3)};
        EXPECT_GE(draws.least, c.least - slack);
        EXPECT_LE(draws.most, c.most + slack);
        EXPECT_LT(draws.length_error, 1e-4);
    }

    // A NaN angle or radius gives NaN components, not a failure.
    ASSERT_NO_FATAL_FAILURE(run(
        "local nan = 0 / 0 return V(0, 3, 4):perturb(nan), A(0, 0, 0):perturb(5, nan), V(1, 2, 3):randomInSphere(nan, "
        "false)"));
    ASSERT_EQ(lua_gettop(L), 3);
    EXPECT_TRUE(std::isnan(vector_at(1).x));
    EXPECT_TRUE(std::isnan(vector_at(2).z));
    EXPECT_TRUE(std::isnan(vector_at(3).y));

    // With the angle 0 every draw is the normalised direction itself.
    ASSERT_NO_FATAL_FAILURE(run("local d = V(0, 3, 4):perturb(0) return d"));
    expect_vector(vector_at(1), 0, 0.6f, 0.8f, 1e-6f);
}

TEST_F(ScriptValueTypes, RandomPointsInCirclesAndSpheres)
{
    struct Case {
        const char* draw;
        double least, most; // distance from the centre V(10, 20, 30)
        bool in_plane;      // perpendicular to the orientation's forward vector
    };
    const Case cases[] = {
        {"c:randomInCircle(o, 7, true)", 7, 7, true},
        {"c:randomInCircle(o, 7, false)", 0, 7, true},
        {"c:randomInSphere(7, true)", 7, 7, false},
        {"c:randomInSphere(7, false)", 0, 7, false},
        {"c:randomInSphere(0, false)", 0, 0, false},
        // A reversed range draws between its bounds.
        {"c:randomInSphere(-7, false)", 0, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        ASSERT_NO_FATAL_FAILURE(
            run(std::string("local c, o = V(10, 20, 30), A(0.3, 0.2, 1.0) local f = o:getFvec() "
                            "local least, most, off = 1e9, 0, 0 for i = 1, 1000 do local p = ") +
                c.draw +
                " local d = p:getDistance(c) least = math.min(least, d) most = math.max(most, d) "
                "off = math.max(off, math.abs((p - c):getDotProduct(f))) end return least, most, off"));
        EXPECT_GE(lua_tonumber(L, 1), c.least - 1e-3);
        EXPECT_LE(lua_tonumber(L, 2), c.most + 1e-3);
        if (c.in_plane) {
            EXPECT_LT(lua_tonumber(L, 3), 1e-3);
        }
    }
}

TEST_F(ScriptValueTypes, ScreenCoordsOfWorldPoints)
{
    // In a frame the test opens: straight ahead is the centre of the canvas,
    // behind the eye gives the single value false.
    // The stub back end keeps no drawing area of its own.
    const int clip_width = gr_screen.clip_width;
    const int clip_height = gr_screen.clip_height;
    gr_screen.clip_width = 640;
    gr_screen.clip_height = 480;
    const vec3d eye{{{100.0f, 0.0f, 0.0f}}};
    g3_begin_frame(true);
    g3_setup_eye(&eye, &vmd_identity_matrix, 1.0f);
    const float centre_x = 320.0f;
    const float centre_y = 240.0f;
    ASSERT_NO_FATAL_FAILURE(run("return V(100, 0, 500):getScreenCoords()"));
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, 1)), centre_x);
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, 2)), centre_y);
    ASSERT_NO_FATAL_FAILURE(run("return V(100, 0, -500):getScreenCoords()"));
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(lua_isboolean(L, 1));
    EXPECT_FALSE(lua_toboolean(L, 1));
    EXPECT_EQ(G3_count, 1) << "the test's frame stays open";
    g3_finish_frame();

    // Without a frame the entry opens one on the last view and closes it.
    ASSERT_NO_FATAL_FAILURE(run("return V(100, 0, 500):getScreenCoords()"));
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, 1)), centre_x);
    EXPECT_EQ(G3_count, 0);
    gr_screen.clip_width = clip_width;
    gr_screen.clip_height = clip_height;
}

// ---- orientation ----

TEST_F(ScriptValueTypes, OrientationKeysKeepAnglesAndMatrixInStep)
{
    // A heading set on the identity shows in the forward row.
    ASSERT_NO_FATAL_FAILURE(run("local o = M(1, 0, 0, 0, 1, 0, 0, 0, 1) o.h = 1.5 return o[7], o"));
    EXPECT_NEAR(lua_tonumber(L, 1), 0.997495, 1e-6);
    EXPECT_EQ(orientation_at(2).state, ORIENT_CURRENT);

    struct Case {
        const char* chunk;
        int state;
    };
    const Case cases[] = {
        {"local o = M(1, 0, 0, 0, 1, 0, 0, 0, 1) return o", ORIENT_ANGLES_STALE},
        {"local o = M(1, 0, 0, 0, 1, 0, 0, 0, 1) local p = o.p return o", ORIENT_CURRENT},
        {"local o = A(0.1, 0.2, 0.3) return o", ORIENT_MATRIX_STALE},
        {"local o = A(0.1, 0.2, 0.3) local r = o[1] return o", ORIENT_CURRENT},
        // The value a key already holds changes nothing.
        {"local o = M(1, 0, 0, 0, 1, 0, 0, 0, 1) o[1] = 1 o[2] = 0 return o", ORIENT_ANGLES_STALE},
        {"local o = A(0.5, 0, 0) o.p = 0.5 return o", ORIENT_MATRIX_STALE},
        {"local o = A(0.5, 0, 0) o.p = 0.25 return o", ORIENT_MATRIX_STALE},
        {"local o = A(0.5, 0, 0) local r = o[1] o[5] = 2 return o", ORIENT_ANGLES_STALE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        ASSERT_NO_FATAL_FAILURE(run(c.chunk));
        EXPECT_EQ(orientation_at(1).state, c.state);
    }

    for (const char* key : {"[0]", ".P", "[10]", ".pb", "['']", "['0']"}) {
        SCOPED_TRACE(key);
        ASSERT_NO_FATAL_FAILURE(run(std::string("local o = A(0.5, 0.5, 0.5) return o") + key));
        EXPECT_EQ(lua_tonumber(L, 1), 0);
    }
}

TEST_F(ScriptValueTypes, OrientationOperations)
{
    ASSERT_NO_FATAL_FAILURE(run("return tostring(M(1, 0, 0, 0, 1, 0, 0, 0, 1))"));
    EXPECT_STREQ(lua_tostring(L, 1),
        "[1.000000 0.000000 0.000000 | 0.000000 1.000000 0.000000 | 0.000000 0.000000 1.000000]");

    // A rotation times its transpose, and a vector there and back.
    ASSERT_NO_FATAL_FAILURE(
        run("local r = A(0.3, -0.7, 1.9) return r * r:getTranspose(), r:unrotateVector(r:rotateVector(V(1, -2, 3)))"));
    const orientation_handle product = orientation_at(1);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(product.matrix.a1d[i], vmd_identity_matrix.a1d[i], 1e-6) << i;
    }
    expect_vector(vector_at(2), 1, -2, 3);

    // Halfway between a rotation and its half-turn about the up axis the
    // forward row vanishes: the interpolation keeps no rotation.
    ASSERT_NO_FATAL_FAILURE(run("local r = A(0, 0.4, 0.6) local half = A(0, 0.4, 0.6 + math.pi) return "
                                "r:getInterpolated(half, 0.5):getFvec()"));
    expect_vector(vector_at(1), 0, 0, 0);

    // The product rotates by the first orientation, then by the second.
    ASSERT_NO_FATAL_FAILURE(run("local a, b = A(0.2, 0, 0), A(0, 0, 0.9) local v = V(1, 2, 3) "
                                "return (a * b):rotateVector(v), b:rotateVector(a:rotateVector(v))"));
    const vec3d once = vector_at(1);
    const vec3d twice = vector_at(2);
    expect_vector(once, twice.x, twice.y, twice.z);

    // The rows, and a cone of angle 0 around the forward row.
    ASSERT_NO_FATAL_FAILURE(
        run("local o = A(0.3, 0.2, 1.0) return o:getRvec(), o:getUvec(), o:getFvec(), o:perturb(0)"));
    matrix m;
    const euler_angles a{0.3f, 0.2f, 1.0f};
    vm_matrix_from_angles(&m, &a);
    expect_vector(vector_at(1), m.rvec.x, m.rvec.y, m.rvec.z, 1e-6f);
    expect_vector(vector_at(2), m.uvec.x, m.uvec.y, m.uvec.z, 1e-6f);
    expect_vector(vector_at(3), m.fvec.x, m.fvec.y, m.fvec.z, 1e-6f);
    expect_vector(vector_at(4), m.fvec.x, m.fvec.y, m.fvec.z, 1e-6f);

    // A direction with an up vector, and the error value of an unreadable one.
    ScriptReports errors;
    ASSERT_NO_FATAL_FAILURE(run("return V(0, 0, 5):getOrientation(V(0, 2, 0)), V(0, 0, 1):getOrientation({}), M(1, 0, "
                                "0, 0, 1, 0, 0, 0, 1) * {}"));
    const orientation_handle made = orientation_at(1);
    EXPECT_EQ(made.state, ORIENT_ANGLES_STALE);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(made.matrix.a1d[i], vmd_identity_matrix.a1d[i], 1e-6) << i;
    }
    const orientation_handle failed = orientation_at(3);
    EXPECT_EQ(failed.state, ORIENT_ANGLES_STALE);
    EXPECT_EQ(std::memcmp(&failed.matrix, &vmd_identity_matrix, sizeof(matrix)), 0);
    EXPECT_EQ(errors.take().size(), 2u);

    // Huge entries, which the keys allow, make a text past 128 characters.
    ASSERT_NO_FATAL_FAILURE(run("local most = -3.4028234663852886e38 local o = M(1, 0, 0, 0, 1, 0, 0, 0, 1) "
                                "for i = 1, 9 do o[i] = most end return tostring(o)"));
    const double most = -FLT_MAX;
    char expected[1024];
    std::snprintf(expected, sizeof(expected), "[%f %f %f | %f %f %f | %f %f %f]", most, most, most, most, most, most,
        most, most, most);
    EXPECT_STREQ(lua_tostring(L, 1), expected);
}

// ---- cockpit display information ----

class CockpitDisplayPayloads : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_game.put_file("data/tables/display-shp.tbm",
            "#Ship Classes\n"
            "$Name: Display Fighter\n"
            "$Cockpit Display:\n+Texture: screen\n+Size: (64 32)\n+Display Name: Left\n"
            "$Cockpit Display:\n+Texture: panel\n+Offsets: (4 8)\n+Size: (32 16)\n+Background: panel-bg\n"
            "+Display Name: Right\n"
            "$Name: Plain Fighter\n"
            "#End\n");
        m_game.put_file("data/tables/display.tbl",
            "#Gauge Config\n$Ships: (\"Display Fighter\" \"Plain Fighter\")\n$Base: 640 480\n$Gauges:\n"
            "$End Gauges\n#End\n");
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
    }

    static ship_info* ship_class(const char* name)
    {
        for (ship_info& sip : Ship_info) {
            if (std::strcmp(sip.name, name) == 0) {
                return &sip;
            }
        }
        return nullptr;
    }

    GameHarness m_game;
};

TEST_F(CockpitDisplayPayloads, ValidOnlyWithinTheListOfAClassWithItsOwnHudConfiguration)
{
    ship_info* displays = ship_class("Display Fighter");
    ship_info* plain = ship_class("Plain Fighter");
    ASSERT_NE(displays, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(displays->cockpit_displays.size(), 2u);

    struct Case {
        display_info_handle handle;
        bool valid;
    };
    // Before the HUD table names the classes.
    const Case before[] = {
        {display_info_handle(), false},
        {display_info_handle(displays, 0), false},
        {display_info_handle(plain, 0), false},
    };
    for (const Case& c : before) {
        EXPECT_EQ(display_info_handle_is_valid(c.handle), c.valid);
        EXPECT_EQ(display_info_handle_lookup(c.handle), nullptr);
    }

    hud_gauges_tbl_parse("display.tbl");
    ASSERT_TRUE(displays->hud_custom_gauges);
    ASSERT_TRUE(plain->hud_custom_gauges);
    const Case after[] = {
        {display_info_handle(), false},
        {display_info_handle(nullptr, 0), false},
        {display_info_handle(plain, 0), false},
        {display_info_handle(displays, display_info_handle::NO_DISPLAY), false},
        {display_info_handle(displays, 2), false},
        {display_info_handle(displays, 0), true},
        {display_info_handle(displays, 1), true},
    };
    for (const Case& c : after) {
        SCOPED_TRACE(c.handle.m_display_index);
        EXPECT_EQ(display_info_handle_is_valid(c.handle), c.valid);
        EXPECT_EQ(display_info_handle_lookup(c.handle) != nullptr, c.valid);
    }

    const cockpit_display_info* second = display_info_handle_lookup(display_info_handle(displays, 1));
    ASSERT_EQ(second, &displays->cockpit_displays[1]);
    EXPECT_EQ(second->display_name, "Right");
    EXPECT_STREQ(second->texture, "panel");
    EXPECT_STREQ(second->background, "panel-bg");
    EXPECT_EQ(second->offset[0], 4);
    EXPECT_EQ(second->size[1], 16);
}

} // namespace
