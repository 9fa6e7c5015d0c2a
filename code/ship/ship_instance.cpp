#include "ship/ship_instance.h"

ship Ships[MAX_SHIPS];
