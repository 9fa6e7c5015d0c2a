// Particle sources: one running instance of a particle effect, placed at a
// point, on an object or on a persistent particle, with its direction and its
// time stamps. Sources are created by ParticleManager::createSource and placed
// through the wrapper it returns; they own nothing they point to.
#pragma once

#include "particle/particle.h"

#include "io/timer.h"
#include "math/vecmat.h"

#include <vector>

class object;

namespace particle {

class ParticleEffect;

enum class SourceOriginType : int {
    NONE = 0,
    VECTOR = 1,
    OBJECT = 2,
    PARTICLE = 3,
};

class SourceOrigin {
public:
    // The world position of the source, offset included.
    void getGlobalPosition(vec3d* posOut) const;
    // Sets the spawn record's position; particles of sources are never
    // attached to the host.
    void applyToParticleInfo(particle_spawn_info& info) const;
    // The host's orientation; identity for a point.
    matrix getHostOrientation() const;

    void moveTo(const vec3d* pos);
    void moveToObject(const object* objp);
    void moveToParticle(const WeakParticlePtr& weak);
    void setWeaponState(int state) { m_weaponState = state; }
    void setOffset(const vec3d& offset) { m_offset = offset; }

    bool isValid() const;

    SourceOriginType m_originType = SourceOriginType::NONE;
    vec3d m_position = vmd_zero_vector;
    const object* m_host = nullptr; // not owned; checked by its signature
    int m_hostSignature = -1;
    WeakParticlePtr m_particle;
    int m_weaponState = 0; // for a weapon host: the flight phase it must be in; 0 any
    vec3d m_offset = vmd_zero_vector;
};

class SourceOrientation {
public:
    // The forward direction: the own orientation, turned by the host's when
    // relative.
    vec3d getDirectionVector(const SourceOrigin* origin) const;
    // Copies the normal; false when none is known.
    bool getNormal(vec3d* outNormal) const;

    void setFromVector(const vec3d& vec, bool relative = false);
    void setFromNormalizedVector(const vec3d* vec, bool relative = false);
    void setFromMatrix(const matrix& mat, bool relative = false);
    void setNormal(const vec3d& normal);

    matrix m_matrix = vmd_identity_matrix;
    bool m_hasNormal = false;
    vec3d m_normal = vmd_zero_vector;
    bool m_isRelative = true;
};

class SourceTiming {
public:
    void setCreationTimestamp(stamp time);
    void incrementNextCreation(int time_ms);
    bool nextCreationTimeExpired() const;
    bool isFinished() const;
    void setDuration(stamp begin, stamp end);

    stamp m_creationTimestamp = 0;
    stamp m_nextCreation = 0;
    stamp m_beginTimestamp = 0; // 0: at once
    stamp m_endTimestamp = 0;   // 0: never
};

class ParticleSource {
public:
    // Not ended, with an effect, and its origin still there.
    bool isValid() const;

    SourceOrigin m_origin;
    SourceOrientation m_orientation;
    SourceTiming m_timing;
    ParticleEffect* m_effect = nullptr; // registered effect, owned by the manager
    int m_processingCount = 0;
};

// The sources of one createSource call, placed and oriented together. Used at
// once and dropped: the pointers stay valid only until further sources are
// added. Dropping it unfinished is a programming error.
class ParticleSourceWrapper {
public:
    ParticleSourceWrapper() = default;
    explicit ParticleSourceWrapper(std::vector<ParticleSource*> sources) : m_sources(std::move(sources)) {}
    ~ParticleSourceWrapper();
    ParticleSourceWrapper(ParticleSourceWrapper&& other) noexcept;
    ParticleSourceWrapper& operator=(ParticleSourceWrapper&& other) noexcept;
    ParticleSourceWrapper(const ParticleSourceWrapper&) = delete;
    ParticleSourceWrapper& operator=(const ParticleSourceWrapper&) = delete;

    void moveTo(const vec3d* pos);
    void moveToObject(const object* objp);
    void moveToParticle(const WeakParticlePtr& ptr);
    void setOrientationFromVec(const vec3d* dir);
    void setOrientationMatrix(const matrix* mat);
    void setOrientationNormal(const vec3d* normal);
    void setWeaponState(int state);
    void setCreationTimestamp(stamp time);
    // Checks the sources, moves a missile's unset offset to its engine, and
    // marks the wrapper finished.
    void finishCreation();

    const std::vector<ParticleSource*>& sources() const { return m_sources; }

private:
    std::vector<ParticleSource*> m_sources;
    bool m_finished = false;
};

} // namespace particle
