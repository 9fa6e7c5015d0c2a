/*
 * Reads a nebula shell from a .neb file into fixed global tables of points, brightnesses and
 * triangles, and keeps the orientation that goes with it. Mission angles and the console command
 * both end in nebula_init, which loads the file, sets Nebula_loaded and then replaces the
 * orientation. The tables are meaningful only while Nebula_loaded is set: closing or a failed load
 * clears the flag but does not wipe them.
 */
#include "nebula/neb.h"

#include "cfile/cfile.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "math/floating.h"

#include <cmath>
#include <cstring>

const char* const Nebula_filenames[NUM_NEBULAS] = {"Nebula01", "Nebula02", "Nebula03"};
const char* const Nebula_colors[NUM_NEBULA_COLORS] = {"Red", "Blue", "Gold", "Purple", "Maroon", "Green",
    "Grey blue", "Violet", "Grey Green"};

int Nebula_index = -1;
int Mission_palette = 1;
angles Nebula_angles = {0.0f, 0.0f, 0.0f};
matrix Nebula_orientation = vmd_identity_matrix;
int Nebula_loaded = 0;

int num_pts = 0;
vec3d Nebula_points[MAX_POINTS];
ubyte Nebula_point_brightness[MAX_POINTS];
int num_tris = 0;
nebula_triangle Nebula_triangles[MAX_TRIS];

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr float SHELL_RADIUS = 10.0f;
constexpr int NEB_RECORD_SIZE = 12; // a point (u, v, l) or a triangle (a, b, c)

void nebula_command()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: nebula [filename]\n");
        console_printf("Loads the nebula file (without filename extension). No filename takes away nebula\n");
        return;
    }
    QRT_string name;
    if (console_maybe_read_string(name)) {
        // Passing no angles puts the nebula back to the identity orientation, even if a mission
        // had turned it.
        nebula_init(name.c_str(), nullptr);
    } else {
        Nebula_loaded = 0;
    }
}

console_command Nebula_console_command("nebula", "Loads a different nebula", nebula_command);

} // namespace

// Maps u to the angle around the z axis and v to the height, giving a point on the unit sphere: u
// = 0.5, v = 0.5 is (1, 0, 0), and v = 1 is the pole at z = 1. v must lie in 0..1, or the square
// root gets a negative argument.
void nebula_point_from_uv(vec3d* out, float u, float v)
{
    const float z = 2.0f * v - 1.0f;
    const float r = std::sqrt(1.0f - z * z);
    const float theta = (2.0f * u - 1.0f) * PI;
    out->x = r * std::cos(theta);
    out->y = r * std::sin(theta);
    out->z = z;
}

// Returns 1 on success and 0 on refusal. The header is checked in full before the globals change,
// so a refused file leaves the earlier points and triangles in place.
int nebula_load_file(const char* filename)
{
    cfile_stream* file = cfile_open(LOCATION, filename, "rb", CFILE_NORMAL, CF_TYPE_ANY);
    if (file == nullptr) {
        return 0;
    }
    char magic[4] = {};
    if (cfread(magic, 1, 4, file) != 4 || std::memcmp(magic, "NEBU", 4) != 0) {
        log_printf("Not a valid nebula file.\n");
        cfile_close(file);
        return 0;
    }
    const int version = cfile_read_int(file);
    // Any version from 100 to 199 is accepted.
    if (version / 100 != 1) {
        log_printf("An out of date nebula file.\n");
        cfile_close(file);
        return 0;
    }
    const int points = cfile_read_int(file);
    const int tris = cfile_read_int(file);
    // Counts the tables cannot hold, or that the file has no bytes for, are
    // refused before anything is read into the tables.
    const long long needed = 16LL + NEB_RECORD_SIZE * (static_cast<long long>(points) + tris);
    if (points < 0 || points >= MAX_POINTS || tris < 0 || tris >= MAX_TRIS || cfilelength(file) < needed) {
        log_printf("Not a valid nebula file.\n");
        cfile_close(file);
        return 0;
    }

    num_pts = points;
    for (int i = 0; i < num_pts; ++i) {
        const float u = cfile_read_float(file);
        const float v = cfile_read_float(file);
        const int l = cfile_read_int(file);
        vec3d p;
        // Using 1 - u reverses the angle, which mirrors the shell in y.
        nebula_point_from_uv(&p, 1.0f - u, v);
        vm_vec_scale(&p, SHELL_RADIUS);
        Nebula_points[i] = p;
        // 0..31 in a good file; any other value keeps its low 8 bits.
        Nebula_point_brightness[i] = static_cast<ubyte>(static_cast<long long>(l) * 255 / 31);
    }
    num_tris = tris;
    for (int i = 0; i < num_tris; ++i) {
        Nebula_triangles[i].a = cfile_read_int(file);
        Nebula_triangles[i].b = cfile_read_int(file);
        Nebula_triangles[i].c = cfile_read_int(file);
    }
    cfile_close(file);
    return 1;
}

void nebula_init(const char* base_name, const angles* pbh)
{
    // Cleared first, so a null name or a failed load ends with no nebula. The orientation is set
    // below in either case.
    Nebula_loaded = 0;
    if (base_name != nullptr && nebula_load_file(cfile_add_extension(base_name, ".neb"))) {
        Nebula_loaded = 1;
    }
    if (pbh != nullptr) {
        Nebula_angles = *pbh;
        vm_matrix_from_angles(&Nebula_orientation, &Nebula_angles);
    } else {
        Nebula_angles = {0.0f, 0.0f, 0.0f};
        Nebula_orientation = vmd_identity_matrix;
    }
}

float nebula_angle_from_degrees(int degrees)
{
    return static_cast<float>(degrees) * DEGREES_TO_RADIANS;
}

void nebula_init_with_mission_angles(const char* base_name, int pitch, int bank, int heading)
{
    // The values are in the order pitch, bank, heading, which must match the field order of
    // angles.
    const angles a = {nebula_angle_from_degrees(pitch), nebula_angle_from_degrees(bank),
        nebula_angle_from_degrees(heading)};
    nebula_init(base_name, &a);
}

void nebula_close()
{
    Nebula_loaded = 0;
}

void nebula_draw() {}
