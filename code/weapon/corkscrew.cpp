/*
 * Hands out and takes back the slots of a fixed array that hold the spiral state of corkscrew
 * missiles, and registers console commands that print or change the corkscrew settings. A slot is
 * taken by setting its used flag and freed by overwriting it with a default value. Creation fills
 * in a slot without clearing it first, so it depends on the zeroes left by a reset or a deletion.
 * The settings are plain globals, and a change to the down-first switch affects spirals created
 * afterwards.
 */
#include "weapon/corkscrew.h"

#include "weapon/weapon.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "math/random.h"
#include "object/object.h"

cscrew_info Corkscrew_missiles[MAX_CORKSCREW_MISSILES];

int Corkscrew_missile_delay = 30;
int Corkscrew_num_missiles_fired = 4;
float Corkscrew_radius = 1.25f;
float Corkscrew_twist = 5.0f;
bool Corkscrew_helix = true;
bool Corkscrew_counterrotate = true;
bool Corkscrew_shrink = false;
float Corkscrew_shrink_val = 0.3f;
bool Corkscrew_down_first = true;

void cscrew_slots_reset()
{
    // Drops every slot at once, including those in use, so indices handed out earlier no longer
    // refer to a live spiral.
    for (cscrew_info& slot : Corkscrew_missiles) {
        slot = cscrew_info();
    }
}

// Scans from index 0, so the lowest free slot is reused first. The object must be a weapon with a
// valid instance and class, since both are used as indices without a check. The caller keeps the
// returned index and gives it back through cscrew_slot_delete.
int cscrew_slot_create(const object* objp)
{
    for (int i = 0; i < MAX_CORKSCREW_MISSILES; ++i) {
        cscrew_info& slot = Corkscrew_missiles[i];
        if (slot.flags & CS_USED) {
            continue;
        }
        // Plain assignment marks the slot as taken and drops any other flag bit; the
        // counter-rotation bit may be added after it.
        slot.flags = CS_USED;
        const weapon_info& wi = Weapon_info[Weapons[objp->instance].weapon_info_index];
        // Classes that allow counter-rotation get it for about half of their missiles, decided
        // anew for each one.
        if (wi.cs_crotate && rand_float01() < 0.5f) {
            slot.flags |= CS_CROTATE;
        }
        const float radius = Corkscrew_down_first ? -wi.cs_radius : wi.cs_radius;
        // Adds to cen_p, which is zero in a free slot, so the result is an offset from the missile
        // and not a world position. With a class radius of 1.25 and down first on, it is -1.25
        // times the missile's up vector.
        vm_vec_add_scaled(&slot.cen_p, &objp->orient.uvec, radius);
        slot.real_orient = objp->orient;
        slot.last_corkscrew_pos = objp->pos;
        return i;
    }
    log_printf_category("Warning", "No more corkscrew missiles are available\n");
    return -1;
}

void cscrew_slot_delete(int index)
{
    Assertion(index >= 0 && index < MAX_CORKSCREW_MISSILES, "index >= 0 && index < MAX_CORKSCREW_MISSILES");
    if (index < 0 || index >= MAX_CORKSCREW_MISSILES) {
        return;
    }
    // An unused slot is reported by the assertion, but clearing it again changes nothing.
    Assertion(Corkscrew_missiles[index].flags & CS_USED, "Clearing corkscrew slot %d, which is not in use", index);
    Corkscrew_missiles[index] = cscrew_info();
}

namespace {

const char* on_off(bool value)
{
    return value ? "ON" : "OFF";
}

void cscrew_print_settings()
{
    console_printf("Corkscrew settings\n\n");
    console_printf("Delay (cscrew_delay) : %d\n", Corkscrew_missile_delay);
    console_printf("Count (cscrew_count) : %d\n", Corkscrew_num_missiles_fired);
    console_printf("Radius (cscrew_radius) :\t%f\n", static_cast<double>(Corkscrew_radius));
    console_printf("Twist (cscrew_twist) : %f\n", static_cast<double>(Corkscrew_twist));
    console_printf("Helix (cscrew_helix): %s\n", on_off(Corkscrew_helix));
    console_printf("Counterrotate (cscrew_counter): %s\n", on_off(Corkscrew_counterrotate));
    console_printf("Shrink (cscrew_shrink): %s\n", on_off(Corkscrew_shrink));
    console_printf("Corkscrew shrink (cscrew_shrinkval): %f\n", static_cast<double>(Corkscrew_shrink_val));
    console_printf("Corkscrew down first : %s\n", on_off(Corkscrew_down_first));
}

// A setting command: read its value (or flip it), then list the settings.
template <typename Change>
void cscrew_change(Change change)
{
    // The change comes first so that the listing shows the new value.
    change();
    cscrew_print_settings();
}

console_command Cscrew_dc_list("cscrew", "Listing of corkscrew missile debug console functions", cscrew_print_settings);
console_command Cscrew_dc_delay("cscrew_delay", "Change the delay between corkscrew firing",
    [] { cscrew_change([] { Corkscrew_missile_delay = console_read_int(); }); });
console_command Cscrew_dc_count("cscrew_count", "Change the # of corkscrew missiles fired",
    [] { cscrew_change([] { Corkscrew_num_missiles_fired = console_read_int(); }); });
console_command Cscrew_dc_radius("cscrew_radius", "Change the radius of corkscrew missiles",
    [] { cscrew_change([] { Corkscrew_radius = console_read_float(); }); });
console_command Cscrew_dc_twist("cscrew_twist", "Change the rate of the corkscrew twist",
    [] { cscrew_change([] { Corkscrew_twist = console_read_float(); }); });
console_command Cscrew_dc_helix("cscrew_helix", "Attempt to orient missile nicely along the corkscrew",
    [] { cscrew_change([] { Corkscrew_helix = !Corkscrew_helix; }); });
console_command Cscrew_dc_counter("cscrew_counter", "Counterrotate every other missile",
    [] { cscrew_change([] { Corkscrew_counterrotate = !Corkscrew_counterrotate; }); });
console_command Cscrew_dc_shrink("cscrew_shrink", "Shrink the radius of every other missile",
    [] { cscrew_change([] { Corkscrew_shrink = !Corkscrew_shrink; }); });
console_command Cscrew_dc_shrinkval("cscrew_shrinkval", "Change the rate at which the radii shrink",
    [] { cscrew_change([] { Corkscrew_shrink_val = console_read_float(); }); });
console_command Cscrew_dc_down("cscrew_down", "Cause the missile to spiral down first",
    [] { cscrew_change([] { Corkscrew_down_first = !Corkscrew_down_first; }); });

} // namespace
