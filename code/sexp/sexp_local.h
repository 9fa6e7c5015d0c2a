// What the s-expression sources share among themselves.
#pragma once

// Whether node is one of the shared "true" and "false" atoms.
bool sexp_is_locked(int node);

// Whether node is an atom naming an operator (known or not); false for a
// number outside the pool.
bool sexp_is_operator_atom(int node);

// What a list just read with the operator atom head will need later (models,
// bitmaps, weapon classes), marked for loading; and its load-time text
// replacements. Game only.
void sexp_preload_for_operator(int head);

// An optional sign and at least one decimal digit, nothing else.
bool sexp_is_integer_text(const char* text);

// Whether an argument node an operator reads is missing: -1, the end of the
// call's arguments (any other number outside the pool is a broken link, an
// assertion). A missing one is warned about, naming the operator being
// evaluated; the reader then gives what it gives for a bad argument. The
// readers check with it, in every build, so that no call short of its
// arguments reads outside the pool.
bool sexp_argument_missing(int node);
