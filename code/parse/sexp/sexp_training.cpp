// Training operators.
#include "parse/sexp/sexp_operators_local.h"

void sexp_key_reset(int node)
{
    // The controls' use stamps belong to the training module; until it keeps
    // them there is nothing to clear.
    (void)node;
}
