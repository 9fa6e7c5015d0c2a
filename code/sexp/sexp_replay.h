// A multiplayer client's replay of the operator records its host sent: the
// walk over the records of the received packet and, per operator, the routine
// that repeats its effect here without evaluating any formula.
#pragma once

// Walks the packet loaded into Current_sexp_network_packet record by record
// (multiplayer client only). An operator this build does not replay is
// skipped with a warning; a record left partly read is skipped to its
// terminator with a warning; a record without its terminator, or a packet
// whose next operator code is negative, ends the walk with a warning.
void multi_sexp_eval();

// Whether a client replays records of the operator.
bool multi_sexp_replays(int op_code);
