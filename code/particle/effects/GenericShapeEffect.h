// Effects that throw a burst of particles in a shape around a main direction:
// a cone (normal spread about the direction) or a sphere (uniform over all
// directions). Each particle may carry a trail effect of its own.
#pragma once

#include "particle/EffectTiming.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleProperties.h"

#include "math/vecmat.h"
#include "utils/RandomRange.h"

namespace particle {
namespace effects {

enum class ShapeDirection : int {
    Incoming = 0,
    Normal = 1,
    Reflected = 2,
    Reverse = 3,
};

class ConeShape {
public:
    static constexpr EffectType type = EffectType::Cone;
    static constexpr bool scale_by_direction = true;

    // "+Deviation:" in degrees.
    void parse(bool nocreate);
    // A local direction about the forward axis.
    vec3d getDirection();

    util::normal_float_range m_deviation; // radians; the constant 0 is no spread
};

class SphereShape {
public:
    static constexpr EffectType type = EffectType::Sphere;
    static constexpr bool scale_by_direction = false;

    void parse(bool nocreate) { (void)nocreate; }
    vec3d getDirection();

    util::uniform_float_range m_unitRange{0.0f, 1.0f};
};

template <typename Shape>
class GenericShapeEffect : public ParticleEffect {
public:
    explicit GenericShapeEffect(QRT_string name) : ParticleEffect(std::move(name)) {}

    void parseValues(bool nocreate) override;
    void pageIn() override { m_particleProperties.pageIn(); }
    bool processSource(ParticleSource* source) override;
    void initializeSource(ParticleSource& source) override { m_timing.applyToSource(&source); }
    EffectType getType() const override { return Shape::type; }

    // The main direction of a creation step.
    vec3d getNewDirection(const ParticleSource* source) const;

    ParticleProperties m_particleProperties;
    ShapeDirection m_direction = ShapeDirection::Incoming;
    util::uniform_float_range m_velocity;
    util::uniform_int_range m_particleNum;
    ParticleEffectHandle m_particleTrail = -1;
    EffectTiming m_timing;
    Shape m_shape;
};

using ConeEffect = GenericShapeEffect<ConeShape>;
using SphereEffect = GenericShapeEffect<SphereShape>;

extern template class GenericShapeEffect<ConeShape>;
extern template class GenericShapeEffect<SphereShape>;

} // namespace effects
} // namespace particle
