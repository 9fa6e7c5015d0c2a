/*
 * Starts and stops the supernova countdown, derives its phase from the seconds left and lets the
 * console tune the effect settings. supernova_start sets the total and the remaining time alike;
 * supernova_phase then maps the remaining time to a phase, on which supernova_fraction_done
 * relies. They share the Supernova_ globals, and merely asking for the phase can change
 * Supernova_status.
 */
#include "starfield/supernova.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "network/multi.h"

int Supernova_status = SUPERNOVA_NONE;
float Supernova_time_total = 0.0f;
float Supernova_time_left = 0.0f;
stamp Supernova_particle_stamp = 0;

int sn_particles = 100;
float sn_shudder = 0.45f;
float sn_distance = 300.0f;
float sn_cam_distance = 25.0f;

namespace {

bool status_asked()
{
    return console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?");
}

void float_setting(const char* name, float& value)
{
    if (status_asked()) {
        console_printf("%s = %f\n", name, static_cast<double>(value));
        return;
    }
    value = console_read_float();
    console_printf("%s set to %f\n", name, static_cast<double>(value));
}

console_command Sn_part_command("sn_part", "Sets number of supernova particles (default is 100)", [] {
    if (status_asked()) {
        console_printf("%s = %i\n", "sn_particles", sn_particles);
        return;
    }
    sn_particles = console_read_int();
    console_printf("%s set to %i\n", "sn_particles", sn_particles);
});
console_command Sn_shud_command("sn_shud",
    "Sets camera shudder rate for being in supernova shockwave (default is 0.45)",
    [] { float_setting("sn_shudder", sn_shudder); });
console_command Sn_dist_command("sn_dist", "Sets supernova shockwave distance (default is 300.0f)",
    [] { float_setting("sn_distance", sn_distance); });
console_command Sn_cam_dist_command("sn_cam_dist", "Sets supernova camera distance (default is 25.0f)",
    [] { float_setting("sn_cam_distance", sn_cam_distance); });

} // namespace

void supernova_start(int seconds)
{
    // A count of 4 is refused and 5 is accepted. A new start during a running countdown simply
    // replaces it.
    if (static_cast<float>(seconds) < SUPERNOVA_MIN_TIME || (Game_mode & GM_MULTIPLAYER)) {
        return;
    }
    Supernova_time_total = static_cast<float>(seconds);
    Supernova_time_left = static_cast<float>(seconds);
    Supernova_particle_stamp = 0;
    Supernova_status = SUPERNOVA_STARTED;
}

void supernova_stop()
{
    // Once supernova_phase has set SUPERNOVA_CLOSE the status test alone refuses the stop.
    if (Supernova_status != SUPERNOVA_STARTED || Supernova_time_left < SUPERNOVA_MIN_TIME ||
        (Game_mode & GM_MULTIPLAYER)) {
        return;
    }
    Supernova_time_total = -1.0f;
    Supernova_time_left = -1.0f;
    Supernova_particle_stamp = 0;
    Supernova_status = SUPERNOVA_NONE;
}

int supernova_phase()
{
    if (Supernova_status == SUPERNOVA_NONE || Supernova_time_total <= 0.0f || Supernova_time_left <= 0.0f) {
        return SUPERNOVA_PHASE_NONE;
    }
    // The smaller limit has to be tested first: 2 seconds left is below both limits, while 4
    // seconds falls through to the close phase.
    if (Supernova_time_left < SUPERNOVA_HIT_TIME) {
        Supernova_status = SUPERNOVA_CLOSE;
        return SUPERNOVA_PHASE_HIT;
    }
    if (Supernova_time_left < SUPERNOVA_MIN_TIME) {
        Supernova_status = SUPERNOVA_CLOSE;
        return SUPERNOVA_PHASE_CLOSE;
    }
    return SUPERNOVA_PHASE_STARTED;
}

float supernova_fraction_done()
{
    // This also excludes a total of zero or less, so the division below has a positive divisor.
    // With 20 seconds in total and 5 left the result is 0.75.
    if (supernova_phase() == SUPERNOVA_PHASE_NONE) {
        return -1.0f;
    }
    return (Supernova_time_total - Supernova_time_left) / Supernova_time_total;
}

float supernova_time_left()
{
    return Supernova_time_left;
}
