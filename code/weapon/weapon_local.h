// Shared by the weapon module's own sources only.
#pragma once

// Lets the model table tell the weapon classes when a model they name goes
// away. Run-time registration (the model table's hook list is an ordinary
// global); registering again does nothing.
void weapon_register_model_unload_hook();

// The hook: a model being unloaded is no longer any class's model or
// launcher model.
void weapon_model_unloaded(int model_id);
