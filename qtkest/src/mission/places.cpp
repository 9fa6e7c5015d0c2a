#include "mission/places.h"

#include "math/floating.h"
#include "render/3d.h"

#include <cmath>

namespace mvo
{
namespace kest
{

double length(const Place& p)
{
    return std::sqrt(dot(p, p));
}

bool toFloat(const Place& p, vec3d* out)
{
    vec3d v;
    if (!fl_from_double(p.x, &v.x) || !fl_from_double(p.y, &v.y) || !fl_from_double(p.z, &v.z)) {
        return false;
    }
    *out = v;
    return true;
}

Place inFrame(const Place& p, const matrix& m)
{
    return Place{dot(p, toPlace(m.rvec)), dot(p, toPlace(m.uvec)), dot(p, toPlace(m.fvec))};
}

Place fromFrame(const Place& p, const matrix& m)
{
    return toPlace(m.rvec) * p.x + toPlace(m.uvec) * p.y + toPlace(m.fvec) * p.z;
}

double distance(const vec3d& a, const vec3d& b)
{
    return length(toPlace(a) - toPlace(b));
}

bool unitDirection(const vec3d& from, const vec3d& to, vec3d* unit)
{
    const Place d = toPlace(to) - toPlace(from);
    const double len = length(d);
    // No number, an infinite length or none at all: no direction.
    if (!(len > 0.0) || !std::isfinite(len)) {
        return false;
    }
    return toFloat(d * (1.0 / len), unit);
}

Place viewPoint(const vec3d& world)
{
    return inFrame(toPlace(world) - toPlace(View_position), View_orientation);
}

bool outsideView(const vec3d& world)
{
    const Place p = viewPoint(world);
    // Written so that a point that is no number counts as outside.
    return !(p.x <= p.z && p.y <= p.z && p.x >= -p.z && p.y >= -p.z && p.z >= 0.0);
}

} // namespace kest
} // namespace mvo
