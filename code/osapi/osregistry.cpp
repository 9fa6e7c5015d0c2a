#include "osapi/osapi.h"
