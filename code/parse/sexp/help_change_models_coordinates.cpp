// Help texts of the "Change" menu's "Models and Textures" and "Coordinate
// Manipulation" submenus, retired ones included.
#include "parse/sexp/operator_codes.h"
#include "parse/sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

constexpr sexp_help_source Texts[] = {
    {OP_GET_COLLISION_GROUP,
     "get-collision-group\r\n"
     "\tReturns an objects' collision group ID. Note that this ID is a bitfield.\r\n"
     "Takes 1 Argument...\r\n"
     "\t1:\tObject name\r\n"},
};

} // namespace

extern constexpr sexp_help_block Help_change_models_coordinates = {Texts, array_size(Texts)};
