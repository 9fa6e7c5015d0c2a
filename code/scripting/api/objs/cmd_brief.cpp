/*
 * Lets scripts walk a command briefing: its length, its stages by number, and the text and file
 * names of a stage. A briefing is reached through a pointer to the script's value, while indexing
 * wraps the chosen stage as a value of its own. The stage properties share read_stage, which also
 * reports attempts to assign.
 */
#include "scripting/api/objs/cmd_brief.h"

#include "scripting/ade_args.h"

#include "osapi/dialogs.h"

const ade_obj<cmd_brief>& l_CmdBrief()
{
    static const ade_obj<cmd_brief> type("cmd_briefing", "Command briefing handle");
    return type;
}

const ade_obj<cmd_brief_stage>& l_CmdBriefStage()
{
    static const ade_obj<cmd_brief_stage> type("cmd_briefing_stage", "Command briefing stage handle");
    return type;
}

namespace {

// On a failed read nothing is pushed: the 0 counts Lua results and is not a length.
int cmd_brief_len(lua_State* L)
{
    cmd_brief* brief = nullptr;
    if (!ade_args_read(L, "o", l_CmdBrief().pointer_target(&brief)) || brief == nullptr) {
        return 0;
    }
    return ade_args_push(L, "i", brief->num_stages);
}

int cmd_brief_indexer(lua_State* L)
{
    cmd_brief* brief = nullptr;
    int index = -1;
    if (!ade_args_read(L, "oi", l_CmdBrief().pointer_target(&brief), &index) || brief == nullptr) {
        return 0;
    }
    // A copied count beyond the stage array is treated as the array's size.
    const int count = brief->num_stages < CMD_BRIEF_STAGES_MAX ? brief->num_stages : CMD_BRIEF_STAGES_MAX;
    // Scripts count from 1: with 3 stages, 1 to 3 map to stage[0] to stage[2], while 0 and 4 are
    // reported and give no value.
    if (index < 1 || index > count) {
        report_lua_error(L, "Invalid index %d, only have %d entries.", index, brief->num_stages);
        return 0;
    }
    return ade_args_push(L, "o", l_CmdBriefStage().wrap_value(brief->stage[index - 1]));
}

// The stage's texts cannot be changed through the handle.
cmd_brief_stage* read_stage(lua_State* L)
{
    cmd_brief_stage* stage = nullptr;
    if (!ade_args_read(L, "o", l_CmdBriefStage().pointer_target(&stage)) || stage == nullptr) {
        return nullptr;
    }
    // An assignment is reported but the stage is still returned, so the calling property goes on
    // to push the unchanged value.
    if (ade_setting(L)) {
        report_lua_error(L, "This property is read only.");
    }
    return stage;
}

// Without a stage no value is returned, which lets a script tell a bad handle (nil) from a stage
// whose text is empty.
int cmd_brief_stage_text(lua_State* L)
{
    const cmd_brief_stage* stage = read_stage(L);
    if (stage == nullptr) {
        return 0;
    }
    return ade_args_push(L, "s", stage->text.c_str());
}

int cmd_brief_stage_ani_filename(lua_State* L)
{
    const cmd_brief_stage* stage = read_stage(L);
    if (stage == nullptr) {
        return 0;
    }
    return ade_args_push(L, "s", stage->ani_filename);
}

int cmd_brief_stage_audio_filename(lua_State* L)
{
    const cmd_brief_stage* stage = read_stage(L);
    if (stage == nullptr) {
        return 0;
    }
    return ade_args_push(L, "s", stage->wave_filename);
}

const ade_function_registrar CmdBrief_len("__len", &cmd_brief_len, l_CmdBrief(), nullptr,
    "The number of stages in the command briefing", "number", "The number of stages or 0 on error");
const ade_indexer_registrar CmdBrief_indexer(&cmd_brief_indexer, l_CmdBrief(), "number index",
    "The list of stages in the command briefing.", "cmd_briefing_stage",
    "The stage at the specified location.");
// The properties name no type for assignment, in keeping with the refusal in read_stage.
const ade_virtvar_registrar CmdBriefStage_Text("Text", &cmd_brief_stage_text, l_CmdBriefStage(), nullptr,
    "The text of the stage", "string", "The text");
const ade_virtvar_registrar CmdBriefStage_AniFilename("AniFilename", &cmd_brief_stage_ani_filename,
    l_CmdBriefStage(), nullptr, "The filename of the animation to play", "string", "The file name");
const ade_virtvar_registrar CmdBriefStage_AudioFilename("AudioFilename", &cmd_brief_stage_audio_filename,
    l_CmdBriefStage(), nullptr, "The filename of the audio file to play", "string", "The file name");

} // namespace
