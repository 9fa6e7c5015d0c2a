// What the game loads ahead for the operators of a mission, decided while the
// mission's formulas are read, so that nothing is loaded in the middle of it.
#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_local.h"
#include "sexp/sexp_text.h"

#include "mission/missionparse.h"
#include "model/model.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

#include <cstdlib>
#include <vector>

namespace {

// The argument at the zero-based position, -1 when there is none.
int sexp_argument_at(int head, int position)
{
    int node = Sexp_nodes[head].rest;
    for (; node != -1 && position > 0; --position) {
        node = Sexp_nodes[node].rest;
    }
    return node;
}

// The node, or -1 for the placeholder, which stands for nothing while a
// mission is read.
int sexp_preload_usable(int node)
{
    if (node != -1 && (Sexp_nodes[node].flags & SEXP_NODE_ARG_PLACEHOLDER)) {
        return -1;
    }
    return node;
}

// The argument at the position, also -1 for the placeholder.
int sexp_preload_argument(int head, int position)
{
    return sexp_preload_usable(sexp_argument_at(head, position));
}

const char* sexp_preload_text(int head, int position)
{
    const int node = sexp_preload_argument(head, position);
    return node == -1 ? nullptr : Sexp_nodes[node].text;
}

// Loads the model of the ship class of that name into the class, with its
// textures, for the ship that will take the class.
void sexp_preload_ship_class(const char* name)
{
    const int ship_class = name != nullptr ? ship_info_lookup(name) : -1;
    if (ship_class < 0) {
        return;
    }
    ship_info& sip = Ship_info[ship_class];
    sip.model_num = model_load_file(sip.pof_file, sip.n_subsystems, sip.subsystems);
    model_mark_textures_for_page_in(sip.model_num);
}

} // namespace

void sexp_preload_for_operator(int head)
{
    if (head < 0) {
        return;
    }
    const int code = sexp_node_operator_code(head);
    switch (code) {
    case OP_MISSION_SET_NEBULA:
        Nebula_may_switch_on = true;
        break;

    case OP_CHANGE_SHIP_CLASS:
        sexp_preload_ship_class(sexp_preload_text(head, 0));
        break;

    case OP_SHIP_CREATE:
        sexp_preload_ship_class(sexp_preload_text(head, 1));
        break;

    case OP_SET_SKYBOX_MODEL:
        if (const char* name = sexp_preload_text(head, 0)) {
            if (stricmp_ascii(name, "default") == 0) {
                name = The_mission.skybox_model_file;
            }
            if (*name != '\0') {
                model_mark_textures_for_page_in(model_load_file(name));
            }
        }
        break;

    case OP_TURRET_CHANGE_WEAPON:
        if (const char* name = sexp_preload_text(head, 2)) {
            weapon_page_in_class(weapon_info_lookup(name));
        }
        break;

    case OP_CHANGE_BACKGROUND:
        if (const char* text = sexp_preload_text(head, 0)) {
            starfield_preload_background(text);
        }
        break;

    case OP_ADD_SUN_BITMAP:
        if (const char* name = sexp_preload_text(head, 0)) {
            starfield_mark_sun_used(name);
        }
        break;

    case OP_ADD_BACKGROUND_BITMAP:
        if (const char* name = sexp_preload_text(head, 0)) {
            starfield_mark_bitmap_used(name);
        }
        break;

    case OP_TECH_ADD_INTEL_XSTR:
    case OP_TECH_REMOVE_INTEL_XSTR:
        // Along the arguments once: looked up by position, each pair walked
        // the list from its start.
        for (int text = Sexp_nodes[head].rest; text != -1;) {
            const int number = Sexp_nodes[text].rest;
            sexp_apply_xstr(sexp_preload_usable(text), number == -1 ? -1 : sexp_preload_usable(number));
            text = number == -1 ? -1 : Sexp_nodes[number].rest;
        }
        break;

    case OP_MODIFY_VARIABLE_XSTR:
        sexp_apply_xstr(sexp_preload_argument(head, 1), sexp_preload_argument(head, 2));
        break;

    default:
        break;
    }
}
