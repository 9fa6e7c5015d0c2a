// The end of every frame: the scripts' last word, the per-frame resets of the
// front end and the presentation through the back end. Main thread only.
#pragma once

// Set by the pop-up dialogs while one runs; the "On Frame" hook waits then.
extern bool Popup_in_progress;

// Ends the frame and shows it.
void gr_present_frame();
