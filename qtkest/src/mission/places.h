// Arithmetic on object places for the editor, in double. A float holds a
// place up to about 3.4e38 but not its square past about 1.8e19, nor every
// difference of two places; what the editor derives from places (camera,
// directions, drags, screen points) is worked out here and goes back to a
// float only where it is kept, refused when no finite float holds it.
// No state; main thread only where the 3D frame is read.
#pragma once

#include "math/vecmat.h"

namespace mvo
{
namespace kest
{

struct Place {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline Place toPlace(const vec3d& v)
{
    return Place{v.x, v.y, v.z};
}

inline Place operator+(const Place& a, const Place& b)
{
    return Place{a.x + b.x, a.y + b.y, a.z + b.z};
}

inline Place operator-(const Place& a, const Place& b)
{
    return Place{a.x - b.x, a.y - b.y, a.z - b.z};
}

inline Place operator*(const Place& a, double s)
{
    return Place{a.x * s, a.y * s, a.z * s};
}

inline double dot(const Place& a, const Place& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double length(const Place& p);

// The float place of p into out; false, out untouched, when a coordinate is
// no finite float (no number, or past the float range).
bool toFloat(const Place& p, vec3d* out);

// p in the frame of the rows of m (right, up, forward): (p.r, p.u, p.f).
Place inFrame(const Place& p, const matrix& m);
// The frame's coordinates p back in the world: r p.x + u p.y + f p.z.
Place fromFrame(const Place& p, const matrix& m);

// The distance between two places; infinite or no number when one of them
// is no finite place.
double distance(const vec3d& a, const vec3d& b);

// The unit vector from `from` towards `to`; false when either is no finite
// place or both are the same place (no direction).
bool unitDirection(const vec3d& from, const vec3d& to, vec3d* unit);

// A world point in the open 3D frame's view: right, up and depth as the
// frame's clip test reads them (the view matrix is scaled by the projection).
Place viewPoint(const vec3d& world);

// Whether a world point lies outside the open frame's view, as the frame's
// clip codes tell it (left, right, top, bottom or behind); a point that is
// no finite number lies outside.
bool outsideView(const vec3d& world);

} // namespace kest
} // namespace mvo
