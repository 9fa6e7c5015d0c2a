// What the interface's own elements hear from their document besides
// litehtml's layout and drawing: a per-frame update and attribute changes.
#pragma once

#include <set>
#include <string>

namespace qrtui {
namespace elements {

class CustomElement {
public:
    virtual ~CustomElement() = default;

    // Once a frame, before the layout is redone.
    virtual void OnUpdate() {}
    // After the attributes were changed.
    virtual void OnAttributeChange(const std::set<std::string>& changed_attributes) { (void)changed_attributes; }
};

} // namespace elements
} // namespace qrtui
