// The scripts' sound handles: "soundentry" (an entry of the game sound table,
// declared with the operators' handles), "sound" (a playing instance),
// "sound3D" (a positioned instance, derived from "sound") and "soundfile" (a
// sound a script loaded itself). None of the payloads owns anything.
#pragma once

#include "scripting/ade.h"

// The entry the sound was started from (-1 when it came from a sound file)
// and the sound layer's instance handle (-1 none).
struct sound_h {
    int entry = -1;
    int instance = -1;

    // The instance plays on a channel (a stopped, finished or paused one
    // does not), whatever the entry.
    bool isSoundValid() const;
    // The entry names a game sound as well.
    bool isValid() const;
    // The instance when the whole handle is valid, else -1, which the sound
    // layer ignores: members acting through it act only on sounds of an entry.
    int signature() const;
};

// The index names an entry of the game sound table.
bool sound_entry_is_valid(int entry);

// A script's volume, pan or the like clamped to lo..hi; NaN gives lo.
float sound_script_clamp(float value, float lo, float hi);

// The sound layer's id of a loaded sound; -1 once unloaded.
struct soundfile_h {
    int id = -1;

    soundfile_h() = default;
    explicit soundfile_h(int sound_id) : id(sound_id) {}
    bool isValid() const { return id != -1; }
};

const ade_obj<sound_h>& l_Sound();
const ade_obj<sound_h>& l_Sound3D();
const ade_obj<soundfile_h>& l_Soundfile();
