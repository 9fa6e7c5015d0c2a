// Text-to-speech: the back end that speaks a UTF-8 text and lists the voices,
// and the game-level gate that speaks only the kinds of text whose flag is
// set. This platform has no speech service, so speech never initialises and
// every request ends at its first check.
#pragma once

#include <string>
#include <vector>

// Back end.
extern bool speech_inited;
// True when speech started, or when speech is not initialised.
bool speech_play(const char* text);
// True when speech is not initialised, else whether the purge succeeded.
bool speech_stop();
// The installed voices' names; none here.
std::vector<std::string> speech_enumerate_voices();

// Game level.
constexpr int SPEECH_TYPE_TECHROOM = 0;
constexpr int SPEECH_TYPE_BRIEFING = 1;
constexpr int SPEECH_TYPE_INGAME = 2;
constexpr int SPEECH_TYPE_MULTI = 3;
constexpr int SPEECH_TYPE_COUNT = 4;

extern bool mvspeech_inited;
extern bool mvspeech_type_enabled[SPEECH_TYPE_COUNT];
void mvspeech_play(int type, const char* text);

// What speech_play speaks of a text: a dollar sign and the code point after
// it are dropped (further dollar signs in between with them).
std::string speech_filter_text(const char* text);

// Installs speech_enumerate_voices as the launcher's voice list.
void speech_install_launcher_query();
