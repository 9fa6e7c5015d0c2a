/*
 * Plays interface sounds for elements whose "-sound" style property names them, and filters that
 * property out of style text when it does not parse. The plug-in attaches one shared listener to
 * an element as it is created; the listener passes an event on to playElementSound, which reads
 * the property, parses it and picks a sound. parseSoundProperty serves both sides, so the filter
 * and the playback accept the same values. The plug-in instance also carries the time of the last
 * scroll sound, which is shared by all elements.
 */
#include "qrtui/SoundPlugin.h"

#include "qrtui/Document.h"
#include "qrtui/Event.h"
#include "qrtui/rocket_ui.h"
#include "qrtui/text_local.h"

#include "globalincs/pstypes.h"

#include <cctype>
#include <stdexcept>

namespace qrtui {

const char* const Sound_event_names[8] = {
    "click", "dblclick", "mouseover", "mouseout", "mouseup", "mousedown", "mousescroll", "scrollchange"};

SoundPlugin* SoundPlugin::instance = nullptr;

namespace {

// Keeps no state, so one object can serve all elements. It asks with an empty state and so plays
// default sounds; state sounds need a direct call of playElementSound.
class SoundEventListener : public core::EventListener {
public:
    void ProcessEvent(Event& event) override
    {
        const std::string& type = event.GetType();
        // Mouse over and out bubble: only the element entered or left plays.
        if ((type == "mouseover" || type == "mouseout") && event.GetPhase() != Event::PHASE_TARGET) {
            return;
        }
        playElementSound(event.GetCurrentElement(), type, std::string());
    }
};

} // namespace

// Splits the value at commas and sorts the pieces by whether they hold a ')'. For "(pressed)
// click, hover" the first piece files "click" under "pressed" and the second makes "hover" the
// default. Blank pieces are skipped, so an empty value gives an empty table and no exception.
element_sound_table parseSoundProperty(const std::string& value)
{
    element_sound_table table;
    bool have_default = false;
    std::size_t start = 0;
    // The bound includes the size because start may land just past a trailing comma, where substr
    // still yields an empty piece. The last piece sets start to size + 1, which ends the loop.
    while (start <= value.size()) {
        std::size_t comma = value.find(',', start);
        if (comma == std::string::npos) {
            comma = value.size();
        }
        const std::string piece = trimmed(value.substr(start, comma - start));
        start = comma + 1;
        if (piece.empty()) {
            continue;
        }

        if (piece.find(')') == std::string::npos) {
            if (have_default) {
                throw std::runtime_error("Multiple default sounds specified!");
            }
            const interface_snd_id sound = gamesnd_iface_lookup_by_file(piece.c_str());
            if (!sound.isValid()) {
                throw std::runtime_error("Default sound has an invalid name!");
            }
            table.default_sound = sound;
            have_default = true;
            continue;
        }

        const std::size_t open = piece.find('(');
        const std::size_t close = piece.find(')');
        if (open == std::string::npos || close == std::string::npos) {
            throw std::runtime_error("Could not find both '(' and ')' for state sound!");
        }
        if (close < open) {
            throw std::runtime_error("')' appeared before '('!");
        }
        // The state name is taken as written between the brackets, blanks included, and must match
        // the caller's state exactly.
        const std::string state = piece.substr(open + 1, close - open - 1);
        if (state.empty()) {
            throw std::runtime_error("State name is empty!");
        }
        const std::string name = trimmed(piece.substr(close + 1));
        const interface_snd_id sound = name.empty() ? interface_snd_id() : gamesnd_iface_lookup_by_file(name.c_str());
        if (!sound.isValid()) {
            throw std::runtime_error("Sound '" + name + "' for state '" + state + "' is invalid!");
        }
        // A repeated state keeps its first sound.
        table.state_sounds.emplace(state, sound);
    }
    return table;
}

// Registers itself as the current instance, replacing an earlier one; the destructor clears the
// pointer only if it still points to itself.
SoundPlugin::SoundPlugin() : m_listener(std::make_unique<SoundEventListener>())
{
    instance = this;
}

SoundPlugin::~SoundPlugin()
{
    if (instance == this) {
        instance = nullptr;
    }
}

int SoundPlugin::GetEventClasses()
{
    return core::EVT_BASIC | core::EVT_ELEMENT;
}

void SoundPlugin::OnShutdown()
{
    // The plug-in must have been created with new, and no member may be touched after this line.
    delete this;
}

void SoundPlugin::OnElementCreate(litehtml::element* element)
{
    Document* document = Document::FromElement(element);
    if (document == nullptr) {
        return;
    }
    // The document gets a raw pointer to the listener, which stays owned by the plug-in. An
    // element without a document was left out above and stays silent.
    for (const char* name : Sound_event_names) {
        document->AddEventListener(element, name, m_listener.get(), false);
    }
}

void SoundPlugin::OnElementDestroy(litehtml::element*) {}

// Returns true once a sound has been handed to the engine, and false when there is nothing to play
// or a scroll sound is held back. The property is parsed again on each call, so a style change
// takes effect at the next event.
bool playElementSound(litehtml::element* element, const std::string& event, const std::string& state)
{
    if (element == nullptr) {
        return false;
    }
    // The false argument turns inheritance off: a child does not take on its parent's sound.
    const char* property = element->get_style_property("-sound", false, nullptr);
    if (property == nullptr) {
        return false;
    }
    element_sound_table table;
    try {
        table = parseSoundProperty(property);
    } catch (const std::runtime_error&) {
        return false;
    }

    interface_snd_id sound;
    if (!state.empty()) {
        const auto it = table.state_sounds.find(state);
        if (it == table.state_sounds.end()) {
            return false;
        }
        sound = it->second;
    } else {
        sound = table.default_sound;
    }
    if (!sound.isValid()) {
        return false;
    }

    // Scroll events come in bursts, so a new sound waits until 1.1 times the length of the one
    // about to play has passed: a 500 ms sound needs a gap of 0.55 s. A negative last time means
    // none has played yet, and a missing entry gives length 0, so neither holds the sound back.
    if (event == "scrollchange" && SoundPlugin::instance != nullptr) {
        const float now = core::ElapsedTime();
        const float last = SoundPlugin::instance->lastScrollSoundTime();
        game_snd* entry = gamesnd_iface_entry_for_handle(sound);
        const float length = entry != nullptr ? gamesnd_entry_max_duration(entry) / 1000.0f : 0.0f;
        if (last >= 0.0f && now - last < 1.1f * length) {
            return false;
        }
        SoundPlugin::instance->setLastScrollSoundTime(now);
    }

    gamesnd_play_interface_sound(sound);
    return true;
}

// ---- The style sheet check ----

namespace {

bool is_name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

// Where the declaration value starting at pos ends: the next ';' or '}'
// outside strings and parentheses, or the end.
std::size_t value_end(const std::string& css, std::size_t pos)
{
    int depth = 0;
    while (pos < css.size()) {
        const char c = css[pos];
        if (c == '"' || c == '\'') {
            const std::size_t close = css.find(c, pos + 1);
            pos = close == std::string::npos ? css.size() : close + 1;
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        } else if ((c == ';' && depth == 0) || c == '}') {
            return pos;
        }
        ++pos;
    }
    return pos;
}

// Compares without regard to case and requires the name to end there, so "-Sound" matches and
// "-sound-x" does not.
bool starts_with_sound_name(const std::string& css, std::size_t pos)
{
    static const char name[] = "-sound";
    for (std::size_t i = 0; i < sizeof(name) - 1; ++i) {
        if (pos + i >= css.size() || std::tolower(static_cast<unsigned char>(css[pos + i])) != name[i]) {
            return false;
        }
    }
    return pos + sizeof(name) - 1 >= css.size() || !is_name_char(css[pos + sizeof(name) - 1]);
}

} // namespace

// Copies the text through while tracking whether a declaration may start at the current place.
// From "a{-sound: nosuch; color:red}" with an unknown sound it returns "a{ color:red}". Strings
// and comments are copied whole, so a "-sound" inside them is left alone; blanks and comments
// leave at_declaration as it was.
std::string check_sound_properties(const std::string& css)
{
    std::string out;
    out.reserve(css.size());
    std::size_t pos = 0;
    // A declaration starts after '{', ';' or the text's start (a style
    // attribute holds declarations only).
    bool at_declaration = true;
    while (pos < css.size()) {
        const char c = css[pos];
        if (c == '/' && pos + 1 < css.size() && css[pos + 1] == '*') {
            const std::size_t close = css.find("*/", pos + 2);
            const std::size_t end = close == std::string::npos ? css.size() : close + 2;
            out.append(css, pos, end - pos);
            pos = end;
            continue;
        }
        if (c == '"' || c == '\'') {
            const std::size_t close = css.find(c, pos + 1);
            const std::size_t end = close == std::string::npos ? css.size() : close + 1;
            out.append(css, pos, end - pos);
            pos = end;
            at_declaration = false;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            out.push_back(c);
            ++pos;
            continue;
        }
        if (at_declaration && starts_with_sound_name(css, pos)) {
            std::size_t colon = pos + 6;
            while (colon < css.size() && std::isspace(static_cast<unsigned char>(css[colon])) != 0) {
                ++colon;
            }
            if (colon < css.size() && css[colon] == ':') {
                const std::size_t end = value_end(css, colon + 1);
                std::string value = trimmed(css.substr(colon + 1, end - colon - 1));
                // Cut off for the check alone, since the parser would take it as part of a sound
                // name. A valid declaration is copied from the original text with its priority
                // intact.
                const std::size_t important = value.find("!important");
                if (important != std::string::npos) {
                    value = trimmed(value.substr(0, important));
                }
                bool valid = true;
                try {
                    parseSoundProperty(value);
                } catch (const std::runtime_error& e) {
                    valid = false;
                    log_printf("libRocket: Failure to parse sound CSS property '%s': %s\n", value.c_str(), e.what());
                }
                if (valid) {
                    out.append(css, pos, end - pos);
                }
                // When the value ended at a '}', that character is not consumed here: the next
                // turn of the loop copies it, so a dropped declaration does not unbalance the
                // block.
                pos = end;
                // The separator goes with a dropped declaration.
                if (pos < css.size() && css[pos] == ';') {
                    if (valid) {
                        out.push_back(';');
                    }
                    ++pos;
                }
                at_declaration = true;
                continue;
            }
        }
        out.push_back(c);
        at_declaration = c == '{' || c == ';' || c == '}';
        ++pos;
    }
    return out;
}

} // namespace qrtui
