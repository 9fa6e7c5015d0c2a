/*
 * Holds the asteroid field dialog's edits apart from the mission until they are accepted. The
 * setters change only loose values (texts, counts, selections); updateWorkingCopy folds these into
 * m_record, a copy of Asteroid_field, and then reloads them from it. commit runs that step, lets
 * checkField test m_record and only then overwrites Asteroid_field. While m_textsFilled is false
 * updateWorkingCopy only loads, so it has to run once before the first edit, which it would
 * otherwise overwrite.
 */
#include "mission/dialogs/AsteroidEditorDialogModel.h"

#include "mission/Editor.h"

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// The debris entry behind each choice of the ship-debris lists.
constexpr int DEBRIS_OF_CHOICE[AsteroidEditorDialogModel::NUM_DEBRIS_CHOICES] = {-1, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// The choice that shows a debris entry; the asteroid subtypes 0-2 show as
// none. -1 for an entry no choice stands for.
int choice_of_debris(int debris)
{
    if (debris >= 0 && debris < MAX_ACTIVE_DEBRIS_TYPES) {
        return 0;
    }
    // The position in the table is the choice: entry 5 stands at index 3 and gives choice 3, -1
    // gives choice 0, and 12 is not found.
    const auto* found = std::find(std::begin(DEBRIS_OF_CHOICE), std::end(DEBRIS_OF_CHOICE), debris);
    return found != std::end(DEBRIS_OF_CHOICE) ? static_cast<int>(found - std::begin(DEBRIS_OF_CHOICE)) : -1;
}

float velocity_length(const vec3d& velocity)
{
    const float squared = vm_vec_mag_squared(&velocity);
    return squared > 0.0f ? std::sqrt(squared) : 0.0f;
}

const char AXES[] = {'X', 'Y', 'Z'};

// A corner as the dialog shows it.
QString box_text(float coordinate)
{
    return QString::number(coordinate, 'f', 1);
}

} // namespace

// m_missionCount keeps the count the mission opened with, because m_record.density changes with
// the edits.
AsteroidEditorDialogModel::AsteroidEditorDialogModel(QObject* parent, EditorViewport* viewport)
    : AbstractDialogModel(parent, viewport), m_record(Asteroid_field), m_missionCount(Asteroid_field.density)
{
}

float* AsteroidEditorDialogModel::coordinateOf(int coordinate)
{
    // Three coordinates to a corner, in this order, which the coordinate numbers must follow: 7
    // gives corner 2 (min_bound) and axis 1 (Y).
    vec3d* corners[] = {&m_record.inner_min_bound, &m_record.inner_max_bound, &m_record.min_bound, &m_record.max_bound};
    if (coordinate < 0 || coordinate >= NumBoxCoordinates) {
        return nullptr;
    }
    return &corners[coordinate / 3]->a1d[coordinate % 3];
}

void AsteroidEditorDialogModel::updateWorkingCopy()
{
    if (m_textsFilled) {
        int count = 0;
        if (m_enabled) {
            // The field's own count stays as it is; a count the designer set
            // is held to the limit.
            count = m_numAsteroids == m_record.density ? m_numAsteroids
                                                       : std::clamp(m_numAsteroids, 0, getMaxNumAsteroids());
        }
        // A disabled field is stored as a count of 0. An enabled one whose count is 0 ends the
        // same way and reads back as disabled below.
        if (m_record.density != count) {
            m_record.density = count;
            m_modified = true;
        }

        // The field drifts along X; its speed stays the record's own, not the
        // whole number shown.
        const float speed = velocity_length(m_record.vel);
        // A drift of (3, 4, 0) has length 5 and becomes (5, 0, 0).
        const float velocity[] = {speed, 0.0f, 0.0f};
        for (int axis = 0; axis < 3; ++axis) {
            updateValue(m_record.vel.a1d[axis], velocity[axis], &m_modified);
        }

        const int order[] = {OuterMinX, OuterMinY, OuterMinZ, OuterMaxX, OuterMaxY, OuterMaxZ, InnerMinX, InnerMinY,
            InnerMinZ, InnerMaxX, InnerMaxY, InnerMaxZ};
        for (const int coordinate : order) {
            // A text left as shown keeps the corner's value, decimals the
            // text does not show included.
            float& corner = *coordinateOf(coordinate);
            // A corner of 1234.56 shows as "1234.6"; storing that text unedited would move the
            // corner to 1234.6. A text that toFloat cannot read is stored as 0.
            if (m_boxTexts[coordinate] != box_text(corner)) {
                updateValue(corner, m_boxTexts[coordinate].toFloat(), &m_modified);
            }
        }

        updateValue(m_record.field_type, m_fieldType, &m_modified);
        updateValue(m_record.debris_genre, m_debrisGenre, &m_modified);

        // The slots are written only for the two cases below. In any other, the record keeps its
        // entries and the reload puts them back into m_debrisSelections.
        if (m_fieldType == PassiveField && m_debrisGenre == ShipDebrisGenre) {
            for (int slot = 0; slot < MAX_ACTIVE_DEBRIS_TYPES; ++slot) {
                // A colour mark left from an asteroid field is no debris.
                const int selection = m_debrisSelections[slot];
                // Choice 0 covers both -1 and the asteroid marks, so both are stored as -1. An
                // entry that no choice stands for gives -1 here, not 0, and is kept as it is.
                const int debris = choice_of_debris(selection) == 0 ? -1 : selection;
                updateValue(m_record.field_debris_type[slot], debris, &m_modified);
            }
        }
        if (m_debrisGenre == AsteroidGenre) {
            for (int slot = 0; slot < MAX_ACTIVE_DEBRIS_TYPES; ++slot) {
                updateValue(m_record.field_debris_type[slot], isAsteroidSubtypeUsed(slot) ? 1 : -1, &m_modified);
            }
        }

        updateValue(m_record.has_inner_bound, m_innerBoxEnabled ? 1 : 0, &m_modified);
    }

    // From here on the loose values are read back, so they show what was really stored: a count
    // held to the limit, or "12" as "12.0".
    m_enabled = m_record.density != 0;
    m_innerBoxEnabled = m_record.has_inner_bound != 0;
    // An empty field offers 10, so enabling it without touching the count stores 10 asteroids, not
    // 0.
    m_numAsteroids = m_record.density != 0 ? m_record.density : 10;
    m_fieldType = m_record.field_type;
    m_debrisGenre = m_record.debris_genre;
    // Cut to a whole number for display, 12.9 to 12; the exact speed stays in m_record.vel.
    m_avgSpeed = static_cast<int>(velocity_length(m_record.vel));
    for (int coordinate = 0; coordinate < NumBoxCoordinates; ++coordinate) {
        m_boxTexts[coordinate] = box_text(*coordinateOf(coordinate));
    }
    std::copy(std::begin(m_record.field_debris_type), std::end(m_record.field_debris_type), m_debrisSelections.begin());
    m_textsFilled = true;
}

// Neither marks a modification nor emits modelChanged; m_modified follows in updateWorkingCopy if
// the stored count then differs.
void AsteroidEditorDialogModel::setFieldEnabled(bool enabled)
{
    m_enabled = enabled;
}

void AsteroidEditorDialogModel::setInnerBoxEnabled(bool enabled)
{
    m_innerBoxEnabled = enabled;
}

// Takes the count as given; the limit is applied in updateWorkingCopy.
void AsteroidEditorDialogModel::setNumAsteroids(int count)
{
    updateValue(m_numAsteroids, count, &m_modified);
}

void AsteroidEditorDialogModel::setFieldType(int type)
{
    updateValue(m_fieldType, type, &m_modified);
}

void AsteroidEditorDialogModel::setDebrisGenre(int genre)
{
    updateValue(m_debrisGenre, genre, &m_modified);
}

// A mission opened with more than MAX_ASTEROIDS keeps its own count as the limit, so it can be
// lowered and raised again without loss.
int AsteroidEditorDialogModel::getMaxNumAsteroids() const
{
    return std::max(static_cast<int>(MAX_ASTEROIDS), m_missionCount);
}

QString AsteroidEditorDialogModel::getAvgSpeed() const
{
    return QString::number(m_avgSpeed);
}

QString AsteroidEditorDialogModel::getBoxText(int coordinate) const
{
    if (coordinate < 0 || coordinate >= NumBoxCoordinates) {
        report_error(LOCATION, "Unknown asteroid coordinates enum value found (%i); Get a coder! ", coordinate);
        return QString();
    }
    return m_boxTexts[coordinate];
}

// Keeps the raw text and leaves the parsing to updateWorkingCopy, so a half-typed number does not
// reach m_record.
void AsteroidEditorDialogModel::setBoxText(int coordinate, const QString& text)
{
    if (coordinate < 0 || coordinate >= NumBoxCoordinates) {
        report_error(LOCATION, "Get a coder! Unknown enum value found! %i", coordinate);
        return;
    }
    updateQStringMarkModified(m_boxTexts[coordinate], text, m_modified);
}

bool AsteroidEditorDialogModel::isAsteroidSubtypeUsed(int type) const
{
    Assertion(type >= 0 && type < MAX_ACTIVE_DEBRIS_TYPES, "Invalid Asteroid checkbox type: %i\n", type);
    if (type < 0 || type >= MAX_ACTIVE_DEBRIS_TYPES) {
        return false;
    }
    // Any entry but -1 counts as used, whichever mark it holds.
    return m_debrisSelections[type] != -1;
}

void AsteroidEditorDialogModel::setAsteroidSubtypeUsed(int type, bool used)
{
    Assertion(type >= 0 && type < MAX_ACTIVE_DEBRIS_TYPES, "Invalid Asteroid checkbox type: %i\n", type);
    if (type < 0 || type >= MAX_ACTIVE_DEBRIS_TYPES) {
        return;
    }
    // A used subtype already marked keeps its mark.
    if (used == isAsteroidSubtypeUsed(type)) {
        return;
    }
    // Only a real switch gets here. Without the return above, checking a subtype marked 2 would
    // rewrite it as 1 and count as an edit.
    updateValue(m_debrisSelections[type], used ? 1 : -1, &m_modified);
}

// -1 means either a slot out of range or an entry that no choice stands for.
int AsteroidEditorDialogModel::debrisChoice(int slot) const
{
    Assertion(slot >= 0 && slot < MAX_ACTIVE_DEBRIS_TYPES, "Invalid debris index provided: %i\n", slot);
    if (slot < 0 || slot >= MAX_ACTIVE_DEBRIS_TYPES) {
        return -1;
    }
    return choice_of_debris(m_debrisSelections[slot]);
}

void AsteroidEditorDialogModel::setDebrisChoice(int slot, int choice)
{
    Assertion(slot >= 0 && slot < MAX_ACTIVE_DEBRIS_TYPES, "Invalid debris index provided: %i\n", slot);
    Assertion(choice >= 0 && choice < NUM_DEBRIS_CHOICES, "Invalid debris choice: %i\n", choice);
    if (slot < 0 || slot >= MAX_ACTIVE_DEBRIS_TYPES || choice < 0 || choice >= NUM_DEBRIS_CHOICES) {
        return;
    }
    // Choice 3 stores entry 5 and choice 0 stores -1; choice_of_debris is the way back.
    updateValue(m_debrisSelections[slot], DEBRIS_OF_CHOICE[choice], &m_modified);
}

void AsteroidEditorDialogModel::showFieldError(const QString& message)
{
    if (m_bypassErrors) {
        return;
    }
    // Raised before the dialog opens, so a further error is dropped until checkField lowers the
    // flag again.
    m_bypassErrors = true;
    MessageButtons buttons;
    buttons.set(MessageButton::Ok);
    showButtonDialog(DialogType::Error, "Error", message.toUtf8().toStdString(), buttons);
}

// Tests m_record, not the loose values, so updateWorkingCopy has to run first. It stops at the
// first failure, and a disabled field passes untested.
bool AsteroidEditorDialogModel::checkField()
{
    if (!m_enabled) {
        return true;
    }
    m_bypassErrors = false;
    auto fail = [this](const QString& message) {
        showFieldError(message);
        return false;
    };
    const asteroid_field& field = m_record;

    for (int axis = 0; axis < 3; ++axis) {
        // Equal bounds pass; only a crossed pair fails.
        if (field.min_bound.a1d[axis] > field.max_bound.a1d[axis]) {
            return fail(tr("Outer box '%1' min is greater than max\n").arg(AXES[axis]));
        }
    }

    if (field.has_inner_bound) {
        for (int axis = 0; axis < 3; ++axis) {
            if (field.inner_min_bound.a1d[axis] > field.inner_max_bound.a1d[axis]) {
                return fail(tr("Inner box '%1' min is greater than inner max\n").arg(AXES[axis]));
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (field.max_bound.a1d[axis] < field.inner_max_bound.a1d[axis]) {
                return fail(tr("Outer box '%1' max is less than inner max\n").arg(AXES[axis]));
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (field.min_bound.a1d[axis] > field.inner_min_bound.a1d[axis]) {
                return fail(tr("Inner box '%1' min is less than outer min\n").arg(AXES[axis]));
            }
        }
        // The loops above come first so that crossed boxes get their own message; this one asks
        // for room between boxes that nest. Were the gap 100, an inner minimum of -1000 would need
        // an outer minimum of -1100 or less, with -1100 itself passing.
        const float gap = static_cast<float>(MIN_BOX_THICKNESS);
        for (int axis = 0; axis < 3; ++axis) {
            if (field.min_bound.a1d[axis] > field.inner_min_bound.a1d[axis] - gap) {
                return fail(tr("%1 axis minimum values must be at least %2 apart")
                                .arg(AXES[axis])
                                .arg(MIN_BOX_THICKNESS));
            }
            if (field.max_bound.a1d[axis] < field.inner_max_bound.a1d[axis] + gap) {
                return fail(tr("%1 axis maximum values must be at least %2 apart")
                                .arg(AXES[axis])
                                .arg(MIN_BOX_THICKNESS));
            }
        }
    }

    // For passive ship debris, updateWorkingCopy has already turned leftover asteroid marks into
    // -1, so they cannot pass as a choice.
    const bool noneChosen = std::all_of(std::begin(field.field_debris_type), std::end(field.field_debris_type),
        [](int entry) { return entry == -1; });
    if (field.field_type == PassiveField && field.debris_genre == ShipDebrisGenre && noneChosen) {
        return fail(tr("You must choose one or more types of ship debris\n"));
    }
    if (field.debris_genre == AsteroidGenre && noneChosen) {
        return fail(tr("You must choose one or more asteroid subtypes\n"));
    }
    return true;
}

bool AsteroidEditorDialogModel::commit()
{
    // Must come before the check, which reads m_record. If the check fails, Asteroid_field is
    // untouched but m_record already holds the edits, and the next commit goes on from them.
    updateWorkingCopy();
    if (!checkField()) {
        return false;
    }
    // The record holds plain values only: an OK that changed none of them
    // tells of no change. The drift is turned along X at its own speed,
    // which the file keeps, so that turn alone is no change either.
    asteroid_field held = Asteroid_field;
    const float held_speed = velocity_length(held.vel);
    // The tolerance grows with the speed: 0.0005 at a speed of 50, and 0.00001 at 1 or below.
    // Within it, held takes over the new drift, so the comparison below sees no difference there.
    if (std::fabs(held_speed - velocity_length(m_record.vel)) <= 1e-5f * std::max(1.0f, held_speed)) {
        held.vel = m_record.vel;
    }
    // Compares the results, not m_modified: an edit that was taken back raised that flag but
    // leaves equal bytes.
    const bool changed = std::memcmp(&held, &m_record, sizeof(m_record)) != 0;
    // Stored even when nothing counts as changed, since the drift may have been turned, and before
    // the signal, so that its receivers find the new field.
    Asteroid_field = m_record;
    if (changed) {
        emit _editor->missionChanged();
    }
    return true;
}

// The mission needs no undoing, as Asteroid_field is written only in commit; the loose values and
// m_record stay as they are.
void AsteroidEditorDialogModel::discard() {}

} // namespace dialogs
} // namespace kest
} // namespace mvo
