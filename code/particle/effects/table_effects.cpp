// The effects that particle effect tables define: single particles,
// composites of other effects, and cone and sphere bursts.
#include "particle/effects/CompositeEffect.h"
#include "particle/effects/GenericShapeEffect.h"
#include "particle/effects/SingleParticleEffect.h"

#include "particle/ParticleManager.h"
#include "particle/ParticleSource.h"

#include "parse/parselo.h"
#include "parse/parselo_ranges.h"

#include <cmath>
#include <limits>
#include <string>
#include <strings.h>

namespace particle {
namespace effects {

// ---- Single ----

void SingleParticleEffect::parseValues(bool nocreate)
{
    // Options are read in table order, so the looks must be parsed before the timing.
    m_particleProperties.parse(nocreate);
    m_timing = EffectTiming::parse();
}

void SingleParticleEffect::pageIn()
{
    m_particleProperties.pageIn();
}

bool SingleParticleEffect::processSource(ParticleSource* source)
{
    // A false return tells the caller that the source is done; true keeps it for a later call.
    if (!m_timing.shouldProcess(source)) {
        return false;
    }
    // Declared outside the loop, so its value carries over between the steps of one call and is
    // true again at the next call.
    bool first_step = true;
    while (m_timing.continueProcessing(source, first_step)) {
        particle_spawn_info info;
        particle_spawn_info_defaults(&info);
        source->m_origin.applyToParticleInfo(info);
        // Must follow applyToParticleInfo: it drops any velocity the origin put into the record,
        // so createParticle starts from rest.
        info.vel = vmd_zero_vector;
        m_particleProperties.createParticle(info);
    }
    return true;
}

void SingleParticleEffect::initializeSource(ParticleSource& source)
{
    m_timing.applyToSource(&source);
}

// ---- Composite ----

void CompositeEffect::parseValues(bool /*nocreate*/)
{
    // Each option adds one child, in table order and with no check for duplicates. A child that
    // fails to parse is skipped and the loop goes on with the next.
    while (accept_token("+Child effect:")) {
        const ParticleEffectHandle handle = particle_effect_parse_or_define("");
        if (handle < 0) {
            continue;
        }
        ParticleEffect* child = ParticleManager::get()->getEffect(handle);
        // Keeps the nesting one level deep, so pageIn on the children cannot run back into a
        // composite.
        if (child->getType() == EffectType::Composite) {
            report_parse_problem(0,
                "A composite effect cannot contain more composite effects! The effect as not been added.");
            continue;
        }
        m_childEffects.push_back(child);
    }
}

void CompositeEffect::pageIn()
{
    for (ParticleEffect* child : m_childEffects) {
        child->pageIn();
    }
}

bool CompositeEffect::processSource(ParticleSource* /*source*/)
{
    report_error(LOCATION, "Processing a composite source is not supported! This was caused by a coding error, "
                           "get a coder!");
    return false;
}

// ---- Shapes ----

void ConeShape::parse(bool nocreate)
{
    // With nocreate the option may be missing, and m_deviation then keeps its earlier value;
    // otherwise the token is required.
    if (nocreate ? accept_token("+Deviation:") != 0 : require_token("+Deviation:") != 0) {
        float degrees = 0.0f;
        read_float_token(&degrees);
        // The limit also catches tiny positive values: 0.0005 is replaced by 1 degree just as 0 or
        // -5 is.
        if (degrees < 0.001f) {
            report_parse_problem(0, "A standard deviation of %f is not valid. Must be greater than 0. Defaulting to 1.",
                static_cast<double>(degrees));
            degrees = 1.0f;
        }
        // Converted here because getDirection uses the draws as radians: 1 degree is stored as
        // about 0.01745, around a mean of 0.
        m_deviation = util::normal_float_range(0.0f, degrees * PI / 180.0f);
    }
}

vec3d ConeShape::getDirection()
{
    euler_angles angles;
    // Heading and pitch are separate draws. Bank can stay 0, since a turn about the forward axis
    // does not move that axis. With no spread the result is the forward axis itself.
    angles.h = m_deviation.next();
    angles.p = m_deviation.next();
    angles.b = 0.0f;
    matrix m;
    vm_matrix_from_angles(&m, &angles);
    return m.fvec;
}

vec3d SphereShape::getDirection()
{
    const float a = 2.0f * PI * m_unitRange.next();
    const float b = std::acos(2.0f * m_unitRange.next() - 1.0f);
    matrix m = vmd_identity_matrix;
    m.fvec = {std::cos(b) * std::sin(a), std::sin(b) * std::sin(a), std::cos(a)};
    vm_matrix_from_forward(&m);
    return m.fvec;
}

template <typename Shape>
void GenericShapeEffect<Shape>::parseValues(bool nocreate)
{
    m_particleProperties.parse(nocreate);
    m_shape.parse(nocreate);

    // For float, min() is the smallest positive normal value and not the most negative one, so
    // zero and negative velocities lie outside the limits passed below.
    constexpr float size_min = std::numeric_limits<float>::min();
    constexpr float size_max = std::numeric_limits<float>::max();
    if (nocreate ? accept_token("+Velocity:") != 0 : require_token("+Velocity:") != 0) {
        m_velocity = parse_float_range(size_min, size_max);
    }
    if (nocreate ? accept_token("+Number:") != 0 : require_token("+Number:") != 0) {
        m_particleNum = parse_int_range(0u, 4294967295u);
    }
    if (accept_token("+Direction:")) {
        std::string word;
        read_word(word);
        // The index is cast to ShapeDirection, so the names must stay in the order of the enum
        // values. An unknown name is reported and m_direction keeps its value.
        static const char* const names[] = {"Incoming", "Normal", "Reflected", "Reverse"};
        bool found = false;
        for (int i = 0; i < 4; ++i) {
            if (strcasecmp(word.c_str(), names[i]) == 0) {
                m_direction = static_cast<ShapeDirection>(i);
                found = true;
                break;
            }
        }
        if (!found) {
            report_parse_problem(0, "Unknown direction name '%s'!", word.c_str());
        }
    }
    // The trail option is accepted on either side of the timing options. When both are present,
    // the later one wins.
    bool saw_trail = false;
    if (accept_token("+Trail effect:")) {
        m_particleTrail = particle_effect_parse_or_define("");
        saw_trail = true;
    }
    m_timing = EffectTiming::parse();
    if (accept_token("+Trail effect:")) {
        if (saw_trail) {
            report_parse_problem(0, "Found two trail effect options! Specifying '+Trail effect:' before '+Duration:' "
                                    "is deprecated since that can cause issues with conflicting effect options.");
        }
        m_particleTrail = particle_effect_parse_or_define("");
    }
}

template <typename Shape>
vec3d GenericShapeEffect<Shape>::getNewDirection(const ParticleSource* source) const
{
    const vec3d incoming = source->m_orientation.getDirectionVector(&source->m_origin);
    vec3d normal;
    switch (m_direction) {
    case ShapeDirection::Incoming:
        return incoming;
    case ShapeDirection::Normal:
        // A source without a normal still gets its particles: the case is logged and the incoming
        // direction is used, here and for Reflected.
        if (source->m_orientation.getNormal(&normal)) {
            return normal;
        }
        log_printf("Effect '%s' tried to use normal direction for source without a normal!\n", m_name.c_str());
        return incoming;
    case ShapeDirection::Reflected: {
        if (!source->m_orientation.getNormal(&normal)) {
            log_printf("Effect '%s' tried to use normal direction for source without a normal!\n", m_name.c_str());
            return incoming;
        }
        vec3d out = incoming;
        // Mirrors the direction at the surface, which needs a normal of length 1. Incoming (0.6,
        // -0.8, 0) on normal (0, 1, 0) has the dot product -0.8, so 1.6 times the normal is added,
        // giving (0.6, 0.8, 0).
        vm_vec_add_scaled(&out, &normal, -2.0f * vm_vec_dot_product(&incoming, &normal));
        return out;
    }
    case ShapeDirection::Reverse: {
        vec3d out = incoming;
        vm_vec_scale(&out, -1.0f);
        return out;
    }
    }
    // Reached only when m_direction holds a value outside the enum.
    report_error(LOCATION, "Unhandled direction value!");
    return incoming;
}

template <typename Shape>
bool GenericShapeEffect<Shape>::processSource(ParticleSource* source)
{
    if (!m_timing.shouldProcess(source)) {
        return false;
    }
    bool first_step = true;
    while (m_timing.continueProcessing(source, first_step)) {
        const std::uint32_t count = m_particleNum.next();
        const vec3d dir = getNewDirection(source);
        // The frame is built from a normalized copy; dir keeps its own length, which the cone
        // scaling below uses.
        vec3d unit = dir;
        vm_vec_normalize(&unit);
        matrix frame;
        vm_vector_2_matrix(&frame, &unit);
        if (count == 0) {
            continue;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const vec3d local = m_shape.getDirection();
            vec3d velocity;
            // The transposed rotation takes the shape's local direction out of the frame into
            // world space, so a local forward vector ends up along the main direction.
            vm_vec_rotate_transposed(&velocity, &local, &frame);
            // Cone particles get slower the further they stray: at 60 degrees from a unit dir the
            // factor is 0.5. Beyond 90 degrees it is negative, which flips the particle back into
            // the forward half.
            if (Shape::scale_by_direction) {
                vm_vec_scale(&velocity, vm_vec_dot_product(&velocity, &dir));
            }
            vm_vec_scale(&velocity, m_velocity.next());

            particle_spawn_info info;
            particle_spawn_info_defaults(&info);
            source->m_origin.applyToParticleInfo(info);
            info.vel = velocity;
            // A trail source has to refer to its particle later, so only that case needs a
            // persistent one.
            if (m_particleTrail < 0) {
                m_particleProperties.createParticle(info);
                continue;
            }
            const WeakParticlePtr made = m_particleProperties.createPersistentParticle(info);
            // The reference is empty when creation was refused, for instance with particles turned
            // off; no trail is started then.
            if (made.expired()) {
                continue;
            }
            ParticleSourceWrapper trail = ParticleManager::get()->createSource(m_particleTrail);
            // The trail is tied to its particle before finishCreation completes the source.
            trail.moveToParticle(made);
            trail.finishCreation();
        }
    }
    return true;
}

// The member templates are defined in this source file, and the header declares both
// instantiations extern. A new shape needs a line here and one there, or its users will not link.
template class GenericShapeEffect<ConeShape>;
template class GenericShapeEffect<SphereShape>;

} // namespace effects
} // namespace particle
