/*
 * Reads artillery strike types from tables and turns launch requests into stored strikes. ssm_init
 * has to fill Ssm_strike_types before a launch can find its type, because a launch names the type
 * by its index there. A table entry is built in a local and stored only at its end, where an entry
 * of the same name is replaced in place. ssm_strike_launch first logs the request, then checks it,
 * rolls the shot count, delays and positions, and appends the result to Ssm_strikes.
 */
#include "hud/hudartillery.h"

#include "cfile/cfile.h"
#include "fireball/fireballs.h"
#include "hud/hudmessage.h"
#include "localization/localize.h"
#include "math/random.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"
#include "sound/sound.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

std::vector<ssm_strike_request> Ssm_strike_requests;
// Strikes and requests refer to this list by index, so a later table that redefines a name
// overwrites the old slot instead of moving it.
std::vector<ssm_info> Ssm_strike_types;
std::vector<ssm_strike> Ssm_strikes;

namespace {

// The floor also keeps warp_time away from zero, which matters because ssm_strike_launch divides
// by it.
constexpr float SSM_MIN_WARP_TIME = 4.0f;

// low .. high, both included.
int rand_int_range(int low, int high)
{
    // An empty or reversed range gives low and keeps the modulus below positive. With low 2 and
    // high 4 the modulus is 3, so the result is 2, 3 or 4.
    if (high <= low) {
        return low;
    }
    return low + kest_rand() % (high - low + 1);
}

bool is_number(const std::string& text)
{
    // One leading sign is skipped; a text that is empty or only a sign is then rejected, as is
    // "3a". "-1" passes here and is left to the caller's range check.
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (i >= text.size()) {
        return false;
    }
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

void ssm_read_entry()
{
    // Starts from the defaults in ssm_info, so an optional token that is absent keeps its default
    // value.
    ssm_info entry;
    require_token("$SSM:");
    stuff_string(entry.name, F_NAME, NAME_LENGTH);
    if (entry.name[0] == '\0') {
        // The generated name uses the number of types stored so far: with two of them the entry
        // becomes "SSM 2".
        std::snprintf(entry.name, sizeof(entry.name), "SSM %zu", Ssm_strike_types.size());
        log_printf("Found an SSM entry without a name.  Assigning \"%s\".\n", entry.name);
    }

    require_token("+Weapon:");
    char weapon_name[NAME_LENGTH] = {};
    stuff_string(weapon_name, F_NAME, NAME_LENGTH);
    entry.weapon_info_index = weapon_info_lookup(weapon_name);
    if (entry.weapon_info_index < 0) {
        report_parse_problem(0, "Unknown weapon [%s] for SSM strike [%s]; this SSM strike will be discarded.",
            weapon_name, entry.name);
        // Reading goes on after an unknown weapon, so that the parse position ends up behind this
        // entry. The -1 makes the end of the function drop it.
        entry.weapon_info_index = -1;
    }

    if (accept_token("+Count:")) {
        read_int_token(&entry.count);
        // The -1 marks a fixed count. Without either count token the default of one shot stays.
        entry.max_count = -1;
    } else if (accept_token("+Min Count:")) {
        read_int_token(&entry.count);
        require_token("+Max Count:");
        read_int_token(&entry.max_count);
    }

    if (accept_token("+WarpEffect:")) {
        std::string effect;
        stuff_string(effect, F_NAME);
        // The effect may be given as a fireball index or as a name. Both ways fall back to type 1
        // when nothing matches, so the strike itself is kept.
        if (is_number(effect)) {
            const int index = std::atoi(effect.c_str());
            if (index < 0 || index >= Num_fireball_types) {
                report_parse_problem(0, "Fireball index [%d] out of range (should be 0-%d) for SSM strike [%s]",
                    index, Num_fireball_types - 1, entry.name);
                entry.fireball_type = 1;
            } else {
                entry.fireball_type = index;
            }
        } else {
            const int index = fireball_type_lookup(effect.c_str());
            if (index < 0) {
                report_parse_problem(0, "Unknown fireball [%s] to use as warp effect for SSM strike [%s]",
                    effect.c_str(), entry.name);
                entry.fireball_type = 1;
            } else {
                entry.fireball_type = index;
            }
        }
    }

    require_token("+WarpRadius:");
    read_float_token(&entry.warp_radius);

    if (accept_token("+WarpTime:")) {
        read_float_token(&entry.warp_time);
        if (entry.warp_time < SSM_MIN_WARP_TIME) {
            report_parse_problem(0,
                "Expected a '+WarpTime:' value equal or greater than 4.0, found '%f' in SSM strike [%s].\n"
                "Setting to 4.0, please check and set to a number 4.0 or greater!",
                entry.warp_time, entry.name);
            entry.warp_time = SSM_MIN_WARP_TIME;
        }
    }

    // The token is only looked at here, not consumed, which is why each branch requires it again.
    // One of the two forms must be present, unlike the count and the offset.
    if (require_either_token("+Radius:", "+Min Radius:") == 0) {
        require_token("+Radius:");
        read_float_token(&entry.radius);
        entry.max_radius = -1.0f;
    } else {
        require_token("+Min Radius:");
        read_float_token(&entry.radius);
        require_token("+Max Radius:");
        read_float_token(&entry.max_radius);
    }

    if (accept_token("+Offset:")) {
        read_float_token(&entry.offset);
        entry.max_offset = -1.0f;
    } else if (accept_token("+Min Offset:")) {
        read_float_token(&entry.offset);
        require_token("+Max Offset:");
        read_float_token(&entry.max_offset);
    }

    entry.shape = SSM_SHAPE_CIRCLE;
    if (accept_token("+Shape:")) {
        const int shape = optional_string_one_of(3, "Point", "Circle", "Sphere");
        // A negative result means that none of the three words followed. The order of the words
        // must match the SSM_SHAPE values, since the position is stored as the shape.
        entry.shape = shape >= 0 ? shape : SSM_SHAPE_CIRCLE;
    }

    if (accept_token("+HUD Message:")) {
        read_bool_token(&entry.send_message);
    }

    if (accept_token("+Custom Message:")) {
        stuff_string(entry.message, F_NAME, NAME_LENGTH);
        entry.use_custom_message = true;
    }

    gamesnd_parse_sound_reference("+Alarm Sound:", &entry.sound_index);

    if (entry.weapon_info_index < 0) {
        return;
    }
    // Replacing in place lets a modular table override an earlier entry without shifting the
    // indexes of the others.
    const int existing = ssm_info_lookup(entry.name);
    if (existing >= 0) {
        Ssm_strike_types[static_cast<std::size_t>(existing)] = entry;
    } else {
        Ssm_strike_types.push_back(entry);
    }
}

} // namespace

void ssm_parse_table(const char* filename)
{
    try {
        if (filename == nullptr) {
            // Thrown inside the try block so that a null name ends in the same log line as a parse
            // failure.
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();
        // A result of 1 means that "$SSM:" comes next; ssm_read_entry consumes it. An exception
        // inside an entry loses that entry, because it is stored only as its last step.
        while (require_either_token("#end", "$SSM:") == 1) {
            ssm_read_entry();
        }
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<none>",
            e.what());
    }
}

void ssm_init()
{
    if (cfile_exists("ssm.tbl", CF_TYPE_TABLES)) {
        log_printf("TABLES => Starting parse of 'ssm.tbl'...\n");
        ssm_parse_table("ssm.tbl");
    }
    // Modular tables come after the main one, so their entries win when names are equal.
    parse_modular_table("*-ssm.tbm", ssm_parse_table);
    ssm_reference_validate();
}

int ssm_info_lookup(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    return find_index_by_name(Ssm_strike_types, name, [](const ssm_info& ssm) { return ssm.name; });
}

void ssm_random_shot_position(vec3d* out, const vec3d* center, const matrix* orient, std::size_t index)
{
    // The index is not checked here; the caller must pass one that lies within Ssm_strike_types.
    const ssm_info& s = Ssm_strike_types[index];
    float radius = s.radius;
    // With a radius of 100, a maximum of 300 and a roll of 0.25 the result is 150. The offset is
    // rolled the same way, independently.
    if (s.max_radius != -1.0f) {
        radius += rand_float01() * (s.max_radius - s.radius);
    }
    float offset = s.offset;
    if (s.max_offset != -1.0f) {
        offset += rand_float01() * (s.max_offset - s.offset);
    }
    vec3d p{};
    switch (s.shape) {
    case SSM_SHAPE_POINT:
        vm_vec_scale_add(&p, center, &orient->fvec, radius);
        break;
    case SSM_SHAPE_CIRCLE: {
        vec3d q{};
        // Starts from a point at the radius to the side of the center and turns it about the
        // forward axis, so the shot lies on the ring's edge, not inside it. The factor turns
        // degrees into radians.
        vm_vec_scale_add(&q, center, &orient->rvec, radius);
        const float angle = 359.0f * rand_float01() * 0.017453292f;
        vm_rotate_point_about_axis(&p, &q, angle, center, &orient->fvec);
        break;
    }
    case SSM_SHAPE_SPHERE:
        vm_vec_random_in_sphere(&p, center, radius, true);
        break;
    default:
        report_error(LOCATION,
            "Unknown shape '%d' in SSM type #%zu ('%s'). This should not be possible; get a coder!\n", s.shape,
            index, s.name);
        // The output is left as the caller set it.
        return;
    }
    // The offset shifts the finished position along the forward axis, whatever the shape.
    vm_vec_scale_add(out, &p, &orient->fvec, offset);
}

void ssm_strike_launch(object* target, const vec3d* start, int index, int team)
{
    Assertion(target != nullptr, "target != NULL");
    Assertion(start != nullptr, "start != NULL");
    // Dropping the oldest request first keeps the log at its limit. It is written before the
    // checks below, so refused launches are recorded too.
    if (Ssm_strike_requests.size() >= SSM_STRIKE_REQUESTS_MAX) {
        Ssm_strike_requests.erase(Ssm_strike_requests.begin());
    }
    ssm_strike_request request;
    request.target_objnum = target != nullptr ? OBJ_INDEX(target) : -1;
    if (start != nullptr) {
        request.start = *start;
    }
    request.index = index;
    request.team = team;
    Ssm_strike_requests.push_back(request);

    if (target == nullptr || start == nullptr || index < 0 || index >= static_cast<int>(Ssm_strike_types.size())) {
        return;
    }
    const ssm_info& s = Ssm_strike_types[static_cast<std::size_t>(index)];

    int count = s.count;
    if (s.max_count != -1) {
        // The range is added to the minimum: stored tables rely on it.
        count += rand_int_range(s.count, s.max_count);
    }
    // A negative count would turn into a huge size in the assign calls below. At zero the strike
    // is still announced and stored, with no shots.
    count = std::max(count, 0);

    vec3d forward{};
    // Forward points from the start to the target, so circles face the target and positive offsets
    // move shots towards it.
    vm_vec_sub(&forward, &target->pos, start);
    vm_vec_normalize(&forward);
    matrix orient{};
    vm_vector_2_matrix(&orient, &forward);

    ssm_strike strike;
    strike.n_strikes = count;
    strike.fireballs.assign(static_cast<std::size_t>(count), -1);
    strike.done_flags.assign(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        const float r = rand_float01();
        // The delay passed on runs from 1 for a roll of 0 to about 1200 near 1; a roll of 0.5
        // gives 600. Each shot rolls its own, so shots need not come in index order.
        strike.sstamp.push_back(stamp_from_now(200 + static_cast<int>(1199.0f * r - 199.0f)));
        vec3d pos{};
        ssm_random_shot_position(&pos, start, &orient, static_cast<std::size_t>(index));
        strike.start_pos.push_back(pos);
    }

    strike.warp_fraction = 0.5f;
    if (s.weapon_info_index >= 0 && s.weapon_info_index < static_cast<int>(Weapon_info.size())) {
        const weapon_info& wip = Weapon_info[static_cast<std::size_t>(s.weapon_info_index)];
        if (wip.wi_flags[Weapon::Info_Flags::Beam]) {
            // Warmup and warmdown are divided by 1000 to match the life in seconds. With a warp
            // time of 5 and a beam time of 4 the fraction is 0.1, which leaves equal time before
            // and after the beam.
            const float beam_time = static_cast<float>(wip.beam_info.beam_warmup) / 1000.0f +
                                    wip.beam_info.beam_life +
                                    static_cast<float>(wip.beam_info.beam_warmdown) / 1000.0f;
            strike.warp_fraction = (s.warp_time - beam_time) * 0.5f / s.warp_time;
        }
    }

    if (s.send_message) {
        // The text goes through "%s" so that a percent sign in a table's message is not taken as a
        // format.
        HUD_printf("%s", s.use_custom_message ? s.message : XSTR("Firing artillery", 1570));
    }
    if (s.sound_index.isValid()) {
        snd_play_2d(gamesnd_entry_for_handle(s.sound_index), 0.0f, 1.0f);
    }

    strike.ssm_index = index;
    strike.target = target;
    strike.ssm_team = team;
    Ssm_strikes.push_back(std::move(strike));
}
