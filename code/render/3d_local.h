// What the sources of the 3D pipeline share and nobody else uses.
#pragma once

#include "render/view_vertex.h"

// Clears the count of temporary vertices taken (frame end).
void g3_clear_temp_pool_count();
