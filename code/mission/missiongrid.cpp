#include "mission/missiongrid.h"

#include "io/key.h"
#include "math/floating.h"
#include "render/3d.h"

#include <cfloat>
#include <cmath>
#include <new>

grid Main_grid;

namespace {

// The grid is stricter about null axes than the engine's general test: only
// vectors too short to normalise at all are refused.
bool grid_vec_null(const vec3d* v)
{
    return std::fabs(v->x) < 1e-36f && std::fabs(v->y) < 1e-36f && std::fabs(v->z) < 1e-36f;
}

// The eye's height over the plane grows the square size by powers of ten; its
// tenfold must still fit the integer snapping step.
constexpr float GRID_MAX_SCALE = 1e8f;

// The follow step works in double: an eye far out has no float square, nor
// always a float difference from the grid's centre.
struct grid_dvec {
    double x, y, z;
};

grid_dvec grid_d(const vec3d& v)
{
    return grid_dvec{v.x, v.y, v.z};
}

grid_dvec grid_d_sub(const grid_dvec& a, const grid_dvec& b)
{
    return grid_dvec{a.x - b.x, a.y - b.y, a.z - b.z};
}

grid_dvec grid_d_scale_add(const grid_dvec& a, const grid_dvec& b, double k)
{
    return grid_dvec{a.x + b.x * k, a.y + b.y * k, a.z + b.z * k};
}

double grid_d_dot(const grid_dvec& a, const grid_dvec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// p projected onto the plane along up; up . (p - centre) is up . p + planeD
// without the rounding of planeD.
grid_dvec grid_project_on_plane(const grid* gridp, const grid_dvec& p)
{
    const grid_dvec up = grid_d(gridp->orient.uvec);
    const double k = grid_d_dot(up, grid_d_sub(p, grid_d(gridp->center))) / grid_d_dot(up, up);
    return grid_d_scale_add(p, up, -k);
}

// Nearest multiple of s, halves away from zero, as integer arithmetic would
// give it but without leaving the range of an integer for far-off points.
double grid_snap(double a, int s)
{
    double half = s / 2;
    double sum = a >= 0.0 ? std::trunc(a + half) : std::trunc(a - half);
    return std::trunc(sum / s) * s;
}

// A held axis keeps accumulating; it starts over when released or reversed.
float grid_accumulate(float diff, float old)
{
    if (diff == 0.0f || (diff > 0.0f) != (old > 0.0f))
        old = 0.0f;
    return diff + old;
}

float grid_key_axis(int pos_key, int neg_key)
{
    return keyboard_down_fraction(pos_key) - keyboard_down_fraction(neg_key);
}

} // namespace

grid* grid_build(grid* gridp, const vec3d* forward, const vec3d* right, const vec3d* center, int nrows, int ncols,
    float square_size)
{
    Assertion(square_size > 0.0f, "square_size > 0.0");
    if (gridp == nullptr) {
        gridp = new (std::nothrow) grid;
        Assertion(gridp != nullptr, "gridp");
        if (gridp == nullptr)
            return nullptr;
    }

    gridp->center = *center;
    gridp->square_size = square_size;

    Assertion(!grid_vec_null(forward), "!IS_VEC_NULL(forward)");
    Assertion(!grid_vec_null(right), "!IS_VEC_NULL(right)");

    vec3d fvec = *forward;
    vec3d rvec = *right;
    vm_vec_normalize(&fvec);
    vm_vec_normalize(&rvec);
    vec3d uvec;
    vm_vec_cross(&uvec, &fvec, &rvec);
    Assertion(!grid_vec_null(&uvec), "!IS_VEC_NULL(&uvec)");

    gridp->planeD = -vm_vec_dot_product(&uvec, center);
    Assertion(!fl_is_nan(gridp->planeD), "!fl_is_nan(gridp->planeD)");
    gridp->orient.uvec = uvec;
    gridp->orient.fvec = fvec;
    gridp->orient.rvec = rvec;
    gridp->nrows = nrows;
    gridp->ncols = ncols;

    vec3d fstep, rstep;
    vm_vec_copy_scale(&fstep, &fvec, square_size);
    vm_vec_copy_scale(&rstep, &rvec, square_size);

    vec3d origin, coarse_origin;
    vm_vec_scale_add(&origin, center, &fstep, -nrows * 0.5f);
    vm_vec_scale_add(&origin, &origin, &rstep, -ncols * 0.5f);
    vm_vec_scale_add(&coarse_origin, center, &fstep, -nrows * 2.5f);
    vm_vec_scale_add(&coarse_origin, &coarse_origin, &rstep, -ncols * 2.5f);

    Assertion(ncols < MAX_GRIDLINE_POINTS && nrows < MAX_GRIDLINE_POINTS,
        "ncols < MAX_GRIDLINE_POINTS && nrows < MAX_GRIDLINE_POINTS");
    // Outside input never sets the size, but the arrays must not be overrun
    // in a build without assertions either.
    if (ncols < 0 || nrows < 0 || ncols >= MAX_GRIDLINE_POINTS || nrows >= MAX_GRIDLINE_POINTS)
        return gridp;

    vec3d coarse_fstep, coarse_rstep;
    vm_vec_copy_scale(&coarse_fstep, &fstep, 10.0f);
    vm_vec_copy_scale(&coarse_rstep, &rstep, 10.0f);

    vec3d pos = origin;
    for (int i = 0; i <= ncols; i++) {
        gridp->gpoints1[i] = pos;
        vm_vec_scale_add(&gridp->gpoints2[i], &pos, &fstep, static_cast<float>(nrows));
        vm_vec_add_in_place(&pos, &rstep);
    }
    pos = coarse_origin;
    for (int i = 0; i <= ncols / 2; i++) {
        gridp->gpoints5[i] = pos;
        vm_vec_scale_add(&gridp->gpoints6[i], &pos, &fstep, static_cast<float>(nrows / 2 * 10));
        vm_vec_add_in_place(&pos, &coarse_rstep);
    }
    pos = origin;
    for (int j = 0; j <= nrows; j++) {
        gridp->gpoints3[j] = pos;
        vm_vec_scale_add(&gridp->gpoints4[j], &pos, &rstep, static_cast<float>(ncols));
        vm_vec_add_in_place(&pos, &fstep);
    }
    pos = coarse_origin;
    for (int j = 0; j <= nrows / 2; j++) {
        gridp->gpoints7[j] = pos;
        vm_vec_scale_add(&gridp->gpoints8[j], &pos, &rstep, static_cast<float>(ncols / 2 * 10));
        vm_vec_add_in_place(&pos, &coarse_fstep);
    }
    return gridp;
}

grid* grid_rebuild(grid* gridp)
{
    vec3d fvec = gridp->orient.fvec;
    vec3d rvec = gridp->orient.rvec;
    vec3d center = gridp->center;
    return grid_build(gridp, &fvec, &rvec, &center, gridp->nrows, gridp->ncols, gridp->square_size);
}

grid* grid_build_default()
{
    vec3d fvec = {{{0.0f, 0.0f, 1.0f}}};
    vec3d rvec = {{{1.0f, 0.0f, 0.0f}}};
    vec3d center = {{{0.0f, 0.0f, 0.0f}}};
    grid_build(&Main_grid, &fvec, &rvec, &center, 100, 100, 5.0f);
    physics_info_defaults(&Main_grid.physics);
    return &Main_grid;
}

void grid_follow_viewer(grid* gridp, const vec3d* eye_pos, const matrix* eye_orient, int force)
{
    // An eye at no finite place or looking nowhere gives the grid no place:
    // it stays where it is.
    if (!vm_vec_is_finite(eye_pos) || !vm_vec_is_finite(&eye_orient->fvec)) {
        return;
    }
    const grid_dvec up = grid_d(gridp->orient.uvec);
    const grid_dvec eye = grid_d(*eye_pos);

    const grid_dvec foot = grid_project_on_plane(gridp, eye);

    double height = std::fabs(grid_d_dot(grid_d_sub(eye, foot), up));
    float scale = 1.0f;
    while (height >= 25.0 && scale < GRID_MAX_SCALE) {
        height /= 10.0;
        scale *= 10.0f;
    }

    grid_dvec aim = {0.0, 0.0, 0.0};
    const grid_dvec view = grid_d(eye_orient->fvec);
    const double d = -grid_d_dot(up, view);
    bool hit = false;
    if (d != 0.0) {
        const double k = grid_d_dot(up, grid_d_sub(eye, grid_d(gridp->center))) / d;
        if (k >= 0.0) {
            aim = grid_d_scale_add(eye, view, k);
            hit = true;
        }
    }
    if (!hit) {
        aim = grid_project_on_plane(gridp, grid_d_scale_add(eye, view, 100.0));
    }

    const grid_dvec off = grid_d_sub(aim, foot);
    const double off_len = std::sqrt(grid_d_dot(off, off));
    const double reach = 50.0 * scale;
    // A ray all but along the plane meets it too far for a double: it
    // counts as beyond the reach, in its direction.
    if (off_len > reach) {
        aim = grid_d_scale_add(foot, off, reach / off_len);
    } else if (!std::isfinite(off_len)) {
        return;
    }

    int snap = 10 * static_cast<int>(scale);
    double* const axes[3] = {&aim.x, &aim.y, &aim.z};
    for (int axis = 0; axis < 3; axis++) {
        if (gridp->orient.uvec.a1d[axis] == 0.0f)
            *axes[axis] = grid_snap(*axes[axis], snap);
    }

    // A centre no float holds is not taken.
    vec3d centre;
    for (int axis = 0; axis < 3; axis++) {
        if (!(std::fabs(*axes[axis]) <= static_cast<double>(FLT_MAX)))
            return;
        centre.a1d[axis] = static_cast<float>(*axes[axis]);
    }

    if (scale == gridp->square_size && vm_vec_equal(&centre, &gridp->center) && !force)
        return;

    gridp->center = centre;
    gridp->square_size = scale;
    grid_rebuild(gridp);
}

int grid_line_3d(const vec3d* a, const vec3d* b)
{
    view_vertex va, vb;
    g3_vertex_from_world(&va, a);
    g3_vertex_from_world(&vb, b);
    return g3_draw_line_clipped(&va, &vb);
}

void grid_camera_controls_from_keys(control_info* ci)
{
    float pitch = ci->pitch;
    float heading = ci->heading;
    *ci = control_info{};
    ci->pitch = pitch;
    ci->heading = heading;

    ci->heading = grid_accumulate(grid_key_axis(KEY_PAD6, KEY_PAD4), ci->heading);
    ci->pitch = grid_accumulate(grid_key_axis(KEY_PAD8, KEY_PAD2), ci->pitch);
    ci->bank = grid_key_axis(KEY_PAD7, KEY_PAD9);
    ci->forward = grid_key_axis(KEY_A, KEY_Z);
    ci->sideways = grid_key_axis(KEY_PAD3, KEY_PAD1);
    ci->vertical = grid_key_axis(KEY_PADMINUS, KEY_PADPLUS);
}
