// The player's orders to friendly ships: the sixteen comm orders with their
// names and values, and the names of the comm menu's categories. So far the
// tables; the menu and the operations that carry an order out come later.
// Main thread only.
#pragma once

#include "globalincs/pstypes.h"

constexpr int NUM_COMM_ORDER_ITEMS = 16;
constexpr int NUM_SQUAD_MSG_CATEGORIES = 6;

struct comm_order {
    QRT_string name;
    int item = 0; // the order's value, one bit
};

extern comm_order Comm_orders[NUM_COMM_ORDER_ITEMS];
extern QRT_string Squad_msg_category_names[NUM_SQUAD_MSG_CATEGORIES];

// Fills the category names and the orders' names (translated) and values.
// Translations must have started.
void hud_squadmsg_init_order_names();
