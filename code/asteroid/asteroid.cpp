#include "asteroid/asteroid.h"

asteroid_field Mission_asteroid_field;
