// Help texts of the "Change" menu's "Music and Sound" and "HUD" submenus,
// retired ones included.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// The table's name can repeat that of other files because the unnamed namespace keeps it local.
// Watch the argument order between a deprecated operator and its replacement: hud-gauge-set-active
// and hud-activate-gauge-type take the name first and the boolean second, whereas
// hud-set-custom-gauge-active and hud-set-retail-gauge-active take the boolean first and then
// names. Sound environment values are integers in thousandths, so a decay time of 100 to 20000
// stands for 0.1 to 20 and a volume of 500 for one half. Closing a sound sets its handle variable
// to -1; the pausing text mentions no such change.
constexpr sexp_help_source Texts[] = {
    {OP_CHANGE_SOUNDTRACK,
     "change-soundtrack\r\n"
     "\tSwitches the mission's music to another soundtrack; the music playing now stops.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the soundtrack."},
    {OP_PLAY_SOUND_FROM_TABLE,
     "play-sound-from-table\r\n"
     "\tPlays a sound of the game's sound table at a point in space.\r\n"
     "\tA sound without a range in the table is heard everywhere, whatever the point.\r\n"
     "\r\n"
     "Takes 4 arguments...\r\n"
     "\t1:\tX coordinate.\r\n"
     "\t2:\tY coordinate.\r\n"
     "\t3:\tZ coordinate.\r\n"
     "\t4:\tName or number of the sound."},
    {OP_PLAY_SOUND_FROM_FILE,
     "play-sound-from-file\r\n"
     "\tPlays a sound file, usually music, as a stream.\r\n"
     "\tWithout a handle variable the sound plays on a default channel and replaces what was playing there.\r\n"
     "\r\n"
     "Takes 1 to 4 arguments...\r\n"
     "\t1:\tName of the sound file.\r\n"
     "\t2:\t(optional) Non-zero to loop the sound; default off.\r\n"
     "\t3:\t(optional) Non-zero to apply the environment effects to the sound; default off.\r\n"
     "\t4:\t(optional) Number variable that receives a handle of the sound, for close-sound-from-file and "
     "pause-sound-from-file; when omitted, the default channel is used."},
    {OP_CLOSE_SOUND_FROM_FILE,
     "close-sound-from-file\r\n"
     "\tStops and closes a sound file played with play-sound-from-file.\r\n"
     "\r\n"
     "Takes 0 to 2 arguments...\r\n"
     "\t1:\t(optional) True to fade the sound out; default true.\r\n"
     "\t2:\t(optional) Number variable holding the handle of the sound, which is then set to -1; when omitted, the "
     "sound on the default channel."},
    {OP_PAUSE_SOUND_FROM_FILE,
     "pause-sound-from-file\r\n"
     "\tPauses a sound file played with play-sound-from-file, or lets it go on.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tTrue to pause the sound, false to resume it.\r\n"
     "\t2:\t(optional) Number variable holding the handle of the sound; when omitted, the sound on the default "
     "channel."},
    {OP_SET_SOUND_ENVIRONMENT,
     "set-sound-environment\r\n"
     "\tSets the sound environment (reverb) of the mission, with settings changed as given, or switches it off.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\t1:\tName of the sound environment, or \"<none>\" to switch the reverb off.\r\n"
     "\tRest:\tPairs of a setting (volume, decay time or damping) and its value in thousandths."},
    {OP_UPDATE_SOUND_ENVIRONMENT,
     "update-sound-environment\r\n"
     "\tChanges settings of the sound environment while the reverb is on.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tSetting to change: volume, decay time or damping.\r\n"
     "\t2:\tIts value in thousandths (volume 0 to 1000, decay time 100 to 20000, damping 100 to 2000).\r\n"
     "\tRest:\tMore pairs of setting and value."},
    {OP_ADJUST_AUDIO_VOLUME,
     "adjust-audio-volume\r\n"
     "\tFades the volume of one kind of sound to a level over a time.\r\n"
     "\r\n"
     "Takes 1 to 3 arguments...\r\n"
     "\t1:\tKind of sound: Music, Voice or Effects.\r\n"
     "\t2:\t(optional) Volume in percent, 0 to 100; default 100.\r\n"
     "\t3:\t(optional) Fade time in milliseconds; default 0."},
    {OP_HUD_DISABLE,
     "hud-disable\r\n"
     "\tHides the player's HUD, or shows it again.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tNon-zero to hide the HUD, 0 to show it."},
    {OP_HUD_DISABLE_EXCEPT_MESSAGES,
     "hud-disable-except-messages\r\n"
     "\tHides the player's HUD except for the messages, or shows all of it again.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tNon-zero to show only the messages, 0 to show the whole HUD."},
    {OP_HUD_SET_CUSTOM_GAUGE_ACTIVE,
     "hud-set-custom-gauge-active\r\n"
     "\tActivates or deactivates a custom hud gauge defined in hud_gauges.tbl.Takes 2 Arguments...\r\n"
     "\t1:\tBoolean, whether or not to display this gauge\r\n"
     "\tRest:\tHUD Gauge name\r\n"},
    {OP_HUD_SET_RETAIL_GAUGE_ACTIVE,
     "hud-set-retail-gauge-active\r\n"
     "\tShows or hides the built-in HUD gauges of the given types.\r\n"
     "\r\n"
     "Takes 2 or more arguments...\r\n"
     "\t1:\tTrue to show the gauges, false to hide them.\r\n"
     "\t2:\tName of a gauge type.\r\n"
     "\tRest:\tMore gauge types."},
    {OP_HUD_SET_TEXT,
     "hud-set-text\r\n"
     "\tSets the text that a custom HUD gauge shows.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the custom gauge.\r\n"
     "\t2:\tText to show."},
    {OP_HUD_SET_TEXT_NUM,
     "hud-set-text-num\r\n"
     "\tShows a number as the text of a custom HUD gauge; \"NaN\" when the value is not a number.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the custom gauge.\r\n"
     "\t2:\tNumber to show."},
    {OP_HUD_SET_MESSAGE,
     "hud-set-message\r\n"
     "\tShows the text of a mission message in a custom HUD gauge, with variable references replaced by their "
     "values.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the custom gauge.\r\n"
     "\t2:\tName of the mission message."},
    {OP_HUD_SET_DIRECTIVE,
     "hud-set-directive\r\n"
     "\tShows a text in a custom HUD gauge, with key references replaced by the names of the keys.\r\n"
     "\tTexts longer than 512 characters are refused.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the custom gauge.\r\n"
     "\t2:\tText to show."},
    {OP_HUD_SET_FRAME,
     "hud-set-frame\r\n"
     "\tSets the frame of its animation that a custom HUD gauge shows.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the custom gauge.\r\n"
     "\t2:\tFrame number, from 0 to the gauge's last frame."},
    {OP_HUD_SET_COORDS,
     "hud-set-coords\r\n"
     "\tMoves a custom HUD gauge to a position on the screen.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tName of the custom gauge.\r\n"
     "\t2:\tX position.\r\n"
     "\t3:\tY position."},
    {OP_HUD_SET_COLOR,
     "hud-set-color\r\n"
     "\tSets the colour of a HUD gauge. A gauge whose colour is locked keeps its colour.\r\n"
     "\r\n"
     "Takes 4 arguments...\r\n"
     "\t1:\tName of the gauge.\r\n"
     "\t2:\tRed component, 0 to 255.\r\n"
     "\t3:\tGreen component, 0 to 255.\r\n"
     "\t4:\tBlue component, 0 to 255."},
    {OP_HUD_DISPLAY_GAUGE,
     "hud-display-gauge\r\n"
     "\tShows a special HUD gauge for a time. Only the warp-out gauge is supported.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tTime in milliseconds to show the gauge.\r\n"
     "\t2:\tName of the gauge: warpout."},
    {OP_HUD_GAUGE_SET_ACTIVE,
     "hud-gauge-set-active (deprecated in favor of hud-set-custom-gauge-active)\r\n"
     "\tShows or hides a custom HUD gauge.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the custom gauge.\r\n"
     "\t2:\tTrue to show the gauge, false to hide it."},
    {OP_HUD_ACTIVATE_GAUGE_TYPE,
     "hud-activate-gauge-type (deprecated in favor of hud-set-retail-gauge-active)\r\n"
     "\tShows or hides the built-in HUD gauges of one type.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the gauge type.\r\n"
     "\t2:\tTrue to show the gauges, false to hide them."},
    {OP_HUD_CLEAR_MESSAGES,
     "hud-clear-messages\r\n"
     "\tRemoves all messages shown in the HUD's message gauges.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_HUD_SET_MAX_TARGETING_RANGE,
     "hud-set-max-targeting-range\r\n"
     "\tLimits the distance at which the player can target objects.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tMaximum targeting range in meters; 0 (or a negative number) removes the limit."},
};

} // namespace

// Only a pointer and a count leave this file, so a reader must stay within the count: no end
// marker closes the table, and the 24 entries above allow indexes 0 to 23. The definition has to
// follow Texts, since both the address and the size are taken from it at compile time. The extern
// keyword gives the constant external linkage, and the initialiser keeps this line a definition
// and not a mere declaration.
extern constexpr sexp_help_block Help_change_sound_hud = {Texts, array_size(Texts)};
