// Choice entries, the lists of choices for argument kinds, the availability of
// data for an operator's arguments, and the default arguments of new operators.
#include "ui/widgets/sexp_tree.h"

#include "ui/widgets/sexp_tree_p.h"

#include "ai/ai.h"
#include "fireball/fireballs.h"
#include "gamesnd/gamesnd.h"
#include "graphics/software/FontManager.h"
#include "hud/hudartillery.h"
#include "hud/hudgauge.h"
#include "hud/hudsquadmsg.h"
#include "iff_defs/iff_defs.h"
#include "io/controlsconfig.h"
#include "io/keynames.h"
#include "mission/missionmessage.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "sexp/sexp_name_tables.h"
#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_check.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_variables.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "alphacolors/alphacolors.h"
#include "gamesnd/eventmusic.h"
#include "graphics/post_processing.h"
#include "graphics/software/font.h"
#include "jumpnode/jumpnode.h"
#include "menuui/medals.h"
#include "menuui/techmenu.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "nebula/neb2.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "sound/ds.h"
#include "species_defs/species_defs.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

#include <QTreeWidgetItem>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

namespace mvo {
namespace kest {

namespace {

// An operator index outside the table gives 0, so callers can hand over the -1 that operatorOfNode
// returns for an unknown name without testing it first. The OP_ constants in this code are codes,
// while op parameters are mostly indexes into Operators; this is the step from one to the other.
int code_of(int op)
{
    return op >= 0 && op < static_cast<int>(Operators.size()) ? Operators[op].code : 0;
}

// The entries keep the order of the braces. That order matters beyond display:
// setFirstListedDefault takes the first listed entry as the default of a new argument.
void append_all(sexp_choice_item& head, std::initializer_list<const char*> texts)
{
    for (const char* text : texts) {
        head.appendText(text);
    }
}

// Walks the operator table in its own order and appends by index. One pass with two kinds keeps
// operators of both kinds in table order, where two passes would group them by kind.
void append_operators_returning(sexp_choice_item& head, int return_kind, int other_kind = -1)
{
    for (std::size_t i = 0; i < Operators.size(); ++i) {
        const int kind = query_operator_return_type(static_cast<int>(i));
        // An other_kind of -1 stands for no second kind. The extra test keeps that -1 from being
        // compared with a return type.
        if (kind == return_kind || (other_kind != -1 && kind == other_kind)) {
            head.appendOperator(static_cast<int>(i));
        }
    }
}

// The ship index of a ship (or, unless ships_only, player start) object; -1
// for any other object.
int listed_ship_index(const object* objp, bool ships_only = false)
{
    const bool listed = objp->type == OBJ_SHIP || (!ships_only && objp->type == OBJ_START);
    // The range test comes before the index is handed out, so whoever receives a value of 0 or
    // more can use it on Ships directly. With MAX_SHIPS at 400, for example, an instance of 400
    // gives -1 and 399 is the last one listed.
    return listed && objp->instance >= 0 && objp->instance < MAX_SHIPS ? objp->instance : -1;
}

// Ships of the object list in its order, player starts too unless
// ships_only, for which keep(shipnum) holds.
void append_ships_where(sexp_choice_item& head, const std::function<bool(int shipnum)>& keep, bool ships_only = false)
{
    // The object list is circular with a sentinel, so the walk ends at END_OF_LIST and not at
    // null. An empty list ends at once and appends nothing.
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        const int n = listed_ship_index(objp, ships_only);
        // keep runs after the index has passed its range test, which lets the predicates below
        // read Ships[n] without a check of their own.
        if (n >= 0 && keep(n)) {
            head.appendText(Ships[n].ship_name);
        }
    }
}

// Ships of the object list in its order; player starts too unless ships_only.
void append_ships(sexp_choice_item& head, bool ships_only = false)
{
    append_ships_where(head, [](int) { return true; }, ships_only);
}

// Ships and player starts that can send messages: not of a cargo, navigation
// buoy or sentry gun class.
void append_message_senders(sexp_choice_item& head)
{
    append_ships_where(head, [](int n) {
        const ship& shipp = Ships[n];
        // The class index is tested before Ship_info is read. A ship without a valid class has no
        // flags to exclude it, so it falls through to the true below and stays listed as a sender.
        if (shipp.ship_info_index >= 0 && shipp.ship_info_index < static_cast<int>(Ship_info.size())) {
            const auto& flags = Ship_info[shipp.ship_info_index].flags;
            return !(flags[Ship::Class_Flags::Cargo] || flags[Ship::Class_Flags::Navbuoy] ||
                     flags[Ship::Class_Flags::Sentrygun]);
        }
        return true;
    });
}

// A slot of Wings with a wave_count of 0 is passed over. mission_has_wing uses the same test, so a
// wing argument counts as available exactly when this list has an entry; change both together.
void append_wings(sexp_choice_item& head)
{
    for (const wing& w : Wings) {
        if (w.wave_count > 0) {
            head.appendText(w.name);
        }
    }
}

// Points are numbered from 1 in the text though the loop counts from 0: a path called "Patrol"
// with three points gives "Patrol:1", "Patrol:2" and "Patrol:3". A path without points adds
// nothing here, while the waypoint path kind still lists its name.
void append_waypoints(sexp_choice_item& head)
{
    for (const waypoint_list& path : Mission_waypoint_lists) {
        const int count = static_cast<int>(path.get_waypoints().size());
        for (int i = 0; i < count; ++i) {
            // The 16 extra bytes hold the colon, up to ten digits of a positive int and the
            // terminator, 12 bytes in total. snprintf cuts a longer text instead of running past
            // the buffer.
            char text[NAME_LENGTH + 16];
            std::snprintf(text, sizeof(text), "%s:%d", path.get_name(), i + 1);
            head.appendText(text);
        }
    }
}

// Without a format the team names go in as they are. With one, the name is put into it and the
// whole result is made lower case: "<any %s>" and a team "Friendly" give "<any friendly>". The
// format must hold a single %s and no other conversion, as one string is passed.
void append_teams(sexp_choice_item& head, const char* format = nullptr)
{
    for (int i = 0; i < Num_iffs && i < MAX_IFFS; ++i) {
        if (format == nullptr) {
            head.appendText(Iff_teams[i].iff_name);
            continue;
        }
        char text[NAME_LENGTH + 32];
        std::snprintf(text, sizeof(text), format, Iff_teams[i].iff_name);
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can have for bytes above 127.
        for (char* c = text; *c != '\0'; ++c) {
            *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        }
        head.appendText(text);
    }
}

// The callers pass vectors returned by the editor interface that live just until the end of the
// call, so the entries go through appendTextCopy and must not depend on the vector afterwards.
void append_names(sexp_choice_item& head, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        head.appendTextCopy(name.c_str());
    }
}

// Stops at the first hit. It accepts the same object types as listed_ship_index, so availability
// and the ship lists agree on whether player starts count.
bool mission_has_ship(bool ships_only)
{
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type == OBJ_SHIP || (!ships_only && objp->type == OBJ_START)) {
            return true;
        }
    }
    return false;
}

// Looks for the first slot with waves, the same condition under which append_wings lists a wing.
bool mission_has_wing()
{
    return std::any_of(std::begin(Wings), std::end(Wings), [](const wing& w) { return w.wave_count > 0; });
}

// A variable's type: SEXP_ARG_NUMBER for numbers (and what the old formats
// mark alike), SEXP_ARG_ANY_VALUE for texts.
int variable_argument_kind(int sexp_var_index)
{
    // A file may give set-variable-by-index any number: one naming no
    // variable counts as an unused slot.
    if (sexp_var_index < 0 || sexp_var_index >= MAX_SEXP_VARIABLES) {
        return SEXP_ARG_NUMBER;
    }
    const int type = Sexp_variables[sexp_var_index].type;
    // The type is a set of bits and this group is tested before the text bit, so a slot that
    // carries both the not-used bit and the string bit counts as a number.
    if (type & (SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_NOT_USED | SEXP_VARIABLE_BLOCK)) {
        return SEXP_ARG_NUMBER;
    }
    if (type & SEXP_VARIABLE_STRING) {
        return SEXP_ARG_ANY_VALUE;
    }
    // Reached by a type with none of the bits tested above. After the debug break the answer is
    // still a usable kind, so callers have no error value to handle.
    Int3();
    return SEXP_ARG_NUMBER;
}

// The variable name of a label "name(value)", or the whole label.
std::string label_name(const char* label)
{
    // Cuts at the first opening parenthesis: "count(5)" gives "count", and a plain "count" comes
    // back whole. This undoes the label that addDefaultArgumentUnchecked builds, and lets
    // modifiedVariableKind look up labels and bare names alike.
    const char* open = std::strchr(label, '(');
    return open != nullptr ? std::string(label, open) : std::string(label);
}

// The built-in HUD gauge types, by the names the gauge operators use.
const char* const Hud_gauge_type_names[] = {"Messages",
                                               "Training messages",
                                               "Support",
                                               "Damage",
                                               "Wingman status",
                                               "Auto speed",
                                               "Auto target",
                                               "Countermeasures",
                                               "Talking head",
                                               "Directives",
                                               "Weapons",
                                               "Objective notifier",
                                               "Comm menu",
                                               "Lag indicator",
                                               "Mini shield",
                                               "Player shield",
                                               "Target shield",
                                               "Escort list",
                                               "Mission time",
                                               "Ets weapons",
                                               "Ets shields",
                                               "Ets engines",
                                               "Target monitor",
                                               "Extra target data",
                                               "Radar",
                                               "Radar orb",
                                               "Radar RVX",
                                               "Afterburner energy",
                                               "Weapon energy",
                                               "Text warnings",
                                               "Center reticle",
                                               "Throttle",
                                               "Threat indicator",
                                               "Lead indicator",
                                               "Lead sight",
                                               "Lock indicator",
                                               "Weapon linking",
                                               "Multiplayer messages",
                                               "Voice status",
                                               "Ping",
                                               "Supernova",
                                               "Offscreen indicator",
                                               "Targeting brackets",
                                               "Orientation",
                                               "Hostile direction",
                                               "Target direction",
                                               "Missile indicator",
                                               "Kills",
                                               "Fixed messages",
                                               "Ets retail"};

// The object, ship and AI flags the flag operators accept, in that order.
const char* const Sexp_flag_names[] = {"invulnerable",
                                       "protect-ship",
                                       "beam-protect-ship",
                                       "no-shields",
                                       "targetable-as-bomb",
                                       "flak-protect-ship",
                                       "laser-protect-ship",
                                       "missile-protect-ship",
                                       "immobile",
                                       "collides",
                                       "vaporize",
                                       "break-warp",
                                       "never-warp",
                                       "scannable",
                                       "cargo-known",
                                       "hidden-from-sensors",
                                       "stealth",
                                       "friendly-stealth-invisible",
                                       "hide-ship-name",
                                       "primitive-sensors",
                                       "afterburners-locked",
                                       "primaries-locked",
                                       "secondaries-locked",
                                       "no-subspace-drive",
                                       "don't-collide-invisible",
                                       "no-ets",
                                       "toggle-subsystem-scanning",
                                       "no-secondary-lock-on",
                                       "no-disabled-self-destruct",
                                       "no-dynamic",
                                       "free-afterburner-use"};

// Subsystem types 0 (none) to 10 by name.
const char* const Subsystem_type_texts[] = {"None",         "Engines",        "Turrets",   "Radar",
                                            "Navigation",   "Communications", "Weapons",   "Sensors",
                                            "Solar panels", "Gas collection", "Activation"};

// Taking the array by reference lets the compiler deduce N, so a name added to one of the tables
// is listed without a count to keep in step. A plain pointer would not compile here.
template <std::size_t N> void append_table(sexp_choice_item& head, const char* const (&texts)[N])
{
    for (const char* text : texts) {
        head.appendText(text);
    }
}

// Gives null for a ship whose class index lies outside Ship_info, so callers must test the result
// before they read a flag or the model number.
const ship_info* class_of(const ship& shipp)
{
    return shipp.ship_info_index >= 0 && shipp.ship_info_index < static_cast<int>(Ship_info.size())
               ? &Ship_info[shipp.ship_info_index]
               : nullptr;
}

// Ships and player starts whose class's model has a docking bay with paths.
void append_ships_with_bay(sexp_choice_item& head)
{
    append_ships_where(head, [](int n) {
        const ship_info* sip = class_of(Ships[n]);
        // The steps depend on one another: no class means no model number, and a negative model
        // number is not looked up. A ship that fails at one of them has a null model and is left
        // out by the test below.
        const polygon_model* pm = sip != nullptr && sip->model_num >= 0 ? model_get_by_id(sip->model_num) : nullptr;
        return pm != nullptr && pm->ship_bay && pm->ship_bay->num_paths > 0;
    });
}

// Ships for "cap-subsys-cargo-known-delay": big ships unless they toggle
// subsystem scanning, small ships only when they do.
void append_scan_toggled_ships(sexp_choice_item& head)
{
    append_ships_where(head, [](int n) {
        const ship& shipp = Ships[n];
        const ship_info* sip = class_of(shipp);
        // A ship without a valid class stays small, so it is listed when its own toggle flag is
        // set.
        bool big = false;
        if (sip != nullptr) {
            const auto& flags = sip->flags;
            big = flags[Ship::Class_Flags::Capital] || flags[Ship::Class_Flags::Supercap] ||
                  flags[Ship::Class_Flags::Drydock] || flags[Ship::Class_Flags::Aurest];
        }
        const bool toggled = shipp.flags[Ship::Ship_Flags::Toggle_subsystem_scanning];
        // Unequal means listed. A capital ship without the toggle (true, false) is in and one with
        // it (true, true) is out; a fighter with the toggle (false, true) is in and one without it
        // (false, false) is out.
        return big != toggled;
    });
}

// Docking point names of the model of a ship's class.
void append_dock_points(sexp_choice_item& head, const char* ship_name)
{
    // The name comes from a tree node and may be a placeholder such as "<name of ship here>". A
    // name that no ship has gives a negative index, and the list is left as it was.
    const int shipnum = ship_name_lookup(ship_name, true);
    if (shipnum < 0) {
        return;
    }
    const ship_info* sip = class_of(Ships[shipnum]);
    const polygon_model* pm = sip != nullptr && sip->model_num >= 0 ? model_get_by_id(sip->model_num) : nullptr;
    // A ship without a class or a loaded model has no docking points to name, so the argument
    // falls back to the placeholder of its kind.
    if (pm == nullptr) {
        return;
    }
    for (const dock_bay& bay : pm->docking_bays) {
        head.appendText(bay.name);
    }
}

// The AI goal operators a ship may be given. Every AI goal counts as valid
// until the AI goal rules answer per ship.
void append_ai_goals_for(sexp_choice_item& head, int shipnum)
{
    // Two conditions must hold: the operator returns an AI goal, and ai_order_valid_for_ship
    // accepts it for this ship. shipnum is passed on unchecked, so callers give an index they have
    // already found valid.
    for (std::size_t i = 0; i < Operators.size(); ++i) {
        const int op = static_cast<int>(i);
        if (query_operator_return_type(op) == SEXP_RET_AI_GOAL && ai_order_valid_for_ship(op, shipnum)) {
            head.appendOperator(op);
        }
    }
}

// Operators of the return kinds an argument of the kind takes.
void append_operator_choices(sexp_choice_item& head, int argument_kind, int parent_code)
{
    switch (argument_kind) {
    case SEXP_ARG_ACTION:
        append_operators_returning(head, SEXP_RET_NONE);
        break;
    case SEXP_ARG_BOOL:
        // For these four operators the boolean argument is offered as the plain true and false
        // operators. Under other parents the list holds the operators that return a boolean.
        if (parent_code == OP_IS_PREVIOUS_EVENT_TRUE || parent_code == OP_IS_PREVIOUS_EVENT_FALSE ||
            parent_code == OP_IS_PREVIOUS_GOAL_TRUE || parent_code == OP_IS_PREVIOUS_GOAL_FALSE) {
            // These are operator codes, where append_operators_returning passes table indexes.
            // setOperator accepts both and tells them apart by size.
            head.appendOperator(OP_TRUE);
            head.appendOperator(OP_FALSE);
        } else {
            append_operators_returning(head, SEXP_RET_BOOL);
        }
        break;
    case SEXP_ARG_NUMBER:
    case SEXP_ARG_POSITIVE:
        // Both number kinds list both return kinds, so an argument that wants a positive number
        // also offers operators whose result may be negative.
        append_operators_returning(head, SEXP_RET_NUMBER, SEXP_RET_POSITIVE);
        break;
    case SEXP_ARG_ARGUMENT_LIST:
        append_operators_returning(head, SEXP_RET_ARGUMENT_LIST);
        break;
    default:
        break;
    }
}

// The entries of the game's tables: classes, types, orders, medals and the like.
void append_table_choices(sexp_choice_item& head, int argument_kind)
{
    switch (argument_kind) {
    case SEXP_ARG_KEY:
        // The keys of the enabled controls, as the player reads them.
        for (const control_action& action : Control_actions) {
            // Controls without a key bound, or switched off, are skipped, since they have no key
            // text to offer.
            if (action.key > 0 && !action.disabled) {
                head.appendText(keycode_to_text(action.key));
            }
        }
        break;
    case SEXP_ARG_SHIP_TYPE:
        for (const ship_type_info& type : Ship_types) {
            head.appendText(type.name);
        }
        break;
    case SEXP_ARG_AI_ORDER:
        for (const comm_order& order : Comm_orders) {
            head.appendText(order.name.c_str());
        }
        break;
    case SEXP_ARG_SKILL_LEVEL:
        for (int level = 0; level < NUM_SKILL_LEVELS; ++level) {
            head.appendText(skill_level_name(level));
        }
        break;
    case SEXP_ARG_AI_CLASS:
        for (const QRT_string& name : Ai_class_names) {
            head.appendText(name.c_str());
        }
        break;
    case SEXP_ARG_WEAPON_NAME:
    case SEXP_ARG_HUGE_WEAPON:
        for (const weapon_info& info : Weapon_info) {
            // One loop serves two kinds. The flag is looked at just for the huge weapon kind; the
            // plain weapon kind takes each entry of the table.
            if (argument_kind == SEXP_ARG_WEAPON_NAME || info.wi_flags[Weapon::Info_Flags::Huge]) {
                head.appendText(info.name);
            }
        }
        break;
    case SEXP_ARG_SHIP_CLASS_NAME:
        for (const ship_info& info : Ship_info) {
            head.appendText(info.name);
        }
        break;
    case SEXP_ARG_BUILTIN_HUD_GAUGE:
        append_table(head, hud_gauge_config_names);
        break;
    case SEXP_ARG_SUPPORT_SHIP_CLASS:
        head.appendText("<species support ship class>");
        for (const ship_info& info : Ship_info) {
            if (info.flags[Ship::Class_Flags::Support]) {
                head.appendText(info.name);
            }
        }
        break;
    case SEXP_ARG_MEDAL_NAME:
        // Medals a mission can grant: neither the rank insignia nor badges,
        // which kills earn.
        for (const medal_record& medal : Medals) {
            // The name is compared without regard to case. A medal with kills_needed of 1 or more
            // is left out, one with 0 stays in.
            if (stricmp_ascii(medal.name, "Rank") != 0 && medal.kills_needed < 1) {
                head.appendText(medal.name);
            }
        }
        break;
    case SEXP_ARG_INTEL_NAME:
        for (const intel_entry& entry : Intel_entries) {
            head.appendText(entry.name);
        }
        break;
    case SEXP_ARG_TARGET_PRIORITIES:
        for (const ai_target_priority& group : Ai_tp_list) {
            head.appendText(group.name);
        }
        break;
    case SEXP_ARG_ARMOR_TYPE:
        head.appendText("<none>");
        for (const armor_type& armor : Armor_types) {
            head.appendText(armor.name);
        }
        break;
    case SEXP_ARG_HUD_GAUGE:
        append_table(head, Hud_gauge_type_names);
        break;
    case SEXP_ARG_DAMAGE_TYPE:
        head.appendText("<none>");
        for (const QRT_string& name : Damage_type_names) {
            head.appendText(name.c_str());
        }
        break;
    case SEXP_ARG_SHIP_EFFECT:
        for (const ship_effect& effect : Ship_effects) {
            head.appendText(effect.name.c_str());
        }
        break;
    case SEXP_ARG_SHIP_FLAG:
        append_table(head, Sexp_flag_names);
        break;
    case SEXP_ARG_TEAM_COLOR:
        head.appendText("None");
        for (const auto& entry : Team_colors) {
            head.appendText(entry.first.c_str());
        }
        break;
    case SEXP_ARG_SPECIES:
        for (const species_info& species : Species_info) {
            head.appendText(species.species_name);
        }
        break;
    case SEXP_ARG_SSM_CLASS:
        for (const ssm_info& strike : Ssm_strike_types) {
            head.appendText(strike.name);
        }
        break;
    case SEXP_ARG_PERSONA:
        // The loop stops at the smaller of the counter and the container's size, so a counter that
        // runs ahead of the container cannot index past its end.
        for (int i = 0; i < std::min(Num_personas, static_cast<int>(Personas.size())); ++i) {
            if (Personas[i].persona_flags & PERSONA_FLAG_WINGMAN) {
                head.appendText(Personas[i].name);
            }
        }
        break;
    case SEXP_ARG_FIREBALL:
        for (int i = 0; i < std::min(Num_fireball_types, MAX_FIREBALL_TYPES); ++i) {
            // Fireballs without a unique id have no name to list. set_effect_fireball_default can
            // still use one of them, by its number.
            if (Fireball_classes[i].unique_id[0] != '\0') {
                head.appendText(Fireball_classes[i].unique_id);
            }
        }
        break;
    default:
        break;
    }
}

// Music, sounds, fonts, bitmaps, effects and nebulae by name.
void append_media_choices(sexp_choice_item& head, int argument_kind)
{
    switch (argument_kind) {
    case SEXP_ARG_SOUNDTRACK_NAME:
        // Placed ahead of the soundtracks so that a new argument starts without music and the list
        // has an entry even when no soundtrack is loaded.
        head.appendText("<No Music>");
        for (int i = 0; i < Num_soundtracks; ++i) {
            head.appendText(Soundtracks[i].name);
        }
        break;
    case SEXP_ARG_BACKGROUND_BITMAP:
        for (int i = 0; i < starfield_entry_count(false, true); ++i) {
            head.appendText(starfield_get_name(i, false));
        }
        break;
    case SEXP_ARG_SUN_BITMAP:
        for (int i = 0; i < starfield_entry_count(true, true); ++i) {
            head.appendText(starfield_get_name(i, true));
        }
        break;
    case SEXP_ARG_POST_EFFECT:
        // The manager may not exist. The entry below it stands outside the test, so this kind
        // offers at least one choice even then.
        if (Post_processing_manager) {
            for (const post_effect& effect : Post_processing_manager->effects) {
                head.appendText(effect.name.c_str());
            }
        }
        head.appendText("lightshafts");
        break;
    case SEXP_ARG_FONT:
        for (int i = 0; i < font::FontManager::fontCount(); ++i) {
            // An index below the count may still give no font, so the pointer is tested before its
            // name is read.
            if (const font::MVFont* f = font::FontManager::getFont(i)) {
                head.appendText(f->getName().c_str());
            }
        }
        break;
    case SEXP_ARG_SOUND_ENVIRONMENT:
        head.appendText("<none>");
        for (const efx_preset& preset : EFX_presets) {
            head.appendText(preset.name.c_str());
        }
        break;
    case SEXP_ARG_GAME_SOUND:
        head.appendText("<none>");
        for (const game_snd& sound : Snds) {
            // Sounds without a name and sounds whose name reads as an integer are left out: "12"
            // is skipped, "cargo_scan" is listed. set_effect_sound_default does accept such a
            // number, but enters it as a number and not as text.
            if (!sound.name.empty() && !is_integer_text(sound.name.c_str())) {
                head.appendText(sound.name.c_str());
            }
        }
        break;
    case SEXP_ARG_MISSION_MOOD:
        for (const std::string& mood : Builtin_moods) {
            head.appendText(mood.c_str());
        }
        break;
    case SEXP_ARG_NEBULA_STORM_TYPE:
        head.appendText("<none>");
        for (const storm_type& storm : Storm_types) {
            head.appendText(storm.name);
        }
        break;
    case SEXP_ARG_NEBULA_POOF:
        // Bounded by the array size as well as the counter, as for the fireballs above.
        for (int i = 0; i < std::min(Neb2_poof_count, MAX_NEB2_POOFS); ++i) {
            head.appendText(Neb2_poof_filenames[i]);
        }
        break;
    case SEXP_ARG_NEBULA_PATTERN:
        head.appendText("<none>");
        for (int i = 0; i < std::min(Neb2_bitmap_count, MAX_NEB2_BITMAPS); ++i) {
            // An empty slot among the file names is skipped, so the list shows no blank line.
            if (Neb2_bitmap_filenames[i][0] != '\0') {
                head.appendText(Neb2_bitmap_filenames[i]);
            }
        }
        break;
    default:
        break;
    }
}

// Kinds whose choices are a fixed set of words.
void append_fixed_choices(sexp_choice_item& head, int argument_kind)
{
    // The order in the braces decides the default: a new priority argument starts as "High" and a
    // new arrival location as "Hyperspace", because setFixedDefault has no answer for these kinds
    // and the first listed entry is taken.
    switch (argument_kind) {
    case SEXP_ARG_PRIORITY:
        append_all(head, {"High", "Normal", "Low"});
        break;
    case SEXP_ARG_ARRIVAL_LOCATION:
        append_all(head, {"Hyperspace", "Near Ship", "In front of ship", "Docking Bay"});
        break;
    case SEXP_ARG_DEPARTURE_LOCATION:
        append_all(head, {"Hyperspace", "Docking Bay"});
        break;
    case SEXP_ARG_STRING:
        head.appendText("<any string>");
        break;
    case SEXP_ARG_SKYBOX_MODEL:
        head.appendText("default");
        break;
    case SEXP_ARG_TURRET_TARGET_ORDER:
        append_all(head, {"Bombs", "Ships", "Asteroids"});
        break;
    case SEXP_ARG_HUD_ELEMENT:
        head.appendText("warpout");
        break;
    case SEXP_ARG_SOUND_ENVIRONMENT_OPTION:
        append_all(head, {"volume", "decay time", "damping"});
        break;
    case SEXP_ARG_EXPLOSION_OPTION:
        append_all(head, {"damage", "blast", "inner radius", "outer radius", "shockwave speed", "death roll time"});
        break;
    case SEXP_ARG_AUDIO_VOLUME_OPTION:
        append_all(head, {"Music", "Voice", "Effects"});
        break;
    case SEXP_ARG_WEAPON_BANK_NUMBER:
        head.appendText("<all weapon banks>");
        break;
    case SEXP_ARG_SKYBOX_FLAGS:
        append_all(head,
                   {"force-clamp", "add-lighting", "no-transparency", "add-zbuffer", "add-culling", "no-glowmaps"});
        break;
    default:
        break;
    }
}
// The sound the explosion and warp effect operators start with; false when
// the operator has none or the sound table is shorter.
bool set_effect_sound_default(sexp_choice_item& item, int code, int argnum)
{
    if (code == OP_EXPLOSION_EFFECT || code == OP_WARP_EFFECT) {
        // The explosion operator uses index 7 whatever the argument. The warp operator has two
        // sound arguments: position 8 gets index 69 and its other one gets 70.
        const std::size_t sound = code == OP_EXPLOSION_EFFECT ? 7 : (argnum == 8 ? 69 : 70);
        // A shorter table (a mod's, or none yet) goes on to the list.
        if (sound < Snds.size()) {
            const char* name = Snds[sound].name.c_str();
            // A name that reads as an integer, such as "12", becomes a number entry and other
            // names become text, so the node gets the type that fits what it shows.
            item.setData(name, is_integer_text(name) && name[0] != '\0' ? CHOICE_NUMBER : CHOICE_TEXT);
            return true;
        }
    }
    return false;
}

// The fireball the explosion and warp effect operators start with, as the
// sounds.
bool set_effect_fireball_default(sexp_choice_item& item, int code)
{
    if (code == OP_EXPLOSION_EFFECT || code == OP_WARP_EFFECT) {
        const int type = code == OP_EXPLOSION_EFFECT ? 0 : 1;
        // A shorter table goes on to the list, as the sounds do.
        if (type < std::min(Num_fireball_types, MAX_FIREBALL_TYPES)) {
            const char* unique_id = Fireball_classes[type].unique_id;
            // A fireball with a unique id is entered as text by that id. One without is entered by
            // its index, as a number.
            if (unique_id[0] != '\0') {
                item.setData(unique_id, CHOICE_TEXT);
            } else {
                item.setData(type == 0 ? "0" : "1", CHOICE_NUMBER);
            }
            return true;
        }
    }
    return false;
}

// The text an argument of the kind starts with when nothing is listed for it.
const char* default_placeholder(int kind)
{
    switch (kind) {
    case SEXP_ARG_SHIP:
    case SEXP_ARG_SHIP_OR_POINT:
    case SEXP_ARG_SHIP_WING:
    case SEXP_ARG_SHIP_WING_TEAM:
    case SEXP_ARG_SHIP_WING_ANY_TEAM_POINT:
    case SEXP_ARG_SHIP_WING_POINT:
    case SEXP_ARG_SHIP_NOT_PLAYER:
        return "<name of ship here>";
    case SEXP_ARG_WING:
        return "<name of wing here>";
    case SEXP_ARG_SUBSYSTEM:
    case SEXP_ARG_AWACS_SUBSYSTEM:
    case SEXP_ARG_ROTATING_SUBSYSTEM:
    case SEXP_ARG_SUBSYSTEM_OR_GROUP:
        return "<name of subsystem>";
    case SEXP_ARG_POINT:
        return "<waypoint>";
    case SEXP_ARG_DOCKER_POINT:
        return "<docker point>";
    case SEXP_ARG_DOCKEE_POINT:
        return "<dockee point>";
    case SEXP_ARG_MESSAGE:
        return "<Message>";
    case SEXP_ARG_MESSAGE_SENDER:
        return "<any wingman>";
    case SEXP_ARG_WAYPOINT_PATH:
        return "<waypoint path>";
    case SEXP_ARG_MISSION_NAME:
        return "<mission name>";
    case SEXP_ARG_GOAL_NAME:
        return "<goal name>";
    case SEXP_ARG_SHIP_WING_POINT_OR_NONE:
    case SEXP_ARG_SHIP_OR_NONE:
    case SEXP_ARG_SUBSYSTEM_OR_NONE:
        return "<none>";
    case SEXP_ARG_SHIP_TYPE:
        return "<ship type here>";
    case SEXP_ARG_EVENT_NAME:
        return "<event name>";
    case SEXP_ARG_HUGE_WEAPON:
        return "<huge weapon type>";
    case SEXP_ARG_JUMP_NODE_NAME:
        return "<Jump node name>";
    case SEXP_ARG_TEXT_52:
        return "<Nav 1>";
    case SEXP_ARG_ARGUMENT_VALUE:
        return "<any data>";
    case SEXP_ARG_PERSONA:
        return "<persona name>";
    case SEXP_ARG_ORDER_RECIPIENT:
        return "<all fighters>";
    case SEXP_ARG_SUBSYSTEM_TYPE:
        return "None";
    case SEXP_ARG_POST_EFFECT:
        return "<Effect Name>";
    case SEXP_ARG_FONT:
        return font::FontManager::fontCount() > 0 ? font::FontManager::getFont(0)->getName().c_str() : "";
    case SEXP_ARG_AUDIO_VOLUME_OPTION:
        return "Music";
    case SEXP_ARG_HUD_GAUGE:
        return "Messages";
    default:
        return "<new default required!>";
    }
}

} // namespace

// ---- Choice entries ----

void sexp_choice_item::setOperator(int op_or_code)
{
    // Takes either a table index or an operator code. Values below MAX_OPERATORS are read as
    // indexes and the rest as codes searched for in the table, so this depends on codes starting
    // at MAX_OPERATORS or above.
    int index = op_or_code;
    if (op_or_code >= MAX_OPERATORS) {
        // Reset before the search so that a code found nowhere in the table ends as -1 and meets
        // the assertion, instead of being used as an index.
        index = -1;
        for (std::size_t i = 0; i < Operators.size(); ++i) {
            if (Operators[i].code == op_or_code) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    Assertion(index >= 0 && index < static_cast<int>(Operators.size()), "op >= 0 && op < Operators.size()");
    op = index;
    // The range is tested again here, so where execution goes on after a failed assertion, an
    // unknown code leaves an entry with empty text and does not read outside the table.
    text = index >= 0 && index < static_cast<int>(Operators.size()) ? Operators[index].name : std::string();
    type = CHOICE_OPERATOR;
}

// An op of -1 marks the entry as data, so an entry that held an operator before must have it
// reset. A null pointer becomes an empty text. flags is left as it was.
void sexp_choice_item::setData(const char* data, int data_type)
{
    op = -1;
    text = data != nullptr ? data : "";
    type = data_type;
}

// Like setData with the number type, but it also sets the lowest bit of flags, as appendTextCopy
// does. The bit is or-ed in, so other bits survive.
void sexp_choice_item::setNumberCopy(const char* data)
{
    op = -1;
    text = data != nullptr ? data : "";
    flags |= 1;
    type = CHOICE_NUMBER;
}

// Walks from this entry to the end, so it works from the head or from an entry in the middle. Each
// append costs a walk over the list so far. The entry joins the list that freeList later deletes,
// so it must come from new and belong to no other list.
void sexp_choice_item::appendEntry(sexp_choice_item* entry)
{
    sexp_choice_item* last = this;
    while (last->next != nullptr) {
        last = last->next;
    }
    last->next = entry;
}

// The new entry belongs to the list from here on and is deleted with it by freeList.
void sexp_choice_item::appendOperator(int op_or_code)
{
    auto* entry = new sexp_choice_item;
    entry->setOperator(op_or_code);
    appendEntry(entry);
}

void sexp_choice_item::appendText(const char* data)
{
    auto* entry = new sexp_choice_item;
    entry->setData(data, CHOICE_TEXT);
    appendEntry(entry);
}

// Differs from appendText in the lowest bit of flags, which travels with the entry when
// setFirstListedDefault copies it. freeList does not look at it.
void sexp_choice_item::appendTextCopy(const char* data)
{
    auto* entry = new sexp_choice_item;
    entry->setData(data, CHOICE_TEXT);
    entry->flags |= 1;
    appendEntry(entry);
}

// Null is an empty list and does nothing. Every entry passed must come from new, so the head
// object that getListing keeps on the stack must not be handed in; its next pointer is where the
// list begins.
void sexp_choice_item::freeList(sexp_choice_item* list)
{
    while (list != nullptr) {
        // The link is read before the entry that holds it is deleted.
        sexp_choice_item* next = list->next;
        delete list;
        list = next;
    }
}

// ---- Tree queries ----

int sexp_tree::argumentPosition(int node) const
{
    // Counts from 0 among the parent's arguments. No node and a formula's root both give -1, as
    // neither stands in an argument list.
    if (node < 0) {
        return -1;
    }
    const int parent = tree_nodes[node].parent;
    if (parent < 0 || tree_nodes[parent].child < 0) {
        return -1;
    }
    return childPosition(parent, node);
}

// Follows the sibling links from the first child: with children a, b and c, asking for b gives 1.
// A node that is not a direct child of this one gives -1.
int sexp_tree::childPosition(int node, int child) const
{
    int position = 0;
    for (int i = tree_nodes[node].child; i != -1; i = tree_nodes[i].next, ++position) {
        if (i == child) {
            return position;
        }
    }
    return -1;
}

// Climbs from node until an ancestor is the operator with op_code, then gives the position of the
// argument the climb came through. In when-argument with arguments list, condition and action, a
// node deep inside the action gives 2. The node itself is not tested, just its ancestors, and
// without a match the result is -1. The nearest match wins when such operators nest.
int sexp_tree::enclosingArgumentPosition(int op_code, int node) const
{
    while (node != -1) {
        const int parent = tree_nodes[node].parent;
        if (parent == -1) {
            return -1;
        }
        // The node type is tested too, since operatorOfNode goes by text alone and a data node
        // could carry the same text as an operator.
        if (SEXPT_TYPE(tree_nodes[parent].type) == SEXPT_OPERATOR && code_of(operatorOfNode(parent)) == op_code) {
            return childPosition(parent, node);
        }
        node = parent;
    }
    return -1;
}

// The lookup is by the node's text, whatever its type. A negative node gives -1, which code_of
// turns into 0.
int sexp_tree::operatorOfNode(int node) const
{
    return node >= 0 ? get_operator_index(tree_nodes[node].text) : -1;
}

// ---- Listings ----

int sexp_tree::nthArgument(int node, int n) const
{
    // n counts from 0 and the result is -1 when there are fewer arguments: with two arguments, n =
    // 1 gives the second and n = 2 gives -1. An n below 0 skips the loop and gives the first
    // argument, the same as 0.
    if (node < 0) {
        return -1;
    }
    int child = tree_nodes[node].child;
    for (; child != -1 && n > 0; --n) {
        child = tree_nodes[child].next;
    }
    return child;
}

// Finds the argument that names the ship, looks that ship up and lists its subsystems. The ship
// argument must therefore be in the tree before the list is asked for, which holds for new
// operators because their defaults are added from position 0 upwards.
void sexp_tree::appendSubsystems(sexp_choice_item& head, int argument_kind, int parent, int argnum) const
{
    const int child = parent >= 0 ? tree_nodes[parent].child : -1;
    Assertion(child >= 0, "child >= 0");
    if (child < 0) {
        return;
    }
    const int parent_code = code_of(operatorOfNode(parent));
    // fire-beam takes subsystems in two places, positions 1 and 3, and each may belong to a
    // different ship. That is why the position goes into the lookup of the ship argument below.
    Assertion(parent_code != OP_FIRE_BEAM || argnum == 1 || argnum == 3, "arg_index == 1");
    const int ship_argument = sexp_subsystem_ship_position(parent_code, argnum);
    // A ship argument that does not exist yet names no ship.
    const int ship_node = nthArgument(parent, ship_argument);
    const int shipnum = ship_node >= 0 ? ship_name_lookup(tree_nodes[ship_node].text, true) : -1;
    // An unknown ship ends the listing here, before the hull and shield names further down, so
    // those appear just for a ship that exists.
    if (shipnum < 0) {
        return;
    }
    const ship_subsys* list = &Ships[shipnum].subsys_list;
    // The list is circular and its head is a sentinel inside the ship, without a subsystem of its
    // own, so the walk starts after it and ends on return to it. The null test covers a list that
    // was not linked up.
    for (const ship_subsys* ss = list->next; ss != nullptr && ss != list; ss = ss->next) {
        const subsystem_definition* info = ss->system_info;
        // The two narrower kinds need a flag from the definition, so a subsystem without a
        // definition is dropped for them. The general kinds keep it, as its name is stored in the
        // ship's own record.
        if (argument_kind == SEXP_ARG_AWACS_SUBSYSTEM &&
            (info == nullptr || !info->flags[Model::Subsystem_Flags::Model_reserved_5])) {
            continue;
        }
        if (argument_kind == SEXP_ARG_ROTATING_SUBSYSTEM &&
            (info == nullptr || !info->flags[Model::Subsystem_Flags::Rotates])) {
            continue;
        }
        head.appendText(ss->sub_name);
    }
    // Names that are no subsystem but are accepted by these operators, put after the real ones so
    // that a real subsystem stays the default. For fire-beam they go with position 3 and not with
    // position 1.
    if (parent_code == OP_SABOTAGE_SUBSYSTEM || parent_code == OP_REPAIR_SUBSYSTEM ||
        parent_code == OP_SET_SUBSYSTEM_STRENGTH || (parent_code == OP_FIRE_BEAM && argnum == 3)) {
        append_all(head, {"Hull", "Simulated Hull"});
    } else if (parent_code == OP_SET_ARMOR_TYPE) {
        append_all(head, {"Hull", "Shields"});
    }
}

// Ships, wings, waypoints, teams and the parts and places of ships.
void sexp_tree::appendMissionObjectChoices(
    sexp_choice_item& head, int argument_kind, int parent, int argnum, int parent_code) const
{
    switch (argument_kind) {
    case SEXP_ARG_SHIP:
        // The same argument kind gets a narrower list under two operators: partners for ai-dock,
        // and ships that fit the scanning rule for the cargo operator. Other parents get the ships
        // and player starts of the mission.
        if (parent_code == OP_AI_DOCK) {
            appendDockPartners(head, parent);
        } else if (parent_code == OP_CAP_SUBSYS_CARGO_KNOWN_DELAY) {
            append_scan_toggled_ships(head);
        } else {
            append_ships(head);
        }
        break;
    case SEXP_ARG_SUBSYSTEM:
    case SEXP_ARG_AWACS_SUBSYSTEM:
    case SEXP_ARG_ROTATING_SUBSYSTEM:
    case SEXP_ARG_SUBSYSTEM_OR_NONE:
    case SEXP_ARG_SUBSYSTEM_OR_GROUP:
        // The special entries are added before the ship is looked up, so they are offered, and
        // serve as the default, even when the ship argument names no ship.
        if (argument_kind == SEXP_ARG_SUBSYSTEM_OR_NONE) {
            head.appendText("<none>");
        } else if (argument_kind == SEXP_ARG_SUBSYSTEM_OR_GROUP) {
            append_all(head, {"<all engines>", "<all turrets>"});
        }
        appendSubsystems(head, argument_kind, parent, argnum);
        break;
    case SEXP_ARG_AI_GOAL:
        appendAiGoalChoices(head, parent);
        break;
    case SEXP_ARG_DOCKER_POINT:
    case SEXP_ARG_DOCKEE_POINT:
        appendDockPointChoices(head, argument_kind, parent, parent_code);
        break;
    case SEXP_ARG_SUBSYSTEM_TYPE:
        appendSubsystemTypeChoices(head, parent);
        break;
    case SEXP_ARG_SHIP_WITH_BAY:
        // First, so that a new argument starts without an anchor, and present even if no ship has
        // a bay.
        head.appendText("<no anchor>");
        append_ships_with_bay(head);
        break;
    case SEXP_ARG_WING:
        append_wings(head);
        break;
    case SEXP_ARG_POINT:
        append_waypoints(head);
        break;
    case SEXP_ARG_TEAM:
        append_teams(head);
        break;
    case SEXP_ARG_SHIP_OR_POINT:
        append_ships(head);
        append_waypoints(head);
        break;
    case SEXP_ARG_SHIP_WING:
        append_ships(head);
        append_wings(head);
        break;
    case SEXP_ARG_SHIP_WING_TEAM:
        // Teams come ahead of ships and wings here, so the default of a new argument of this kind
        // is a team name.
        append_teams(head);
        append_ships(head);
        append_wings(head);
        break;
    case SEXP_ARG_SHIP_WING_ANY_TEAM_POINT:
        // The bracketed form is lower case: a team "Hostile" is listed as "<any hostile>", where
        // the plain team kind above lists "Hostile".
        append_teams(head, "<any %s>");
        append_ships(head);
        append_wings(head);
        append_waypoints(head);
        break;
    case SEXP_ARG_SHIP_WING_POINT_OR_NONE:
        head.appendText("<none>");
        // fall through
    case SEXP_ARG_SHIP_WING_POINT:
        append_ships(head);
        append_wings(head);
        append_waypoints(head);
        break;
    case SEXP_ARG_SHIP_NOT_PLAYER:
        // The true is ships_only: player starts are left out, in line with the
        // mission_has_ship(true) test in argumentDataAvailable.
        append_ships(head, true);
        break;
    case SEXP_ARG_ARRIVAL_ANCHOR:
        // Two passes put all the "<any friendly>" forms ahead of all the "<any friendly player>"
        // forms, instead of pairing them by team.
        append_teams(head, "<any %s>");
        append_teams(head, "<any %s player>");
        append_ships(head);
        break;
    case SEXP_ARG_SHIP_OR_NONE:
        head.appendText("<none>");
        append_ships(head);
        break;
    case SEXP_ARG_ORDER_RECIPIENT:
        head.appendText("<all fighters>");
        append_ships(head);
        append_wings(head);
        break;
    case SEXP_ARG_JUMP_NODE_NAME:
        for (const jump_node& node : Jump_nodes) {
            head.appendText(node.get_name());
        }
        break;
    case SEXP_ARG_WAYPOINT_PATH:
        for (const waypoint_list& path : Mission_waypoint_lists) {
            head.appendText(path.get_name());
        }
        break;
    case SEXP_ARG_CARGO:
        head.appendText("Nothing");
        for (int i = 0; i < Cargo_name_count && i < MAX_CARGO; ++i) {
            // "Nothing" has been added at the top already, so the table's own entry is skipped
            // whatever its case; otherwise it would show twice.
            if (Cargo_names[i] != nullptr && stricmp_ascii(Cargo_names[i], "nothing") != 0) {
                head.appendText(Cargo_names[i]);
            }
        }
        break;
    default:
        break;
    }
}

// The ships an ai-dock order can dock with: every listed ship but the one
// given the order.
void sexp_tree::appendDockPartners(sexp_choice_item& head, int parent) const
{
    // A file may give the order elsewhere than in an order operator, or for
    // a ship that is not there: then every ship is listed.
    const int goal = tree_nodes[parent].parent;
    const int z = goal >= 0 ? tree_nodes[goal].child : -1;
    // When the order stands outside an order operator or names an unknown ship this is -1. The
    // indexes given to the test below are 0 or more, so the comparison then excludes nobody.
    const int dock_ship = z >= 0 ? ship_name_lookup(tree_nodes[z].text, true) : -1;
    append_ships_where(head, [dock_ship](int n) { return n != dock_ship; });
}

// The orders the ship or wing named by the operator's first argument can take;
// with "<argument>" there, the operators that return an order.
void sexp_tree::appendAiGoalChoices(sexp_choice_item& head, int parent) const
{
    Assertion(parent >= 0, "parent_node >= 0");
    const int child = parent >= 0 ? tree_nodes[parent].child : -1;
    Assertion(child >= 0, "child >= 0");
    if (child < 0) {
        return;
    }
    const char* name = tree_nodes[child].text;
    const int shipnum = ship_name_lookup(name, true);
    // The wing is looked up just when no ship has the name, so a ship comes first if both share
    // it.
    const int wingnum = shipnum < 0 ? wing_name_lookup(name, true) : -1;
    if (shipnum >= 0) {
        append_ai_goals_for(head, shipnum);
    } else if (wingnum >= 0 && Wings[wingnum].wave_count > 0) {
        // Stops at the wave count or at the fixed size of ship_index, whichever is smaller. A
        // negative slot holds no ship and is passed over.
        for (int i = 0; i < Wings[wingnum].wave_count && i < MAX_SHIPS_PER_WING; ++i) {
            if (Wings[wingnum].ship_index[i] >= 0) {
                append_ai_goals_for(head, Wings[wingnum].ship_index[i]);
            }
        }
    } else if (std::strcmp(name, "<argument>") == 0) {
        // The ship is not known until the mission runs, so no rule per ship can be applied and the
        // AI goal operators are listed without a filter.
        append_operators_returning(head, SEXP_RET_AI_GOAL);
    }
}

// The dock points of the ship that docks (docker) or is docked with (dockee)
// in the ai-dock or set-docked operator parent.
void sexp_tree::appendDockPointChoices(sexp_choice_item& head, int argument_kind, int parent, int parent_code) const
{
    Assertion(parent_code == OP_AI_DOCK || parent_code == OP_SET_DOCKED, "ai-dock or set-docked");
    // Stays -1 when no ship argument can be found, and then no points are listed and the
    // placeholder of the kind is used.
    int ship_node = -1;
    if (parent_code == OP_SET_DOCKED) {
        // set-docked names both ships itself: the docker is argument 0 and the dockee is argument
        // 2, so the points of each side come from its own ship.
        ship_node = nthArgument(parent, argument_kind == SEXP_ARG_DOCKEE_POINT ? 2 : 0);
    } else if (parent_code == OP_AI_DOCK) {
        if (argument_kind == SEXP_ARG_DOCKEE_POINT) {
            // ai-dock names just the ship to dock with, as its first argument. The ship that docks
            // is the one given the order, so it is read one level up, from the first argument of
            // the operator around the goal.
            ship_node = tree_nodes[parent].child;
            Assertion(ship_node >= 0, "z >= 0");
        } else {
            // The ordered ship, if the order stands in an order operator.
            const int goal = tree_nodes[parent].parent;
            ship_node = goal >= 0 ? tree_nodes[goal].child : -1;
        }
    }
    if (ship_node >= 0) {
        append_dock_points(head, tree_nodes[ship_node].text);
    }
}

// The subsystem types the ship named by the first argument has, "None" when
// it has none.
void sexp_tree::appendSubsystemTypeChoices(sexp_choice_item& head, int parent) const
{
    const int child = parent >= 0 ? tree_nodes[parent].child : -1;
    Assertion(child >= 0, "child >= 0");
    const int shipnum = child >= 0 ? ship_name_lookup(tree_nodes[child].text, true) : -1;
    // Collects the types first and lists them afterwards, so a ship with three turrets gives
    // "Turrets" once and the entries come in type order, not in the order of the ship's
    // subsystems.
    bool present[SUBSYSTEM_MAX] = {};
    if (shipnum >= 0) {
        const ship_subsys* head_ss = &Ships[shipnum].subsys_list;
        for (const ship_subsys* ss = head_ss->next; ss != nullptr && ss != head_ss; ss = ss->next) {
            // Type 0 and types from SUBSYSTEM_MAX upwards are left out; without the upper test the
            // write below could fall outside the array.
            if (ss->system_info != nullptr && ss->system_info->type > 0 && ss->system_info->type < SUBSYSTEM_MAX) {
                present[ss->system_info->type] = true;
            }
        }
    }
    bool any = false;
    // type also indexes Subsystem_type_texts, so that table must keep the order of the subsystem
    // types from SUBSYSTEM_ENGINE to SUBSYSTEM_ACTIVATION.
    for (int type = SUBSYSTEM_ENGINE; type <= SUBSYSTEM_ACTIVATION; ++type) {
        if (present[type]) {
            head.appendText(Subsystem_type_texts[type]);
            any = true;
        }
    }
    // An unknown ship ends here as well, so this list has at least one entry.
    if (!any) {
        head.appendText(Subsystem_type_texts[0]);
    }
}

// Events, goals, messages, missions and variables of the mission by name.
void sexp_tree::appendMissionNameChoices(
    sexp_choice_item& head, int argument_kind, const std::string& first_argument) const
{
    switch (argument_kind) {
    case SEXP_ARG_MESSAGE:
    case SEXP_ARG_MESSAGE_TEXT:
        append_names(head, editor_interface->listMessageNames());
        break;
    case SEXP_ARG_MESSAGE_SENDER:
        // These three are not ships and come first, so a new sender argument starts as "#Command".
        append_all(head, {"#Command", "<any wingman>", "<none>"});
        append_message_senders(head);
        break;
    case SEXP_ARG_MISSION_NAME:
        append_names(head, editor_interface->listMissionNames());
        break;
    case SEXP_ARG_GOAL_NAME:
        append_names(head, editor_interface->listGoalNames(first_argument));
        break;
    case SEXP_ARG_EVENT_NAME:
        append_names(head, editor_interface->listEventNames(first_argument));
        break;
    case SEXP_ARG_VARIABLE_NAME:
        for (const sexp_variable& variable : Sexp_variables) {
            // Slots of the variable table that are not set are skipped. The entry is the bare
            // name; addDefaultArgumentUnchecked adds the value in parentheses when it builds the
            // node.
            if (variable.type & SEXP_VARIABLE_SET) {
                head.appendText(variable.variable_name);
            }
        }
        break;
    default:
        break;
    }
}

// The caller owns the returned list and must pass it to sexp_choice_item::freeList. Null means
// there is nothing to choose from, or that the kind is not one that can be listed. parent is the
// operator whose argument argnum is being filled.
sexp_choice_item* sexp_tree::getListing(int argument_kind, int parent, int argnum)
{
    // The range test relies on SEXP_ARG_NONE and SEXP_ARG_SPECIES being the lowest and highest
    // kinds. A kind added after SEXP_ARG_SPECIES is refused here until the bound moves with it.
    if (argument_kind < SEXP_ARG_NONE || argument_kind > SEXP_ARG_SPECIES || argument_kind == SEXP_ARG_TEXT_52) {
        Int3();
        return nullptr;
    }

    // A throwaway entry that gives the append functions something to hang the first real entry on,
    // so they need no special case for an empty list.
    sexp_choice_item head;
    const int parent_code = code_of(operatorOfNode(parent));
    // Empty when there is no operator or it has no argument yet.
    const std::string first_argument =
        parent >= 0 && tree_nodes[parent].child >= 0 ? tree_nodes[tree_nodes[parent].child].text : "";

    // Each kind belongs to one of these groups; the others pass it by.
    // SEXP_ARG_NONE, SEXP_ARG_ANY_VALUE and SEXP_ARG_ARGUMENT_VALUE list
    // nothing; the engine tables of the other kinds are listed once they are
    // read.
    append_operator_choices(head, argument_kind, parent_code);
    appendMissionObjectChoices(head, argument_kind, parent, argnum, parent_code);
    appendMissionNameChoices(head, argument_kind, first_argument);
    append_table_choices(head, argument_kind);
    append_media_choices(head, argument_kind);
    append_fixed_choices(head, argument_kind);

    // The entries are taken off the head before it goes out of scope, so the head keeps no link to
    // what the caller now owns.
    sexp_choice_item* list = head.next;
    head.next = nullptr;

    if (argument_kind != SEXP_ARG_NONE && argument_kind != SEXP_ARG_ACTION && argument_kind != SEXP_ARG_NUMBER &&
        argument_kind != SEXP_ARG_POSITIVE) {
        // Position 0 of these operators is the list the arguments are drawn from, so "<argument>"
        // has a meaning from position 1 on. The search starts above parent and gives -1 outside
        // such an operator, which also fails the test.
        if (enclosingArgumentPosition(OP_WHEN_ARGUMENT, parent) >= 1 ||
            enclosingArgumentPosition(OP_EVERY_TIME_ARGUMENT, parent) >= 1) {
            auto* placeholder = new sexp_choice_item;
            placeholder->setData("<argument>", CHOICE_TEXT);
            // Put in front of the rest, even when the rest is empty. setFirstListedDefault knows
            // this and steps over it.
            placeholder->next = list;
            list = placeholder;
        }
    }
    return list;
}

// ---- Availability ----

bool sexp_tree::kindHasChoiceList(int argument_kind)
{
    // False does not mean getListing comes back empty: for the number kinds it still lists
    // operators, and for a message sender it lists ships. Kinds not named here count as having a
    // list.
    switch (argument_kind) {
    case SEXP_ARG_NUMBER:
    case SEXP_ARG_MESSAGE_SENDER:
    case SEXP_ARG_POSITIVE:
    case SEXP_ARG_STRING:
    case SEXP_ARG_ARGUMENT_VALUE:
        return false;
    default:
        return true;
    }
}

// Tells whether the mission and tables hold something the argument can name. Kinds without a case
// count as available, so a new kind that depends on mission data needs a line here.
bool sexp_tree::argumentDataAvailable(int op, int argnum) const
{
    const int code = code_of(op);
    switch (query_operator_argument_type(op, argnum)) {
    case SEXP_ARG_SHIP:
    case SEXP_ARG_SHIP_OR_POINT:
    case SEXP_ARG_SHIP_WING:
    case SEXP_ARG_SHIP_WING_TEAM:
    case SEXP_ARG_SHIP_WING_ANY_TEAM_POINT:
    case SEXP_ARG_SHIP_WING_POINT:
        // The mixed kinds also ask for a ship, so a mission that has waypoints but no ship or
        // player start answers false for a ship-or-point argument.
        return mission_has_ship(false);
    case SEXP_ARG_WING:
        return mission_has_wing();
    case SEXP_ARG_POINT:
    case SEXP_ARG_WAYPOINT_PATH:
        return !Mission_waypoint_lists.empty();
    case SEXP_ARG_MESSAGE:
        return editor_interface->hasOwnMessages();
    case SEXP_ARG_MISSION_NAME:
        return editor_interface->missionNameAvailable();
    case SEXP_ARG_GOAL_NAME:
        return editor_interface->goalArgumentAvailable(code);
    case SEXP_ARG_EVENT_NAME:
        return editor_interface->eventArgumentAvailable(code);
    case SEXP_ARG_SHIP_NOT_PLAYER:
    case SEXP_ARG_ORDER_RECIPIENT:
        // Player starts do not count here: a mission with a player start alone answers false.
        return mission_has_ship(true);
    case SEXP_ARG_VARIABLE_NAME:
        return sexp_variable_count() > 0;
    case SEXP_ARG_SSM_CLASS:
        return !Ssm_strike_types.empty();
    case SEXP_ARG_PERSONA:
        return Num_personas > 0;
    case SEXP_ARG_MISSION_MOOD:
        return !Builtin_moods.empty();
    default:
        return true;
    }
}

// Looks at the required arguments alone, as those are the ones applyOperatorChoiceUnchecked fills
// in. An operator with min_args of 0 is available in every mission. op must be a valid table
// index, since it is used without a test.
bool sexp_tree::operatorDataAvailable(int op) const
{
    for (int i = 0; i < Operators[op].min_args; ++i) {
        if (!argumentDataAvailable(op, i)) {
            return false;
        }
    }
    return true;
}

// ---- Defaults ----

int sexp_tree::defaultValue(sexp_choice_item& item, int op, int argnum)
{
    const int kind = query_operator_argument_type(op, argnum);
    // The order matters: a fixed default wins, then the first entry of the listing, and the
    // placeholder is left for when both fail. The listing reads item_index as the parent, so that
    // must be the operator receiving the argument.
    if (setFixedDefault(item, kind, op, argnum) || setFirstListedDefault(item, kind, argnum)) {
        return 0;
    }
    item.setData(default_placeholder(kind), CHOICE_TEXT);
    return 0;
}

// Returns false to send defaultValue on to the listing. That covers the kinds without a case here
// and the sound and fireball kinds under operators that have no default of their own.
bool sexp_tree::setFixedDefault(sexp_choice_item& item, int kind, int op, int argnum)
{
    const int code = code_of(op);
    switch (kind) {
    case SEXP_ARG_ACTION:
        item.setOperator(OP_DO_NOTHING);
        return true;
    case SEXP_ARG_BOOL:
        item.setOperator(OP_TRUE);
        return true;
    case SEXP_ARG_NUMBER:
    case SEXP_ARG_POSITIVE:
    case SEXP_ARG_ANY_VALUE:
        setNumberDefault(item, op, argnum);
        return true;
    case SEXP_ARG_ARGUMENT_VALUE:
        // The two operators that work on an argument itself start with "<argument>"; elsewhere the
        // user is asked for data.
        item.setData(code == OP_INVALIDATE_ARGUMENT || code == OP_VALIDATE_ARGUMENT ? "<argument>" : "<any data>",
                     CHOICE_TEXT);
        return true;
    case SEXP_ARG_GAME_SOUND:
        return set_effect_sound_default(item, code, argnum);
    case SEXP_ARG_FIREBALL:
        return set_effect_fireball_default(item, code);
    default:
        return false;
    }
}

// The first matching branch decides, so the order of the tests is part of the result. An operator
// or position that no branch changes keeps "0". item_index must be the operator being filled, as
// the modify-variable branch reads its first argument.
void sexp_tree::setNumberDefault(sexp_choice_item& item, int op, int argnum)
{
    const int code = code_of(op);
    const char* number = "0";
    // Picks the last required argument: with min_args of 3 that is argnum 2. Earlier positions and
    // optional ones go on to the tests below.
    if (query_operator_return_type(op) == SEXP_RET_AI_GOAL && argnum + 1 == Operators[op].min_args) {
        number = "89";
    } else if ((code == OP_HAS_DOCKED_DELAY || code == OP_HAS_UNDOCKED_DELAY || code == OP_TIME_DOCKED ||
                code == OP_TIME_UNDOCKED) &&
               argnum == 2) {
        number = "1";
    } else if (code == OP_SHIP_TYPE_DESTROYED || code == OP_GOOD_SECONDARY_TIME) {
        number = "100";
    } else if (code == OP_SET_SUPPORT_SHIP) {
        number = "-1";
    } else if (code == OP_SHIP_TAG && argnum == 1) {
        number = "1";
    } else if (code == OP_MODIFY_VARIABLE) {
        // The variable stands in position 0, so its argument must have been added before this one
        // is worked out. A number variable goes on with "0"; one that holds text gets the text
        // placeholder.
        if (modifiedVariableKind(item_index) != SEXP_ARG_NUMBER) {
            item.setData("<any data>", CHOICE_TEXT);
            return;
        }
    } else if (code == OP_EXPLOSION_EFFECT) {
        // By position: 5 and 7 give 100, 8 to 10 give 0, 11 gives 300, and what is left of 3 to 12
        // (3, 4, 6 and 12) gives 10. The wide range must stay last, or it would swallow the ones
        // before it.
        if (argnum == 5 || argnum == 7) {
            number = "100";
        } else if (argnum >= 8 && argnum <= 10) {
            number = "0";
        } else if (argnum == 11) {
            number = "300";
        } else if (argnum >= 3 && argnum <= 12) {
            number = "10";
        }
    } else if (code == OP_WARP_EFFECT) {
        // Position 6 gives 100, position 7 gives 10 and other positions give 0.
        number = argnum == 6 ? "100" : argnum == 7 ? "10" : "0";
    } else if (code == OP_ADD_BACKGROUND_BITMAP) {
        number = (argnum == 4 || argnum == 5) ? "100" : (argnum == 6 || argnum == 7) ? "1" : "0";
    } else if (code == OP_ADD_SUN_BITMAP) {
        number = argnum == 4 ? "100" : "0";
    } else if (code == OP_SET_VARIABLE_BY_INDEX) {
        // Position 0 is the index of the variable and starts at 0. The value that follows can be
        // of either kind, so it starts as a text placeholder.
        if (argnum != 0) {
            item.setData("<any data>", CHOICE_TEXT);
            return;
        }
    } else if (code == OP_TRIGGER_SUBMODEL_ANIMATION) {
        number = argnum == 3 ? "1" : "0";
    } else if (code == OP_TECH_ADD_INTEL_XSTR || code == OP_TECH_REMOVE_INTEL_XSTR) {
        number = "-1";
    } else if (code == OP_JETTISON_CARGO) {
        number = "25";
    } else if (code == OP_MODIFY_VARIABLE_XSTR) {
        // Position 1 is the new value and gets the text placeholder; the other number positions
        // get -1.
        if (argnum == 1) {
            item.setData("<any data>", CHOICE_TEXT);
            return;
        }
        number = "-1";
    } else if (code == OP_CHANGE_BACKGROUND) {
        number = "1";
    }
    item.setData(number, CHOICE_NUMBER);
}

bool sexp_tree::setFirstListedDefault(sexp_choice_item& item, int kind, int argnum)
{
    sexp_choice_item* list = getListing(kind, item_index, argnum);
    sexp_choice_item* first = list;
    // "<argument>" is offered to the user but is not used as a default. If it is the sole entry,
    // first becomes null and the placeholder of the kind is used.
    if (first != nullptr && first->text == "<argument>") {
        first = first->next;
    }
    if (first != nullptr) {
        // The fields are copied one by one, without next, because the list is freed right after
        // and item must not keep a link into it.
        item.type = first->type;
        item.op = first->op;
        item.text = first->text;
        item.flags = first->flags;
        sexp_choice_item::freeList(list);
        return true;
    }
    // Still needed when nothing was chosen, as the list may hold a lone "<argument>" entry.
    sexp_choice_item::freeList(list);
    return false;
}

// Adds the default under item_index within the depth bound. The result is 0 whether the edit was
// kept or undone, so it tells the caller nothing about success.
int sexp_tree::addDefaultArgument(int op, int argnum)
{
    boundedEdit(item_index, [&] { addDefaultArgumentUnchecked(op, argnum); });
    return 0;
}

// The default goes into the tree in one of four ways: an operator through applyOperatorChoice,
// which brings its own arguments; a variable as a labelled node; the value of modify-variable with
// the type its variable asks for; and the rest as plain data.
void sexp_tree::addDefaultArgumentUnchecked(int op, int argnum)
{
    sexp_choice_item item;
    defaultValue(item, op, argnum);

    if (SEXPT_TYPE(item.type) == SEXPT_OPERATOR) {
        Assertion((item.op >= 0) && (item.op < (int)Operators.size()),
                  "(item.op >= 0) && (item.op < (int) Operators.size())");
        // Adding an operator selects it, which moves item_index to the new node. Without putting
        // it back, the next default of the same operator would be attached below the argument just
        // added.
        const int current = item_index;
        applyOperatorChoice(item.op, false);
        item_index = current;
        return;
    }

    const int kind = query_operator_argument_type(op, argnum);
    if (kind == SEXP_ARG_VARIABLE_NAME) {
        const int sexp_var_index = get_index_sexp_variable_name(item.text.c_str());
        Assertion(sexp_var_index != -1, "sexp_var_index != -1");
        // The name may be a placeholder, as when the mission has no variables. Where execution
        // goes on after the assertion, it is added as plain text and the variable table is not
        // read at -1.
        if (sexp_var_index < 0) {
            addData(item.text.c_str(), CHOICE_TEXT);
            return;
        }
        const sexp_variable& variable = Sexp_variables[sexp_var_index];
        int type;
        // The variable bit marks the node as a reference, and the string or number bit beside it
        // says what the variable holds.
        if (variable.type & SEXP_VARIABLE_STRING) {
            type = SEXPT_VARIABLE | SEXPT_STRING | SEXPT_VALID;
        } else if (variable.type & SEXP_VARIABLE_NUMBER) {
            type = SEXPT_VARIABLE | SEXPT_NUMBER | SEXPT_VALID;
        } else {
            Int3();
            type = SEXPT_VARIABLE | SEXPT_NUMBER | SEXPT_VALID;
        }
        char label[SEXP_TREE_TEXT_LENGTH];
        // A variable "count" with the value 5 is shown as "count(5)". label_name takes the name
        // back out of this form.
        std::snprintf(label, sizeof(label), "%s(%s)", variable.variable_name, variable.text);
        addVariableData(label, type);
        return;
    }

    // A variable name has been dealt with above, so what reaches this branch is the value in
    // position 1.
    if (code_of(op) == OP_MODIFY_VARIABLE && kind != SEXP_ARG_VARIABLE_NAME) {
        Assertion(argnum == 1, "argnum == 1");
        // The default of position 0 named the variable: its kind decides.
        const int type = modifiedVariableKind(item_index) == SEXP_ARG_NUMBER ? CHOICE_NUMBER : CHOICE_TEXT;
        addData(item.text.c_str(), type);
        return;
    }

    addData(item.text.c_str(), item.type);
}

// ---- Adding ----

int sexp_tree::addOperator(const char* name, QTreeWidgetItem* parent_item)
{
    // The callback writes node before the depth is judged, so after an undone edit it holds the
    // index of a node that is gone. That is why -1 is returned in that case.
    int node = -1;
    const bool kept = boundedEdit(item_index, [&] { node = addOperatorUnchecked(name, parent_item); });
    return kept ? node : -1;
}

// With item_index at -1 the operator starts a formula of its own, shown under parent_item.
// Otherwise it becomes an argument of the current node, and parent_item is not used because the
// item goes below that node's own.
int sexp_tree::addOperatorUnchecked(const char* name, QTreeWidgetItem* parent_item)
{
    int node;
    QTreeWidgetItem* item;
    {
        // Signals stay blocked until the item is linked to its node, so no handler sees an item
        // that no node points to. The block ends with the braces, before the selection and the
        // change notice.
        auto blockers = sexp_tree_block_signals(this);
        if (item_index == -1) {
            node = takeFreeNode();
            setNodeContent(node, CHOICE_OPERATOR, name);
            item = appendItem(QString::fromUtf8(name), iconFor(SEXP_TREE_ICON_OPERATOR), parent_item);
        } else {
            node = attachNode(item_index, -1);
            setNodeContent(node, CHOICE_OPERATOR, name);
            item = appendItem(QString::fromUtf8(name), iconFor(SEXP_TREE_ICON_OPERATOR), tree_nodes[item_index].handle);
        }
        tree_nodes[node].handle = item;
        // applyOperatorChoiceUnchecked tests this flag before it tries to keep the arguments of an
        // operator being replaced.
        tree_nodes[node].flags = OPERAND;
    }
    // The new operator becomes the current node, so the default arguments added next go below it.
    selectNode(node);
    // Inside a bounded edit this just records the change, as noteModified holds the signal while
    // bounded_edits is above zero. An edit that gets undone can thus be dropped before the host
    // hears of it.
    noteModified();
    return node;
}

void sexp_tree::replaceOperator(const char* name)
{
    Assertion(item_index >= 0, "item_index >= 0");
    if (item_index < 0) {
        return;
    }
    boundedEdit(item_index, [&] { replaceOperatorUnchecked(name); });
}

// Keeps the node and its tree item, so the operator's place among its siblings stays, but drops
// the arguments in both the node store and the widget. The two must be cleared together, or items
// would be left that no node stands behind.
void sexp_tree::replaceOperatorUnchecked(const char* name)
{
    sexp_tree_node& n = tree_nodes[item_index];
    if (n.child != -1) {
        // Released while the link to the chain still exists; the link is cleared right after, so
        // the node does not point at freed slots.
        releaseChain(n.child);
    }
    tree_nodes[item_index].child = -1;
    {
        auto blockers = sexp_tree_block_signals(this);
        QTreeWidgetItem* item = tree_nodes[item_index].handle;
        if (item != nullptr) {
            // takeChildren detaches the items and hands over their ownership, so they must be
            // deleted here.
            qDeleteAll(item->takeChildren());
            item->setText(0, QString::fromUtf8(name));
        }
    }
    setNodeContent(item_index, CHOICE_OPERATOR, name);
    tree_nodes[item_index].flags = OPERAND;
    noteModified();
    // The selection stays on the same item though its operator has changed, so the help is
    // refreshed by hand.
    updateHelp(tree_nodes[item_index].handle);
}

// Returns false when the result nested too deep and the tree was put back. The steps inside are
// bounded edits themselves; the outer one makes them a single change, judged with all default
// arguments in place.
bool sexp_tree::applyOperatorChoice(int op, bool replace)
{
    return boundedEdit(item_index, [&] { applyOperatorChoiceUnchecked(op, replace); });
}

void sexp_tree::applyOperatorChoiceUnchecked(int op, bool replace)
{
    if (replace && item_index >= 0 && (tree_nodes[item_index].flags & OPERAND)) {
        const int op2 = operatorOfNode(item_index);
        if (op2 >= 0) {
            // If the arguments already there suit the new operator, just the name changes and what
            // the user entered is kept.
            const int count = countSiblings(tree_nodes[item_index].child);
            // With two arguments present, an operator that takes 1 to 4 passes and one that needs
            // 3 does not.
            bool same_kinds = count >= Operators[op].min_args && count <= Operators[op].max_args;
            for (int i = count - 1; same_kinds && i >= 0; --i) {
                // Compares the kinds position by position and stops at the first difference. The
                // kinds must be equal, not merely compatible: a number against a positive number
                // counts as different.
                same_kinds = query_operator_argument_type(op, i) == query_operator_argument_type(op2, i);
            }
            if (same_kinds) {
                setNodeContent(item_index, CHOICE_OPERATOR, Operators[op].name.c_str());
                auto blockers = sexp_tree_block_signals(this);
                if (tree_nodes[item_index].handle != nullptr) {
                    tree_nodes[item_index].handle->setText(0, QString::fromUtf8(Operators[op].name.c_str()));
                }
                tree_nodes[item_index].flags = OPERAND;
                return;
            }
        }
    }

    // After either call item_index is the operator that needs arguments: a replacement leaves it
    // in place, and an addition selects the new node.
    if (replace) {
        replaceOperator(Operators[op].name.c_str());
    } else {
        addOperator(Operators[op].name.c_str());
    }

    // The positions must be filled in ascending order, since later defaults read earlier
    // arguments: a subsystem is listed from the ship before it, and the value of modify-variable
    // depends on the variable in position 0. Optional arguments are not added.
    for (int i = 0; i < Operators[op].min_args; ++i) {
        addDefaultArgument(op, i);
    }
}

// Adds one data argument below the current node and gives its index, or -1 when there is no
// current node or the edit was undone.
int sexp_tree::addData(const char* text, int type)
{
    Assertion(item_index >= 0, "item_index >= 0");
    if (item_index < 0) {
        return -1;
    }
    int node = -1;
    // A bare operator given an argument becomes a list of its own.
    const bool kept = boundedEdit(item_index, [&] { node = addDataUnchecked(text, type); });
    return kept ? node : -1;
}

int sexp_tree::addDataUnchecked(const char* text, int type)
{
    const int node = attachNode(item_index, -1);
    // The content is set before the item is made, because dataIconKind picks the icon from the
    // node.
    setNodeContent(node, type, text);
    {
        auto blockers = sexp_tree_block_signals(this);
        QTreeWidgetItem* item =
            appendItem(QString::fromUtf8(text), iconFor(dataIconKind(node)), tree_nodes[item_index].handle);
        tree_nodes[node].handle = item;
    }
    // Marks the node as one whose text the user may change. The selection stays on the operator,
    // so several arguments can be added in a row.
    tree_nodes[node].flags = EDITABLE;
    noteModified();
    return node;
}

// type must carry the SEXPT_VARIABLE bit together with the number or string bit, as
// addDefaultArgumentUnchecked builds it. The result is -1 under the same conditions as in addData.
int sexp_tree::addVariableData(const char* label, int type)
{
    Assertion(type & SEXPT_VARIABLE, "type & SEXPT_VARIABLE");
    Assertion(item_index >= 0, "item_index >= 0");
    if (item_index < 0) {
        return -1;
    }
    int node = -1;
    const bool kept = boundedEdit(item_index, [&] { node = addVariableDataUnchecked(label, type); });
    return kept ? node : -1;
}

int sexp_tree::addVariableDataUnchecked(const char* label, int type)
{
    const int node = attachNode(item_index, -1);
    setNodeContent(node, type, label);
    {
        auto blockers = sexp_tree_block_signals(this);
        QTreeWidgetItem* item =
            appendItem(QString::fromUtf8(label), iconFor(SEXP_TREE_ICON_VARIABLE), tree_nodes[item_index].handle);
        // The label is made of the variable's name and value, so free typing in the item is
        // switched off. The node's flags are set to 0 below to match, without the EDITABLE that
        // plain data gets.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        tree_nodes[node].handle = item;
    }
    tree_nodes[node].flags = 0;
    noteModified();
    return node;
}

// Tells whether the value given to the variable named by the operator's first argument is a number
// or may be text. node must be a modify-variable or set-variable-by-index operator that already
// has that argument.
int sexp_tree::modifiedVariableKind(int node) const
{
    const int code = code_of(operatorOfNode(node));
    const int first = node >= 0 ? tree_nodes[node].child : -1;
    Assertion(first >= 0, "tree_nodes[parent].child >= 0");
    if (first < 0) {
        return SEXP_ARG_NUMBER;
    }
    const char* text = tree_nodes[first].text;

    int sexp_var_index = -1;
    if (code == OP_MODIFY_VARIABLE) {
        // Works for "count(5)" and for "count". A name that no variable has leaves the index at
        // -1, which variable_argument_kind answers with the number kind.
        sexp_var_index = get_index_sexp_variable_name(label_name(text).c_str());
    } else if (code == OP_SET_VARIABLE_BY_INDEX) {
        if (text[0] != '\0' && is_integer_text(text)) {
            // The number may lie outside the variable table; variable_argument_kind tests the
            // range before it reads a slot.
            sexp_var_index = std::atoi(text);
        } else {
            // The index is not a plain integer here. A text with both parentheses, such as
            // "slot(3)", looks like a variable label: which variable it will pick is not known
            // while editing, so either kind of value is allowed. Other texts, an operator's name
            // for example, give the number kind.
            return std::strchr(text, '(') != nullptr && std::strchr(text, ')') != nullptr ? SEXP_ARG_ANY_VALUE
                                                                                          : SEXP_ARG_NUMBER;
        }
    } else {
        Int3();
        return SEXP_ARG_NUMBER;
    }
    return variable_argument_kind(sexp_var_index);
}

} // namespace kest
} // namespace mvo
