/*
 * Holds the tables of operator menus and submenus and builds from them the tree a user interface
 * shows. Both tables are mutable globals: sexp_add_submenu appends to op_submenu, while
 * sexp_operator_menu_layout reads both along with Operators and returns a fresh result, so a
 * submenu added later appears only in the next layout. Ids tie the parts together:
 * query_operator_category maps a submenu id or operator code to a category, which must equal the
 * id of an op_menu entry to be shown.
 */
#include "sexp/sexp_menus.h"

#include "sexp/sexp_operators.h"

std::vector<op_menu_entry> op_menu = {
    {"Objectives", OP_CATEGORY_OBJECTIVES},
    {"Time", OP_CATEGORY_TIME},
    {"Logical", OP_CATEGORY_LOGICAL},
    {"Arithmetic", OP_CATEGORY_ARITHMETIC},
    {"Status", OP_CATEGORY_STATUS},
    {"Change", OP_CATEGORY_CHANGE},
    {"Conditionals", OP_CATEGORY_CONDITIONALS},
    {"Ai goals", OP_CATEGORY_AI_GOALS},
    {"Event/Goals", OP_CATEGORY_EVENT_GOALS},
    {"Training", OP_CATEGORY_TRAINING},
};

// Labels repeat between "Change" and "Status": a submenu is known by its id.
std::vector<op_menu_entry> op_submenu = {
    {"Messages and Personas", 0x900},
    {"AI Control", 0x901},
    {"Ship Status", 0x902},
    {"Weapons, Shields, and Engines", 0x903},
    {"Subsystems and Health", 0x904},
    {"Cargo", 0x905},
    {"Armor and Damage Types", 0x906},
    {"Beams and Turrets", 0x907},
    {"Models and Textures", 0x908},
    {"Coordinate Manipulation", 0x909},
    {"Mission and Campaign", 0x90a},
    {"Music and Sound", 0x90b},
    {"HUD", 0x90c},
    {"Nav Points", 0x90d},
    {"Cutscenes", 0x90e},
    {"Backgrounds and Nebulae", 0x90f},
    {"Jump Nodes", 0x910},
    {"Special Effects", 0x911},
    {"Variables", 0x912},
    {"Other", 0x913},
    {"Mission", 0x800},
    {"Player", 0x801},
    {"Multiplayer", 0x802},
    {"Ship Status", 0x803},
    {"Weapons, Shields, and Engines", 0x804},
    {"Cargo", 0x805},
    {"Damage", 0x806},
    {"Distance and Coordinates", 0x807},
    {"Variables", 0x808},
    {"Other", 0x809},
};

int sexp_add_submenu(int category, const char* name)
{
    category = query_operator_category(category);

    int highest = 0;
    // The low byte is the submenu's number. With the table above, category 0x800 ends at 0x809 and
    // gets 0x80a next; a category without submenus starts at number 1.
    for (const op_menu_entry& entry : op_submenu) {
        if (query_operator_category(entry.id) == category && (entry.id & 0xff) > highest) {
            highest = entry.id & 0xff;
        }
    }
    // One more than 0xff would carry into the category bits.
    if (highest >= 0xff) {
        return -1;
    }
    const int id = category | (highest + 1);
    op_submenu.push_back({name, id});
    return id;
}

std::vector<sexp_menu_layout> sexp_operator_menu_layout()
{
    std::vector<sexp_menu_layout> menus;
    menus.reserve(op_menu.size());
    for (const op_menu_entry& entry : op_menu) {
        menus.push_back({entry.id, entry.name, {}, {}});
    }

    // The pointer aims into menus, which must not grow from here on; it is null for a category
    // without a menu.
    auto find_menu = [&menus](int category) -> sexp_menu_layout* {
        for (sexp_menu_layout& menu : menus) {
            if (menu.id == category) {
                return &menu;
            }
        }
        return nullptr;
    };

    // Submenus go in before the operators, because the operator loop searches them for its target.
    for (const op_menu_entry& entry : op_submenu) {
        if (sexp_menu_layout* menu = find_menu(query_operator_category(entry.id))) {
            menu->submenus.push_back({entry.id, entry.name, {}});
        }
    }

    for (std::size_t i = 0; i < Operators.size(); ++i) {
        const int code = Operators[i].code;
        if (sexp_operator_is_retired(code)) {
            continue;
        }
        const int submenu = query_operator_submenu(code);
        if (submenu == -1) {
            if (sexp_menu_layout* menu = find_menu(query_operator_category(code))) {
                menu->operators.push_back(static_cast<int>(i));
            }
            continue;
        }
        // The submenu decides, whatever the operator's own category.
        if (sexp_menu_layout* menu = find_menu(query_operator_category(submenu))) {
            // An operator whose submenu id is not listed matches nothing here and is dropped, not
            // moved up into the menu itself.
            for (sexp_submenu_layout& sub : menu->submenus) {
                if (sub.id == submenu) {
                    sub.operators.push_back(static_cast<int>(i));
                    break;
                }
            }
        }
    }
    return menus;
}
