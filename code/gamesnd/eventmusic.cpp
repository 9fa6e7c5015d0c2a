#include "gamesnd/eventmusic.h"

#include "parse/string_utils.h"

std::vector<soundtrack_info> Soundtracks;
std::vector<menu_music> Spooled_music;
int Current_soundtrack_num = -1;
int Mission_music[NUM_SCORES] = {-1, -1, -1, -1, -1};

void event_music_reset_choices()
{
    Current_soundtrack_num = -1;
    for (int& score : Mission_music) {
        score = -1;
    }
}

void event_music_set_soundtrack(const char* name)
{
    Current_soundtrack_num = soundtrack_index_by_name(name);
    if (Current_soundtrack_num < 0) {
        log_printf("Current soundtrack set to -1 in event_music_set_soundtrack\n");
    }
}

void event_music_choose_score(int score_index, const char* name)
{
    if (score_index < 0 || score_index >= NUM_SCORES) {
        return;
    }
    Mission_music[score_index] = spooled_music_index_by_name(name);
}

int soundtrack_index_by_name(const char* name)
{
    for (std::size_t i = 0; i < Soundtracks.size(); ++i) {
        if (stricmp_ascii(Soundtracks[i].name, name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int spooled_music_index_by_name(const char* name)
{
    for (std::size_t i = 0; i < Spooled_music.size(); ++i) {
        if (stricmp_ascii(Spooled_music[i].name, name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int Event_music_battle_started = 0;

int event_music_battle_start()
{
    return 0;
}
