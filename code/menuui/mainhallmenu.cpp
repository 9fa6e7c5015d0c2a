#include "menuui/mainhallmenu.h"

sound_instance_id Main_hall_ambient_loop;
