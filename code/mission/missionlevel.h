// The start of a mission in the game: everything the mission before it left
// in the engine (its objects and their sounds, ships, formulas and log, its
// weapons and effects, cameras, subtitles, paths and jump nodes, the sound
// files and HUD switches its operators left behind, and class data it
// changed) is cleared or put back, so that the next mission begins as the
// first did.
#pragma once

// What the clean-up asks of modules above the mission reader; each fills in
// its entry from a static initialiser, and an entry not filled is skipped.
struct mission_level_services {
    // Closes the sound files the sound operators opened and forgets their
    // handles.
    void (*sexp_sounds_close)() = nullptr;
    // Drops the HUD's waiting messages and escort rows and turns back on
    // whatever the mission's operators switched off.
    void (*hud_reset)() = nullptr;
    // Starts the network game's object update records afresh.
    void (*network_reset)() = nullptr;
};
extern mission_level_services Mission_level_services;

// Called by a mission start before the mission is read (and by whatever ends
// the game's last mission). Main thread.
void mission_level_reset();
