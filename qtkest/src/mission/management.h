// Starting and stopping the engine for the editor: the whole engine runs in
// the editor's process, brought up stage by stage before the event loop
// starts and taken down after it ended. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace mvo {
namespace kest {

class Editor;

// One value per start-up stage, reported to the listener before the stage's
// work. The values are not in the order of the stages.
enum class SubSystem {
    OsInterface = 0,
    CommandLine = 1,
    Timer = 2,
    FileSystem = 3,
    GameSettings = 4,
    Locale = 5,
    Sound = 6,
    Graphics = 7,
    Scripting = 8,
    Fonts = 9,
    Keyboard = 10,
    Mouse = 11,
    Particles = 12,
    Teams = 13,
    Objects = 14,
    ModelSystem = 15,
    Species = 16,
    BriefingIcons = 17,
    HudCommOrders = 18,
    AlphaColors = 19,
    GameSounds = 20,
    Briefings = 21,
    Ai = 22,
    AiProfiles = 23,
    Armors = 24,
    Weaponry = 25,
    Medals = 26,
    GlowPoints = 27,
    Ships = 28,
    Parser = 29,
    TechroomIntel = 30,
    Nebulas = 31,
    Stars = 32,
    Ssms = 33,
    EventMusic = 34,
    FictionViewer = 35,
    CommandBriefing = 36,
    CampaignSystem = 37,
    NebulaLightning = 38,
    Ffmpeg = 39,
    DynamicSexps = 40,
    GameInitHook = 41,
};

// Brings the engine up; the graphics stage gets its window from the editor.
// False when the command line or the file system failed (later stages do not
// run). Calling an empty listener throws std::bad_function_call. Runs once
// per process.
bool initialize(const std::string& root, int argc, char* argv[], Editor* editor,
    const std::function<void(SubSystem)>& listener);

// The environment map loaded at start-up ("cubemap"), -1 when none was
// loaded ("-noenv" or no such bitmap).
int environment_map();

// Takes audio, sound, graphics, the settings store and the log down again.
void shutdown();

} // namespace kest
} // namespace mvo
