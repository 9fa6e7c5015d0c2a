// The control defaults table, "controlconfigdefaults.tbl" in the tables
// folder: its override sections change preset 0 and the actions' texts,
// categories and types, its preset sections add named presets. Read at
// start-up; the console commands "save_ccd" and "load_ccd" write preset 0
// back to the file and read it again. Main thread only.
#pragma once

// The whole start-up of the control configuration: the built-in actions and
// preset, the table, the key texts for the language, and the keyboard's key
// text for the scripting hooks.
void control_defaults_init();

// Fills the name maps and reads the table; a parse failure is logged
// ("TABLES: Unable to parse ...") and ends the reading, keeping what was
// stored before it.
void control_defaults_table_load();

// Reads the table file, or the built-in one when the tables folder has none,
// on top of the current actions and presets. Throws parse::ParseException.
void control_defaults_table_read();

// Reads one section whose opening token was consumed, and stores it as preset
// 0's bindings (an override named as preset 0) or as a new preset.
void control_defaults_section_read(bool is_preset);

// Writes preset 0 and the actions' properties as one override section, into
// a temporary file that then replaces the table. 0 when written, 1 when the
// file cannot be opened for writing or not all of it was written (the old
// table stays then).
int control_defaults_table_write();
