// Two start-up reports on the weapon classes: the statistics table of
// "-weaponspew" that table authors compare their weapons with, and the check of
// the strike references that "$SSM:" recorded, once the strike table is read.
#include "weapon/weapon_local.h"

#include "cmdline/cmdline.h"
#include "hud/hudartillery.h"
#include "mod_table/mod_table.h"
#include "parse/string_utils.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using WIF = Weapon::Info_Flags;

// What a class does per shot and per second, before the per-target factors.
struct weapon_figures {
    float damage = 0.0f;      // per shot
    float rate = 0.0f;        // shots per second
    float area = 1.0f;        // shield (and hull, before puncture) area factor
    float subsys_area = 1.0f; // subsystem area factor
    // Already contains the area factor, reduced further for puncture weapons, so it must not be
    // multiplied by area again.
    float hull_area = 1.0f;
    // This factor and the two after it stay at 1 for beams unless Beams_use_damage_factors is set.
    float armor = 1.0f;
    float shield = 1.0f;
    float subsystem = 1.0f;
    bool area_effect = false;
    bool shockwave = false;
};

// Gathers the factors that both the table and the listing multiply together, so the two reports
// agree on how area, puncture and armor count. The primary argument switches on the beam and burst
// handling; secondaries get plain damage and one shot per fire_wait.
weapon_figures weapon_figures_of(const weapon_info& wi, bool primary)
{
    weapon_figures f;
    const bool beam = wi.wi_flags[WIF::Beam];
    // For a primary beam the table's damage is scaled by how long the beam lasts: a life of 2
    // seconds and a damage of 10 give about 117.65.
    f.damage = (primary && beam) ? wi.beam_info.beam_life * wi.damage * 5.882353f : wi.damage;
    if (primary && wi.burst_shots > 1) {
        const float shots = static_cast<float>(wi.burst_shots);
        // A burst of n shots has n - 1 short delays and one full wait. Three shots with a
        // fire_wait of 1 and a burst_delay of 0.1 give 3 / (1 + 0.2) = 2.5 shots per second.
        f.rate = shots / (wi.fire_wait + (shots - 1.0f) * wi.burst_delay);
        if (wi.burst_flags[Weapon::Burst_Flags::Random_length]) {
            // With a random burst length the rate is taken as the midpoint between full bursts and
            // single shots; the 2.5 above becomes (2.5 + 1) / 2 = 1.75.
            f.rate = (f.rate + 1.0f / wi.fire_wait) / 2.0f;
        }
    } else {
        f.rate = 1.0f / wi.fire_wait;
    }
    // Either radius above zero is enough to count as an area effect. The shockwave speed is judged
    // separately, because subsystems get the doubled factor only when both are present.
    f.area_effect = wi.shockwave.inner_rad > 0.0f || wi.shockwave.outer_rad > 0.0f;
    f.shockwave = wi.shockwave.speed > 0.0f;
    f.area = f.area_effect ? 2.0f : 1.0f;
    f.subsys_area = (f.area_effect && f.shockwave) ? 2.0f : 1.0f;
    // A puncture weapon with an area effect ends at 2 * 0.25 = 0.5 for the hull, while its shield
    // factor stays at 2.
    f.hull_area = f.area * (wi.wi_flags[WIF::Puncture] ? 0.25f : 1.0f);
    if (!beam || Beams_use_damage_factors) {
        f.armor = wi.armor_factor;
        f.shield = wi.shield_factor;
        f.subsystem = wi.subsystem_factor;
    }
    return f;
}

// A number with one decimal, without a trailing ".0", then the suffix.
std::string short_number(float value, const char* suffix)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.1f", static_cast<double>(value));
    // One decimal is printed, so ".0" can occur only at the very end and cutting there never
    // removes a significant digit: 12.0 becomes "12", 10.5 stays "10.5" and 0.04 becomes "0".
    char* cut = std::strstr(buf, ".0");
    if (cut != nullptr) {
        *cut = '\0';
    }
    return std::string(buf) + suffix;
}

// Mode 1 limits the report to classes the player may use; other nonzero modes list all of them.
bool listed_primary(const weapon_info& wi, int mode)
{
    return (wi.subtype == WP_LASER || wi.subtype == WP_BEAM) && (mode != 1 || wi.wi_flags[WIF::Player_allowed]);
}

bool listed_secondary(const weapon_info& wi, int mode)
{
    // In mode 1 child missiles are kept even when the player can't pick them.
    return wi.subtype == WP_MISSILE &&
           (mode != 1 || wi.wi_flags[WIF::Player_allowed] || wi.wi_flags[WIF::Child]);
}

// Ends a table row, including its line break, so it has to be the last call for that row. The
// extra column of mode 2 must match the header that weapon_stats_dump prints.
void print_tail_columns(const weapon_info& wi, const weapon_figures& f, int mode)
{
    log_printf("%s", f.area_effect ? "Yes," : ",");
    log_printf("%s", f.shockwave ? "Yes" : "");
    if (mode == 2) {
        log_printf(",%s", wi.wi_flags[WIF::Player_allowed] ? "Yes" : "");
    }
    log_printf("\n");
}

// Writes one comma-separated row. A value that doesn't apply still needs its comma, or the later
// values would move under the wrong headings.
void print_primary_row(const weapon_info& wi, int mode)
{
    const weapon_figures f = weapon_figures_of(wi, true);
    const double d = f.damage;
    const double r = f.rate;
    log_printf("%s,%s,", wi.name, "Primary");
    if (wi.wi_flags[WIF::Beam]) {
        // A beam has no velocity, so that column is left empty and the range comes from the beam
        // settings. Other weapons reach as far as speed times lifetime.
        log_printf(",%.2f,", static_cast<double>(wi.beam_info.range));
    } else {
        log_printf("%.2f,%.2f,", static_cast<double>(wi.max_speed), static_cast<double>(wi.max_speed * wi.lifetime));
    }
    // Damage per shot; the line that prints it multiplies by the rate for the per-second column.
    // With damage 20, armor factor 0.5, an area effect and 2.5 shots per second, hull shows 20.00
    // and 50.00.
    const double hull = f.hull_area * d * f.armor;
    const double shield = f.area * d * f.shield;
    const double subsys = f.subsys_area * d * f.subsystem;
    log_printf("%.2f,%.2f,", hull, hull * r);
    log_printf("%.2f,%.2f,", shield, shield * r);
    log_printf("%.2f,%.2f,", subsys, subsys * r);
    log_printf("%.2f,", static_cast<double>(wi.energy_consumed / wi.fire_wait));
    log_printf("%.2f,%.2f,", static_cast<double>(wi.fire_wait), r);
    // Reload and 1/Reload apply to secondaries only, so both columns stay empty here.
    log_printf(",,");
    print_tail_columns(wi, f, mode);
}

void print_secondary_row(const weapon_info& wi, int mode)
{
    const weapon_figures f = weapon_figures_of(wi, false);
    const double wait = wi.fire_wait;
    log_printf("%s,%s,", wi.name, "Secondary");
    log_printf("%.2f,%.2f,", static_cast<double>(wi.max_speed), static_cast<double>(wi.max_speed * wi.lifetime));
    const double hull = f.hull_area * wi.damage * f.armor;
    const double shield = f.area * wi.damage * f.shield;
    const double subsys = f.subsys_area * wi.damage * f.subsystem;
    log_printf("%.2f,%.2f,", hull, hull / wait);
    log_printf("%.2f,%.2f,", shield, shield / wait);
    log_printf("%.2f,%.2f,", subsys, subsys / wait);
    // The empty Power Use column, which is filled for primaries only.
    log_printf(",");
    log_printf("%.2f,%.2f,", wait, 1.0 / wait);
    // Reload and its reciprocal: an increment of 4 at a rearm_rate of 2 prints 2.00 and 0.50. The
    // increment is converted to float first, so that the quotients keep their fractions.
    log_printf("%.2f,%.2f,", static_cast<double>(static_cast<float>(wi.rearm_ammo_increment) / wi.rearm_rate),
        static_cast<double>(wi.rearm_rate / static_cast<float>(wi.rearm_ammo_increment)));
    print_tail_columns(wi, f, mode);
}

void print_primary_listing(const weapon_info& wi)
{
    const weapon_figures f = weapon_figures_of(wi, true);
    log_printf("%s\n", wi.name);
    if (wi.wi_flags[WIF::Beam]) {
        // "N/A" with its padding is 11 characters wide, the same as the %-11.0f field of the other
        // branch, which keeps the ranges aligned.
        log_printf("\tVelocity: N/A        Range: %.0f\n", static_cast<double>(wi.beam_info.range));
    } else {
        log_printf("\tVelocity: %-11.0fRange: %.0f\n", static_cast<double>(wi.max_speed),
            static_cast<double>(wi.max_speed * wi.lifetime));
    }
    log_printf("\tDPS: ");
    log_printf("%.0f Hull, ", static_cast<double>(f.hull_area * f.damage * f.armor * f.rate));
    log_printf("%.0f Shield, ", static_cast<double>(f.area * f.damage * f.shield * f.rate));
    log_printf("%.0f Subsystem\n", static_cast<double>(f.subsys_area * f.damage * f.subsystem * f.rate));
    const std::string power = short_number(f.rate * wi.energy_consumed, "W");
    const std::string rof = short_number(f.rate, "/s");
    log_printf("\tPower Use: %-10sROF: %s\n\n", power.c_str(), rof.c_str());
}

// Shows damage per shot where the primary listing shows damage per second, and reload in place of
// power use.
void print_secondary_listing(const weapon_info& wi)
{
    const weapon_figures f = weapon_figures_of(wi, false);
    log_printf("%s\n", wi.name);
    log_printf("\tVelocity: %-11.0fRange: %.0f\n", static_cast<double>(wi.max_speed),
        static_cast<double>(wi.max_speed * wi.lifetime));
    log_printf("\tDamage: ");
    log_printf("%.0f Hull, ", static_cast<double>(f.hull_area * wi.damage * f.armor));
    log_printf("%.0f Shield, ", static_cast<double>(f.area * wi.damage * f.shield));
    log_printf("%.0f Subsystem\n", static_cast<double>(f.subsys_area * wi.damage * f.subsystem));
    const std::string wait = short_number(wi.fire_wait, "s");
    std::string before;
    std::string middle;
    std::string after;
    // The reload figure is put in whichever form reads better. An increment of 4 at a rate of 0.5
    // prints "8/s", that is 8 per second; at a rate of 2 it prints "4/2s", 4 every 2 seconds. The
    // closing "s" comes from the format string in both cases.
    if (wi.rearm_rate <= 1.0f) {
        middle = short_number(static_cast<float>(wi.rearm_ammo_increment) / wi.rearm_rate, "");
        after = "/";
    } else {
        char buf[32];
        std::snprintf(buf, sizeof(buf), "%d/", wi.rearm_ammo_increment);
        before = buf;
        middle = short_number(wi.rearm_rate, "");
    }
    log_printf("\tFire Wait: %-10sReload: %s%s%ss\n\n", wait.c_str(), before.c_str(), middle.c_str(), after.c_str());
}

// The class of a recorded reference; a name that is no class is a broken
// record of the table reader.
weapon_info* referenced_class(const QRT_string& name)
{
    const int wi = weapon_info_lookup(name.c_str());
    Assertion(wi >= 0, "Trying to validate non-existant weapon '%s'; get a coder!\n", name.c_str());
    // Where assertions don't stop the program, the null result lets the caller skip this reference
    // and go on with the rest.
    return wi >= 0 ? &Weapon_info[static_cast<std::size_t>(wi)] : nullptr;
}

} // namespace

// Prints the table first and the readable listing after it. Each walks the classes twice, so that
// primaries and secondaries form separate groups while table order is kept within a group.
void weapon_stats_dump()
{
    const int mode = Cmdline_spew_weapon_stats;
    // Mode 0 means that no report was asked for.
    if (mode == 0) {
        return;
    }
    log_printf("Name,Type,Velocity,Range,Damage Hull,DPS Hull,Damage Shield,DPS Shield,Damage Subsystem,DPS "
               "Subsystem,Power Use,Fire Wait,ROF,Reload,1/Reload,Area Effect,Shockwave%s\n",
        mode == 2 ? ",Player Allowed" : "");
    for (const weapon_info& wi : Weapon_info) {
        if (listed_primary(wi, mode)) {
            print_primary_row(wi, mode);
        }
    }
    for (const weapon_info& wi : Weapon_info) {
        if (listed_secondary(wi, mode)) {
            print_secondary_row(wi, mode);
        }
    }
    log_printf("\n");
    for (const weapon_info& wi : Weapon_info) {
        if (listed_primary(wi, mode)) {
            print_primary_listing(wi);
        }
    }
    for (const weapon_info& wi : Weapon_info) {
        if (listed_secondary(wi, mode)) {
            print_secondary_listing(wi);
        }
    }
}

// Names and numbers are handled separately: a strike name still has to be turned into an index,
// whereas a number is already stored in the class and only needs its range checked.
void ssm_reference_validate()
{
    for (const QRT_string& name : Ssm_name_reference_weapons) {
        const ssm_reference_location& where = Ssm_name_references[name];
        weapon_info* wip = referenced_class(name);
        if (wip == nullptr) {
            continue;
        }
        log_printf_category("parse", "Starting validation of '%s' [wip->name is '%s'], currently has an SSM_index of %d.\n",
            name.c_str(), wip->name, wip->SSM_index);
        // Overwrites whatever index the class had. A name that isn't found leaves a negative
        // index, so the class ends up without a strike after the warning.
        wip->SSM_index = ssm_info_lookup(where.strike_name.c_str());
        if (wip->SSM_index < 0) {
            if (Ssm_strike_types.empty()) {
                report_warning(LOCATION,
                    "SSM entry '%s' in the table entry of %s (%s:line %d), despite no SSM strikes being defined.\n",
                    where.strike_name.c_str(), name.c_str(), where.filename.c_str(), where.line);
            } else {
                report_warning(LOCATION, "Unknown SSM entry '%s' in the table entry of %s (%s:line %d).\n",
                    where.strike_name.c_str(), name.c_str(), where.filename.c_str(), where.line);
            }
        }
        log_printf_category("parse", "Validation complete, SSM_index is %d.\n", wip->SSM_index);
    }
    // The names have now become indices, so the records are dropped and a second call won't look
    // them up again.
    Ssm_name_references.clear();
    Ssm_name_reference_weapons.clear();

    for (const QRT_string& name : Ssm_number_reference_weapons) {
        const ssm_reference_location& where = Ssm_number_references[name];
        weapon_info* wip = referenced_class(name);
        if (wip == nullptr) {
            continue;
        }
        log_printf_category("parse", "Starting validation of '%s' [wip->name is '%s'], currently has an SSM_index of %d.\n",
            name.c_str(), wip->name, wip->SSM_index);
        const std::size_t count = Ssm_strike_types.size();
        // The count is cast to int because comparing -1 with an unsigned value would turn it into
        // a huge number. As written, -1 passes silently as "no strike"; with 3 strike types, 0 to
        // 2 are valid and 3 or -2 is reported.
        if (wip->SSM_index < -1 || wip->SSM_index >= static_cast<int>(count)) {
            // Handled apart from the general case because count - 1 would wrap around to a huge
            // upper limit when count is zero.
            if (count == 0) {
                report_warning(LOCATION,
                    "SSM index '%d' in the table entry of %s (%s:line %d), despite no SSM strikes being defined.\n",
                    wip->SSM_index, name.c_str(), where.filename.c_str(), where.line);
            } else {
                report_warning(LOCATION,
                    "Invalid SSM index '%d' (should be 0-%zu) in the table entry of %s (%s:line %d).\n",
                    wip->SSM_index, count - 1, name.c_str(), where.filename.c_str(), where.line);
            }
            wip->SSM_index = -1;
        }
        log_printf_category("parse", "Validation complete, SSM-index is %d.\n", wip->SSM_index);
    }
}
