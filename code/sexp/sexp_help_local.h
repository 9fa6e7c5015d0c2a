// The built-in help texts, kept in one source file per menu or group of
// submenus. Each file publishes its texts as one block; Operator_help is built
// from the blocks before main.
#pragma once

#include <cstddef>

struct sexp_help_source {
    int code;
    const char* text;
};

struct sexp_help_block {
    const sexp_help_source* texts; // null when the file holds none yet
    std::size_t count;
};

extern const sexp_help_block Help_objectives;
extern const sexp_help_block Help_time;
extern const sexp_help_block Help_logical;
extern const sexp_help_block Help_arithmetic;
extern const sexp_help_block Help_status_mission;
extern const sexp_help_block Help_status_weapons;
extern const sexp_help_block Help_change_messages_ai;
extern const sexp_help_block Help_change_ship_status;
extern const sexp_help_block Help_change_weapons;
extern const sexp_help_block Help_change_subsystems;
extern const sexp_help_block Help_change_cargo_armor;
extern const sexp_help_block Help_change_beams;
extern const sexp_help_block Help_change_models_coordinates;
extern const sexp_help_block Help_change_mission;
extern const sexp_help_block Help_change_sound_hud;
extern const sexp_help_block Help_change_nav_cutscenes;
extern const sexp_help_block Help_change_environment_effects;
extern const sexp_help_block Help_change_variables_other;
extern const sexp_help_block Help_conditionals;
extern const sexp_help_block Help_ai_goals;
extern const sexp_help_block Help_event_goals;
extern const sexp_help_block Help_training;
extern const sexp_help_block Help_unlisted;
