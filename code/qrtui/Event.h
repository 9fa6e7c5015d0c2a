// Events of the HTML/CSS interface's elements: a named event goes from the
// root down to the target's parent (capture), to the target, and back up to
// the root (bubble), calling the listeners registered on each element for
// that phase; a listener may stop it. Main thread only.
#pragma once

#include "qrtui/core.h"

#include <map>
#include <memory>
#include <string>
#include <variant>

namespace qrtui {

using EventValue = std::variant<int, float, std::string>;
using EventParameters = std::map<std::string, EventValue>;

class Event {
public:
    enum Phase : int { PHASE_UNKNOWN = 0, PHASE_CAPTURE = 1, PHASE_TARGET = 2, PHASE_BUBBLE = 4 };

    Event(std::string type, litehtml::element* target, EventParameters parameters, bool interruptible);

    const std::string& GetType() const { return m_type; }
    litehtml::element* GetTargetElement() const { return m_target; }
    // The element whose listeners run now.
    litehtml::element* GetCurrentElement() const { return m_current; }
    Phase GetPhase() const { return m_phase; }

    const EventParameters& GetParameters() const { return m_parameters; }
    // The parameter converted to the type; the default when it is missing.
    int GetParameter(const std::string& name, int default_value) const;
    float GetParameter(const std::string& name, float default_value) const;
    std::string GetParameter(const std::string& name, const std::string& default_value) const;

    // Ends the event after the current element's listeners (interruptible
    // events only).
    void StopPropagation();
    bool IsPropagating() const { return m_propagating; }

    // The dispatcher's.
    void SetPhase(Phase phase) { m_phase = phase; }
    void SetCurrentElement(litehtml::element* element) { m_current = element; }

private:
    std::string m_type;
    litehtml::element* m_target;
    litehtml::element* m_current = nullptr;
    Phase m_phase = PHASE_UNKNOWN;
    EventParameters m_parameters;
    bool m_interruptible;
    bool m_propagating = true;
};

// Adds the modifier flags (1 Control, 2 Shift, 4 Alt, 8 GUI, 16 Caps Lock,
// 32 Num Lock, 64 Scroll Lock) as the parameters "ctrl_key", "shift_key",
// "alt_key", "meta_key", "caps_lock_key", "num_lock_key" and
// "scroll_lock_key", each 0 or 1.
void AddModifierParameters(EventParameters& parameters, int key_modifier_state);

// Sends the event through the target's document; true when no listener
// stopped it (also for a null target or an element outside any document).
bool DispatchEvent(litehtml::element* target, const std::string& type, const EventParameters& parameters,
    bool interruptible = true);

} // namespace qrtui
