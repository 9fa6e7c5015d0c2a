// Choice entries, the lists of choices for argument kinds, the availability of
// data for an operator's arguments, and the default arguments of new operators.
#include "ui/widgets/sexp_tree.h"

#include "ui/widgets/sexp_tree_p.h"

#include "fireball/fireballs.h"
#include "gamesnd/gamesnd.h"
#include "graphics/software/FontManager.h"
#include "hud/hudartillery.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionmessage.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/sexp/operator_codes.h"
#include "parse/sexp/sexp.h"
#include "parse/sexp/sexp_operator_types.h"
#include "parse/sexp/sexp_operators.h"
#include "parse/sexp/sexp_variables.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <QTreeWidgetItem>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace mvo {
namespace kest {

namespace {

constexpr int CHOICE_OPERATOR = SEXPT_OPERATOR | SEXPT_VALID;
constexpr int CHOICE_NUMBER = SEXPT_NUMBER | SEXPT_VALID;
constexpr int CHOICE_TEXT = SEXPT_STRING | SEXPT_VALID;

int code_of(int op)
{
    return op >= 0 && op < static_cast<int>(Operators.size()) ? Operators[op].code : 0;
}

void append_all(sexp_choice_item& head, std::initializer_list<const char*> texts)
{
    for (const char* text : texts) {
        head.appendText(text);
    }
}

void append_operators_returning(sexp_choice_item& head, int return_kind, int other_kind = -1)
{
    for (std::size_t i = 0; i < Operators.size(); ++i) {
        const int kind = query_operator_return_type(static_cast<int>(i));
        if (kind == return_kind || (other_kind != -1 && kind == other_kind)) {
            head.appendOperator(static_cast<int>(i));
        }
    }
}

// Ships of the object list in its order; player starts too unless ships_only.
void append_ships(sexp_choice_item& head, bool ships_only = false)
{
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        const bool is_ship = objp->type == OBJ_SHIP;
        if ((is_ship || (!ships_only && objp->type == OBJ_START)) && objp->instance >= 0 &&
            objp->instance < MAX_SHIPS) {
            head.appendText(Ships[objp->instance].ship_name);
        }
    }
}

// Ships and player starts that can send messages: not of a cargo, navigation
// buoy or sentry gun class.
void append_message_senders(sexp_choice_item& head)
{
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if ((objp->type != OBJ_SHIP && objp->type != OBJ_START) || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
            continue;
        }
        const ship& shipp = Ships[objp->instance];
        if (shipp.ship_info_index >= 0 && shipp.ship_info_index < static_cast<int>(Ship_info.size())) {
            const auto& flags = Ship_info[shipp.ship_info_index].flags;
            if (flags[Ship::Class_Flags::Cargo] || flags[Ship::Class_Flags::Navbuoy] ||
                flags[Ship::Class_Flags::Sentrygun]) {
                continue;
            }
        }
        head.appendText(shipp.ship_name);
    }
}

void append_wings(sexp_choice_item& head)
{
    for (const wing& w : Wings) {
        if (w.wave_count > 0) {
            head.appendText(w.name);
        }
    }
}

void append_waypoints(sexp_choice_item& head)
{
    for (const waypoint_list& path : Mission_waypoint_lists) {
        const int count = static_cast<int>(path.get_waypoints().size());
        for (int i = 0; i < count; ++i) {
            char text[NAME_LENGTH + 16];
            std::snprintf(text, sizeof(text), "%s:%d", path.get_name(), i + 1);
            head.appendText(text);
        }
    }
}

void append_teams(sexp_choice_item& head, const char* format = nullptr)
{
    for (int i = 0; i < Num_iffs && i < MAX_IFFS; ++i) {
        if (format == nullptr) {
            head.appendText(Iff_teams[i].iff_name);
            continue;
        }
        char text[NAME_LENGTH + 32];
        std::snprintf(text, sizeof(text), format, Iff_teams[i].iff_name);
        for (char* c = text; *c != '\0'; ++c) {
            *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        }
        head.appendText(text);
    }
}

void append_names(sexp_choice_item& head, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        head.appendTextCopy(name.c_str());
    }
}

bool mission_has_ship(bool ships_only)
{
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type == OBJ_SHIP || (!ships_only && objp->type == OBJ_START)) {
            return true;
        }
    }
    return false;
}

bool mission_has_wing()
{
    return std::any_of(std::begin(Wings), std::end(Wings), [](const wing& w) { return w.wave_count > 0; });
}

// A variable's type: SEXP_ARG_NUMBER for numbers (and what the old formats
// mark alike), SEXP_ARG_ANY_VALUE for texts.
int variable_argument_kind(int sexp_var_index)
{
    Assertion(sexp_var_index >= 0, "sexp_var_index >= 0");
    if (sexp_var_index < 0 || sexp_var_index >= MAX_SEXP_VARIABLES) {
        return SEXP_ARG_NUMBER;
    }
    const int type = Sexp_variables[sexp_var_index].type;
    if (type & (SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_NOT_USED | SEXP_VARIABLE_BLOCK)) {
        return SEXP_ARG_NUMBER;
    }
    if (type & SEXP_VARIABLE_STRING) {
        return SEXP_ARG_ANY_VALUE;
    }
    Int3();
    return SEXP_ARG_NUMBER;
}

// The variable name of a label "name(value)", or the whole label.
std::string label_name(const char* label)
{
    const char* open = std::strchr(label, '(');
    return open != nullptr ? std::string(label, open) : std::string(label);
}

} // namespace

// ---- Choice entries ----

void sexp_choice_item::setOperator(int op_or_code)
{
    int index = op_or_code;
    if (op_or_code >= MAX_OPERATORS) {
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
    text = index >= 0 && index < static_cast<int>(Operators.size()) ? Operators[index].name : std::string();
    type = CHOICE_OPERATOR;
}

void sexp_choice_item::setData(const char* data, int data_type)
{
    op = -1;
    text = data != nullptr ? data : "";
    type = data_type;
}

void sexp_choice_item::setNumberCopy(const char* data)
{
    op = -1;
    text = data != nullptr ? data : "";
    flags |= 1;
    type = CHOICE_NUMBER;
}

void sexp_choice_item::appendEntry(sexp_choice_item* entry)
{
    sexp_choice_item* last = this;
    while (last->next != nullptr) {
        last = last->next;
    }
    last->next = entry;
}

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

void sexp_choice_item::appendTextCopy(const char* data)
{
    auto* entry = new sexp_choice_item;
    entry->setData(data, CHOICE_TEXT);
    entry->flags |= 1;
    appendEntry(entry);
}

void sexp_choice_item::freeList(sexp_choice_item* list)
{
    while (list != nullptr) {
        sexp_choice_item* next = list->next;
        delete list;
        list = next;
    }
}

// ---- Tree queries ----

int sexp_tree::argumentPosition(int node) const
{
    if (node < 0) {
        return -1;
    }
    const int parent = tree_nodes[node].parent;
    if (parent < 0 || tree_nodes[parent].child < 0) {
        return -1;
    }
    return childPosition(parent, node);
}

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

int sexp_tree::enclosingArgumentPosition(int op_code, int node) const
{
    while (node != -1) {
        const int parent = tree_nodes[node].parent;
        if (parent == -1) {
            return -1;
        }
        if (SEXPT_TYPE(tree_nodes[parent].type) == SEXPT_OPERATOR && code_of(operatorOfNode(parent)) == op_code) {
            return childPosition(parent, node);
        }
        node = parent;
    }
    return -1;
}

int sexp_tree::operatorOfNode(int node) const
{
    return node >= 0 ? get_operator_index(tree_nodes[node].text) : -1;
}

// ---- Listings ----

sexp_choice_item* sexp_tree::getListing(int argument_kind, int parent, int argnum)
{
    if (argument_kind < SEXP_ARG_NONE || argument_kind > SEXP_ARG_SPECIES || argument_kind == SEXP_ARG_TEXT_52) {
        Int3();
        return nullptr;
    }

    sexp_choice_item head;
    const int parent_code = code_of(operatorOfNode(parent));
    const std::string first_argument =
        parent >= 0 && tree_nodes[parent].child >= 0 ? tree_nodes[tree_nodes[parent].child].text : "";

    switch (argument_kind) {
    case SEXP_ARG_ACTION:
        append_operators_returning(head, SEXP_RET_NONE);
        break;
    case SEXP_ARG_BOOL:
        if (parent_code == OP_IS_PREVIOUS_EVENT_TRUE || parent_code == OP_IS_PREVIOUS_EVENT_FALSE ||
            parent_code == OP_IS_PREVIOUS_GOAL_TRUE || parent_code == OP_IS_PREVIOUS_GOAL_FALSE) {
            head.appendOperator(OP_TRUE);
            head.appendOperator(OP_FALSE);
        } else {
            append_operators_returning(head, SEXP_RET_BOOL);
        }
        break;
    case SEXP_ARG_NUMBER:
    case SEXP_ARG_POSITIVE:
        append_operators_returning(head, SEXP_RET_NUMBER, SEXP_RET_POSITIVE);
        break;
    case SEXP_ARG_SHIP:
        append_ships(head);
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
    case SEXP_ARG_MESSAGE:
    case SEXP_ARG_MESSAGE_TEXT:
        append_names(head, editor_interface->listMessageNames());
        break;
    case SEXP_ARG_MESSAGE_SENDER:
        append_all(head, {"#Command", "<any wingman>", "<none>"});
        append_message_senders(head);
        break;
    case SEXP_ARG_PRIORITY:
        append_all(head, {"High", "Normal", "Low"});
        break;
    case SEXP_ARG_WAYPOINT_PATH:
        for (const waypoint_list& path : Mission_waypoint_lists) {
            head.appendText(path.get_name());
        }
        break;
    case SEXP_ARG_MISSION_NAME:
        append_names(head, editor_interface->listMissionNames());
        break;
    case SEXP_ARG_SHIP_OR_POINT:
        append_ships(head);
        append_waypoints(head);
        break;
    case SEXP_ARG_GOAL_NAME:
        append_names(head, editor_interface->listGoalNames(first_argument));
        break;
    case SEXP_ARG_SHIP_WING:
        append_ships(head);
        append_wings(head);
        break;
    case SEXP_ARG_SHIP_WING_TEAM:
        append_teams(head);
        append_ships(head);
        append_wings(head);
        break;
    case SEXP_ARG_SHIP_WING_ANY_TEAM_POINT:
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
    case SEXP_ARG_EVENT_NAME:
        append_names(head, editor_interface->listEventNames(first_argument));
        break;
    case SEXP_ARG_SHIP_NOT_PLAYER:
        append_ships(head, true);
        break;
    case SEXP_ARG_VARIABLE_NAME:
        for (const sexp_variable& variable : Sexp_variables) {
            if (variable.type & SEXP_VARIABLE_SET) {
                head.appendText(variable.variable_name);
            }
        }
        break;
    case SEXP_ARG_ARRIVAL_LOCATION:
        append_all(head, {"Hyperspace", "Near Ship", "In front of ship", "Docking Bay"});
        break;
    case SEXP_ARG_ARRIVAL_ANCHOR:
        append_teams(head, "<any %s>");
        append_teams(head, "<any %s player>");
        append_ships(head);
        break;
    case SEXP_ARG_DEPARTURE_LOCATION:
        append_all(head, {"Hyperspace", "Docking Bay"});
        break;
    case SEXP_ARG_STRING:
        head.appendText("<any string>");
        break;
    case SEXP_ARG_ARGUMENT_LIST:
        append_operators_returning(head, SEXP_RET_ARGUMENT_LIST);
        break;
    case SEXP_ARG_SKYBOX_MODEL:
        head.appendText("default");
        break;
    case SEXP_ARG_SHIP_OR_NONE:
        head.appendText("<none>");
        append_ships(head);
        break;
    case SEXP_ARG_TURRET_TARGET_ORDER:
        append_all(head, {"Bombs", "Ships", "Asteroids"});
        break;
    case SEXP_ARG_ORDER_RECIPIENT:
        head.appendText("<all fighters>");
        append_ships(head);
        append_wings(head);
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
        append_all(head, {"force-clamp", "add-lighting", "no-transparency", "add-zbuffer", "add-culling", "no-glowmaps"});
        break;
    case SEXP_ARG_GAME_SOUND:
        head.appendText("<none>");
        for (const game_snd& sound : Snds) {
            if (!sound.name.empty() && !is_integer_text(sound.name.c_str())) {
                head.appendText(sound.name.c_str());
            }
        }
        break;
    case SEXP_ARG_SSM_CLASS:
        for (const ssm_info& strike : Ssm_strike_types) {
            head.appendText(strike.name);
        }
        break;
    case SEXP_ARG_PERSONA:
        for (int i = 0; i < std::min(Num_personas, static_cast<int>(Personas.size())); ++i) {
            if (Personas[i].persona_flags & PERSONA_FLAG_WINGMAN) {
                head.appendText(Personas[i].name);
            }
        }
        break;
    case SEXP_ARG_MISSION_MOOD:
        for (const std::string& mood : Builtin_moods) {
            head.appendText(mood.c_str());
        }
        break;
    case SEXP_ARG_FIREBALL:
        for (int i = 0; i < std::min(Num_fireball_types, MAX_FIREBALL_TYPES); ++i) {
            if (Fireball_classes[i].unique_id[0] != '\0') {
                head.appendText(Fireball_classes[i].unique_id);
            }
        }
        break;
    default:
        // SEXP_ARG_NONE, SEXP_ARG_ANY_VALUE and SEXP_ARG_ARGUMENT_VALUE list
        // nothing; the engine tables of the other kinds are listed once they
        // are read.
        break;
    }

    sexp_choice_item* list = head.next;
    head.next = nullptr;

    if (argument_kind != SEXP_ARG_NONE && argument_kind != SEXP_ARG_ACTION && argument_kind != SEXP_ARG_NUMBER &&
        argument_kind != SEXP_ARG_POSITIVE) {
        if (enclosingArgumentPosition(OP_WHEN_ARGUMENT, parent) >= 1 ||
            enclosingArgumentPosition(OP_EVERY_TIME_ARGUMENT, parent) >= 1) {
            auto* placeholder = new sexp_choice_item;
            placeholder->setData("<argument>", CHOICE_TEXT);
            placeholder->next = list;
            list = placeholder;
        }
    }
    return list;
}

// ---- Availability ----

bool sexp_tree::kindHasChoiceList(int argument_kind)
{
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
    const int code = code_of(op);

    switch (kind) {
    case SEXP_ARG_ACTION:
        item.setOperator(OP_DO_NOTHING);
        return 0;
    case SEXP_ARG_BOOL:
        item.setOperator(OP_TRUE);
        return 0;
    case SEXP_ARG_NUMBER:
    case SEXP_ARG_POSITIVE:
    case SEXP_ARG_ANY_VALUE: {
        const char* number = "0";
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
            if (modifiedVariableKind(item_index) != SEXP_ARG_NUMBER) {
                item.setData("<any data>", CHOICE_TEXT);
                return 0;
            }
        } else if (code == OP_EXPLOSION_EFFECT) {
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
            number = argnum == 6 ? "100" : argnum == 7 ? "10" : "0";
        } else if (code == OP_ADD_BACKGROUND_BITMAP) {
            number = (argnum == 4 || argnum == 5) ? "100" : (argnum == 6 || argnum == 7) ? "1" : "0";
        } else if (code == OP_ADD_SUN_BITMAP) {
            number = argnum == 4 ? "100" : "0";
        } else if (code == OP_SET_VARIABLE_BY_INDEX) {
            if (argnum != 0) {
                item.setData("<any data>", CHOICE_TEXT);
                return 0;
            }
        } else if (code == OP_TRIGGER_SUBMODEL_ANIMATION) {
            number = argnum == 3 ? "1" : "0";
        } else if (code == OP_TECH_ADD_INTEL_XSTR || code == OP_TECH_REMOVE_INTEL_XSTR) {
            number = "-1";
        } else if (code == OP_JETTISON_CARGO) {
            number = "25";
        } else if (code == OP_MODIFY_VARIABLE_XSTR) {
            if (argnum == 1) {
                item.setData("<any data>", CHOICE_TEXT);
                return 0;
            }
            number = "-1";
        } else if (code == OP_CHANGE_BACKGROUND) {
            number = "1";
        }
        item.setData(number, CHOICE_NUMBER);
        return 0;
    }
    case SEXP_ARG_ARGUMENT_VALUE:
        item.setData(code == OP_INVALIDATE_ARGUMENT || code == OP_VALIDATE_ARGUMENT ? "<argument>" : "<any data>",
                     CHOICE_TEXT);
        return 0;
    case SEXP_ARG_GAME_SOUND:
        if (code == OP_EXPLOSION_EFFECT || code == OP_WARP_EFFECT) {
            const std::size_t sound = code == OP_EXPLOSION_EFFECT ? 7 : (argnum == 8 ? 69 : 70);
            // A shorter table (a mod's, or none yet) goes on to the list.
            if (sound < Snds.size()) {
                const char* name = Snds[sound].name.c_str();
                item.setData(name, is_integer_text(name) && name[0] != '\0' ? CHOICE_NUMBER : CHOICE_TEXT);
                return 0;
            }
        }
        break;
    case SEXP_ARG_FIREBALL:
        if (code == OP_EXPLOSION_EFFECT || code == OP_WARP_EFFECT) {
            const int type = code == OP_EXPLOSION_EFFECT ? 0 : 1;
            // A shorter table goes on to the list, as the sounds do.
            if (type < std::min(Num_fireball_types, MAX_FIREBALL_TYPES)) {
                const char* unique_id = Fireball_classes[type].unique_id;
                if (unique_id[0] != '\0') {
                    item.setData(unique_id, CHOICE_TEXT);
                } else {
                    item.setData(type == 0 ? "0" : "1", CHOICE_NUMBER);
                }
                return 0;
            }
        }
        break;
    default:
        break;
    }

    sexp_choice_item* list = getListing(kind, item_index, argnum);
    sexp_choice_item* first = list;
    if (first != nullptr && first->text == "<argument>") {
        first = first->next;
    }
    if (first != nullptr) {
        item.type = first->type;
        item.op = first->op;
        item.text = first->text;
        item.flags = first->flags;
        sexp_choice_item::freeList(list);
        return 0;
    }
    sexp_choice_item::freeList(list);

    const char* placeholder;
    switch (kind) {
    case SEXP_ARG_SHIP:
    case SEXP_ARG_SHIP_OR_POINT:
    case SEXP_ARG_SHIP_WING:
    case SEXP_ARG_SHIP_WING_TEAM:
    case SEXP_ARG_SHIP_WING_ANY_TEAM_POINT:
    case SEXP_ARG_SHIP_WING_POINT:
    case SEXP_ARG_SHIP_NOT_PLAYER:
        placeholder = "<name of ship here>";
        break;
    case SEXP_ARG_WING:
        placeholder = "<name of wing here>";
        break;
    case SEXP_ARG_SUBSYSTEM:
    case SEXP_ARG_AWACS_SUBSYSTEM:
    case SEXP_ARG_ROTATING_SUBSYSTEM:
    case SEXP_ARG_SUBSYSTEM_OR_GROUP:
        placeholder = "<name of subsystem>";
        break;
    case SEXP_ARG_POINT:
        placeholder = "<waypoint>";
        break;
    case SEXP_ARG_DOCKER_POINT:
        placeholder = "<docker point>";
        break;
    case SEXP_ARG_DOCKEE_POINT:
        placeholder = "<dockee point>";
        break;
    case SEXP_ARG_MESSAGE:
        placeholder = "<Message>";
        break;
    case SEXP_ARG_MESSAGE_SENDER:
        placeholder = "<any wingman>";
        break;
    case SEXP_ARG_WAYPOINT_PATH:
        placeholder = "<waypoint path>";
        break;
    case SEXP_ARG_MISSION_NAME:
        placeholder = "<mission name>";
        break;
    case SEXP_ARG_GOAL_NAME:
        placeholder = "<goal name>";
        break;
    case SEXP_ARG_SHIP_WING_POINT_OR_NONE:
    case SEXP_ARG_SHIP_OR_NONE:
    case SEXP_ARG_SUBSYSTEM_OR_NONE:
        placeholder = "<none>";
        break;
    case SEXP_ARG_SHIP_TYPE:
        placeholder = "<ship type here>";
        break;
    case SEXP_ARG_EVENT_NAME:
        placeholder = "<event name>";
        break;
    case SEXP_ARG_HUGE_WEAPON:
        placeholder = "<huge weapon type>";
        break;
    case SEXP_ARG_JUMP_NODE_NAME:
        placeholder = "<Jump node name>";
        break;
    case SEXP_ARG_TEXT_52:
        placeholder = "<Nav 1>";
        break;
    case SEXP_ARG_ARGUMENT_VALUE:
        placeholder = "<any data>";
        break;
    case SEXP_ARG_PERSONA:
        placeholder = "<persona name>";
        break;
    case SEXP_ARG_ORDER_RECIPIENT:
        placeholder = "<all fighters>";
        break;
    case SEXP_ARG_SUBSYSTEM_TYPE:
        placeholder = "None";
        break;
    case SEXP_ARG_POST_EFFECT:
        placeholder = "<Effect Name>";
        break;
    case SEXP_ARG_FONT:
        placeholder = font::FontManager::fontCount() > 0 ? font::FontManager::getFont(0)->getName().c_str() : "";
        break;
    case SEXP_ARG_AUDIO_VOLUME_OPTION:
        placeholder = "Music";
        break;
    case SEXP_ARG_HUD_GAUGE:
        placeholder = "Messages";
        break;
    default:
        placeholder = "<new default required!>";
        break;
    }
    item.setData(placeholder, CHOICE_TEXT);
    return 0;
}

int sexp_tree::addDefaultArgument(int op, int argnum)
{
    sexp_choice_item item;
    defaultValue(item, op, argnum);

    if (SEXPT_TYPE(item.type) == SEXPT_OPERATOR) {
        Assertion((item.op >= 0) && (item.op < (int)Operators.size()),
                  "(item.op >= 0) && (item.op < (int) Operators.size())");
        const int current = item_index;
        applyOperatorChoice(item.op, false);
        item_index = current;
        return 0;
    }

    const int kind = query_operator_argument_type(op, argnum);
    if (kind == SEXP_ARG_VARIABLE_NAME) {
        const int sexp_var_index = get_index_sexp_variable_name(item.text.c_str());
        Assertion(sexp_var_index != -1, "sexp_var_index != -1");
        if (sexp_var_index < 0) {
            addData(item.text.c_str(), CHOICE_TEXT);
            return 0;
        }
        const sexp_variable& variable = Sexp_variables[sexp_var_index];
        int type;
        if (variable.type & SEXP_VARIABLE_STRING) {
            type = SEXPT_VARIABLE | SEXPT_STRING | SEXPT_VALID;
        } else if (variable.type & SEXP_VARIABLE_NUMBER) {
            type = SEXPT_VARIABLE | SEXPT_NUMBER | SEXPT_VALID;
        } else {
            Int3();
            type = SEXPT_VARIABLE | SEXPT_NUMBER | SEXPT_VALID;
        }
        char label[SEXP_TREE_TEXT_LENGTH];
        std::snprintf(label, sizeof(label), "%s(%s)", variable.variable_name, variable.text);
        addVariableData(label, type);
        return 0;
    }

    if (code_of(op) == OP_MODIFY_VARIABLE && kind != SEXP_ARG_VARIABLE_NAME) {
        Assertion(argnum == 1, "argnum == 1");
        // The default of position 0 named the variable: its kind decides.
        const int type = modifiedVariableKind(item_index) == SEXP_ARG_NUMBER ? CHOICE_NUMBER : CHOICE_TEXT;
        addData(item.text.c_str(), type);
        return 0;
    }

    addData(item.text.c_str(), item.type);
    return 0;
}

// ---- Adding ----

int sexp_tree::addOperator(const char* name, QTreeWidgetItem* parent_item)
{
    int node;
    QTreeWidgetItem* item;
    {
        auto blockers = sexp_tree_block_signals(this);
        if (item_index == -1) {
            node = takeFreeNode();
            setNodeContent(node, CHOICE_OPERATOR, name);
            item = appendItem(QString::fromUtf8(name), iconFor(SEXP_TREE_ICON_OPERATOR), parent_item);
        } else {
            node = attachNode(item_index, -1);
            setNodeContent(node, CHOICE_OPERATOR, name);
            item = appendItem(QString::fromUtf8(name), iconFor(SEXP_TREE_ICON_OPERATOR),
                              tree_nodes[item_index].handle);
        }
        tree_nodes[node].handle = item;
        tree_nodes[node].flags = OPERAND;
    }
    selectNode(node);
    emit modified();
    return node;
}

void sexp_tree::replaceOperator(const char* name)
{
    Assertion(item_index >= 0, "item_index >= 0");
    sexp_tree_node& n = tree_nodes[item_index];
    if (n.child != -1) {
        releaseChain(n.child);
    }
    tree_nodes[item_index].child = -1;
    {
        auto blockers = sexp_tree_block_signals(this);
        QTreeWidgetItem* item = tree_nodes[item_index].handle;
        if (item != nullptr) {
            qDeleteAll(item->takeChildren());
            item->setText(0, QString::fromUtf8(name));
        }
    }
    setNodeContent(item_index, CHOICE_OPERATOR, name);
    tree_nodes[item_index].flags = OPERAND;
    emit modified();
    updateHelp(tree_nodes[item_index].handle);
}

void sexp_tree::applyOperatorChoice(int op, bool replace)
{
    if (replace && item_index >= 0 && (tree_nodes[item_index].flags & OPERAND)) {
        const int op2 = operatorOfNode(item_index);
        Assertion(op2 >= 0, "op2 >= 0");
        if (op2 >= 0) {
            const int count = countSiblings(tree_nodes[item_index].child);
            bool same_kinds = count >= Operators[op].min_args && count <= Operators[op].max_args;
            for (int i = count - 1; same_kinds && i >= 0; --i) {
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

    if (replace) {
        replaceOperator(Operators[op].name.c_str());
    } else {
        addOperator(Operators[op].name.c_str());
    }

    for (int i = 0; i < Operators[op].min_args; ++i) {
        addDefaultArgument(op, i);
    }
}

int sexp_tree::addData(const char* text, int type)
{
    Assertion(item_index >= 0, "item_index >= 0");
    const int node = attachNode(item_index, -1);
    setNodeContent(node, type, text);
    {
        auto blockers = sexp_tree_block_signals(this);
        QTreeWidgetItem* item =
            appendItem(QString::fromUtf8(text), iconFor(dataIconKind(node)), tree_nodes[item_index].handle);
        tree_nodes[node].handle = item;
    }
    tree_nodes[node].flags = EDITABLE;
    emit modified();
    return node;
}

int sexp_tree::addVariableData(const char* label, int type)
{
    Assertion(type & SEXPT_VARIABLE, "type & SEXPT_VARIABLE");
    Assertion(item_index >= 0, "item_index >= 0");
    const int node = attachNode(item_index, -1);
    setNodeContent(node, type, label);
    {
        auto blockers = sexp_tree_block_signals(this);
        QTreeWidgetItem* item =
            appendItem(QString::fromUtf8(label), iconFor(SEXP_TREE_ICON_VARIABLE), tree_nodes[item_index].handle);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        tree_nodes[node].handle = item;
    }
    tree_nodes[node].flags = 0;
    emit modified();
    return node;
}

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
        sexp_var_index = get_index_sexp_variable_name(label_name(text).c_str());
    } else if (code == OP_SET_VARIABLE_BY_INDEX) {
        if (text[0] != '\0' && is_integer_text(text)) {
            sexp_var_index = std::atoi(text);
        } else {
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
