#include "mission/places.h"

#include "render/3d.h"

#include <cfloat>
#include <cmath>

namespace mvo
{
namespace kest
{

namespace
{

// A double at most half a float step past the largest float rounds to it;
// one past that is refused before the narrowing, which would be undefined.
bool narrow(double d, float* out)
{
    constexpr double edge = 0x1.ffffffp127;
    if (!(std::fabs(d) < edge)) {
        return false;
    }
    if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
        *out = d > 0.0 ? FLT_MAX : -FLT_MAX;
    } else {
        *out = static_cast<float>(d);
    }
    return true;
}

} // namespace

double length(const Place& p)
{
    return std::sqrt(dot(p, p));
}

bool toFloat(const Place& p, vec3d* out)
{
    vec3d v;
    if (!narrow(p.x, &v.x) || !narrow(p.y, &v.y) || !narrow(p.z, &v.z)) {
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
