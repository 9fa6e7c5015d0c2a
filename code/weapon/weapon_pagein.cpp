// Preparing a weapon class for a level together with every class it can turn
// into, the small class and bank queries, and the debug-console commands of
// the particle-spew settings.
#include "weapon/weapon.h"

#include "weapon/muzzleflash.h"
#include "weapon/shockwave.h"

#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "decals/decals.h"
#include "math/random.h"
#include "model/model.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <vector>

// Start values of the particle-spew settings. The console commands further down overwrite them in
// place with the number they read, and nothing here puts the start values back.
int Weapon_pspew_count = 1;
int Weapon_pspew_time = 25;
float Weapon_pspew_vel = 0.4f;
float Weapon_pspew_size = 2.0f;
float Weapon_pspew_life = 0.15f;
float Weapon_pspew_scale = 0.8f;
bool Weapon_show_interp_splines = false;

namespace {

using WIF = Weapon::Info_Flags;

// A negative first_frame is taken to mean that there is nothing to page in, so callers can pass an
// animation field without testing whether the class uses it.
void mark_animation(const generic_animation& anim)
{
    if (anim.first_frame >= 0) {
        bm_mark_for_page_in(anim.first_frame);
    }
}

// Callers pass spawn and substitution entries just as the class record holds them: an unset entry
// of -1, or an index past the end of the class table, is dropped without a message.
void append_unique(std::vector<int>& list, int index)
{
    // A class that spawns itself, or two that spawn each other, would
    // otherwise grow the list without end.
    if (index >= 0 && index < weapon_info_size() && std::find(list.begin(), list.end(), index) == list.end()) {
        list.push_back(index);
    }
}

void load_shockwave_model(const shockwave_settings& settings)
{
    // The shockwave's own name is tried first; the model name is the fallback, used when the first
    // name is empty or its load returns a negative value. With both names empty nothing is loaded.
    // The result of the fallback load is not reported, so callers can't tell from here whether a
    // shockwave was found.
    if ((settings.name[0] == '\0' || shockwave_class_load(settings.name, false) < 0) &&
        settings.pof_name[0] != '\0') {
        shockwave_class_load(settings.pof_name, true);
    }
}

// Expects an index already checked against the class table. weapon_page_in_class calls it for
// classes with a use count of zero, and the increment at its end is what stops a later call from
// repeating the work.
void weapon_page_in_one(int index)
{
    // Comes before the marks below, because mark_animation passes over any animation whose
    // first_frame is still negative when it is called.
    weapon_load_bitmaps(index);
    weapon_info& wi = Weapon_info[static_cast<std::size_t>(index)];

    // The flag is worked out afresh from the model on each run, so a value left from an earlier
    // model can't survive when the new one has no thrusters or fails to load.
    wi.wi_flags.remove(WIF::Has_thrusters);
    if (wi.render_type == WRT_LASER) {
        mark_animation(wi.laser_bitmap);
        mark_animation(wi.laser_glow_bitmap);
    } else if (wi.render_type == WRT_POF) {
        wi.model_num = model_load_file(wi.pof_name);
        // A failed load leaves model_num negative. The thruster and texture steps are then
        // skipped, but the rest of the class is still prepared.
        polygon_model* pm = wi.model_num >= 0 ? model_get_by_id(wi.model_num) : nullptr;
        if (pm != nullptr) {
            if (pm->n_thrusters > 0) {
                wi.wi_flags.set(WIF::Has_thrusters);
            }
            for (texture_map& map : pm->texture_maps) {
                model_page_in_texture_map(&map);
            }
        }
    }

    if (wi.external_model_name[0] != '\0') {
        wi.external_model_num = model_load_file(wi.external_model_name);
        // A launcher model that can't be loaded falls back to the flight model, the same result as
        // for a class that names none. If model_num is itself -1, external_model_num ends up as -1
        // too, so users of it still have to test for that.
        if (wi.external_model_num == -1) {
            wi.external_model_num = wi.model_num;
        }
    } else {
        wi.external_model_num = wi.model_num;
    }

    load_shockwave_model(wi.shockwave);
    load_shockwave_model(wi.dinky_shockwave);

    if (wi.wi_flags[WIF::Trail] && wi.trail_info.texture.bitmap_id >= 0) {
        bm_mark_for_page_in(wi.trail_info.texture.bitmap_id);
    }
    // This block and its neighbours for trails and particle spew depend on flags and not on
    // render_type, so one class can pass through several of them whichever branch was taken above.
    if (wi.wi_flags[WIF::Beam]) {
        for (const beam_weapon_section_info& section : wi.beam_info.sections) {
            mark_animation(section.texture);
        }
        mark_animation(wi.beam_info.beam_glow);
        mark_animation(wi.beam_info.beam_particle_ani);
    }
    if (wi.wi_flags[WIF::Particle_spew]) {
        for (const particle_spewer& spewer : wi.particle_spewers) {
            // Spewer slots are a fixed array, and those of type PSPEW_NONE are not in use.
            if (spewer.particle_spew_type != PSPEW_NONE) {
                mark_animation(spewer.particle_spew_anim);
            }
        }
    }

    if (wi.muzzle_flash >= 0) {
        mflash_mark_as_used(wi.muzzle_flash);
    }

    mark_animation(wi.thruster_flame);
    mark_animation(wi.thruster_glow);
    decals_page_in(wi.impact_decal);

    // Marks the class as prepared. The same counter is raised by weapon_mark_used and read by
    // weapon_is_used, so preparing a class also makes it count as used.
    ++Weapons_used[static_cast<std::size_t>(index)];
}

} // namespace

// Works in two passes: it first collects the class and what it can turn into, then prepares those
// not yet prepared. Returns false just for an index out of range; true also covers the case where
// all of them were ready already.
bool weapon_page_in_class(int weapon_type)
{
    // An empty counter list is acceptable while there are no classes. Once classes exist the
    // counters must have been set up before this call.
    Assertion(!Weapons_used.empty() || Weapon_info.empty(), "used_weapons != NULL");
    if (weapon_type < 0 || weapon_type >= weapon_info_size() ||
        weapon_type >= static_cast<int>(Weapons_used.size())) {
        return false;
    }

    std::vector<int> pending{weapon_type};
    const weapon_info& first = Weapon_info[static_cast<std::size_t>(weapon_type)];
    // Substitutes are taken from the requested class alone and are not followed further, whereas
    // spawned classes are followed to any depth below. The second bound keeps the loop inside the
    // fixed-size pattern array.
    for (int i = 0; i < first.num_substitution_patterns && i < MAX_SUBSTITUTION_PATTERNS; ++i) {
        append_unique(pending, first.weapon_substitution_pattern[i]);
    }
    // The list grows while it is being walked, so the loop uses an index and reads size() again on
    // each pass; push_back may move the elements and would invalidate iterators. For example, if
    // class 5 has substitute 7, 7 spawns 9 and 9 spawns 5, the list becomes 5, 7, 9 and the second
    // 5 is refused.
    for (std::size_t n = 0; n < pending.size(); ++n) {
        const weapon_info& wi = Weapon_info[static_cast<std::size_t>(pending[n])];
        for (int i = 0; i < wi.num_spawn_weapons_defined && i < MAX_WEAPON_SPAWN_TYPES; ++i) {
            append_unique(pending, wi.spawn_info[i].spawn_wep_index);
        }
    }

    for (const int index : pending) {
        // Any count above zero skips the class, whether it came from an earlier page-in or from
        // weapon_mark_used. Weapons_used must have an entry for each class here, since
        // append_unique compares the indices with the class count.
        if (Weapons_used[static_cast<std::size_t>(index)] == 0) {
            weapon_page_in_one(index);
        }
    }
    return true;
}

// Variant of weapon_is_used without its range checks; the caller must pass an index that lies
// inside Weapons_used.
bool weapon_is_used_unchecked(int weapon_type)
{
    return Weapons_used[static_cast<std::size_t>(weapon_type)] > 0;
}

// Collects the eligible classes before drawing, so that one draw is enough and gaps between
// player-allowed classes don't matter. Returns -1 when no class has the flag.
int weapon_random_player_allowed()
{
    std::vector<int> allowed;
    for (int i = 0; i < weapon_info_size(); ++i) {
        if (Weapon_info[static_cast<std::size_t>(i)].wi_flags[WIF::Player_allowed]) {
            allowed.push_back(i);
        }
    }
    if (allowed.empty()) {
        return -1;
    }
    // The remainder picks a position in the collected list, not a class index: with classes 2, 5
    // and 9 allowed, a draw of 7 gives 7 % 3 = 1 and so class 5.
    return allowed[static_cast<std::size_t>(kest_rand()) % allowed.size()];
}

// Returns a pointer into the live weapon state, so the caller can both read and advance the
// substitution position. With a turret given, its banks are searched in place of the ship's.
// Primaries come first and the first match wins, so a class mounted in two banks yields the
// position of the earlier one; null means no bank holds it.
int* weapon_bank_pattern_position(int weapon_type, ship* shipp, ship_subsys* turret)
{
    Assertion(shipp != nullptr, "shipp != NULL");
    ship_weapon_state* ship_weapon_p = turret != nullptr ? &turret->weapons : &shipp->weapons;
    Assertion(ship_weapon_p != nullptr, "ship_weapon_p != NULL");
    for (int i = 0; i < SHIP_BANK_PRIMARIES; ++i) {
        if (ship_weapon_p->primary_bank_weapons[i] == weapon_type) {
            return &ship_weapon_p->primary_bank_pattern_index[i];
        }
    }
    for (int i = 0; i < SHIP_BANK_SECONDARIES; ++i) {
        if (ship_weapon_p->secondary_bank_weapons[i] == weapon_type) {
            return &ship_weapon_p->secondary_bank_pattern_index[i];
        }
    }
    return nullptr;
}

// ---- Particle-spew console commands ----

namespace {

bool pspew_status_asked()
{
    return console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?");
}

// Declared ahead because the single-setting commands hand "help" over to it, while its own body
// comes after them.
void dc_pspew();

// Shared body of the single-setting commands; "help" shows the overview.
template <typename T>
void pspew_setting(T& value, T (*read)(), const char* status_form, const char* set_form)
{
    if (console_accept_either_token("help", "--help")) {
        dc_pspew();
        return;
    }
    // A number is read only after both keywords have been ruled out; reading first would take
    // "status" as the value to set. The two format strings must fit T, which is int for both
    // present users.
    if (!pspew_status_asked()) {
        value = read();
        console_printf(set_form, value);
        return;
    }
    console_printf(status_form, value);
}

void dc_pspew_count()
{
    pspew_setting(Weapon_pspew_count, console_read_int, "Partical count is %i\n", "Partical count set to %i\n");
}

void dc_pspew_time()
{
    pspew_setting(Weapon_pspew_time, console_read_int, "Particle spawn period is %i\n",
        "Particle spawn period set to %i\n");
}

// The float counterpart of pspew_setting, with the same order of tests. The values are cast to
// double because that is the type %f expects.
void print_float_setting(float& value, const char* status_form, const char* set_form)
{
    if (console_accept_either_token("help", "--help")) {
        dc_pspew();
        return;
    }
    if (pspew_status_asked()) {
        console_printf(status_form, static_cast<double>(value));
        return;
    }
    value = console_read_float();
    console_printf(set_form, static_cast<double>(value));
}

void dc_pspew_vel()
{
    print_float_setting(Weapon_pspew_vel, "Particle relative velocity is %f\n",
        "Particle relative velocity set to %f\n");
}

void dc_pspew_size()
{
    print_float_setting(Weapon_pspew_size, "Particle size is %f\n", "Particle size set to %f\n");
}

void dc_pspew_life()
{
    print_float_setting(Weapon_pspew_life, "Particle lifetime is %f\n", "Particle lifetime set to %f\n");
}

void dc_pspew_scale()
{
    print_float_setting(Weapon_pspew_scale, "Particle scale is %f\n", "Particle scale set to %f\n");
}

// The command objects need the handler functions and dc_pspew needs the objects' help texts.
// Declaring the objects here and defining them after the handlers breaks that circle.
extern console_command Weapon_dc_pspew_count;
extern console_command Weapon_dc_pspew_time;
extern console_command Weapon_dc_pspew_vel;
extern console_command Weapon_dc_pspew_size;
extern console_command Weapon_dc_pspew_life;
extern console_command Weapon_dc_pspew_scale;

void dc_pspew()
{
    if (pspew_status_asked()) {
        console_printf("Particle spew settings\n\n");
        console_printf(" Count   (pspew_count) : %d\n", Weapon_pspew_count);
        console_printf(" Time     (pspew_time) : %d\n", Weapon_pspew_time);
        console_printf(" Velocity  (pspew_vel) : %f\n", static_cast<double>(Weapon_pspew_vel));
        console_printf(" Size     (pspew_size) : %f\n", static_cast<double>(Weapon_pspew_size));
        console_printf(" Lifetime (pspew_life) : %f\n", static_cast<double>(Weapon_pspew_life));
        console_printf(" Scale   (psnew_scale) : %f\n", static_cast<double>(Weapon_pspew_scale));
        return;
    }
    console_printf("Available particlar spew commands:\n");
    // The descriptions are taken from the command objects, so a text changed in its definition
    // below changes here as well.
    console_printf("pspew_count : %s\n", Weapon_dc_pspew_count.help);
    console_printf("pspew_time  : %s\n", Weapon_dc_pspew_time.help);
    console_printf("pspew_vel   : %s\n", Weapon_dc_pspew_vel.help);
    console_printf("pspew_size  : %s\n", Weapon_dc_pspew_size.help);
    console_printf("pspew_life  : %s\n", Weapon_dc_pspew_life.help);
    console_printf("pspew_scale : %s\n\n", Weapon_dc_pspew_scale.help);
    console_printf("To view status of all pspew settings, type in 'pspew --status'.\n");
    console_printf("Passing '--status' as an argument to any of the individual spew commands will show the status of "
                   "that variable only.\n\n");
    console_printf("These commands adjust the various properties of the particle spew system, which is used by "
                   "weapons when they are fired, are in-flight, and die (either by impact or by end of life time.\n");
    console_printf("Generally, a large particle count with small size and scale will result in a nice dense particle "
                   "spew.\n");
    console_printf("Be advised, this effect is applied to _ALL_ weapons, and as such may drastically reduce "
                   "framerates on lower powered platforms.\n");
}

void dc_bez()
{
    if (pspew_status_asked()) {
        console_printf("Rendering of interpolation splines is '%s'", Weapon_show_interp_splines ? "ON" : "OFF");
        return;
    }
    // Without a status word the command takes no value and simply flips the setting, so entering
    // it twice restores the earlier state.
    Weapon_show_interp_splines = !Weapon_show_interp_splines;
    // The format is %s followed by "howing", so the argument supplies the start of the word: "S"
    // gives "Showing" and "Not s" gives "Not showing".
    console_printf("%showing positional interp spline", Weapon_show_interp_splines ? "S" : "Not s");
}

// These definitions must stay below the handlers they name. Their help strings are also what
// dc_pspew prints in its list of commands.
console_command Weapon_dc_pspew_count("pspew_count", "Number of particles spewed at a time", dc_pspew_count);
console_command Weapon_dc_pspew_time("pspew_time", "Time between particle spews", dc_pspew_time);
console_command Weapon_dc_pspew_vel("pspew_vel", "Relative velocity of particles (0.0 - 1.0)", dc_pspew_vel);
console_command Weapon_dc_pspew_size("pspew_size", "Size of spewed particles", dc_pspew_size);
console_command Weapon_dc_pspew_life("pspew_life", "Lifetime of spewed particles", dc_pspew_life);
console_command Weapon_dc_pspew_scale("pspew_scale", "How far away particles are from the weapon path",
    dc_pspew_scale);
console_command Weapon_dc_pspew("pspew", "Particle spew help and status provider", dc_pspew);
console_command Weapon_dc_bez("bez",
    "Toggles rendering of player ship trajectory interpolation splines (Multiplayer) *disabled*", dc_bez);

} // namespace
