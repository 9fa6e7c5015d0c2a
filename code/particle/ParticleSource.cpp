/*
 * Holds the state of running particle sources: where each one is, which way it points and when it
 * next creates particles. A source's position is worked out anew at each call from its host, so it
 * follows a moving object or particle. Hosts are not owned, so isValid must be asked before a
 * position or direction is taken from them. The wrapper passes each placement call on to all
 * sources of one creation; finishCreation comes last, after the origin is set.
 */
#include "particle/ParticleSource.h"

#include "particle/ParticleEffect.h"

#include "model/model.h"
#include "model/model_collide.h"
#include "object/object.h"
#include "weapon/weapon.h"

#include <cmath>

namespace particle {

namespace {

// The frame whose forward is the particle's direction of motion.
matrix particle_frame(const particle& host)
{
    vec3d dir = host.vel;
    vm_vec_normalize_in_place(&dir);
    // A particle at rest has no direction of motion, so the x axis stands in and the frame stays
    // defined.
    if (vm_vec_is_null(&host.vel)) {
        dir = vmd_x_vector;
    }
    matrix frame;
    vm_vector_2_matrix(&frame, &dir);
    return frame;
}

// Each component is compared with a tiny tolerance, so even an offset of 0.001 counts as set on
// purpose.
bool offset_is_unset(const vec3d& offset)
{
    return std::fabs(offset.x) < 1e-36f && std::fabs(offset.y) < 1e-36f && std::fabs(offset.z) < 1e-36f;
}

// The first glow point of the first thruster bank of a missile host, in the
// model's frame; false when the host is no missile with one.
bool missile_engine_point(const object* host, vec3d* point)
{
    // Each index is checked before it is used on the tables below; point is written only when the
    // result is true.
    if (host->type != OBJ_WEAPON || host->instance < 0 || host->instance >= MAX_WEAPONS) {
        return false;
    }
    const weapon& wp = Weapons[host->instance];
    if (wp.weapon_info_index < 0 || wp.weapon_info_index >= weapon_info_size()) {
        return false;
    }
    const weapon_info& wip = Weapon_info[static_cast<std::size_t>(wp.weapon_info_index)];
    if (wip.subtype != WP_MISSILE || wip.model_num < 0) {
        return false;
    }
    const polygon_model* pm = model_get_by_id(wip.model_num);
    if (pm == nullptr || pm->thrusters.empty() || pm->thrusters[0].points.empty()) {
        return false;
    }
    const thruster_bank& bank = pm->thrusters[0];
    // The identity orientation and zero position stand in for the object's own, so the result
    // stays in the model's frame. getGlobalPosition applies the real orientation and position
    // later.
    model_local_point_to_world_static(point, &bank.points[0].pnt, pm, bank.submodel_num, &vmd_identity_matrix,
        &vmd_zero_vector);
    return true;
}

} // namespace

// ---- Origin ----

void SourceOrigin::getGlobalPosition(vec3d* posOut) const
{
    Assertion(posOut != nullptr, "Invalid vector pointer passed!");
    Assertion(m_originType != SourceOriginType::NONE, "Invalid origin type!");
    vec3d offset;
    switch (m_originType) {
    case SourceOriginType::VECTOR:
        // A fixed point has no orientation, so the offset is added along the world axes: position
        // (10, 0, 0) with offset (0, 0, 2) gives (10, 0, 2).
        vm_vec_add(posOut, &m_position, &m_offset);
        return;
    case SourceOriginType::OBJECT:
        // The offset is in the host's frame and is turned into world axes first. For an unrotated
        // host at (100, 0, 0), an offset of (0, 0, -5) gives (100, 0, -5); once the host turns,
        // the point swings with it.
        vm_vec_rotate_transposed(&offset, &m_offset, &m_host->orient);
        vm_vec_add(posOut, &m_host->pos, &offset);
        return;
    case SourceOriginType::PARTICLE: {
        // The locked reference keeps the particle alive while it is read. If it is already gone,
        // the bare offset is returned, which is no place near the former host.
        const ParticlePtr host = m_particle.lock();
        if (host) {
            const matrix frame = particle_frame(*host);
            vm_vec_rotate_transposed(&offset, &m_offset, &frame);
            vm_vec_add(posOut, &host->pos, &offset);
            return;
        }
        *posOut = m_offset;
        return;
    }
    default:
        *posOut = m_offset;
        return;
    }
}

void SourceOrigin::applyToParticleInfo(particle_spawn_info& info) const
{
    Assertion(m_originType != SourceOriginType::NONE, "Invalid origin type!");
    getGlobalPosition(&info.pos);
    // With no attachment, the particle stays where it was made while the source moves on with its
    // host.
    info.attached_objnum = -1;
    info.attached_sig = -1;
}

matrix SourceOrigin::getHostOrientation() const
{
    switch (m_originType) {
    case SourceOriginType::OBJECT:
        return m_host->orient;
    case SourceOriginType::PARTICLE: {
        const ParticlePtr host = m_particle.lock();
        if (host) {
            return particle_frame(*host);
        }
        return vmd_identity_matrix;
    }
    default:
        return vmd_identity_matrix;
    }
}

void SourceOrigin::moveTo(const vec3d* pos)
{
    Assertion(pos != nullptr, "Invalid vector pointer passed!");
    m_originType = SourceOriginType::VECTOR;
    m_position = *pos;
}

void SourceOrigin::moveToObject(const object* objp)
{
    Assertion(objp != nullptr, "Invalid object pointer passed!");
    m_originType = SourceOriginType::OBJECT;
    m_host = objp;
    m_hostSignature = objp->signature;
    // Clears any offset set before, so setOffset must come after this call. The zero also lets
    // finishCreation recognise that no offset was chosen.
    m_offset = vmd_zero_vector;
}

void SourceOrigin::moveToParticle(const WeakParticlePtr& weak)
{
    m_originType = SourceOriginType::PARTICLE;
    m_particle = weak;
}

bool SourceOrigin::isValid() const
{
    switch (m_originType) {
    case SourceOriginType::VECTOR:
        return true;
    case SourceOriginType::OBJECT: {
        // An object's slot can be taken over by another object, so the pointer alone proves
        // nothing; the signature stored by moveToObject must still match.
        if (m_host == nullptr || m_hostSignature <= 0 || m_host->signature != m_hostSignature) {
            return false;
        }
        // A nonzero weapon state ties the source to one flight phase: it becomes invalid as soon
        // as the weapon enters another. For hosts that are not weapons the state has no effect.
        if (m_weaponState != 0 && m_host->type == OBJ_WEAPON && m_host->instance >= 0 &&
            m_host->instance < MAX_WEAPONS) {
            return Weapons[m_host->instance].flight_phase == m_weaponState;
        }
        return true;
    }
    case SourceOriginType::PARTICLE:
        return !m_particle.expired();
    default:
        return false;
    }
}

// ---- Orientation ----

vec3d SourceOrientation::getDirectionVector(const SourceOrigin* origin) const
{
    // The origin is used only for a relative orientation. For a fixed point the host orientation
    // is the identity, so both kinds then give the same direction.
    if (!m_isRelative) {
        return m_matrix.fvec;
    }
    const matrix host = origin->getHostOrientation();
    matrix turned;
    vm_matrix_multiply(&turned, &host, &m_matrix);
    return turned.fvec;
}

bool SourceOrientation::getNormal(vec3d* outNormal) const
{
    Assertion(outNormal != nullptr, "outNormal != nullptr");
    *outNormal = m_normal;
    return m_hasNormal;
}

// Works on a copy, so the caller's vector keeps its length.
void SourceOrientation::setFromVector(const vec3d& vec, bool relative)
{
    vec3d dir = vec;
    vm_vec_normalize(&dir);
    setFromNormalizedVector(&dir, relative);
}

void SourceOrientation::setFromNormalizedVector(const vec3d* vec, bool relative)
{
    Assertion(vec != nullptr, "Invalid vector pointer passed!");
    // Starting from the identity drops the previous orientation; the forward vector is then set
    // and the other axes are built from it. The vector must already have unit length.
    m_matrix = vmd_identity_matrix;
    m_matrix.fvec = *vec;
    vm_matrix_from_forward(&m_matrix);
    m_isRelative = relative;
}

void SourceOrientation::setFromMatrix(const matrix& mat, bool relative)
{
    m_matrix = mat;
    m_isRelative = relative;
}

void SourceOrientation::setNormal(const vec3d& normal)
{
    m_hasNormal = true;
    m_normal = normal;
}

// ---- Timing ----

void SourceTiming::setCreationTimestamp(stamp time)
{
    m_creationTimestamp = time;
    // The next creation is set to the same time, so the first particles are due as soon as the
    // source is stamped.
    m_nextCreation = time;
}

void SourceTiming::incrementNextCreation(int time_ms)
{
    // Counts from the previous due time, not from the present. If a step was due at 1000 and 50 ms
    // are added, the next is due at 1050 even when it is already 1070, so late steps are caught up
    // and the rate holds.
    m_nextCreation += time_ms;
}

bool SourceTiming::nextCreationTimeExpired() const
{
    return stamp_passed(m_nextCreation);
}

bool SourceTiming::isFinished() const
{
    return stamp_passed(m_endTimestamp);
}

void SourceTiming::setDuration(stamp begin, stamp end)
{
    m_beginTimestamp = begin;
    m_endTimestamp = end;
}

// ---- Source ----

bool ParticleSource::isValid() const
{
    if (m_timing.isFinished()) {
        return false;
    }
    return m_effect != nullptr && m_origin.isValid();
}

// ---- Wrapper ----

ParticleSourceWrapper::~ParticleSourceWrapper()
{
    // An empty wrapper passes, which covers default-built and moved-from ones.
    Assertion(m_sources.empty() || m_finished,
        "Source wrapper wasn't finished! Get a coder!\n(If you hit this then a coder hasn't properly finished "
        "creating a particle source)");
}

ParticleSourceWrapper::ParticleSourceWrapper(ParticleSourceWrapper&& other) noexcept
    : m_sources(std::move(other.m_sources)), m_finished(other.m_finished)
{
    // The emptied wrapper no longer has sources to finish, so its destructor's check passes; the
    // duty to finish moves to the new owner.
    other.m_sources.clear();
    other.m_finished = false;
}

ParticleSourceWrapper& ParticleSourceWrapper::operator=(ParticleSourceWrapper&& other) noexcept
{
    // Without this test, assigning a wrapper to itself would clear its own list.
    if (this != &other) {
        m_sources = std::move(other.m_sources);
        m_finished = other.m_finished;
        other.m_sources.clear();
        other.m_finished = false;
    }
    return *this;
}

void ParticleSourceWrapper::moveTo(const vec3d* pos)
{
    for (ParticleSource* source : m_sources) {
        source->m_origin.moveTo(pos);
    }
}

void ParticleSourceWrapper::moveToObject(const object* objp)
{
    for (ParticleSource* source : m_sources) {
        source->m_origin.moveToObject(objp);
    }
}

void ParticleSourceWrapper::moveToParticle(const WeakParticlePtr& ptr)
{
    for (ParticleSource* source : m_sources) {
        source->m_origin.moveToParticle(ptr);
    }
}

void ParticleSourceWrapper::setOrientationFromVec(const vec3d* dir)
{
    for (ParticleSource* source : m_sources) {
        // The default for relative is false, so the direction is fixed in the world and no longer
        // turns with the host. A source that is never given an orientation keeps the relative
        // identity and points along its host's forward.
        source->m_orientation.setFromVector(*dir);
    }
}

void ParticleSourceWrapper::setOrientationMatrix(const matrix* mat)
{
    for (ParticleSource* source : m_sources) {
        source->m_orientation.setFromMatrix(*mat);
    }
}

void ParticleSourceWrapper::setOrientationNormal(const vec3d* normal)
{
    for (ParticleSource* source : m_sources) {
        source->m_orientation.setNormal(*normal);
    }
}

void ParticleSourceWrapper::setWeaponState(int state)
{
    for (ParticleSource* source : m_sources) {
        source->m_origin.setWeaponState(state);
    }
}

// Replaces the time given by createSource; the begin and end stamps do not move with it.
void ParticleSourceWrapper::setCreationTimestamp(stamp time)
{
    for (ParticleSource* source : m_sources) {
        source->m_timing.setCreationTimestamp(time);
    }
}

// Call this after the sources are placed. A weapon state set before must match the weapon's
// present flight phase, or the origin counts as invalid here.
void ParticleSourceWrapper::finishCreation()
{
    for (ParticleSource* source : m_sources) {
        // The placement is the caller's to get right; a table may give a
        // duration of 0, which ends the source at once and is no fault.
        Assertion(source->m_effect != nullptr && source->m_origin.isValid(),
            "Source is not valid after initializing! Get a coder!\n(If you hit this it means that a coder hasn't "
            "properly initialized a particle source)");
        SourceOrigin& origin = source->m_origin;
        // Only an object host with no chosen offset is adjusted, so an offset set by the caller is
        // kept. Hosts without an engine point stay at the object's centre position.
        if (origin.m_originType == SourceOriginType::OBJECT && offset_is_unset(origin.m_offset)) {
            vec3d engine;
            if (missile_engine_point(origin.m_host, &engine)) {
                origin.m_offset = engine;
            }
        }
    }
    m_finished = true;
}

} // namespace particle
