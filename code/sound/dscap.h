// Voice capture: recording the player's microphone for multiplayer voice.
// So far only its shut-down: capture is never started in this program, so
// there is nothing to stop.
#pragma once

// Stops a running capture.
void dscap_close();
