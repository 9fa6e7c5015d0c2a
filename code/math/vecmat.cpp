#include "math/vecmat.h"
