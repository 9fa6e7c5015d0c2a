// Element sounds of the HTML/CSS interface: the style property "-sound" names
// interface sounds, a default one and one per state ("(pressed) click,
// hover"); the sound plug-in listens on every element for the mouse and
// scroll events and plays the element's default sound for each. Main thread
// only.
#pragma once

#include "qrtui/core.h"

#include "gamesnd/gamesnd.h"

#include <map>
#include <memory>
#include <string>

namespace qrtui {

struct element_sound_table {
    interface_snd_id default_sound;
    std::map<std::string, interface_snd_id> state_sounds;
};

// Parses a "-sound" value; throws std::runtime_error with the reason when it
// names no sound or is malformed.
element_sound_table parseSoundProperty(const std::string& value);

// The eight events the plug-in listens for, in order.
extern const char* const Sound_event_names[8];

class SoundPlugin : public core::Plugin {
public:
    // The one instance while it exists.
    static SoundPlugin* instance;

    SoundPlugin();
    ~SoundPlugin() override;
    SoundPlugin(const SoundPlugin&) = delete;
    SoundPlugin& operator=(const SoundPlugin&) = delete;

    int GetEventClasses() override;
    // Deletes the plug-in.
    void OnShutdown() override;
    void OnElementCreate(litehtml::element* element) override;
    void OnElementDestroy(litehtml::element* element) override;

    // Library clock of the last "scrollchange" sound; negative before one.
    float lastScrollSoundTime() const { return m_last_scroll_sound; }
    void setLastScrollSoundTime(float time) { m_last_scroll_sound = time; }

private:
    std::unique_ptr<core::EventListener> m_listener;
    float m_last_scroll_sound = -1.0f;
};

// Checks every "-sound" declaration of a style sheet (or of a style
// attribute's declarations): one that does not parse is logged and left out
// of the returned text, so no element carries an invalid value.
std::string check_sound_properties(const std::string& css);

} // namespace qrtui
