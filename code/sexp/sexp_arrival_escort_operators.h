// The operators that change during play how ships and wings arrive and
// depart, how support ships come and go and which ships the escort list shows
// in which order, and the client replay of the escort record.
#pragma once

// set-arrival-info: ship or wing, location name, optional anchor, path mask,
// distance, delay and warp flag.
int sexp_set_arrival_info(int node);
// set-departure-info: ship or wing, location name, optional anchor, path
// mask, delay and warp flag.
int sexp_set_departure_info(int node);
// set-support-ship: arrival location and anchor, departure location and
// anchor, class, most support ships over the mission, most at once.
int sexp_set_support_ship(int node);
// damaged-escort-priority: priority 1 for the most damaged of the ships given,
// priority 2 for the rest; every one is put on the escort list.
int sexp_damaged_escort_priority(int node);
// damaged-escort-priority-all: the escorted ships, most damaged first, take
// the priorities given in turn; the last one given serves the rest.
int sexp_damaged_escort_priority_all(int node);

// A client repeats add-remove-escort from the host's record.
void multi_sexp_add_remove_escort_replay();

