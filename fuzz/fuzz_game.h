// What the fuzz targets that make ships share: the sample game's data in the
// game folder of start_game_folder, and the engine started as far as reading
// the ship tables needs, through the stub graphics back end.
#pragma once

#include <initializer_list>

namespace fuzz {

// Copies the sample game's data folders of the tree ("tables", "models", ...)
// into the game folder's data folder, over what is there, and rescans the
// file layer. Called from LLVMFuzzerInitialize, after start_game_folder.
void copy_sample_data(std::initializer_list<const char*> folders);

// The stub graphics back end with the bitmap manager on its screen record.
void start_stub_bitmaps();

// start_stub_bitmaps, the object table, the game settings and the text table.
void start_stub_engine();

// The IFF, species, armor, particle, weapon and ship class tables, in the
// order the game reads them.
void read_ship_tables();

// Has the run's end take the mission's objects, the model instances and the
// models, then the bitmap manager that holds the models' textures.
void close_engine_at_exit();

} // namespace fuzz
