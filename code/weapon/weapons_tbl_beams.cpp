// The end of a weapon entry: the beam block with its sections, particle
// spewers, tagging, strike references, field of fire, decals, transparency,
// hit points, armour, bursts, thruster effects, failure and substitution
// patterns, and the score.
#include "weapon/weapon_local.h"

#include "gamesnd/gamesnd.h"
#include "iff_defs/iff_defs.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/string_utils.h"
#include "particle/ParticleManager.h"
#include "particle/effects/BeamPiercingEffect.h"
#include "ship/armor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

// Reads the closing portion of a weapon table entry into a weapon_info, trying optional tokens in
// one fixed order. The exported function at the end calls one helper per group of tokens, and the
// beam helper in turn calls its own helpers for flash, piercing and sections. Values whose token
// is absent mostly keep what the weapon already holds, so a later entry for the same weapon can
// change just part of it. Strike references are not resolved here: they are gathered in the four
// containers below, which outlive the parse. Later helpers look at flags set by earlier ones, so
// the order of calls matters.
std::vector<QRT_string> Ssm_name_reference_weapons;
// Keyed by weapon name, with the file, line and strike name of the latest reference. The vector
// beside it holds the same weapon names in the order they were first seen, which a sorted map
// would lose.
std::map<QRT_string, ssm_reference_location> Ssm_name_references;
// The numbered pair is filled when the table gives a strike as an integer. In that case the number
// itself goes straight into SSM_index and the location holds no strike name.
std::vector<QRT_string> Ssm_number_reference_weapons;
std::map<QRT_string, ssm_reference_location> Ssm_number_references;

namespace {

using WIF = Weapon::Info_Flags;

// The flash animation a beam falls back on, and the life of its particles per
// unit of flash radius.
const char* const BEAM_FLASH_FALLBACK = "particlesmoke01";
// Multiplied by the flash radius to give a lifetime: a radius of 20 gives 20 * 0.0075 = 0.15.
constexpr float BEAM_FLASH_FALLBACK_LIFE = 1.5f * 0.005f;

const flag_def_list<Weapon::Beam_Info_Flags> Beam_info_flags[] = {
    {"burst shares random target", Weapon::Beam_Info_Flags::Burst_shares_random_target, true, false},
};

const flag_def_list<Weapon::Burst_Flags> Burst_flags[] = {
    {"fast firing", Weapon::Burst_Flags::Fast_firing, true, false},
    {"random length", Weapon::Burst_Flags::Random_length, true, false},
    {"resets", Weapon::Burst_Flags::Resets, true, false},
};

// Up to a skill level's worth of floats, stopping at the first item that is
// not one; the k-th goes to every listed team's factor k.
void weapon_read_miss_factors(beam_weapon_info& beam, int first_team, int last_team)
{
    // Writes land only for the levels actually listed. With two numbers in the table, levels 0 and
    // 1 change and the higher levels keep their earlier factors.
    for (int k = 0; k < NUM_SKILL_LEVELS; ++k) {
        float factor = 0.0f;
        // A result of 2 is the one that means a number was read. Anything else ends the list, and
        // the factor is not stored.
        if (read_optional_float(&factor) != 2) {
            break;
        }
        // Both ends of the team range are included, so passing the same team twice sets just that
        // one.
        for (int team = first_team; team <= last_team; ++team) {
            beam.beam_iff_miss_factor[team][k] = factor;
        }
    }
}

// A factor that must lie in 0..1: warned and clamped otherwise.
void weapon_read_unit_factor(float* value, const char* format, const char* name)
{
    // The format string must take exactly one string argument, which is the name. A value of 1.4
    // ends up as 1.0 and -0.2 as 0.0, while the limits themselves pass without a warning.
    read_float_token(value);
    if (*value < 0.0f || *value > 1.0f) {
        report_warning(LOCATION, format, name);
        *value = std::max(0.0f, std::min(*value, 1.0f));
    }
}

// A percentage that must not be negative: warned and 0 otherwise.
void weapon_read_positive_pct(float* value, const char* format, const char* name)
{
    // Unlike the unit factor there is no upper limit here, so a value above 1 is kept as read.
    read_float_token(value);
    if (*value < 0.0f) {
        report_warning(LOCATION, format, name);
        *value = 0.0f;
    }
}

// Fills the flash effect in one of two ways. A particle effect reference is taken as it is and
// ends the function, so the older bitmap and radius tokens are then not looked for. Otherwise an
// effect is built from an animation and a radius, and without a positive radius the weapon keeps
// the flash effect it had.
void weapon_parse_beam_flash(weapon_info& wi)
{
    if (accept_token("+Beam Flash Particle Effect:")) {
        wi.flash_impact_weapon_expl_effect = particle_effect_parse_reference(wi.name);
        return;
    }

    // Stays negative when the token is absent, when the name is not a usable file name, or when
    // loading fails. All three cases lead to the fallback animation, but only the failed load is
    // reported.
    int bitmap = -1;
    if (accept_token("+Beam Flash Effect:")) {
        char animation[NAME_LENGTH];
        weapon_read_name(animation);
        if (is_valid_filename_text(animation)) {
            bitmap = weapon_load_effect_animation(animation);
            if (bitmap < 0) {
                report_warning(LOCATION, "Failed to load effect '%s' for weapon '%s'!", animation, wi.name);
            }
        }
    }
    // Has to be worked out before the fallback is loaded, because afterwards bitmap no longer
    // tells whose animation it is. The lifetime below depends on the difference.
    const bool fallback = bitmap < 0;
    if (fallback) {
        bitmap = weapon_load_effect_animation(BEAM_FLASH_FALLBACK);
    }
    float radius = 0.0f;
    if (accept_token("+Beam Flash Radius:")) {
        read_float_token(&radius);
    }
    // The fallback can fail to load as well, so the bitmap is tested again. For a radius of 10 the
    // particle size runs from 12 to 19, and with the fallback animation the lifetime is 0.075; the
    // table's own animation passes -1 in place of a computed lifetime.
    if (bitmap >= 0 && radius > 0.0f) {
        const float lifetime = fallback ? radius * BEAM_FLASH_FALLBACK_LIFE : -1.0f;
        wi.flash_impact_weapon_expl_effect =
            weapon_add_single_particle_effect(bitmap, radius * 1.2f, radius * 1.9f, lifetime);
    }
}

// Works like the flash parser, with a reference taking precedence over the older tokens, but there
// is no fallback animation. Without a loaded animation and a positive radius the piercing effect
// is left as it was.
void weapon_parse_beam_piercing(weapon_info& wi)
{
    if (accept_token("+Beam Piercing Particle Effect:")) {
        wi.piercing_impact_effect = particle_effect_parse_reference(wi.name);
        return;
    }

    int bitmap = -1;
    if (accept_token("+Beam Piercing Effect:")) {
        char animation[NAME_LENGTH];
        weapon_read_name(animation);
        if (is_valid_filename_text(animation)) {
            bitmap = weapon_load_effect_animation(animation);
            if (bitmap < 0) {
                report_warning(LOCATION, "Failed to load effect '%s' for weapon %s!", animation, wi.name);
            }
        }
    }
    // Starts at zero, so a token missing from the table passes 0 to the effect. The order here
    // must match both the tokens below and the arguments of setValues.
    float values[4] = {}; // radius, velocity, splash velocity, variance
    const char* const tokens[4] = {"+Beam Piercing Radius:", "+Beam Piercing Effect Velocity:",
        "+Beam Piercing Splash Effect Velocity:", "+Beam Piercing Effect Variance:"};
    // All four tokens are read even when no animation was loaded, so that they do not stay behind
    // in the text and upset the parsing of what follows.
    for (int i = 0; i < 4; ++i) {
        if (accept_token(tokens[i])) {
            read_float_token(&values[i]);
        }
    }
    if (bitmap >= 0 && values[0] > 0.0f) {
        auto effect = std::make_shared<particle::effects::BeamPiercingEffect>();
        effect->setValues(values[0], values[1], values[2], values[3], bitmap);
        // The manager takes over the shared pointer, and the weapon keeps just what addEffect
        // returns.
        wi.piercing_impact_effect = particle::ParticleManager::get()->addEffect(std::move(effect));
    }
}

// Every value of a section back to zero, its texture cleared.
void weapon_clear_beam_section(beam_weapon_section_info& section)
{
    section.width = 0.0f;
    section.flicker = 0.0f;
    section.z_add = 0.0f;
    section.tile_factor = 0.0f;
    section.tile_type = 0;
    section.translation = 0.0f;
    generic_animation_init(&section.texture);
}

// Picks the section that the tokens apply to, then reads them all into it. Without +Index a
// section is appended. With +Index an existing section is edited, or a new one is created if the
// index is the next free one. In a beam with 2 sections, index 1 edits the second and index 2 adds
// a third, unless +nocreate is given.
void weapon_parse_beam_section(weapon_info& wi)
{
    beam_weapon_info& beam = wi.beam_info;

    // Negative means no index was given, and it selects the append branch further down.
    int index = -1;
    bool remove = false;
    if (accept_token("+Index:")) {
        read_int_token(&index);
        // Read before the range check, because removing a section that does not exist is accepted
        // silently while editing one is not.
        remove = accept_token("+remove") != 0;
        if (index < 0 || (!remove && index >= beam.beam_num_sections)) {
            report_warning(LOCATION,
                "Invalid +Index value of %d specified for beam section on weapon '%s'; valid values at this point "
                "are %d to %d.",
                index, wi.name, 0, beam.beam_num_sections - 1);
        }
    }
    const bool no_create = accept_token("+nocreate") != 0;

    // Tokens of a section that cannot be placed are read into this and dropped.
    beam_weapon_section_info scratch;
    beam_weapon_section_info* section = &scratch;
    if (index < 0) {
        if (beam.beam_num_sections >= MAX_BEAM_SECTIONS) {
            report_warning(LOCATION, "Too many beam sections for weapon %s - max is %d", wi.name, MAX_BEAM_SECTIONS);
        } else {
            // The post-increment hands out the first unused slot and counts it in one step. The
            // limit was tested just above, so the slot lies inside the array.
            section = &beam.sections[beam.beam_num_sections++];
            generic_animation_init(&section->texture);
        }
    } else if (index < beam.beam_num_sections) {
        // The section is not reset first, so tokens missing from this block keep the values set by
        // an earlier one.
        section = &beam.sections[index];
    } else if (index == beam.beam_num_sections && index < MAX_BEAM_SECTIONS && !no_create && !remove) {
        // Growth is by one slot at a time, which keeps the used sections contiguous from 0 up to
        // beam_num_sections.
        section = &beam.sections[beam.beam_num_sections++];
    } else if (!no_create && !remove) {
        report_warning(LOCATION, "Invalid index for manually-indexed beam section %d (max %d) on weapon %s.", index,
            MAX_BEAM_SECTIONS, wi.name);
    } else if (no_create && !remove) {
        report_warning(LOCATION,
            "Invalid index for manually-indexed beam section %d, and +nocreate specified, on weapon %s", index,
            wi.name);
    }

    if (accept_token("+Width:")) {
        read_float_token(&section->width);
    }
    if (accept_token("+Texture:")) {
        char texture[NAME_LENGTH];
        weapon_read_name(texture);
        generic_animation_init(&section->texture, texture);
    }
    // The colours are read and thrown away, four bytes for each token. The reads must stay, since
    // otherwise entries that still carry these tokens would leave them unread ahead of +Flicker.
    for (const char* token : {"+RGBA Inner:", "+RGBA Outer:"}) {
        if (accept_token(token)) {
            ubyte ignored = 0;
            for (int i = 0; i < 4; ++i) {
                read_byte_token(&ignored);
            }
        }
    }
    if (accept_token("+Flicker:")) {
        // The value goes straight into the section and is clamped afterwards, so 1.5 becomes 1.0.
        // The out-of-range case is only logged, not raised as a warning.
        read_float_token(&section->flicker);
        if (section->flicker < 0.0f || section->flicker > 1.0f) {
            log_printf("WARNING: Invalid value found for +Flicker on section %d of beam %s. Valid range is 0.0 to "
                       "1.0, values will be adjusted.\n",
                beam.beam_num_sections, wi.name);
            section->flicker = std::max(0.0f, std::min(section->flicker, 1.0f));
        }
    }
    if (accept_token("+Zadd:")) {
        read_float_token(&section->z_add);
    }
    if (accept_token("+Tile Factor:")) {
        read_float_token(&section->tile_factor);
        read_int_token(&section->tile_type);
    }
    if (accept_token("+Translation:")) {
        read_float_token(&section->translation);
    }

    // Comes last so that any values given together with +remove are wiped too. The slot stays
    // counted and the sections after it do not move, so their indices remain valid for later
    // blocks.
    if (remove) {
        weapon_clear_beam_section(*section);
    }
}

// Does nothing for a weapon without a beam block. Flash and piercing are read between the plain
// values and the flags, and the sections come last because any number of them may follow.
void weapon_parse_beam_info(weapon_info& wi)
{
    if (!accept_token("$BeamInfo:")) {
        return;
    }
    beam_weapon_info& beam = wi.beam_info;

    if (accept_token("+Type:")) {
        read_int_token(&beam.beam_type);
    }
    if (accept_token("+Life:")) {
        read_float_token(&beam.beam_life);
    }
    if (accept_token("+Warmup:")) {
        read_int_token(&beam.beam_warmup);
    }
    if (accept_token("+Warmdown:")) {
        read_int_token(&beam.beam_warmdown);
    }
    if (accept_token("+Radius:")) {
        read_float_token(&beam.beam_muzzle_radius);
    }
    if (accept_token("+PCount:")) {
        read_int_token(&beam.beam_particle_count);
    }
    if (accept_token("+PRadius:")) {
        read_float_token(&beam.beam_particle_radius);
    }
    if (accept_token("+PAngle:")) {
        read_float_token(&beam.beam_particle_angle);
    }
    if (accept_token("+PAni:")) {
        char animation[NAME_LENGTH];
        weapon_read_name(animation);
        generic_animation_init(&beam.beam_particle_ani, animation);
    }
    // The general factors go to all teams first, so that a team's own token, read next, can
    // override them. A general list of 1 2 followed by a team list of 3 leaves that team with 3 at
    // level 0 and 2 at level 1.
    if (accept_token("+Miss Factor:")) {
        weapon_read_miss_factors(beam, 0, Num_iffs - 1);
    }
    // The token is made from the team's name, so a team called Friendly is matched by "+Friendly
    // Miss Factor:". The loop is bounded by MAX_IFFS as well as by the number of teams.
    for (int team = 0; team < Num_iffs && team < MAX_IFFS; ++team) {
        const std::string token = std::string("+") + Iff_teams[team].iff_name + " Miss Factor:";
        if (accept_token(token.c_str())) {
            weapon_read_miss_factors(beam, team, team);
        }
    }
    gamesnd_parse_sound_reference("+BeamSound:", &beam.beam_loop_sound);
    gamesnd_parse_sound_reference("+WarmupSound:", &beam.beam_warmup_sound);
    gamesnd_parse_sound_reference("+WarmdownSound:", &beam.beam_warmdown_sound);
    if (accept_token("+Muzzleglow:")) {
        char glow[NAME_LENGTH];
        weapon_read_name(glow);
        generic_animation_init(&beam.beam_glow, glow);
    }
    if (accept_token("+Directional Glow:")) {
        read_float_token(&beam.glow_length);
        // Giving a length is what switches the directional glow on; nothing in this function
        // switches it off again.
        beam.directional_glow = true;
    }
    if (accept_token("+Shots:")) {
        read_int_token(&beam.beam_shots);
    }
    // Tested outside the +Shots branch on purpose of coverage: a burst beam that omits the token
    // and holds 0 shots is caught too. The type must have been read by this point.
    if (beam.beam_type == BEAM_TYPE_BURST && beam.beam_shots < 1) {
        report_warning(LOCATION, "Type D beam weapon, '%s', has less than one \"+Shots\" specified!  It must be set "
                                 "to at least 1!!",
            wi.name);
        beam.beam_shots = 1;
    }
    if (accept_token("+ShrinkFactor:")) {
        weapon_read_unit_factor(&beam.beam_shrink_factor, "Beam '%s' ShrinkFactor must be between 0 and 1", wi.name);
    }
    if (accept_token("+ShrinkPct:")) {
        weapon_read_positive_pct(&beam.beam_shrink_pct, "Beam '%s' ShrinkPct must be positive.", wi.name);
    }
    if (accept_token("+GrowFactor:")) {
        weapon_read_unit_factor(&beam.beam_grow_factor, "Beam '%s' GrowFactor must be between 0 and 1", wi.name);
    }
    if (accept_token("+GrowPct:")) {
        weapon_read_positive_pct(&beam.beam_grow_pct, "Beam '%s' GrowPct must be positive.", wi.name);
    }
    if (accept_token("+Initial Width Factor:")) {
        weapon_read_unit_factor(&beam.beam_initial_width, "Beam '%s' Initial Width Factor must be between 0 and 1",
            wi.name);
    }
    if (accept_token("+Range:")) {
        read_float_token(&beam.range);
    }
    if (accept_token("+Attenuation:")) {
        read_float_token(&beam.damage_threshold);
    }
    if (accept_token("+BeamWidth:")) {
        read_float_token(&beam.beam_width);
    }

    weapon_parse_beam_flash(wi);
    weapon_parse_beam_piercing(wi);

    if (accept_token("+Beam Flags:")) {
        read_flag_list_into_set(beam.flags, Beam_info_flags, std::size(Beam_info_flags), nullptr);
    }
    // Each block is placed using the section count left by the one before, so blocks without an
    // index are appended in table order.
    while (accept_token("$Section:")) {
        weapon_parse_beam_section(wi);
    }
}

// One "$Pspew:" block. Returns early, leaving the block's remaining tokens
// unread, where a spewer cannot be chosen or was removed.
void weapon_parse_particle_spewer(weapon_info& wi)
{
    if (!wi.wi_flags[WIF::Particle_spew]) {
        report_warning(LOCATION, "$Pspew specified for weapon %s but this weapon does not have the \"Particle Spew\" "
                                 "weapon flag set. Automatically setting the flag",
            wi.name);
        wi.wi_flags.set(WIF::Particle_spew);
    }

    int index = -1;
    if (accept_token("+Index:")) {
        read_int_token(&index);
        if (index < 0 || index >= MAX_PARTICLE_SPEWERS) {
            report_warning(LOCATION, "+Index in particle spewer out of range. It must be between 0 and %i. Tag will "
                                     "be ignored.",
                MAX_PARTICLE_SPEWERS);
            // An index out of range is then treated as if none had been given, so the block goes
            // to the first free spewer instead of being lost.
            index = -1;
        }
    }
    if (accept_token("+Remove")) {
        if (index < 0) {
            report_warning(LOCATION, "+Index not specified or is out of range, can not remove spewer.");
        } else {
            // Assigning a fresh spewer resets every setting, including the type that the search
            // for a free slot looks at.
            wi.particle_spewers[index] = particle_spewer();
        }
        return;
    }
    // A slot is free when its type is PSPEW_NONE, and the lowest one is taken. If slots 0 and 2
    // are in use, the block goes to slot 1.
    if (index < 0) {
        for (int i = 0; i < MAX_PARTICLE_SPEWERS; ++i) {
            if (wi.particle_spewers[i].particle_spew_type == PSPEW_NONE) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            report_warning(LOCATION, "Too many particle spewers, max number of spewers is %i.",
                MAX_PARTICLE_SPEWERS);
            return;
        }
    }

    particle_spewer& spewer = wi.particle_spewers[index];
    if (accept_token("+Type:")) {
        char type[NAME_LENGTH];
        weapon_read_name(type);
        const struct {
            const char* word;
            int type;
        } kinds[] = {{"DEFAULT", PSPEW_DEFAULT}, {"HELIX", PSPEW_HELIX}, {"SPARKLER", PSPEW_SPARKLER},
            {"RING", PSPEW_RING}, {"PLUME", PSPEW_PLUME}};
        // Set before the search, so a word that matches none of the kinds falls back to the
        // default type without a warning. Case is ignored in the comparison.
        spewer.particle_spew_type = PSPEW_DEFAULT;
        for (const auto& kind : kinds) {
            if (stricmp_ascii(type, kind.word) == 0) {
                spewer.particle_spew_type = kind.type;
            }
        }
    } else if (spewer.particle_spew_type == PSPEW_NONE) {
        // Gives a type to a free slot. Without this the slot would still count as free, and the
        // next block without an index would overwrite it. A spewer edited by index keeps the type
        // it has.
        spewer.particle_spew_type = PSPEW_DEFAULT;
    }

    if (accept_token("+Count:")) {
        read_int_token(&spewer.particle_spew_count);
    }
    if (accept_token("+Time:")) {
        read_int_token(&spewer.particle_spew_time);
    }
    // Pairs each token with a pointer to the member it fills, so one loop can serve all the float
    // settings. The array order is also the order in which the tokens are tried.
    const struct {
        const char* token;
        float particle_spewer::*value;
    } floats[] = {
        {"+Vel:", &particle_spewer::particle_spew_vel},
        {"+Radius:", &particle_spewer::particle_spew_radius},
        {"+Life:", &particle_spewer::particle_spew_lifetime},
        {"+Scale:", &particle_spewer::particle_spew_scale},
        {"+Z Scale:", &particle_spewer::particle_spew_z_scale},
        {"+Rotation Rate:", &particle_spewer::particle_spew_rotation_rate},
    };
    for (const auto& value : floats) {
        if (accept_token(value.token)) {
            read_float_token(&(spewer.*value.value));
        }
    }
    if (accept_token("+Offset:")) {
        read_vector3(&spewer.particle_spew_offset);
    }
    if (accept_token("+Initial Velocity:")) {
        read_vector3(&spewer.particle_spew_velocity);
    }
    if (accept_token("+Bitmap:")) {
        char bitmap[NAME_LENGTH];
        weapon_read_name(bitmap);
        generic_animation_init(&spewer.particle_spew_anim, bitmap);
    }
}

void weapon_parse_particle_spewers(weapon_info& wi)
{
    while (accept_token("$Pspew:")) {
        weapon_parse_particle_spewer(wi);
    }
    // Runs for every weapon, even without a $Pspew block. It ensures that a weapon with the flag
    // set has at least one spewer with a type.
    if (wi.wi_flags[WIF::Particle_spew] &&
        std::all_of(std::begin(wi.particle_spewers), std::end(wi.particle_spewers),
            [](const particle_spewer& spewer) { return spewer.particle_spew_type == PSPEW_NONE; })) {
        wi.particle_spewers[0].particle_spew_type = PSPEW_DEFAULT;
    }
}

// Records a strike reference for the check that runs once the strike table is
// read: the first reference of a weapon adds its name to the list.
void weapon_record_ssm_reference(std::vector<QRT_string>& weapons,
    std::map<QRT_string, ssm_reference_location>& references, const char* weapon_name,
    ssm_reference_location location)
{
    // The lookup must come before the assignment below, which creates the key. When a weapon is
    // read twice, the name stays in the list once and the location of the second reference
    // replaces the first.
    if (references.find(weapon_name) == references.end()) {
        weapons.emplace_back(weapon_name);
    }
    references[weapon_name] = std::move(location);
}

// Reads four independent groups of tokens. The file name serves only to record where a strike
// reference was made, and may be null.
void weapon_parse_tag_ssm_and_fof(weapon_info& wi, const char* filename)
{
    if (accept_token("$Tag:")) {
        read_int_token(&wi.tag_level);
        read_float_token(&wi.tag_time);
        wi.wi_flags.set(WIF::Tag);
    }

    if (accept_token("$SSM:")) {
        ssm_reference_location location;
        location.filename = filename != nullptr ? filename : "";
        // Taken before the strike itself is read, so the recorded line is that of the parser's
        // position right after the token.
        location.line = current_line_number();
        // A number is tried first. If none is found, the same text is read as a strike name and
        // kept in the location for the later check, and no index is set from it here.
        if (read_optional_int(&wi.SSM_index) == 2) {
            weapon_record_ssm_reference(Ssm_number_reference_weapons, Ssm_number_references, wi.name,
                std::move(location));
        } else {
            char strike[NAME_LENGTH];
            weapon_read_name(strike);
            location.strike_name = strike;
            weapon_record_ssm_reference(Ssm_name_reference_weapons, Ssm_name_references, wi.name,
                std::move(location));
        }
    }

    if (accept_token("$FOF:")) {
        read_float_token(&wi.field_of_fire);
        if (accept_token("+FOF Spread Rate:")) {
            read_float_token(&wi.fof_spread_rate);
            // Once a spread rate is given, the reset rate and the maximum are mandatory and must
            // follow in this order.
            require_token("+FOF Reset Rate:");
            read_float_token(&wi.fof_reset_rate);
            require_token("+Max FOF:");
            float max_fof = 0.0f;
            read_float_token(&max_fof);
            // The field holds the room for spreading, not the maximum itself. A field of fire of 2
            // with a maximum of 5 stores 3, and a maximum of 1 would give -1, which is set to 0.
            wi.max_fof_spread = max_fof - wi.field_of_fire;
            if (wi.max_fof_spread <= 0.0f) {
                report_warning(LOCATION, "WARNING: +Max FOF must be at least as big as $FOF for '%s'! Defaulting to "
                                         "match $FOF, no spread will occur!",
                    wi.name);
                wi.max_fof_spread = 0.0f;
            }
        }
    }

    if (accept_token("$Shots:")) {
        read_int_token(&wi.shots);
    }
}

void weapon_parse_decals_and_transparency(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    if (accept_token("$decal:")) {
        log_printf("WARNING: The decal system has been deactivated in MVO builds. Entries for weapon %s will be "
                   "discarded.\n",
            wi.name);
        // The old decal block is parsed only to move past it. Its texture and radius are still
        // required, and every value read here is dropped.
        char discarded[NAME_LENGTH];
        require_token("+texture:");
        weapon_read_name(discarded);
        if (accept_token("+backface texture:")) {
            weapon_read_name(discarded);
        }
        float value = 0.0f;
        require_token("+radius:");
        read_float_token(&value);
        if (accept_token("+burn time:")) {
            read_float_token(&value);
        }
    }

    if (accept_token("$Impact Decal:")) {
        // Passes on whether this is the weapon's first entry, as the decal parser handles that
        // itself.
        decal_creation_info_parse(wi.impact_decal, entry.first_time);
    }

    if (accept_token("$Transparent:")) {
        wi.wi_flags.set(WIF::Transparent);
        require_token("+Alpha:");
        read_float_token(&wi.alpha_max);
        // Values that are too large are lowered silently, while zero and negative ones are
        // reported and become 1.0. Either way alpha_max ends above 0 and no higher than 1.
        if (wi.alpha_max > 1.0f) {
            wi.alpha_max = 1.0f;
        }
        if (wi.alpha_max <= 0.0f) {
            report_warning(LOCATION, "WARNING:  Alpha is set to 0 or a negative value for '%s'!  Defaulting to 1.0!",
                wi.name);
            wi.alpha_max = 1.0f;
        }
        if (accept_token("+Alpha Min:")) {
            read_float_token(&wi.alpha_min);
            wi.alpha_min = std::max(0.0f, std::min(wi.alpha_min, 1.0f));
        }
        if (accept_token("+Alpha Cycle:")) {
            read_float_token(&wi.alpha_cycle);
            // Equal limits leave nothing to cycle between. This is only reported, and the cycle
            // value is kept.
            if (wi.alpha_max == wi.alpha_min) {
                report_warning(LOCATION, "WARNING:  Alpha is set to cycle for '%s', but max and min values are the "
                                         "same!",
                    wi.name);
            }
        }
    }
}

// Settles hit points first, as the flag checks after them rely on the final number. The two checks
// at the end compare values that may come from other parts of the entry, so the flags and
// fire_wait must already be in place when this is called.
void weapon_parse_hitpoints_armor_and_bursts(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    if (accept_token("$Weapon Hitpoints:")) {
        read_int_token(&wi.weapon_hitpoints);
    } else if (entry.first_time && wi.wi_flags.any_set(WIF::Turret_interceptable, WIF::Fighter_interceptable)) {
        // Limited to the first entry, so that a later partial entry without the token does not put
        // a customised value back to 25.
        wi.weapon_hitpoints = 25;
    }
    // Applies to every entry, and also when the table itself says 0. An interceptable bomb read
    // for the first time without the token already has 25 here and keeps it.
    if (wi.wi_flags[WIF::Bomb] && wi.weapon_hitpoints == 0) {
        wi.weapon_hitpoints = 50;
    }
    if (wi.weapon_hitpoints <= 0 && wi.wi_flags[WIF::No_radius_doubling]) {
        report_warning(LOCATION, "Weapon '%s' is not interceptable but has \"no radius doubling\" set. Ignoring the "
                                 "flag",
            wi.name);
        wi.wi_flags.remove(WIF::No_radius_doubling);
    }

    if (accept_token("$Armor Type:")) {
        char armor[NAME_LENGTH];
        weapon_read_name(armor);
        wi.armor_type_idx = armor_type_lookup(armor);
        if (wi.armor_type_idx == -1) {
            report_warning(LOCATION, "Invalid armor name %s specified for weapon %s", armor, wi.name);
        }
    }

    if (accept_token("$Burst Shots:")) {
        read_int_token(&wi.burst_shots);
        if (wi.burst_shots > 0) {
            // The table counts all shots of a burst, while the field holds one fewer: 3 is stored
            // as 2 and 1 as 0. Zero is left alone so that it does not become negative.
            --wi.burst_shots;
        }
    }
    if (accept_token("$Burst Delay:")) {
        int delay = 0;
        read_int_token(&delay);
        // The table gives the delay in thousandths, so 250 is stored as 0.25. Zero or less is
        // ignored, and the earlier delay stays.
        if (delay > 0) {
            wi.burst_delay = static_cast<float>(delay) / 1000.0f;
        }
    }
    if (accept_token("$Burst Flags:")) {
        read_flag_list_into_set(wi.burst_flags, Burst_flags, std::size(Burst_flags), nullptr);
    }

    const struct {
        const char* token;
        generic_animation weapon_info::*animation;
    } thrusters[] = {
        {"$Thruster Flame Effect:", &weapon_info::thruster_flame},
        {"$Thruster Glow Effect:", &weapon_info::thruster_glow},
    };
    for (const auto& thruster : thrusters) {
        if (accept_token(thruster.token)) {
            char name[NAME_LENGTH];
            weapon_read_name(name);
            // A name that is not a usable file name leaves the animation as it was, so it does not
            // clear one set earlier.
            if (is_valid_filename_text(name)) {
                generic_animation_init(&(wi.*thruster.animation), name);
            }
        }
    }
    if (accept_token("$Thruster Glow Radius Factor:")) {
        read_float_token(&wi.thruster_glow_factor);
    }

    if (wi.wi_flags[WIF::Tag] && wi.wi_flags[WIF::Tagged_only]) {
        report_warning(LOCATION, "%s is a tag missile, but the target must be tagged to shoot it", wi.name);
    }
    // A burst whose delay is no shorter than the normal wait between shots is turned off: a delay
    // of 0.5 with a fire_wait of 0.5 leaves no burst shots. This must follow the reads of both
    // burst values.
    if (wi.burst_delay >= wi.fire_wait) {
        wi.burst_shots = 0;
    }
}

// Puts name into the pattern at position i.
void weapon_set_substitute(weapon_info& wi, int i, const char* name)
{
    char* dest = wi.weapon_substitution_pattern_names[i];
    // Long names are cut to leave room for the terminator. The source may be another entry of the
    // same pattern array, as happens when the pattern is repeated.
    const std::size_t length = strnlen(name, NAME_LENGTH - 1);
    std::memmove(dest, name, length);
    dest[length] = '\0';
}

// Edits the weapon's firing pattern, a list of weapon names. +period puts the substitute into
// every n-th slot, +index puts it into one slot, and with neither the index stays 0 and the first
// slot is replaced. An offset is only looked for after a period.
void weapon_parse_substitution(weapon_info& wi)
{
    char substitute[NAME_LENGTH];
    weapon_read_name(substitute);

    int period = 0;
    int index = 0;
    int offset = 0;
    if (accept_token("+period:")) {
        read_int_token(&period);
        if (period <= 0) {
            report_warning(LOCATION, "Substitution '%s' for weapon '%s' requires a period greater than 0. Setting "
                                     "period to 1.",
                substitute, wi.name);
            period = 1;
        }
        if (accept_token("+offset:")) {
            read_int_token(&offset);
            if (offset <= 0) {
                report_warning(LOCATION, "Period offset for substitution '%s' of weapon '%s' has to be greater than "
                                         "0. Setting offset to 1.",
                    substitute, wi.name);
                offset = 1;
            }
        }
    } else if (accept_token("+index:")) {
        read_int_token(&index);
        if (index < 0) {
            report_warning(LOCATION, "Substitution '%s' for weapon '%s' requires an index greater than 0. Setting "
                                     "index to 0.",
                substitute, wi.name);
            index = 0;
        }
    }

    // The first substitution starts from a pattern of one slot holding the weapon's own name,
    // which gives the period branch something to repeat.
    if (wi.num_substitution_patterns == 0) {
        weapon_set_substitute(wi, 0, wi.name);
        wi.num_substitution_patterns = 1;
    }

    int& count = wi.num_substitution_patterns;
    if (period > 0) {
        // Wide arithmetic: a table's period may be any int.
        const long long n = count;
        const long long p = period;
        // The pattern length must be a multiple of the period for the spacing to hold when it
        // repeats. With 3 slots and a period of 2, slots 3 to 5 become copies of 0 to 2 and the
        // length becomes 6. A length that already divides evenly is not changed.
        if (n % p != 0) {
            if (n * p <= MAX_SUBSTITUTION_PATTERNS) {
                for (long long j = n; j < n * p; ++j) {
                    weapon_set_substitute(wi, static_cast<int>(j), wi.weapon_substitution_pattern_names[j % n]);
                }
                count = static_cast<int>(n * p);
            } else {
                report_warning(LOCATION, "The period is too large for the number of substitution patterns!  desired "
                                         "size=%zu, max size=%d",
                    static_cast<std::size_t>(n * p), MAX_SUBSTITUTION_PATTERNS);
            }
        }
        // Offsets count from 1, and a missing one is 0, which selects the last slot of each
        // period. With a period of 3, no offset starts at (0 - 1 + 3) % 3 = 2, offset 1 starts at
        // 0 and offset 5 at 1. Adding the period keeps the remainder from being negative.
        for (long long w = (offset - 1LL + p) % p; w < count; w += p) {
            weapon_set_substitute(wi, static_cast<int>(w), substitute);
        }
    } else if (index >= MAX_SUBSTITUTION_PATTERNS) {
        report_warning(LOCATION, "Substitution pattern index exceeds the maximum size!  Index=%d, max size=%d", index,
            MAX_SUBSTITUTION_PATTERNS);
    } else {
        // Fills any gap up to the index with the substitute too, so no slot is left without a
        // name. With a count of 1 and an index of 4, slots 1 to 4 all get it and the count becomes
        // 5. An index inside the pattern replaces just that slot.
        for (int j = count; j < index; ++j) {
            weapon_set_substitute(wi, j, substitute);
        }
        count = std::max(count, index + 1);
        weapon_set_substitute(wi, index, substitute);
    }
}

void weapon_parse_failure_and_substitutes(weapon_info& wi)
{
    if (accept_token("$Failure Rate:")) {
        read_float_token(&wi.failure_rate);
        if (accept_token("+Failure Substitute:")) {
            stuff_string(wi.failure_sub_name, F_NAME);
        }
    }
    // Substitutions build on one another in table order, each working on the pattern left by the
    // one before, so swapping two of them can change the result.
    while (accept_token("$substitute:")) {
        weapon_parse_substitution(wi);
    }
    if (accept_token("$Score:")) {
        read_int_token(&wi.score);
    }
}

} // namespace

// The entry point for this stretch of the table. The tag step sets the Tag flag that the hit point
// step later compares with Tagged_only, so those two must keep their order.
void weapon_parse_beams_and_remaining(weapon_entry& entry, const char* filename)
{
    weapon_info& wi = entry.wi();

    weapon_parse_beam_info(wi);
    weapon_parse_particle_spewers(wi);
    weapon_parse_tag_ssm_and_fof(wi, filename);
    weapon_parse_decals_and_transparency(entry);
    weapon_parse_hitpoints_armor_and_bursts(entry);
    weapon_parse_failure_and_substitutes(wi);
}
