// What the s-expression sources share among themselves.
#pragma once

// Whether node is one of the shared "true" and "false" atoms.
bool sexp_is_locked(int node);

// What a list just read with the operator atom head will need later (models,
// bitmaps, weapon classes), marked for loading; and its load-time text
// replacements. Game only.
void sexp_preload_for_operator(int head);

// An optional sign and at least one decimal digit, nothing else.
bool sexp_is_integer_text(const char* text);
