// Reading the ships tables: particle spews, afterburner trails, engine and
// player sounds, engine flames and thruster glows, thruster particles,
// contrails, maneuvering thrusters, glow point overrides, IFF colours and
// target priority groups.

#include "ship/ship.h"

#include "ship/ship_local.h"
#include "ship/shiptype.h"

#include "bmpman/bmpman.h"
#include "iff_defs/iff_defs.h"
#include "model/model_glowpresets.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/string_utils.h"
#include "species_defs/species_defs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- Spews ----

void spew_read_count(const char* token, int* field, const char* bound, const char* spew_name, const ship_info* sip)
{
    // An absent token leaves the field as it was, so a default, a template's value or one from an
    // earlier table survives. The bound and spew name serve only the warning text.
    if (!accept_token(token)) {
        return;
    }
    int value = 0;
    read_int_token(&value);
    // The number goes into a local first, so a negative one has already been read past but never
    // reaches the field. Zero is accepted.
    if (value < 0) {
        report_warning(LOCATION,
            "Bad value %i, defined as %s particle number (%s) in ship '%s'.\nValue should be a non-negative "
            "integer.\n",
            value, spew_name, bound, sip->name);
        return;
    }
    *field = value;
}

// positive: the value must be above 0, else at least 0.
void spew_read_float(const char* token, float* field, const char* what, bool positive, const char* spew_name,
    const ship_info* sip)
{
    if (!accept_token(token)) {
        return;
    }
    float value = 0.0f;
    read_float_token(&value);
    // With positive set, 0.0 is refused, as for a maximum radius; without it, 0.0 passes, as for a
    // minimum radius. In both cases a refused value leaves the field unchanged.
    if (positive ? value <= 0.0f : value < 0.0f) {
        report_warning(LOCATION, "Bad value %f, defined as %s particle %s in ship '%s'.\nValue should be a %s float.\n",
            static_cast<double>(value), spew_name, what, sip->name, positive ? "positive" : "non-negative");
        return;
    }
    *field = value;
}

// ---- Trails, flames and thrusters ----

bool ship_name_is_set(const char* name)
{
    return is_valid_filename_text(name);
}

// Reads an optional flame name. The string is read whenever the token is there, but a name that
// fails ship_name_is_set changes nothing, so the flame copied from the species or set by an
// earlier table stays in place.
void ship_read_flame(const char* token, generic_animation* flame)
{
    if (!accept_token(token)) {
        return;
    }
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);
    if (ship_name_is_set(name)) {
        generic_animation_init(flame, name);
    }
}

// Unlike the flame and image readers, which stop at the init call, this one loads the glow at
// once, so a glow file that cannot be loaded is reported while the table is being read.
void ship_read_glow(const char* token, generic_bitmap* glow)
{
    if (!accept_token(token)) {
        return;
    }
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);
    if (ship_name_is_set(name)) {
        std::strcpy(glow->filename, name);
        thruster_glow_load(glow);
    }
}

// Same pattern as ship_read_flame, for the secondary, tertiary and distortion glows, which are
// held as generic_image.
void ship_read_image(const char* token, generic_image* image)
{
    if (!accept_token(token)) {
        return;
    }
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);
    if (ship_name_is_set(name)) {
        generic_image_init(image, name);
    }
}

// Reads straight into the field with no range check; callers that need limits must apply their
// own, as spew_read_float does.
void ship_read_float_value(const char* token, float* field)
{
    if (accept_token(token)) {
        read_float_token(field);
    }
}

// A new class starts from its species' flames and glows; names only, the
// bitmaps are loaded when the class is used.
void ship_copy_species_thrusters(ship_info* sip)
{
    // A species index outside Species_info leaves the thruster fields as they are.
    if (sip->species < 0 || sip->species >= static_cast<int>(Species_info.size())) {
        return;
    }
    const species_info& species = Species_info[sip->species];
    auto copy_animation = [](generic_animation* dest, const generic_animation& source) {
        // A species without a flame has an empty filename, which is handed on as a null pointer
        // and not as an empty string.
        generic_animation_init(dest, source.filename[0] != '\0' ? source.filename : nullptr);
    };
    // The species holds its primary glow as an animation while the class holds a generic_bitmap,
    // so the fields are carried over one by one. The destination is reset first, which keeps
    // values of an earlier glow, such as its fps, from lingering in fields not copied here.
    auto copy_glow = [](generic_bitmap* dest, const generic_animation& source) {
        *dest = generic_bitmap();
        std::strcpy(dest->filename, source.filename);
        dest->bitmap_id = source.first_frame;
        dest->num_frames = source.num_frames;
    };
    copy_animation(&sip->thruster_normal_flame, species.thrust_anims.normal);
    copy_animation(&sip->thruster_afterburner_flame, species.thrust_anims.afterburn);
    copy_glow(&sip->thruster_bitmap_1, species.thrust_glows.normal);
    copy_glow(&sip->thruster_bitmap_1a, species.thrust_glows.afterburn);
    // The secondary, tertiary and distortion glows have matching types on both sides, so plain
    // assignment does.
    sip->thruster_bitmap_2 = species.thrust_secondary_glows.normal;
    sip->thruster_bitmap_2a = species.thrust_secondary_glows.afterburn;
    sip->thruster_bitmap_3 = species.thrust_tertiary_glows.normal;
    sip->thruster_bitmap_3a = species.thrust_tertiary_glows.afterburn;
    sip->thruster_bitmap_distortion = species.thrust_distortion_glows.normal;
    sip->thruster_bitmap_distortion_a = species.thrust_distortion_glows.afterburn;
}

// Reads any number of particle blocks in a row. Each is appended, so a later table adds to the
// particles already in the class and does not replace them.
void ship_parse_thruster_particles(ship_info* sip, const char* kind)
{
    while (accept_token("$Thruster Particles:")) {
        // The flag remembers which of the two bitmap tokens opened the block; it picks the normal
        // or the afterburner list once the block has been read in full.
        const bool normal = accept_token("$Thruster Particle Bitmap:");
        if (!normal && !accept_token("$Afterburner Particle Bitmap:")) {
            report_error(LOCATION, "formatting error in the thruster's particle section for %s '%s'\n", kind,
                sip->name);
            // The block's opening token is already consumed here, and the particles of earlier
            // blocks stay in the class.
            return;
        }
        thruster_particle_info particles;
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        generic_animation_init(&particles.bitmap, name);
        // From here to the variance each token is required, and in exactly this order.
        require_token("$Min Radius:");
        read_float_token(&particles.min_radius);
        require_token("$Max Radius:");
        read_float_token(&particles.max_radius);
        require_token("$Min created:");
        read_int_token(&particles.min_created);
        require_token("$Max created:");
        read_int_token(&particles.max_created);
        require_token("$Variance:");
        read_float_token(&particles.variance);
        (normal ? sip->thruster_particles : sip->afterburner_thruster_particles).push_back(std::move(particles));
    }
}

// Reads one "$Trail:" entry; false when the class already has every contrail
// (the entry is left unread).
bool ship_parse_contrail(ship_info* sip, const char* kind)
{
    // The clearing token sits inside a trail entry, so that same entry then becomes contrail 0.
    // Because the limit is tested only in the other branch, a class with every slot taken can
    // still clear its contrails and start again.
    if (accept_token("+ClearAll")) {
        for (ship_trail_info& trail : sip->contrails) {
            trail = ship_trail_info();
        }
        sip->ct_count = 0;
    } else if (sip->ct_count >= MAX_SHIP_CONTRAILS) {
        report_warning(LOCATION, "%s '%s' has more contrails than the max of %d", kind, sip->name,
            MAX_SHIP_CONTRAILS);
        return false;
    }
    ship_trail_info& trail = sip->contrails[sip->ct_count++];
    // The slot is reset before it is filled, so the optional spread and faded out sections fall
    // back to their defaults when the entry leaves them out.
    trail = ship_trail_info();
    require_token("+Offset:");
    read_vector3(&trail.offset);
    require_token("+Start Width:");
    read_float_token(&trail.start_width);
    require_token("+End Width:");
    read_float_token(&trail.end_width);
    require_token("+Start Alpha:");
    read_float_token(&trail.start_alpha);
    require_token("+End Alpha:");
    read_float_token(&trail.end_alpha);
    require_token("+Max Life:");
    read_float_token(&trail.max_life);
    ship_read_float_value("+Spread:", &trail.spread);
    require_token("+Spew Time:");
    read_int_token(&trail.spew_time);
    require_token("+Bitmap:");
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);
    generic_image_init(&trail.bitmap, name);
    // The bitmap is loaded right away, whereas the afterburner trail in ship_parse_trails only has
    // its name set.
    generic_image_load(&trail.bitmap);
    if (accept_token("+Faded Out Sections:")) {
        read_int_token(&trail.faded_out_sections);
    }
    return true;
}

// Ties a name accepted by "+Used for:" to a bit position in use_flags. The bit is a shift count,
// not a mask: "Pitch up" has 2 and so sets the value 4.
struct man_thruster_use {
    const char* name;
    int bit;
};
const man_thruster_use Man_thruster_uses[] = {
    {"Bank right", 0}, {"Bank left", 1}, {"Pitch up", 2}, {"Pitch down", 3}, {"Roll right", 4},
    {"Roll left", 5}, {"Slide right", 6}, {"Slide left", 7}, {"Slide up", 8}, {"Slide down", 9},
    {"Forward", 10}, {"Reverse", 11},
};
constexpr int NUM_MAN_THRUSTER_USES = static_cast<int>(array_size(Man_thruster_uses));

// Reads one "$Thruster:" entry. With an index from 0 up it edits an existing thruster; without
// one, or with a negative one, it appends a new thruster. The optional fields that follow are read
// the same way in both cases.
void ship_parse_man_thruster(ship_info* sip, const char* kind)
{
    // Stands in when the index is invalid or the array is full. The rest of the entry is then
    // still read, into an object that is dropped at the end, so the parser does not stop in the
    // middle of the entry.
    man_thruster scratch;
    man_thruster* thruster = &scratch;
    int index = -1;
    if (accept_token("+index:")) {
        read_int_token(&index);
    }
    if (index >= 0) {
        if (index < sip->maneuvering_thruster_count) {
            thruster = &sip->maneuvering_thrusters[index];
        } else {
            report_warning(LOCATION, "Invalid index (%d) specified for maneuvering thruster on %s '%s'", index, kind,
                sip->name);
        }
    } else if (sip->maneuvering_thruster_count >= MAX_MAN_THRUSTERS) {
        report_warning(LOCATION, "Too many maneuvering thrusters on %s '%s'; maximum is %d", kind, sip->name,
            MAX_MAN_THRUSTERS);
    } else {
        // A new thruster starts from defaults. An indexed one is not reset, so fields its entry
        // does not mention keep their values.
        thruster = &sip->maneuvering_thrusters[sip->maneuvering_thruster_count++];
        *thruster = man_thruster();
    }

    if (accept_token("+Used for:")) {
        char uses[NUM_MAN_THRUSTER_USES][NAME_LENGTH];
        const int count = read_string_array(uses, NUM_MAN_THRUSTER_USES);
        for (int i = 0; i < count; ++i) {
            for (const man_thruster_use& use : Man_thruster_uses) {
                if (stricmp_ascii(uses[i], use.name) == 0) {
                    // Uses are combined with OR: "Bank right" and "Forward" give 1 | 1024 = 1025.
                    // An indexed entry can therefore add uses to a thruster but not take any away.
                    // Names are matched without regard to case, and one that matches no row is
                    // skipped silently.
                    thruster->use_flags |= 1 << use.bit;
                }
            }
        }
    }
    if (accept_token("+Position:")) {
        // The array starts out with the present position, so a component that the list reader does
        // not write keeps its value when the vector is stored back.
        float values[3] = {thruster->position.x, thruster->position.y, thruster->position.z};
        read_float_list(values, 3);
        thruster->position = {values[0], values[1], values[2]};
    }
    if (accept_token("+Normal:")) {
        float values[3] = {thruster->normal.x, thruster->normal.y, thruster->normal.z};
        read_float_list(values, 3);
        thruster->normal = {values[0], values[1], values[2]};
    }
    if (accept_token("+Texture:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        int frames = 0;
        int fps = 0;
        // The name is tried as an animation first and as a still image second.
        int texture = bm_load_animation(name, &frames, &fps);
        if (texture < 0) {
            texture = bm_load(name);
            // For a still image both counts go back to 0, so nothing the failed animation attempt
            // may have written is stored with the texture.
            frames = 0;
            fps = 0;
        }
        if (texture >= 0) {
            // The previous texture's pixels are released only once the new one has loaded; if
            // neither attempt works, the thruster keeps the texture it had.
            if (thruster->texture >= 0) {
                bm_unload_pixels(thruster->texture);
            }
            thruster->texture = texture;
            thruster->texture_frames = frames;
            thruster->texture_fps = fps;
        }
    }
    ship_read_float_value("+Radius:", &thruster->radius);
    ship_read_float_value("+Length:", &thruster->length);
    gamesnd_parse_sound_reference("+StartSnd:", &thruster->start_sound);
    gamesnd_parse_sound_reference("+LoopSnd:", &thruster->loop_sound);
    gamesnd_parse_sound_reference("+StopSnd:", &thruster->stop_sound);
}

// ---- Glow point overrides ----

// Banks one range of an override may name; the keys are bank numbers of a
// model, far fewer than this.
constexpr int MAX_GLOWPOINT_OVERRIDE_RANGE = 1024;

// A bank number of an override, kept well inside int.
long glowpoint_bank_number(const std::string& text)
{
    // The limits keep later arithmetic in range even where long has 32 bits: two clamped numbers
    // differ by at most 2,000,000,000, and taking 1 from either still fits an int.
    return std::clamp(std::strtol(text.c_str(), nullptr, 10), -1000000000L, 1000000000L);
}

// Each string has the form preset:banks, where banks is "*" or a comma separated list of numbers
// and ranges. Banks count from 1 in the table and from 0 in the map, so "name:1,3-5" sets keys 0,
// 2, 3 and 4. Assignment goes through operator[], so when a bank is named twice the last entry
// wins.
void ship_parse_glowpoint_overrides(ship_info* sip)
{
    std::vector<std::string> texts;
    read_string_vector(texts);
    for (const std::string& text : texts) {
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos) {
            report_warning(LOCATION, "Couldn't find ':' seperator in Glowpoint override for ship %s ignoring token",
                sip->name);
            continue;
        }
        const std::string preset_name = text.substr(0, colon);
        const std::string banks = text.substr(colon + 1);
        const auto preset = glow_point_preset_find(preset_name.c_str());
        if (preset == glow_point_presets.end()) {
            report_warning(LOCATION, "Couldn't find preset %s in glowpoints.tbl when parsing ship: %s",
                preset_name.c_str(), sip->name);
            continue;
        }
        // The map stores the preset's position in glow_point_presets, not a pointer, so the
        // numbers hold only as long as the order of that vector does.
        const int preset_index = static_cast<int>(preset - glow_point_presets.begin());

        if (banks == "*") {
            // The wildcard is kept as the single key -1 and not expanded, as the number of banks
            // is not looked up here.
            sip->glowpoint_overrides[-1] = preset_index;
            continue;
        }
        std::size_t start = 0;
        while (start <= banks.size()) {
            std::size_t comma = banks.find(',', start);
            if (comma == std::string::npos) {
                // The last item has no comma after it, so the end of the string takes its place.
                // For "1,3-5", which has 5 characters, the items start at 0 and 2; start then
                // becomes 6 and the loop ends.
                comma = banks.size();
            }
            const std::string item = banks.substr(start, comma - start);
            // Must move on before the branches below, as they use continue; otherwise the same
            // item would be read again without end.
            start = comma + 1;
            const std::size_t dash = item.find('-');
            if (dash == std::string::npos) {
                sip->glowpoint_overrides[static_cast<int>(glowpoint_bank_number(item) - 1)] = preset_index;
                continue;
            }
            const long first = glowpoint_bank_number(item.substr(0, dash));
            const long last = glowpoint_bank_number(item.substr(dash + 1));
            // The difference is one less than the number of banks: 1-1024 gives 1023 and is
            // accepted, 1-1025 gives 1024 and is refused. This bounds how many map entries one
            // range can create. A descending range such as 5-3 gives -2, passes the test and sets
            // nothing, since the loop below never runs.
            if (last - first >= MAX_GLOWPOINT_OVERRIDE_RANGE) {
                report_warning(LOCATION, "Glowpoint override range %s for ship %s names more than %d banks; ignoring it",
                    item.c_str(), sip->name, MAX_GLOWPOINT_OVERRIDE_RANGE);
                continue;
            }
            for (long bank = first; bank <= last; ++bank) {
                sip->glowpoint_overrides[static_cast<int>(bank - 1)] = preset_index;
            }
        }
    }
}

// ---- Player sounds ----

struct player_sound_override {
    // Pairs a table token with the key its sound gets in the class's player_sound_overrides map.
    const char* token;
    int slot;
};
// ship_parse_sounds tries the rows from first to last, once each, so their order is the order in
// which the tokens are looked for. The slot numbers follow no sequence; a new row needs a slot no
// other row uses, as the second sound for a slot would be dropped.
const player_sound_override Player_sound_overrides[NUM_PLAYER_SOUND_OVERRIDES] = {
    {"$CockpitEngineSnd:", 4}, {"$FullThrottleSnd:", 13}, {"$ZeroThrottleSnd:", 14}, {"$ThrottleUpSnd:", 15},
    {"$ThrottleDownSnd:", 16}, {"$AfterburnerSnd:", 22}, {"$AfterburnerEngageSnd:", 21},
    {"$AfterburnerFailedSnd:", 24}, {"$MissileTrackingSnd:", 0}, {"$MissileLockedSnd:", 1},
    {"$PrimaryCycleSnd:", 2}, {"$SecondaryCycleSnd:", 3}, {"$TargetAcquiredSnd:", 8},
    {"$PrimaryFireFailedSnd:", 27}, {"$SecondaryFireFailedSnd:", 26}, {"$HeatSeekerLaunchWarningSnd:", 25},
    {"$AspectSeekerLaunchWarningSnd:", 42}, {"$MissileLockWarningSnd:", 54},
    {"$HeatSeekerProximityWarningSnd:", 55}, {"$AspectSeekerProximityWarningSnd:", 56},
    {"$MissileEvadedSnd:", 74}, {"$CargoScanningSnd:", 66}, {"$DeathRollSnd:", 6}, {"$ExplosionSnd:", 7},
    {"$SubsysExplosionSnd:", 58},
};

// ---- IFF colours and target priority groups ----

void ship_parse_iff_color(ship_info* sip, const char* kind)
{
    char seen_by[NAME_LENGTH];
    char when_iff[NAME_LENGTH];
    int rgb[3] = {};
    // All three parts are required and are read before anything is checked, so an unknown IFF name
    // does not leave the rest of the entry unread.
    require_token("+Seen By:");
    stuff_string(seen_by, F_NAME, NAME_LENGTH);
    require_token("+When IFF Is:");
    stuff_string(when_iff, F_NAME, NAME_LENGTH);
    require_token("+As Color:");
    stuff_int_list(rgb, 3, RAW_INTEGER_TYPE);

    // A negative index marks an unknown name. It only brings a warning here; the test before the
    // store is what keeps it out of the array.
    const int seen_by_team = iff_index_by_name(seen_by);
    const int when_team = iff_index_by_name(when_iff);
    if (seen_by_team < 0) {
        report_extra_warning(LOCATION, "%s '%s'\nIFF colour seen by \"%s\" invalid!", kind, sip->name, seen_by);
    }
    if (when_team < 0) {
        report_extra_warning(LOCATION, "%s '%s'\nIFF colour when IFF is \"%s\" invalid!", kind, sip->name, when_iff);
    }
    // The team colour list takes components of one byte only.
    for (int& component : rgb) {
        // The warning comes before the clamp so that it shows the number from the table. For
        // example, 300 becomes 255 and -5 becomes 0.
        if (component < 0 || component > 255) {
            report_warning(LOCATION, "IFF colour component %d on %s '%s' is outside 0..255; it is clamped.",
                component, kind, sip->name);
            component = std::clamp(component, 0, 255);
        }
    }
    const int color = iff_color_add(rgb[0], rgb[1], rgb[2]);
    // The indexes come from the IFF list, while the array has a fixed size of its own, so both are
    // checked against that size as well as for being found. The first index is the team that
    // looks, the second the team being looked at.
    if (seen_by_team >= 0 && when_team >= 0 && seen_by_team < MAX_IFF_COLOR_TEAMS && when_team < MAX_IFF_COLOR_TEAMS) {
        sip->iff_colors[seen_by_team][when_team] = color;
    }
}

// The groups live in the global Ai_tp_list, not in the class: this function writes the class's
// index into each named group and stores nothing in sip.
void ship_parse_target_priority_groups(ship_info* sip, const char* kind, bool is_template)
{
    std::vector<std::string> names;
    read_string_vector(names);
    const bool override_groups = accept_token("+Override") != 0;

    // A template is no class: it has no index to add.
    int class_index = -1;
    // The index is worked out from the address, which only has meaning if sip points into
    // Ship_info's own storage. For an object held elsewhere the index stays -1, and the names are
    // still checked but no class is added.
    if (!is_template && !Ship_info.empty() && sip >= Ship_info.data() && sip < Ship_info.data() + Ship_info.size()) {
        class_index = static_cast<int>(sip - Ship_info.data());
    }

    bool first_match = true;
    for (const std::string& name : names) {
        const int group = ai_target_priority_lookup(name.c_str());
        if (group < 0) {
            report_warning(LOCATION, "Unidentified priority group '%s' set for %s '%s'\n", name.c_str(), kind,
                sip->name);
            continue;
        }
        // An unknown name does not use up first_match, because the continue above skips the line
        // that clears it. Given an unknown name, then A, then B with "+Override", A is emptied and
        // then receives the class, while B keeps its members and gains the class.
        if (override_groups && first_match) {
            Ai_tp_list[group].ship_classes.clear();
        }
        first_match = false;
        if (class_index >= 0) {
            Ai_tp_list[group].ship_classes.push_back(class_index);
        }
    }
}

} // namespace

// Returns 0 once the glow is loaded and -1 for an unusable name or a failed load. After a failed
// load bitmap_id is negative while the frame count and fps keep their old values, so callers
// should go by the result or by bitmap_id.
int thruster_glow_load(generic_bitmap* glow)
{
    if (!is_valid_filename_text(glow->filename)) {
        return -1;
    }
    glow->bitmap_id = bm_load(glow->filename);
    if (glow->bitmap_id < 0) {
        report_warning(LOCATION,
            "Couldn't load thruster glow animation '%s'\nPrimary glow type effect does not accept .EFF or .ANI "
            "effects",
            glow->filename);
        return -1;
    }
    // The glow's flicker walks 15 noise steps over one second.
    glow->num_frames = 15;
    glow->fps = 1.0f;
    return 0;
}

// Reads the optional fields of one spew. Each maximum is read before its minimum, and the minimum
// is then lowered to the maximum if it is larger. This happens even when the table gives only a
// maximum: with a minimum of 8 already set, a new maximum of 5 brings the minimum down to 5.
void parse_particle_spew(ship_info* sip, particle_spew_info* spew, const char* spew_name)
{
    if (accept_token("+Max particles:")) {
        int value = 0;
        read_int_token(&value);
        if (value < 0) {
            report_warning(LOCATION,
                "Bad value %i, defined as %s particle number (max) in ship '%s'.\nValue should be a non-negative "
                "integer.\n",
                value, spew_name, sip->name);
        } else {
            // Zero is a valid maximum and turns the effect off, which is logged. This is why the
            // maximum is not read through spew_read_count. The clamp further down then brings the
            // minimum to 0 as well.
            spew->max_count = value;
            if (value == 0) {
                log_printf("Particle effect for %s disabled on ship '%s'.\n", spew_name, sip->name);
            }
        }
    }
    spew_read_count("+Min particles:", &spew->min_count, "min", spew_name, sip);
    spew->min_count = std::min(spew->min_count, spew->max_count);

    spew_read_float("+Max Radius:", &spew->max_radius, "radius (max)", true, spew_name, sip);
    spew_read_float("+Min Radius:", &spew->min_radius, "radius (min)", false, spew_name, sip);
    spew->min_radius = std::min(spew->min_radius, spew->max_radius);

    spew_read_float("+Max Lifetime:", &spew->max_lifetime, "lifetime (max)", true, spew_name, sip);
    spew_read_float("+Min Lifetime:", &spew->min_lifetime, "lifetime (min)", false, spew_name, sip);
    spew->min_lifetime = std::min(spew->min_lifetime, spew->max_lifetime);

    spew_read_float("+Max Velocity:", &spew->max_velocity, "velocity (max)", false, spew_name, sip);
    spew_read_float("+Min Velocity:", &spew->min_velocity, "velocity (min)", false, spew_name, sip);
    spew->min_velocity = std::min(spew->min_velocity, spew->max_velocity);

    if (accept_token("+Normal Variance:")) {
        float value = 0.0f;
        read_float_token(&value);
        // Both ends are allowed, so 0.0 and 2.0 pass; anything outside is reported and the old
        // variance stays.
        if (value < 0.0f || value > 2.0f) {
            report_warning(LOCATION,
                "Bad value %f, defined as %s particle normal variance in ship '%s'.\nValue should be a float from "
                "0.0 to 2.0.\n",
                static_cast<double>(value), spew_name, sip->name);
        } else {
            spew->normal_variance = value;
        }
    }
}

// ---- Group 9: afterburner trails ----

void ship_parse_trails(ship_info* sip, const char* kind)
{
    if (!accept_token("$Trails:")) {
        return;
    }
    // Records whether any property followed the token, only to decide on the warning at the end.
    // The faded out sections need no flag, since reading them already skips the warning branch.
    bool given = false;
    if (accept_token("+Bitmap:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        generic_image_init(&sip->trails_bitmap, name);
        given = true;
    }
    // The pairs point at the class's own fields, so a property that is missing from the table
    // keeps its value.
    for (auto [token, field] : {std::pair{"+Width:", &sip->trails_width}, std::pair{"+Alpha:", &sip->trails_alpha},
             std::pair{"+Life:", &sip->trails_life}, std::pair{"+Spread:", &sip->trails_spread}}) {
        if (accept_token(token)) {
            read_float_token(field);
            given = true;
        }
    }
    if (accept_token("+Faded Out Sections:")) {
        read_int_token(&sip->trails_faded_out_sections);
    } else if (!given) {
        report_warning(LOCATION, "%s %s entry has $Trails field specified, but no properties given.", kind,
            sip->name);
    }
}

// ---- Group 10: sounds ----

void ship_parse_sounds(ship_info* sip)
{
    gamesnd_parse_sound_reference("$EngineSnd:", &sip->engine_sound);
    ship_read_float_value("$Minimum Engine Volume:", &sip->minimum_engine_volume);
    gamesnd_parse_sound_reference("$GlideStartSnd:", &sip->glide_start_sound);
    gamesnd_parse_sound_reference("$GlideEndSnd:", &sip->glide_end_sound);
    gamesnd_parse_sound_reference("$Flyby Sound:", &sip->flyby_sound);

    // The first value given for a slot stays: a template's, the main table's
    // or the earliest modular table's.
    for (const player_sound_override& entry : Player_sound_overrides) {
        gamesnd_id sound;
        // The parse call has to come first in this condition: it reads past the entry even when
        // the slot is already filled. With the tests swapped, a repeated sound would stay unread
        // and be in the way of the tokens after it.
        if (gamesnd_parse_sound_reference(entry.token, &sound) &&
            sip->player_sound_overrides.find(entry.slot) == sip->player_sound_overrides.end()) {
            sip->player_sound_overrides.emplace(entry.slot, sound);
        }
    }
}

// ---- Group 12: thrusters, stealth, contrails and glow points ----

void ship_parse_thrusters(ship_info* sip, const char* kind, bool first_time)
{
    // The species copy must come before the readers below, because it overwrites the same fields,
    // and it needs sip->species to be set already. On later passes it is skipped, so values from
    // earlier tables are not lost.
    if (first_time) {
        ship_copy_species_thrusters(sip);
    }
    ship_read_flame("$Thruster Normal Flame:", &sip->thruster_normal_flame);
    ship_read_flame("$Thruster Afterburner Flame:", &sip->thruster_afterburner_flame);
    ship_read_glow("$Thruster Bitmap 1:", &sip->thruster_bitmap_1);
    ship_read_glow("$Thruster Bitmap 1a:", &sip->thruster_bitmap_1a);
    ship_read_float_value("$Thruster01 Radius factor:", &sip->thruster01_radius_factor);
    ship_read_image("$Thruster Bitmap 2:", &sip->thruster_bitmap_2);
    ship_read_image("$Thruster Bitmap 2a:", &sip->thruster_bitmap_2a);
    ship_read_float_value("$Thruster02 Radius factor:", &sip->thruster02_radius_factor);
    // The old spelling writes the same field as the correct one. It is tried first, so if both are
    // present the "$Thruster02" value is the one that stays.
    if (accept_token("$Thruster01 Length factor:")) {
        read_float_token(&sip->thruster02_length_factor);
        report_warning(LOCATION,
            "Deprecated spelling: \"$Thruster01 Length factor:\".  Use \"$Thruster02 Length factor:\" instead.");
    }
    ship_read_float_value("$Thruster02 Length factor:", &sip->thruster02_length_factor);
    ship_read_image("$Thruster Bitmap 3:", &sip->thruster_bitmap_3);
    ship_read_image("$Thruster Bitmap 3a:", &sip->thruster_bitmap_3a);
    ship_read_float_value("$Thruster03 Radius factor:", &sip->thruster03_radius_factor);
    ship_read_image("$Thruster Bitmap Distortion:", &sip->thruster_bitmap_distortion);
    ship_read_image("$Thruster Bitmap Distortion a:", &sip->thruster_bitmap_distortion_a);
    ship_read_float_value("$Thruster Distortion Radius factor:", &sip->thruster_distortion_radius_factor);
    ship_read_float_value("$Thruster Distortion Length factor:", &sip->thruster_distortion_length_factor);
    if (accept_token("$Thruster Distortion:")) {
        read_bool_token(&sip->thruster_distortion);
    }
    ship_read_float_value("$Thruster Glow Noise Mult:", &sip->thruster_glow_noise_mult);
    ship_parse_thruster_particles(sip, kind);

    // The form with the colon has to be tried first. The shorter token is a prefix of it and would
    // match too, leaving the colon behind in the text.
    if (accept_token("$Stealth:")) {
        sip->flags.set(Ship::Class_Flags::Stealth);
    } else if (accept_token("$Stealth")) {
        report_warning(LOCATION,
            "%s '%s' is missing the colon after \"$Stealth\". Note that you may also use the ship flag \"stealth\".",
            kind, sip->name);
        sip->flags.set(Ship::Class_Flags::Stealth);
    }

    if (accept_token("$max decals:")) {
        // The number is read only to move past it; no field of the class changes.
        int ignored = 0;
        read_int_token(&ignored);
        report_extra_warning(LOCATION,
            "The decal system has been deactivated in MVO builds. Entries will be discarded.\n");
        log_printf("WARNING: The decal system has been deactivated in MVO builds. Entries will be discarded.\n");
    }

    // Contrails come first, then maneuvering thrusters, then glow point overrides; each group is
    // read until its token no longer follows.
    while (accept_token("$Trail:")) {
        if (!ship_parse_contrail(sip, kind)) {
            break;
        }
    }
    while (accept_token("$Thruster:")) {
        ship_parse_man_thruster(sip, kind);
    }
    if (accept_token("$Glowpoint overrides:")) {
        ship_parse_glowpoint_overrides(sip);
    }
}

// ---- Group 13: IFF colours and target priority groups ----

void ship_parse_iff_and_targeting(ship_info* sip, const char* kind, bool is_template)
{
    // Both spellings are accepted and may be mixed. A result below 0 means that neither came next,
    // which ends the loop.
    while (accept_either_token("$Ship IFF Colors:", "$Ship IFF Colours:") >= 0) {
        ship_parse_iff_color(sip, kind);
    }
    if (accept_token("$Target Priority Groups:")) {
        ship_parse_target_priority_groups(sip, kind, is_template);
    }
}
