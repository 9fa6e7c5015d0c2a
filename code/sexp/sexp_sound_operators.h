// Operators on sound and music: table sounds at a point, sound files played as
// streams whose handles live in number variables, the soundtrack, volume fades
// of a sound category and the reverb environment. Each takes the node of its
// first argument (-1 when there is none).
#pragma once

#include <vector>

// Audio-stream slot indexes of the music handles; position 0 is the default
// handle (-1: none open).
extern std::vector<int> Sexp_music_handles;

// The handle's position for a variable (-1: the default handle), -1 for none.
int sexp_music_handle_position(int variable);
void sexp_music_load(const char* filename, int type, int variable);
void sexp_music_start(bool loop, int variable);
void sexp_music_stop(bool fade, int variable);
void sexp_music_pause(bool pause, int variable);
// Closes every stream a handle holds, at once, and forgets the handles: the
// mission that opened them is over.
void sexp_music_close_all();

void sexp_play_sound_from_table(int node);
void sexp_play_sound_from_file(int node);
void sexp_close_sound_from_file(int node);
void sexp_pause_sound_from_file(int node);
void sexp_change_soundtrack(int node);
void sexp_adjust_audio_volume(int node);
void sexp_set_sound_environment(int node);
void sexp_update_sound_environment(int node);

// Client replays of records the host wrote.
void multi_sexp_play_sound_from_table_replay();
void multi_sexp_play_sound_from_file_replay();
void multi_sexp_close_sound_from_file_replay();
void multi_sexp_pause_sound_from_file_replay();
void multi_sexp_change_soundtrack_replay();
