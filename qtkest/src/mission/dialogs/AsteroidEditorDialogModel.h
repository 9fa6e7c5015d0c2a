// The model of the asteroid field dialog: a working copy of the mission's one
// asteroid or debris field with the values the dialog shows (whether there is
// a field, its count, kind, genre, colours or debris, and its two boxes as
// texts). The commit checks the boxes and the choices and writes the field
// record back. Main thread only.
#pragma once

#include "mission/dialogs/AbstractDialogModel.h"

#include "asteroid/asteroid.h"

#include <QString>

#include <array>

namespace mvo {
namespace kest {
namespace dialogs {

class AsteroidEditorDialogModel : public AbstractDialogModel {
    Q_OBJECT

public:
    // The twelve corner coordinates the dialog edits as texts.
    enum BoxCoordinate {
        InnerMinX = 0,
        InnerMinY,
        InnerMinZ,
        InnerMaxX,
        InnerMaxY,
        InnerMaxZ,
        OuterMinX,
        OuterMinY,
        OuterMinZ,
        OuterMaxX,
        OuterMaxY,
        OuterMaxZ,
        NumBoxCoordinates
    };

    // Values of the field type and the debris genre.
    enum FieldType { ActiveField = FT_ACTIVE, PassiveField = FT_PASSIVE };
    enum DebrisGenre { AsteroidGenre = DG_ASTEROID, ShipDebrisGenre = DG_DEBRIS };

    static constexpr int MAX_ASTEROIDS = 512;
    // The least gap, in world units, between an inner box and its outer box.
    static constexpr int MIN_BOX_THICKNESS = 400;
    // The choices of the ship-debris lists: none, then three sizes of three
    // species.
    static constexpr int NUM_DEBRIS_CHOICES = 10;

    // Copies the mission's field record; the dialog's first updateWorkingCopy
    // fills the shown values from it.
    AsteroidEditorDialogModel(QObject* parent, EditorViewport* viewport);

    // Once the shown values were filled: writes them into the working record
    // (each real change marks the model modified). Then fills the shown
    // values from the record.
    void updateWorkingCopy();

    // The field exists / has an inner box; neither setter marks the model
    // modified nor signals (the commit still tells of the change they make).
    bool getFieldEnabled() const { return m_enabled; }
    void setFieldEnabled(bool enabled);
    bool getInnerBoxEnabled() const { return m_innerBoxEnabled; }
    void setInnerBoxEnabled(bool enabled);

    int getNumAsteroids() const { return m_numAsteroids; }
    void setNumAsteroids(int count);
    // The most asteroids the designer can set: MAX_ASTEROIDS, or the
    // mission's own count where that is more.
    int getMaxNumAsteroids() const;
    int getFieldType() const { return m_fieldType; }
    void setFieldType(int type);
    int getDebrisGenre() const { return m_debrisGenre; }
    void setDebrisGenre(int genre);

    // The length of the field's velocity, cut to a whole number; no setter.
    QString getAvgSpeed() const;

    // A coordinate outside the enumeration is a fatal error.
    QString getBoxText(int coordinate) const;
    void setBoxText(int coordinate, const QString& text);

    // Asteroid subtypes (colours) 0-2: a slot holding anything but -1 counts
    // as used.
    bool isAsteroidSubtypeUsed(int type) const;
    void setAsteroidSubtypeUsed(int type, bool used);

    // Ship debris slots 0-2 as choices of the dialog's lists (0-9): -1 when
    // the slot holds a debris entry no choice stands for.
    int debrisChoice(int slot) const;
    void setDebrisChoice(int slot, int choice);

    bool isModified() const { return m_modified; }
    void setModified() { m_modified = true; }
    void unsetModified() { m_modified = false; }

    // The first error of a check is shown in a box; later ones of the same
    // check are not.
    void showFieldError(const QString& message);
    // Checks the working record (so runs after updateWorkingCopy); a failed
    // check is shown and answered false.
    bool checkField();

    // updateWorkingCopy, checkField, and on success the working record
    // replaces the mission's field and the editor hears of the change.
    bool commit() override;
    void discard() override;

private:
    float* coordinateOf(int coordinate);

    asteroid_field m_record;
    // The count of the mission's field when the dialog opened.
    const int m_missionCount;

    bool m_enabled = false;
    bool m_innerBoxEnabled = false;
    int m_numAsteroids = 0;
    int m_avgSpeed = 0;
    std::array<QString, NumBoxCoordinates> m_boxTexts;
    std::array<int, MAX_ACTIVE_DEBRIS_TYPES> m_debrisSelections{{-1, -1, -1}};
    int m_fieldType = ActiveField;
    int m_debrisGenre = AsteroidGenre;
    bool m_bypassErrors = false;
    bool m_modified = false;
    bool m_textsFilled = false;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
