// The mission's surroundings: stars, ambient light, nebulas, the skies of
// suns and bitmaps, the environment map, and the asteroid or debris field.

#include "mission/missionsections.h"

#include "mission/missionparse.h"

#include "asteroid/asteroid.h"
#include "globalincs/switches.h"
#include "math/random.h"
#include "math/vecmat.h"
#include "nebula/neb.h"
#include "nebula/neb2.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "starfield/starfield.h"

#include <algorithm>
#include <cstring>

namespace {

// The three numbers are taken in the order p, b, h, for suns and star bitmaps alike, so a change
// of order here affects both.
void env_read_angles(starfield_entry& entry)
{
    require_token("+Angles:");
    read_float_token(&entry.ang.p);
    read_float_token(&entry.ang.b);
    read_float_token(&entry.ang.h);
}

// Index, palette and loaded mark are set on every path, so nothing stays from an earlier mission.
// An unknown nebula name does not stop the reading: colour and angles are still consumed before
// the method returns without building a nebula.
void env_read_background_nebula()
{
    Nebula_index = -1;
    Mission_palette = 1;
    if (!accept_token("+Nebula:")) {
        Nebula_loaded = 0;
        return;
    }
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);
    Nebula_index = find_in_string_list(name, Nebula_filenames, NUM_NEBULAS, nullptr, false);
    if (Nebula_index < 0) {
        report_extra_warning(LOCATION, "Mission %s\nUnknown nebula %s!", The_mission.name, name);
    }
    if (accept_token("+Color:")) {
        stuff_string(name, F_NAME, NAME_LENGTH);
        const int color = find_in_string_list(name, Nebula_colors, NUM_NEBULA_COLORS, nullptr, false);
        if (color < 0) {
            report_extra_warning(LOCATION, "Mission %s\nUnknown nebula color %s!", The_mission.name, name);
        } else {
            Mission_palette = color;
        }
    }
    int pitch = 0;
    int bank = 0;
    int heading = 0;
    if (accept_token("+Pitch:")) {
        read_int_token(&pitch);
    }
    if (accept_token("+Bank:")) {
        read_int_token(&bank);
    }
    if (accept_token("+Heading:")) {
        read_int_token(&heading);
    }
    Nebula_loaded = 0;
    if (Nebula_index < 0) {
        return;
    }
    nebula_init_with_mission_angles(Nebula_filenames[Nebula_index], pitch, bank, heading);
}

} // namespace

// The suns must all come before the bitmaps: once the second loop has begun, a further "$Sun:"
// ends this entry, and mission_read_background then opens a new background with it. Both lists are
// emptied first, so a reused entry keeps nothing.
void mission_read_background_entry(starfield_background& background)
{
    background.suns.clear();
    background.bitmaps.clear();
    while (accept_token("$Sun:")) {
        starfield_entry sun;
        stuff_string(sun.name, F_NAME, MAX_FILENAME_LEN);
        env_read_angles(sun);
        require_token("+Scale:");
        read_float_token(&sun.scale_x);
        sun.scale_y = sun.scale_x;
        sun.div_x = 1;
        sun.div_y = 1;
        background.suns.push_back(sun);
    }
    while (accept_token("$Starbitmap:")) {
        starfield_entry bitmap;
        stuff_string(bitmap.name, F_NAME, MAX_FILENAME_LEN);
        env_read_angles(bitmap);
        // Two forms are accepted. A single "+Scale: 2.5" gives 2.5 on both axes and divisions of 1
        // by 1; without it all four of ScaleX, ScaleY, DivX and DivY are required, in that order.
        if (accept_token("+Scale:")) {
            read_float_token(&bitmap.scale_x);
            bitmap.scale_y = bitmap.scale_x;
            bitmap.div_x = 1;
            bitmap.div_y = 1;
        } else {
            require_token("+ScaleX:");
            read_float_token(&bitmap.scale_x);
            require_token("+ScaleY:");
            read_float_token(&bitmap.scale_y);
            require_token("+DivX:");
            read_int_token(&bitmap.div_x);
            require_token("+DivY:");
            read_int_token(&bitmap.div_y);
        }
        background.bitmaps.push_back(bitmap);
    }
}

// The mission's flags must have been read before this runs, since Full_nebula decides whether the
// background nebula's tokens are read at all or its globals are merely reset.
void mission_read_background()
{
    require_token("#Background bitmaps");
    require_token("$Num stars:");
    read_int_token(&Num_stars);
    Num_stars = std::min(Num_stars, MAX_STARS);

    require_token("$Ambient light level:");
    read_int_token(&The_mission.ambient_light_rgb);
    // A level of 0 is replaced, so a mission cannot ask for no light at all: 0x787878 is 120 in
    // each of its three bytes.
    if (The_mission.ambient_light_rgb == 0) {
        The_mission.ambient_light_rgb = 0x787878;
    }

    // Both values are set before the optional token, so a mission without "+Neb2:" gets these and
    // not those of the mission loaded before. (1 << 6) - 1 is 63, the lowest six bits all set.
    std::strcpy(Neb2_texture_name, "Eraseme3");
    Neb2_poof_flags = (1 << 6) - 1;
    const bool full_nebula = The_mission.flags[Mission::Spec_Flags::Full_nebula];
    if (accept_token("+Neb2:")) {
        stuff_string(Neb2_texture_name, F_NAME, MAX_FILENAME_LEN);
        require_token("+Neb2Flags:");
        read_int_token(&Neb2_poof_flags);
        if (Kest_running && full_nebula) {
            nebula_level_init();
        }
    }
    if (full_nebula) {
        Nebula_index = -1;
        Mission_palette = 1;
        Nebula_loaded = 0;
    } else {
        env_read_background_nebula();
    }

    for (starfield_background& background : Starfield_backgrounds) {
        starfield_background_clear(background);
    }
    Starfield_backgrounds.clear();
    for (;;) {
        skip_blanks();
        accept_token("$Bitmap List:");
        // The check only looks ahead and leaves the token for mission_read_background_entry to
        // consume. It also makes sure that each pass reads at least one sun or bitmap, so no empty
        // background is added and the loop ends.
        if (!check_token("$Sun:") && !check_token("$Starbitmap:")) {
            break;
        }
        Starfield_backgrounds.emplace_back();
        mission_read_background_entry(Starfield_backgrounds.back());
    }
    starfield_load_first_valid_background();

    if (accept_token("$Environment Map:")) {
        stuff_string(The_mission.environment_map, F_NAME, MAX_FILENAME_LEN);
    }
    skip_to_line_starting_with("#");
}

void mission_read_asteroid_fields()
{
    asteroid_field& field = Asteroid_field;
    // Density goes to zero before the section is looked for, so a mission without one does not
    // keep the density of the previous mission.
    field.density = 0;
    if (!accept_token("#Asteroid Fields")) {
        return;
    }
    int fields = 0;
    while (require_either_token("#", "$density:") == 1) {
        if (fields >= 1) {
            report_error(LOCATION, "Too many asteroid fields in the mission file: at most 1 is allowed.");
            throw parse::ParseException("Too many asteroid fields");
        }
        ++fields;

        require_token("$Density:");
        float density = 0.0f;
        read_float_token(&density);
        field.density = mission_field_density(density);

        field.field_type = 0;
        if (accept_token("+Field Type:")) {
            read_int_token(&field.field_type);
        }
        field.debris_genre = DG_ASTEROID;
        if (accept_token("+Debris Genre:")) {
            read_int_token(&field.debris_genre);
        }

        std::fill(std::begin(field.field_debris_type), std::end(field.field_debris_type), -1);
        int given = 0;
        for (int slot = 0; slot < MAX_ACTIVE_DEBRIS_TYPES && accept_token("+Field Debris Type:"); ++slot) {
            int kind = -1;
            read_int_token(&kind);
            // The list is kept in two ways. For DG_DEBRIS the kinds fill the slots in file order:
            // 5 then 7 gives slot 0 = 5 and slot 1 = 7. Otherwise the kind is itself the slot and
            // is marked with 1, so kind 2 sets slot 2. Slots not named stay -1.
            if (field.debris_genre == DG_DEBRIS) {
                field.field_debris_type[slot] = kind;
            } else if (kind >= 0 && kind < MAX_ACTIVE_DEBRIS_TYPES) {
                field.field_debris_type[kind] = 1;
            } else {
                report_warning(LOCATION, "Asteroid field type %d is not one of 0 to %d; it is ignored.", kind,
                    MAX_ACTIVE_DEBRIS_TYPES - 1);
            }
            ++given;
        }
        if (field.debris_genre == DG_ASTEROID && given == 0) {
            field.field_debris_type[0] = 0;
        }

        require_token("$Average Speed:");
        read_float_token(&field.speed);
        // The direction is drawn at random on each load; only the length, the average speed, comes
        // from the file.
        vm_vec_random_unit(&field.vel);
        vm_vec_scale(&field.vel, field.speed);

        require_token("$Minimum:");
        read_vector3(&field.min_bound);
        require_token("$Maximum:");
        read_vector3(&field.max_bound);
        vec3d half;
        vm_vec_sub(&half, &field.max_bound, &field.min_bound);
        vm_vec_scale(&half, 0.5f);
        // Half the box's diagonal, but at least 3000. Corners (-6000, -8000, 0) and (6000, 8000,
        // 0) give a half of (6000, 8000, 0) and a radius of 10000; a cube from -500 to 500 gives
        // about 866 and is raised to 3000.
        field.bound_radius = std::max(3000.0f, vm_vec_mag(&half));

        if (accept_token("+Inner Bound:")) {
            field.has_inner_bound = 1;
            require_token("$Minimum:");
            read_vector3(&field.inner_min_bound);
            require_token("$Maximum:");
            read_vector3(&field.inner_max_bound);
        } else {
            field.has_inner_bound = 0;
        }
    }
}
