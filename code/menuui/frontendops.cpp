/*
 * Supports two separate parts of the front end: the popup shown while shaders are rebuilt, and the
 * saving and undoing of changes on the options screen. The popup calls popup_shader_recompile_step
 * until it returns true; the first call starts the rebuild, whose progress callback fills the
 * status text and finished flag. For the options, options_screen_save has to run before
 * options_screen_cancel, which otherwise would apply the zero volumes of the initial state.
 */
#include "menuui/frontendops.h"

#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "io/mouse.h"
#include "mission/missionbriefcommon.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "sound/sound.h"
#include "systemvars/systemvars.h"

#include <cstdio>

std::string Shader_recompile_status;
bool Shader_recompile_finished = false;

namespace {

bool Shader_recompile_started = false;

// The options screen's settings as it opened.
struct options_saved_settings {
    float effects_volume = 0.0f;
    float music_volume = 0.0f;
    float voice_volume = 0.0f;
    int skill_level = 0;
    bool briefing_voice = true;
    bool mouse_to_fly = false;
    // Set by the first save; until then detail holds only empty values that must not reach
    // Detail_settings.
    bool have_detail = false;
    detail_settings detail{};
};
options_saved_settings Options_saved;

} // namespace

// index counts from 0. Example: index 4 of 5 shows "5/5" and sets the finished flag.
void shader_recompile_progress(std::size_t index, std::size_t count)
{
    Shader_recompile_status = "Recompiling shader " + std::to_string(index + 1) + "/" + std::to_string(count);
    Shader_recompile_finished = index + 1 == count;
}

// Needed before another rebuild, since the started flag otherwise stays set and the step function
// would not launch it.
void shader_recompile_reset()
{
    Shader_recompile_started = false;
    Shader_recompile_finished = false;
    Shader_recompile_status.clear();
}

bool popup_shader_recompile_step()
{
    if (!Shader_recompile_started) {
        // Set before the rebuild so that later calls only refresh the text.
        Shader_recompile_started = true;
        if (gr_screen.op_rebuild_all_shaders) {
            gr_screen.op_rebuild_all_shaders(shader_recompile_progress);
        } else {
            // A renderer without shaders has nothing to rebuild.
            Shader_recompile_finished = true;
        }
    }
    // Cuts the text to the popup's buffer if it is too long.
    std::snprintf(Popup_info.raw_text, sizeof(Popup_info.raw_text), "%s", Shader_recompile_status.c_str());
    popup_split_text_lines(&Popup_info, 0);
    return Shader_recompile_finished;
}

void options_screen_save()
{
    Options_saved.effects_volume = Master_sound_volume;
    Options_saved.music_volume = Music_volume;
    Options_saved.voice_volume = Master_voice_volume;
    Options_saved.skill_level = Game_skill_level;
    Options_saved.briefing_voice = Briefing_voice_enabled;
    Options_saved.mouse_to_fly = Use_mouse_to_fly;
    Options_saved.detail = Detail_settings;
    Options_saved.have_detail = true;
}

void options_screen_cancel()
{
    snd_set_effects_volume(Options_saved.effects_volume);
    event_music_apply_volume(Options_saved.music_volume);
    snd_set_voice_volume(Options_saved.voice_volume);
    // In multiplayer the skill level is left as it is now.
    if (!(Game_mode & GM_MULTIPLAYER)) {
        Game_skill_level = Options_saved.skill_level;
    }
    Briefing_voice_enabled = Options_saved.briefing_voice;
    Use_mouse_to_fly = Options_saved.mouse_to_fly;
    if (Options_saved.have_detail) {
        Detail_settings = Options_saved.detail;
    }
    gameseq_queue_event(GS_EVENT_PREVIOUS_STATE);
}

void options_play_voice_clip()
{
    // Uses the current voice volume, not the one saved when the screen opened.
    gamesnd_replay_interface_sound(Master_voice_volume);
}
