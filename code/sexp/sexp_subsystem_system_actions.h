// Operators that change a present ship's subsystems as a whole: random
// strengths, submodel animations and the names the HUD shows.
#pragma once

int sexp_subsys_set_random(int node);
int sexp_trigger_submodel_animation(int node);
int sexp_change_subsystem_name(int node);

// Repeats on a multiplayer client the host's change-subsystem-name record.
void multi_sexp_change_subsystem_name_replay();
