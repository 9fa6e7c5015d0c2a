// The round-trip property's follow-up of a refused save: the place the
// refusal names is opened on its object and the value is changed there, as
// a designer would, and the save then goes through. A refusal that names a
// place which cannot change the value (a dialog that does not list the
// object, or refuses the change) fails the property.
#pragma once

#include <string>

class EditorViewport;

namespace mvo {
namespace kest {
class Editor;
}
} // namespace mvo

namespace refusal_places {

// Saves the mission the editor holds to the full path copy; while the save
// is refused, opens the place the refusal names on its object (the Edit Ship
// dialog on the ship, the Mission Objectives dialog on the goal, ...),
// takes out of every name and text it shows there for the object what a
// mission file cannot keep, and commits it. Then the copy must open. Empty
// when the save went through and the copy opened, else what broke.
std::string save_after_mending(mvo::kest::Editor& editor, EditorViewport* view, const std::string& copy);

// The text without the marks a mission file reads otherwise (double quotes,
// comment openers and closers, '$'), and without line breaks unless lines
// is set; no blanks at its ends.
std::string plain(const std::string& text, bool lines = false);

} // namespace refusal_places
