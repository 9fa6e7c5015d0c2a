// Triggered submodel animation: trigger type names, durations, the rotation
// queue of a ship subsystem, starting and reversing triggers, initial states
// and the time a trigger type still needs.
#include "model/modelanim.h"

#include "model/model.h"
#include "model/model_instance.h"

#include "io/timer.h"
#include "math/floating.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns a ship's triggers, such as docking or a bay door opening, into turning submodels. Trigger
// names become type numbers, and durations and reverse delays are worked out per ship class before
// its triggers are used. When a trigger type is fired, the subsystem list of the ship is walked,
// the matching triggers are copied into the subsystem's rotation record, and the record starts
// them at once or keeps them in a queue ordered by start time. Instant triggers and initial states
// skip the queue and write the pose directly. The records live in one shared vector, which a
// subsystem reaches through its animation_record index.
const std::map<int, std::string> Animation_type_names = {
    {TRIGGER_TYPE_INITIAL, "initial"},
    {TRIGGER_TYPE_DOCKING_STAGE_1, "docking-stage-1"},
    {TRIGGER_TYPE_DOCKING_STAGE_2, "docking-stage-2"},
    {TRIGGER_TYPE_DOCKING_STAGE_3, "docking-stage-3"},
    {TRIGGER_TYPE_DOCKED, "docked"},
    {TRIGGER_TYPE_PRIMARY_BANK, "primary-bank"},
    {TRIGGER_TYPE_SECONDARY_BANK, "secondary-bank"},
    {TRIGGER_TYPE_DOOR, "fighterbay"},
    {TRIGGER_TYPE_AFTERBURNER, "afterburner"},
    {TRIGGER_TYPE_TURRET_FIRING, "turret-firing"},
    {TRIGGER_TYPE_SCRIPTED, "scripted"},
    {TRIGGER_TYPE_TURRET_FIRED, "turret-fired"},
};

// Growing this vector may move the records, so what has to last is the index in animation_record;
// a pointer to an element is for immediate use.
std::vector<triggered_rotation> Triggered_rotations;

namespace {

// Compares no more than the length of name, so text may go on after it: "docked, 3" begins with
// "docked". A shorter name can therefore match a longer one, which makes the order of the searches
// below matter.
bool anim_begins_with(const char* text, const char* name)
{
    return strnicmp_ascii(text, name, std::strlen(name)) == 0;
}

// The name, bare or in double quotes; quoted is set for the second.
bool anim_name_matches(const char* text, const char* name, bool* quoted)
{
    if (anim_begins_with(text, name)) {
        *quoted = false;
        return true;
    }
    if (text[0] == '"' && anim_begins_with(text + 1, name)) {
        *quoted = true;
        return true;
    }
    // quoted keeps its earlier value here, so it means something only after a true result.
    return false;
}

const char* anim_type_name(int type)
{
    const auto it = Animation_type_names.find(type);
    // The pointer refers to a string inside the constant map, so it stays valid and the caller
    // must not free it.
    return it != Animation_type_names.end() ? it->second.c_str() : "unknown";
}

// An angle brought into [0, 2 pi) by one correction.
float anim_wrap_once(float angle)
{
    // One turn at most is added or taken away: -0.5 becomes about 5.78, while 13 becomes about
    // 6.72 and is still past a full turn.
    if (angle < 0.0f) {
        angle += PI2;
    } else if (angle >= PI2) {
        angle -= PI2;
    }
    return angle;
}

int anim_sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// Whether the subsystem takes part in triggered rotation; the rotation
// state when it does.
triggered_rotation* anim_subsys_rotation(ship_subsys* pss)
{
    const subsystem_definition* psub = pss->system_info;
    if (psub == nullptr) {
        return nullptr;
    }
    // Destroyed subsystems take no part. One with max_hits 0 can't be destroyed by this test and
    // goes on turning.
    if (pss->max_hits > 0.0f && pss->current_hits <= 0.0f) {
        return nullptr;
    }
    if (!psub->flags[Model::Subsystem_Flags::Triggered]) {
        return nullptr;
    }
    const int index = pss->animation_record;
    if (index < 0 || index >= static_cast<int>(Triggered_rotations.size())) {
        const polygon_model* pm = psub->model_num >= 0 ? model_get_by_id(psub->model_num) : nullptr;
        log_printf("Invalid rotation index for triggered rotation in subsystem %s in model %s!\n", psub->subobj_name,
            pm != nullptr ? pm->filename : "<none>");
        return nullptr;
    }
    return &Triggered_rotations[static_cast<std::size_t>(index)];
}

// The model instance of the subsystem's ship.
polygon_model_instance* anim_subsys_instance(const ship_subsys* pss)
{
    if (pss->parent_objnum < 0 || pss->parent_objnum >= MAX_OBJECTS) {
        return nullptr;
    }
    // The object's instance number is checked against the instance table before the lookup, so
    // callers get null for a ship without a usable model instance and have to expect it.
    const int number = object_get_model_instance(&Objects[pss->parent_objnum]);
    return number >= 0 && number < static_cast<int>(Polygon_model_instances.size()) ? model_instance_get(number)
                                                                                    : nullptr;
}

// The submodel instance orientation from three angles, each wrapped once.
void anim_set_submodel_angles(polygon_model_instance* pmi, int submodel, const vec3d* angles)
{
    // A missing instance, a missing model or a submodel number out of range, such as the -1 of a
    // special point, leaves everything unchanged, so callers pass these on unchecked.
    if (pmi == nullptr || pmi->submodel == nullptr) {
        return;
    }
    const polygon_model* pm = model_get_by_id(pmi->model_num);
    if (pm == nullptr || submodel < 0 || submodel >= pm->n_models) {
        return;
    }
    euler_angles a;
    // Trigger angles are stored as pitch, heading, bank in elements 0, 1, 2. The turret code in
    // model_anim_set_initial_states relies on the same order.
    a.p = anim_wrap_once(angles->a1d[0]);
    a.h = anim_wrap_once(angles->a1d[1]);
    a.b = anim_wrap_once(angles->a1d[2]);
    vm_matrix_from_angles(&pmi->submodel[submodel].orientation, &a);
}

// Time the axis still needs to reach distance at rest from speed w,
// accelerating at a up to at most v and braking at a (milliseconds).
float anim_kinematic_time(float distance, float w, float v, float a)
{
    distance = std::fabs(distance);
    w = std::fabs(w);
    // The top speed is raised to the present speed if that is higher, which keeps the speeding-up
    // time (v - w) / a from going negative.
    v = std::max(std::fabs(v), w);
    if (a <= 0.0f || distance <= 0.0f) {
        return 0.0f;
    }
    // Speeding up from w to a peak p and braking to rest covers (p*p - w*w) / 2a + p*p / 2a;
    // setting that equal to distance and solving for p gives this.
    const float peak = std::sqrt((2.0f * a * distance + w * w) / 2.0f);
    float seconds;
    // The peak lies within the top speed, so there is no cruise. Distance 4 from rest with v 3 and
    // a 1 has a peak of 2 and takes 2 + 2 = 4 seconds.
    if (peak <= v) {
        seconds = (peak - w) / a + peak / a;
    } else {
        // The distance used by both ramps; the rest is covered at top speed. Distance 4 from rest
        // with v 1 and a 1 has a ramp of 1, so the time is 1 + 1 + 3 = 5 seconds, returned as
        // 5000.
        const float ramp = (v * v - w * w) / (2.0f * a) + v * v / (2.0f * a);
        seconds = (v - w) / a + v / a + (v > 0.0f ? (distance - ramp) / v : 0.0f);
    }
    return std::max(0.0f, seconds) * 1000.0f;
}

} // namespace

// ---- Names and durations ----

int model_anim_type_from_name(const char* text)
{
    if (text == nullptr) {
        return TRIGGER_TYPE_NONE;
    }
    // Current names must be tried before the old ones. "docking-stage-1" also begins with the old
    // name "docking" and would otherwise come back as stage 2.
    for (const auto& entry : Animation_type_names) {
        if (anim_begins_with(text, entry.second.c_str())) {
            return entry.first;
        }
    }
    bool quoted = false;
    if (anim_name_matches(text, "inital", &quoted)) {
        report_warning(LOCATION, "Spelling error in table file.  Please change \"inital\" to \"initial\".");
        return TRIGGER_TYPE_INITIAL;
    }
    // Each message is used as a format string with the current type name as its one argument, so a
    // new entry needs exactly one %s.
    static const struct {
        const char* old_name;
        int type;
        const char* message;
    } old_names[] = {
        {"docking", TRIGGER_TYPE_DOCKING_STAGE_2,
            "The \"docking\" animation type name is deprecated.  Specify \"%s\" instead.\n"},
        {"primary_bank", TRIGGER_TYPE_PRIMARY_BANK,
            "The \"primary_bank\" animation type name is deprecated.  Specify \"%s\" instead.\n"},
        {"secondary_bank", TRIGGER_TYPE_SECONDARY_BANK,
            "The \"secondary_bank\" animation type name is deprecated.  Specify \"%s\" instead.\n"},
        {"door", TRIGGER_TYPE_DOOR, "The \"door\" animation type name is deprecated.  Specify \"%s\" instead.\n"},
        {"turret firing", TRIGGER_TYPE_TURRET_FIRING,
            "The \"turret firing\" animation type name is deprecated.  Specify \"%s\" instead.\n"},
    };
    for (const auto& old : old_names) {
        if (anim_name_matches(text, old.old_name, &quoted)) {
            log_printf(old.message, anim_type_name(old.type));
            return old.type;
        }
    }
    // The last try is a current name in double quotes. The old names have already accepted quotes
    // through anim_name_matches.
    if (text[0] == '"') {
        for (const auto& entry : Animation_type_names) {
            if (anim_begins_with(text + 1, entry.second.c_str())) {
                log_printf("Old usage warning: Please remove quotes from animation type %s.\n", text);
                return entry.first;
            }
        }
    }
    return TRIGGER_TYPE_NONE;
}

// Lowers a speed that the axis has no room to reach. Speeding up to v and braking again takes v*v
// / a of angle; if that is more than the whole angle, v becomes the peak of a turn without cruise.
// With a 2, v 4 and angle 2 the need is 8, so v drops to sqrt(2 * 2) = 2, whose need is exactly 2.
void queued_animation_correct(queued_animation* anim)
{
    for (int k = 0; k < 3; ++k) {
        const float a = anim->accel.a1d[k];
        // Without acceleration there is no ramp to fit, and the test below would divide by zero.
        if (a == 0.0f) {
            continue;
        }
        const float v = anim->vel.a1d[k];
        const float angle = std::fabs(anim->angle.a1d[k]);
        if (v * v / a > angle) {
            anim->vel.a1d[k] = std::sqrt(std::fabs(anim->angle.a1d[k] * a));
        }
    }
}

// The slowest of the three axes decides, in milliseconds and with the start delay included. Start
// 500, angle 3, speed 1 and acceleration 2 give 500 + 1000 * (3 + 0.75) = 4250. An axis without
// speed or acceleration counts as the trigger's end value.
int queued_animation_duration(const queued_animation* anim)
{
    int longest = 0;
    for (int k = 0; k < 3; ++k) {
        const float a = anim->accel.a1d[k];
        const float v = anim->vel.a1d[k];
        int t;
        if (a > 0.0f && v != 0.0f) {
            const float ms =
                static_cast<float>(anim->start) + 1000.0f * (std::fabs(anim->angle.a1d[k]) / v + 1.5f * v / a);
            // Converting a float that does not fit an int is undefined in C++, so a result that is
            // not finite or is 2.0e9 or more in size is replaced by end.
            t = std::isfinite(ms) && std::fabs(ms) < 2.0e9f ? static_cast<int>(ms) : anim->end;
        } else {
            t = anim->end;
        }
        longest = k == 0 ? t : std::max(longest, t);
    }
    return longest;
}

bool model_anim_trigger_matches(const queued_animation* anim, int type, int subtype)
{
    if (anim->type != type) {
        return false;
    }
    // ANIMATION_SUBTYPE_ALL on either side, the request or the trigger, matches every subtype, and
    // this comes before the special numbering of doors.
    if (subtype == ANIMATION_SUBTYPE_ALL || anim->subtype == ANIMATION_SUBTYPE_ALL) {
        return true;
    }
    const int n = anim->subtype;
    if (type == TRIGGER_TYPE_DOOR) {
        if (n >= 1) {
            // Positive door numbers in a trigger count from one and requested subtypes from zero,
            // so a trigger with 3 answers to subtype 2.
            return subtype == n - 1;
        }
        return subtype != 1 - n;
    }
    return n == subtype;
}

// ---- Ship classes ----

int model_anim_longest_duration(const ship_info* sip, int type)
{
    int longest = 0;
    if (sip == nullptr || sip->subsystems == nullptr) {
        return 0;
    }
    for (int i = 0; i < sip->n_subsystems; ++i) {
        const subsystem_definition& psub = sip->subsystems[i];
        for (int k = 0; k < psub.n_triggers && psub.triggers != nullptr; ++k) {
            if (psub.triggers[k].type == type) {
                longest = std::max(longest, queued_animation_duration(&psub.triggers[k]));
            }
        }
    }
    return longest;
}

// Fills in each trigger's duration, which start() and the remaining time read later, and the delay
// that makes a reversed set run as a mirror image. The longest duration is taken per type over the
// whole ship class, so all of its subsystems have to be in place first.
void model_anim_fix_reverse_times(ship_info* sip)
{
    if (sip == nullptr || sip->subsystems == nullptr) {
        return;
    }
    for (const auto& entry : Animation_type_names) {
        const int type = entry.first;
        const int longest = model_anim_longest_duration(sip, type);
        for (int i = 0; i < sip->n_subsystems; ++i) {
            subsystem_definition& psub = sip->subsystems[i];
            for (int k = 0; k < psub.n_triggers && psub.triggers != nullptr; ++k) {
                queued_animation& trigger = psub.triggers[k];
                if (trigger.type != type) {
                    continue;
                }
                const int duration = queued_animation_duration(&trigger);
                if (trigger.reverse_start == -1) {
                    // What finished last going forward starts first going back. With durations
                    // 4250 and 3000 the reverse delays are 0 and 1250.
                    trigger.reverse_start = longest - duration;
                }
                // The derived value can't be negative, as longest is at least duration, so the
                // warning concerns a reverse_start that came in below -1.
                if (trigger.reverse_start < 0) {
                    report_warning(LOCATION,
                        "WARNING:  Animation trigger #%i on subsystem '%s', for ship '%s', has a negative "
                        "reverse_start value!  Capping it at 0!\n",
                        k, psub.subobj_name, sip->name);
                    trigger.reverse_start = 0;
                }
                trigger.duration = duration;
            }
        }
    }
}

// ---- The rotation state ----

triggered_rotation::triggered_rotation()
{
    reset();
}

void triggered_rotation::reset()
{
    start_sound = -1;
    loop_sound = -1;
    end_sound = -1;
    current_snd = -1;
    current_snd_index = -1;
    snd_rad = 0.0f;
    n_queue = 0;
    // All slots are emptied, not just the first n_queue, so nothing of an earlier trigger is left
    // behind the end of the queue.
    for (int i = 0; i < MAX_TRIGGERED_ANIMATIONS; ++i) {
        queue[i] = queued_animation();
        queue_tmp[i] = queued_animation();
    }
    current_ang = vmd_zero_vector;
    current_vel = vmd_zero_vector;
    rot_accel = vmd_zero_vector;
    rot_vel = vmd_zero_vector;
    slow_angle = vmd_zero_vector;
    end_angle = vmd_zero_vector;
    direction = vmd_zero_vector;
    // Trigger instances are list indices from 0 up, so -1 matches none of them when add_queue
    // compares.
    instance = -1;
    has_started = false;
    end_time = 0;
    start_time = 0;
}

// Leaves end_angle as it is; set_current_and_end moves both.
void triggered_rotation::set_current_angles(const vec3d* angles)
{
    current_ang = *angles;
}

// Gives the angles within [0, 2 pi), however many turns current_ang has gathered; the stored value
// is not changed.
void triggered_rotation::get_current_angles(vec3d* out) const
{
    for (int k = 0; k < 3; ++k) {
        float angle = std::fmod(current_ang.a1d[k], PI2);
        if (angle < 0.0f) {
            angle += PI2;
        }
        // A tiny negative angle plus 2 pi can round to 2 pi itself, which would break the
        // half-open range.
        if (angle >= PI2) {
            angle = 0.0f;
        }
        out->a1d[k] = angle;
    }
}

// With both angles equal there is nothing left to turn, and a later relative trigger counts from
// this pose.
void triggered_rotation::set_current_and_end(const vec3d* angles)
{
    current_ang = *angles;
    end_angle = *angles;
}

// Replaces whatever rotation the record was performing; current_ang stays, so the new one goes on
// from the present pose.
void triggered_rotation::start(const queued_animation* q)
{
    instance = q->instance;
    log_printf_category("ModelAnim", "Starting animation type %s at %i ...\n", anim_type_name(q->type), stamp_now());

    start_sound = q->start_sound;
    loop_sound = q->loop_sound;
    end_sound = q->end_sound;
    snd_rad = q->snd_rad;
    current_snd = -1;
    current_snd_index = start_sound;

    for (int k = 0; k < 3; ++k) {
        // Has to come before end_angle is changed below, or a relative angle would be counted
        // twice. An axis already at its goal gets direction 0, and with it zero speed and
        // acceleration.
        direction.a1d[k] = static_cast<float>(anim_sign(end_angle.a1d[k] + q->angle.a1d[k] - current_ang.a1d[k]));
        if (!q->absolute) {
            // A relative angle is added to the previous goal and not to the present pose. A turn
            // from 0 to 1.5 that is reversed at 0.7 has the goal 1.5 - 1.5 = 0 and so returns
            // exactly to where it began.
            end_angle.a1d[k] += q->angle.a1d[k];
        }
        rot_vel.a1d[k] = q->vel.a1d[k] * direction.a1d[k];
        rot_accel.a1d[k] = q->accel.a1d[k] * direction.a1d[k];
        if (rot_accel.a1d[k] != 0.0f) {
            slow_angle.a1d[k] =
                end_angle.a1d[k] + direction.a1d[k] * rot_vel.a1d[k] * rot_vel.a1d[k] / (2.0f * rot_accel.a1d[k]);
        } else {
            slow_angle.a1d[k] = end_angle.a1d[k];
        }
    }
    log_printf_category("ModelAnim",
        "Dir=[%f, %f, %f], End=[%f, %f, %f], Vel=[%f, %f, %f], Accel=[%f, %f, %f], Slow=[%f, %f, %f]\n", direction.x,
        direction.y, direction.z, end_angle.x, end_angle.y, end_angle.z, rot_vel.x, rot_vel.y, rot_vel.z, rot_accel.x,
        rot_accel.y, rot_accel.z, slow_angle.x, slow_angle.y, slow_angle.z);
    has_started = true;
    // duration must have been filled in by model_anim_fix_reverse_times. For an axis without
    // acceleration this stamp is what tells the remaining time.
    end_time = stamp_from_now(q->duration);
}

// Takes a trigger to be played forward, or backward with dir -1, and cancels, starts or queues it.
// It works on a copy, so the class's trigger keeps its own angle and start.
void triggered_rotation::add_queue(const queued_animation* source, int dir)
{
    queued_animation copy = *source;
    if (dir == -1) {
        for (int k = 0; k < 3; ++k) {
            copy.angle.a1d[k] = -copy.angle.a1d[k];
        }
        copy.start = copy.reverse_start;
    }

    // A second call for a trigger that is still waiting removes it and adds nothing. A door told
    // to open and then to close before its delay has run out therefore never moves.
    for (int i = 0; i < n_queue; ++i) {
        const queued_animation& queued = queue[i];
        if (queued.type == copy.type && queued.subtype == copy.subtype && queued.instance == copy.instance) {
            for (int j = i; j + 1 < n_queue; ++j) {
                queue[j] = queue[j + 1];
            }
            --n_queue;
            queue[n_queue] = queued_animation();
            return;
        }
    }

    if (copy.start != 0) {
        if (instance == copy.instance) {
            bool same = true;
            for (int k = 0; k < 3; ++k) {
                // rot_vel was made by multiplying the speed by direction, so multiplying again
                // gives the unsigned speed back. Equality on all three axes means the record still
                // turns with this trigger's speeds, and then the new call takes effect at once,
                // without its delay.
                if (copy.vel.a1d[k] != direction.a1d[k] * rot_vel.a1d[k]) {
                    same = false;
                }
            }
            if (same) {
                start(&copy);
                return;
            }
        }
        copy.start_time = stamp_from_now(copy.start);
        copy.end_time = stamp_from_now(copy.start + copy.end);

        int position = n_queue;
        for (int i = 0; i < n_queue; ++i) {
            // The queue stays sorted by start time, earliest first. An entry with an equal time
            // goes in front of the one already there.
            if (queue[i].start_time >= copy.start_time) {
                position = i;
                break;
            }
        }
        if (position >= MAX_TRIGGERED_ANIMATIONS) {
            // A full queue drops the entry that sorts last: here the new one.
            return;
        }
        // In a full queue this is the top slot, so the shift overwrites the entry that starts last
        // and stays inside the array. It runs from the top down, since the other way would copy
        // one entry over all the later ones.
        const int last = std::min(n_queue, MAX_TRIGGERED_ANIMATIONS - 1);
        for (int j = last; j > position; --j) {
            queue[j] = queue[j - 1];
        }
        queue[position] = copy;
        n_queue = std::min(n_queue + 1, MAX_TRIGGERED_ANIMATIONS);
        return;
    }
    start(&copy);
}

// ---- Ships ----

bool model_anim_trigger_type_subsys(ship_subsys* pss, int type, int subtype, int direction, bool instant)
{
    Assertion(pss != NULL, "pss != NULL");
    if (pss == nullptr) {
        return false;
    }
    triggered_rotation* rotation = anim_subsys_rotation(pss);
    if (rotation == nullptr) {
        return false;
    }
    subsystem_definition* psub = pss->system_info;
    bool matched = false;
    for (int k = 0; k < psub->n_triggers; ++k) {
        queued_animation* anim_q = psub->triggers != nullptr ? &psub->triggers[k] : nullptr;
        Assertion(anim_q != NULL, "anim_q != NULL");
        // A null list is met on the first pass, so the result here is false.
        if (anim_q == nullptr) {
            return matched;
        }
        if (!model_anim_trigger_matches(anim_q, type, subtype)) {
            continue;
        }
        matched = true;
        if (instant) {
            // The goal is set along with the pose, and the submodel is then turned directly, since
            // nothing is queued that would bring it there.
            rotation->set_current_and_end(&anim_q->angle);
            anim_set_submodel_angles(anim_subsys_instance(pss), psub->subobj_num, &anim_q->angle);
        } else {
            // The index has to be set before add_queue takes its copy, as it is how the queue and
            // the running rotation recognise the trigger again.
            anim_q->instance = k;
            rotation->add_queue(anim_q, direction);
        }
    }
    return matched;
}

bool model_anim_trigger_type(ship* shipp, int type, int subtype, int direction, bool instant)
{
    bool any = false;
    // The list is a ring whose head sits in the ship itself, so an empty list ends at once. The
    // walk goes on after a match, because several subsystems may answer the same trigger.
    for (ship_subsys* pss = shipp->subsys_list.next; pss != &shipp->subsys_list; pss = pss->next) {
        if (model_anim_trigger_type_subsys(pss, type, subtype, direction, instant)) {
            any = true;
        }
    }
    return any;
}

void model_anim_set_initial_states(ship* shipp)
{
    std::fill(std::begin(shipp->weapons.primary_animation_done), std::end(shipp->weapons.primary_animation_done), 0);
    std::fill(std::begin(shipp->weapons.secondary_animation_done), std::end(shipp->weapons.secondary_animation_done), 0);
    // The hook is optional. It runs after the done flags are cleared, so it finds them at 0.
    if (Model_ship_hooks.primary_bank_changed != nullptr) {
        Model_ship_hooks.primary_bank_changed(shipp);
    }

    polygon_model_instance* pmi = model_instance_get(shipp->model_instance_num);
    const polygon_model* pm = pmi != nullptr ? model_get_by_id(pmi->model_num) : nullptr;

    for (ship_subsys* pss = shipp->subsys_list.next; pss != &shipp->subsys_list; pss = pss->next) {
        subsystem_definition* psub = pss->system_info;
        if (psub == nullptr || psub->triggers == nullptr) {
            continue;
        }
        for (int k = 0; k < psub->n_triggers; ++k) {
            const queued_animation& trigger = psub->triggers[k];
            if (trigger.type != TRIGGER_TYPE_INITIAL) {
                continue;
            }
            if (psub->type == SUBSYSTEM_TURRET) {
                // pm is null whenever pmi is, so testing it first keeps pmi->submodel from being
                // read through a null pointer.
                if (pm == nullptr || pmi->submodel == nullptr) {
                    continue;
                }
                const int base = psub->subobj_num;
                const int gun = psub->turret_gun_submodel;
                if (base >= 0 && base < pm->n_models) {
                    // A turret's pose is split over two submodels: the heading, element 1, turns
                    // the base and the pitch, element 0, turns the gun. Each is stored as a single
                    // angle, from which the orientation is then rebuilt.
                    pmi->submodel[base].cur_angle = trigger.angle.a1d[1];
                    model_submodel_update_orientation(&pm->submodel[base], &pmi->submodel[base], true);
                }
                if (gun >= 0 && gun < pm->n_models) {
                    pmi->submodel[gun].cur_angle = trigger.angle.a1d[0];
                    model_submodel_update_orientation(&pm->submodel[gun], &pmi->submodel[gun], true);
                }
            } else if (pss->animation_record >= 0 &&
                       pss->animation_record < static_cast<int>(Triggered_rotations.size())) {
                Triggered_rotations[static_cast<std::size_t>(pss->animation_record)].set_current_angles(
                    &trigger.angle);
                // Works without a model instance too: the record has its angles by now, and the
                // call does nothing for a null pmi.
                anim_set_submodel_angles(pmi, psub->subobj_num, &trigger.angle);
            }
        }
    }
}

namespace {

// Milliseconds the rotation still needs about one axis, from its
// acceleration, speeds and angles; a rotation without acceleration ends at
// its end stamp. 0 for a time out of range.
int rotation_axis_remaining_ms(const triggered_rotation* rotation, int axis)
{
    const float a = rotation->rot_accel.a1d[axis];
    const float v = rotation->rot_vel.a1d[axis];
    const float w = rotation->current_vel.a1d[axis];
    const float c = rotation->current_ang.a1d[axis];
    const float e = rotation->end_angle.a1d[axis];
    const float s = rotation->slow_angle.a1d[axis];
    float ms = 0.0f;
    if (a > 0.0f) {
        if (s >= (v * v - w * w) / (2.0f * a) + c) {
            const float root = (e - c) / a - w * w / (2.0f * a * a);
            if (root >= 0.0f) {
                ms = (2.0f * std::sqrt(root) - w / a) * 1000.0f;
            }
        } else {
            ms = anim_kinematic_time(e - c, w, v, a);
        }
    } else {
        ms = static_cast<float>(stamp_until(rotation->end_time));
    }
    return std::isfinite(ms) && ms < 2.0e9f ? static_cast<int>(ms) : 0;
}

} // namespace

// Returns 2 for a subsystem that takes no part, 1 when no time is left or no trigger matches, and
// otherwise the stamp at which the slowest matching trigger is done.
int model_anim_time_remaining_subsys(ship_subsys* pss, int type, int subtype)
{
    if (pss == nullptr) {
        return 2;
    }
    triggered_rotation* rotation = anim_subsys_rotation(pss);
    if (rotation == nullptr) {
        return 2;
    }
    const subsystem_definition* psub = pss->system_info;
    const bool moving =
        rotation->current_vel.x != 0.0f || rotation->current_vel.y != 0.0f || rotation->current_vel.z != 0.0f;
    int longest = 0;
    for (int k = 0; k < psub->n_triggers && psub->triggers != nullptr; ++k) {
        const queued_animation& trigger = psub->triggers[k];
        if (!model_anim_trigger_matches(&trigger, type, subtype)) {
            continue;
        }
        int contribution = 0;
        if (moving) {
            for (int axis = 0; axis < 3; ++axis) {
                contribution = std::max(contribution, rotation_axis_remaining_ms(rotation, axis));
            }
            if (contribution != 0) {
                contribution += trigger.duration - trigger.end;
            }
        } else {
            // Nothing is turning, so the full time counts: start 500 and end 2000 give 2500
            // milliseconds.
            contribution = trigger.start + trigger.end;
        }
        longest = std::max(longest, contribution);
    }
    if (longest <= 0) {
        return 1;
    }
    // The lower bound of 2 keeps a real stamp apart from the 1 that means nothing is left to wait
    // for.
    return std::max(2, stamp_from_now(longest));
}

// The latest answer of all subsystems wins. A ship without subsystems gives 1, and one that takes
// no part raises the result to at least 2.
int model_anim_time_remaining(ship* shipp, int type, int subtype)
{
    int result = 1;
    for (ship_subsys* pss = shipp->subsys_list.next; pss != &shipp->subsys_list; pss = pss->next) {
        result = std::max(result, model_anim_time_remaining_subsys(pss, type, subtype));
    }
    return result;
}
