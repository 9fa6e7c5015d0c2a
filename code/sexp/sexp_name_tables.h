// Name tables that the formula checker and the operators share: the AI order
// operators with the AI goal bit each one stands for, and the flag names of
// the flag operators, which map a name a designer writes to a flag of each
// family (object, ship, parse object, AI).
#pragma once

// One AI order operator and its AI goal bit.
struct sexp_ai_goal_link {
    int op_code;
    int goal_bit;
};

extern const sexp_ai_goal_link Sexp_ai_goal_links[];
extern const int Num_sexp_ai_goal_links;

// Whether the ship may be given the AI order operator (an index into
// Operators or a code): its class's ship type must accept the order's goal
// bit. A class without a type accepts none.
bool ai_order_valid_for_ship(int op, int shipnum);

// The subsystem type names, by type: 0 the generic type, 11 the unknown type.
constexpr int SEXP_SUBSYSTEM_TYPE_COUNT = 12;
extern const char* const Subsystem_types[SEXP_SUBSYSTEM_TYPE_COUNT];

// A name of one flag family and the flag's number in its family.
struct sexp_flag_name {
    const char* name;
    int flag;
};

extern const sexp_flag_name Sexp_ship_flag_names[];
extern const int Num_sexp_ship_flag_names;
extern const sexp_flag_name Sexp_ai_flag_names[];
extern const int Num_sexp_ai_flag_names;

// Looks the name up (without regard to case) in the object, ship, parse-object
// and AI flag names and writes the flag of each family where it is found; the
// others keep what the caller put there (its "none"). Returns whether the name
// is an object, ship or AI flag name: a parse-object flag goes with one of
// those and counts only beside it.
bool ship_flag_name_lookup(const char* name, int* object_flag, int* ship_flag, int* parse_flag, int* ai_flag);
