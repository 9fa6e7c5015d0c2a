// How a user interface presents the operators: the top-level menus (one per
// category), the topic submenus of "Status" and "Change", and which menu or
// submenu offers each operator.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

constexpr int MAX_OP_MENUS = 30;
constexpr int MAX_SUBMENUS = 900;

struct op_menu_entry {
    QRT_string name; // the label shown
    int id;          // op_menu: a category; op_submenu: category | number
};

// Built before main, extended only by operators defined in Lua at start-up.
extern std::vector<op_menu_entry> op_menu;
extern std::vector<op_menu_entry> op_submenu;

// Appends a submenu to the category (0xa00 counts as 0x900), numbered one
// above the category's highest submenu, and returns its id; -1 when the
// category has no number left.
int sexp_add_submenu(int category, const char* name);

struct sexp_submenu_layout {
    int id;
    QRT_string name;
    std::vector<int> operators; // indices into Operators
};

struct sexp_menu_layout {
    int id;
    QRT_string name;
    std::vector<sexp_submenu_layout> submenus; // shown before the operators
    std::vector<int> operators;                // indices into Operators
};

// What every operator menu shows: the menus in op_menu order, each with its
// submenus in op_submenu order and then the operators placed directly in it.
// Retired operators and those whose category or submenu has no menu are left
// out.
std::vector<sexp_menu_layout> sexp_operator_menu_layout();
