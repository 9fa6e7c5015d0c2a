/*
 * Reads typed values out of an event's parameters and carries the event through the element tree.
 * DispatchEvent records the path from the target up to the root, then hands one Event object to
 * the document's listeners for each element, in capture, target and bubble order. That object is
 * the state the phases share: StopPropagation clears its flag, and the dispatcher tests the flag
 * before each further element.
 */
#include "qrtui/Event.h"

#include "qrtui/Context.h"
#include "qrtui/Document.h"

#include <cstdlib>
#include <vector>

namespace qrtui {

Event::Event(std::string type, litehtml::element* target, EventParameters parameters, bool interruptible)
    : m_type(std::move(type)), m_target(target), m_parameters(std::move(parameters)), m_interruptible(interruptible)
{
}

int Event::GetParameter(const std::string& name, int default_value) const
{
    const auto found = m_parameters.find(name);
    if (found == m_parameters.end()) {
        return default_value;
    }
    // The variant holds an int, a float or a string, so once the first two are ruled out std::get
    // on the string cannot throw.
    if (const int* value = std::get_if<int>(&found->second)) {
        return *value;
    }
    if (const float* value = std::get_if<float>(&found->second)) {
        // The fraction is dropped toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<int>(*value);
    }
    // Text that doesn't start with a number gives 0, not default_value; "12px" gives 12.
    return std::atoi(std::get<std::string>(found->second).c_str());
}

float Event::GetParameter(const std::string& name, float default_value) const
{
    const auto found = m_parameters.find(name);
    if (found == m_parameters.end()) {
        return default_value;
    }
    if (const float* value = std::get_if<float>(&found->second)) {
        return *value;
    }
    if (const int* value = std::get_if<int>(&found->second)) {
        return static_cast<float>(*value);
    }
    return static_cast<float>(std::atof(std::get<std::string>(found->second).c_str()));
}

std::string Event::GetParameter(const std::string& name, const std::string& default_value) const
{
    const auto found = m_parameters.find(name);
    if (found == m_parameters.end()) {
        return default_value;
    }
    if (const std::string* value = std::get_if<std::string>(&found->second)) {
        return *value;
    }
    if (const int* value = std::get_if<int>(&found->second)) {
        return std::to_string(*value);
    }
    // std::to_string writes six decimals, so 0.5 becomes "0.500000".
    return std::to_string(std::get<float>(found->second));
}

void Event::StopPropagation()
{
    if (m_interruptible) {
        m_propagating = false;
    }
}

void AddModifierParameters(EventParameters& parameters, int key_modifier_state)
{
    static const char* const names[] = {
        "ctrl_key", "shift_key", "alt_key", "meta_key", "caps_lock_key", "num_lock_key", "scroll_lock_key"};
    // Bit n belongs to names[n], so the order of the names matters: state 5 (bits 0 and 2) sets
    // ctrl_key and alt_key to 1 and the other five to 0.
    for (int bit = 0; bit < 7; ++bit) {
        parameters[names[bit]] = (key_modifier_state & (1 << bit)) != 0 ? 1 : 0;
    }
}

bool DispatchEvent(litehtml::element* target, const std::string& type, const EventParameters& parameters,
    bool interruptible)
{
    Document* document = Document::FromElement(target);
    if (document == nullptr) {
        return true;
    }
    // A listener may unload the document: it is deleted once no event runs.
    const DispatchScope scope;
    // The path holds its elements: a listener may remove them from the tree.
    std::vector<std::shared_ptr<litehtml::element>> path;
    for (std::shared_ptr<litehtml::element> element = target->shared_from_this(); element;
         element = element->parent()) {
        path.push_back(element);
    }

    Event event(type, target, parameters, interruptible);
    event.SetPhase(Event::PHASE_CAPTURE);
    // path[0] is the target, so the walk stops at index 1: a path of three visits 2, then 1, and a
    // target without a parent gets no capture step.
    for (std::size_t i = path.size(); i-- > 1 && event.IsPropagating();) {
        event.SetCurrentElement(path[i].get());
        document->ProcessListeners(path[i].get(), event);
    }
    if (event.IsPropagating()) {
        event.SetPhase(Event::PHASE_TARGET);
        event.SetCurrentElement(target);
        document->ProcessListeners(target, event);
    }
    event.SetPhase(Event::PHASE_BUBBLE);
    for (std::size_t i = 1; i < path.size() && event.IsPropagating(); ++i) {
        event.SetCurrentElement(path[i].get());
        document->ProcessListeners(path[i].get(), event);
    }
    return event.IsPropagating();
}

} // namespace qrtui
