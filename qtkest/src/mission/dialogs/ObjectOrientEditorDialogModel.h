// The model of the object orientation dialog: a new position typed for the
// current object moves every marked object by the same offset, and the moved
// objects may turn to face another object or a point.
#pragma once

#include "mission/dialogs/AbstractDialogModel.h"

#include "math/vecmat.h"

#include <string>
#include <vector>

class object;

namespace mvo {
namespace kest {
namespace dialogs {

class ObjectOrientEditorDialogModel : public AbstractDialogModel {
public:
    struct PointToEntry {
        std::string name;
        int object;
    };

    // The editor's current object must be valid.
    ObjectOrientEditorDialogModel(QObject* parent, EditorViewport* viewport);

    // Moves and turns the marked objects; always true.
    bool commit() override;
    void discard() override;

    // True when the typed position differs from the current object's by more
    // than 1e-4 on an axis, or when the objects are to turn.
    bool hasPendingChanges() const;

    int getSelectedObject() const { return point_to_object; }
    bool getPointTo() const { return point_to; }
    const vec3d& getPosition() const { return position; }
    const vec3d& getLocation() const { return location; }
    bool isPointToAllowed() const { return point_to_allowed; }
    const std::vector<PointToEntry>& getEntries() const { return point_to_entries; }
    // 0: face getSelectedObject(); 1: face getLocation().
    int getPointMode() const { return point_to_mode; }

    void setSelectedObject(int obj);
    void setPointTo(bool pointTo);
    void setPosition(const vec3d& pos);
    void setLocation(const vec3d& loc);
    void setPointMode(int mode);

private:
    void initializeData();
    void turnObject(object* objp) const;

    int point_to_object = -1;
    bool point_to = false;
    vec3d position = vmd_zero_vector;
    vec3d location = vmd_zero_vector;
    bool point_to_allowed = true;
    int m_reserved = 0;
    std::vector<PointToEntry> point_to_entries;
    int point_to_mode = 0;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
