#include "network/multi_sexp.h"

void multi_sexp_reset()
{
    // Nothing is recorded outside a network game.
}
