#include "hud/hudsquadmsg.h"

#include "localization/localize.h"

comm_order Comm_orders[NUM_COMM_ORDER_ITEMS];
QRT_string Squad_msg_category_names[NUM_SQUAD_MSG_CATEGORIES];

namespace {

struct order_default {
    const char* text;
    int string_index; // -1: the text is used as it stands
    int value;
};

const order_default Order_defaults[NUM_COMM_ORDER_ITEMS] = {
    {"Destroy my target", 299, 0x1},
    {"Disable my target", 300, 0x2},
    {"Disarm my target", 301, 0x4},
    {"Destroy subsystem", 302, 0x8000},
    {"Protect my target", 303, 0x8},
    {"Ignore my target", 304, 0x10},
    {"Form on my wing", 305, 0x20},
    {"Cover me", 306, 0x40},
    {"Engage enemy", 307, 0x80},
    {"Capture my target", 308, 0x100},
    {"Rearm me", 309, 0x200},
    {"Abort rearm", 310, 0x400},
    {"Depart", 311, 0x4000},
    {"Stay near me", -1, 0x800},
    {"Stay near my target", -1, 0x1000},
    {"Keep safe distance", -1, 0x2000},
};

const order_default Category_defaults[NUM_SQUAD_MSG_CATEGORIES] = {
    {"Ships", 293, 0},
    {"Wings", 294, 0},
    {"All Fighters", 295, 0},
    {"Reinforcements", 296, 0},
    {"Rearm/Repair Subsys", 297, 0},
    {"Abort Rearm", 298, 0},
};

QRT_string translated(const order_default& entry)
{
    return entry.string_index < 0 ? entry.text : xstr_text_for_index(entry.text, entry.string_index);
}

} // namespace

void hud_squadmsg_init_order_names()
{
    for (int i = 0; i < NUM_SQUAD_MSG_CATEGORIES; ++i) {
        Squad_msg_category_names[i] = translated(Category_defaults[i]);
    }
    for (int i = 0; i < NUM_COMM_ORDER_ITEMS; ++i) {
        Comm_orders[i].name = translated(Order_defaults[i]);
        Comm_orders[i].item = Order_defaults[i].value;
    }
}
