// Small front-end operations beside the pilot screens: the steps of the
// popup that recompiles the renderer's shaders, and the options screen's
// saved settings with the cancel that puts them back, and its sample voice
// clip. Main thread only.
#pragma once

#include <cstddef>
#include <string>

// The shader popup's progress: its status text and whether the last shader
// is done. Reset by shader_recompile_reset.
extern std::string Shader_recompile_status;
extern bool Shader_recompile_finished;

// One pass of the shader popup: the first pass starts the recompilation,
// every pass copies the status into the popup's text and lays it out again.
// Whether the recompilation has finished.
bool popup_shader_recompile_step();
// The renderer's progress report: shader index (from 0) of count.
void shader_recompile_progress(std::size_t index, std::size_t count);
// Forgets a recompilation, so that the next popup starts one again.
void shader_recompile_reset();

// Keeps the settings the options screen can change, as it opens.
void options_screen_save();
// Puts the kept settings back (the skill level only outside a network game)
// and leaves the options screen.
void options_screen_cancel();
// Plays the sample clip that lets the user hear the voice volume (interface
// sound 30, at the voice volume), stopping the clip it played before while
// that still plays.
void options_play_voice_clip();
