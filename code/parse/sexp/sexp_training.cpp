// Training operators.
#include "parse/sexp/sexp_operators_local.h"
#include "parse/sexp/sexp_types.h"

void sexp_key_reset(int node)
{
    // The controls' use stamps belong to the training module; until it keeps
    // them there is nothing to clear.
    (void)node;
}

int sexp_special_training_check(int number)
{
    // No numbered check exists yet: a missing check answers false.
    (void)number;
    return SEXP_FALSE;
}
