/*
 * Copies three tables of wing names into string arrays, lets the dialog edit those copies, and
 * writes them back on commit. The template helpers at the top do the copying, comparing, cleaning
 * and writing, so the three lists share the same rules despite their different lengths. The
 * setters touch only the working copy. A commit strips quotes first, then checks all lists, and
 * writes the tables only after the last check, so a refusal leaves the mission's names as they
 * were.
 */
#include "mission/dialogs/CustomWingNamesDialogModel.h"

#include "mission/Editor.h"
#include "mission/dialogs/reference_names.h"

#include "parse/string_utils.h"

#include <algorithm>
#include <cstring>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// N comes from the working array, and the table arrives as a bare pointer that carries no length,
// so the table must hold at least N entries.
template <std::size_t N>
void copy_from_table(std::array<std::string, N>& names, const char (*table)[NAME_LENGTH])
{
    for (std::size_t i = 0; i < N; ++i) {
        names[i] = table[i];
    }
}

// Compares the full working name, before quotes are dropped or the name is cut. A name of 40 bytes
// therefore differs from its entry even when a commit would store the same 31 bytes again.
template <std::size_t N>
bool differs_from_table(const std::array<std::string, N>& names, const char (*table)[NAME_LENGTH])
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] != table[i]) {
            return true;
        }
    }
    return false;
}

// std::remove only moves the kept characters forward; the erase then cuts off the leftover tail.
template <std::size_t N>
void remove_quotes(std::array<std::string, N>& names)
{
    for (std::string& name : names) {
        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    }
}

// Two names of the list equal without regard to case (empty ones too).
template <std::size_t N>
bool has_duplicates(const std::array<std::string, N>& names)
{
    for (std::size_t i = 0; i < N; ++i) {
        // Starting at i + 1 meets each pair once and never compares a name with itself: for three
        // names, 0-1, 0-2 and 1-2.
        for (std::size_t j = i + 1; j < N; ++j) {
            if (stricmp_ascii(names[i].c_str(), names[j].c_str()) == 0) {
                return true;
            }
        }
    }
    return false;
}

// A name longer than an entry is cut on a character boundary: the bounded
// copy of the tables would empty the entry and stop the program.
// True when an entry changed.
template <std::size_t N>
bool copy_to_table(const std::array<std::string, N>& names, char (*table)[NAME_LENGTH])
{
    bool changed = false;
    for (std::size_t i = 0; i < N; ++i) {
        char entry[NAME_LENGTH];
        copy_utf8_field(entry, NAME_LENGTH, names[i]);
        // Compared after the cut, so a long name whose kept part equals the entry is no change.
        changed = changed || std::strcmp(entry, table[i]) != 0;
        std::memcpy(table[i], entry, NAME_LENGTH);
    }
    return changed;
}

} // namespace

CustomWingNamesDialogModel::CustomWingNamesDialogModel(QObject* parent, EditorViewport* viewport)
    : AbstractDialogModel(parent, viewport)
{
    initializeData();
}

void CustomWingNamesDialogModel::initializeData()
{
    copy_from_table(m_starting, Player_start_wing_names);
    copy_from_table(m_squadron, Squadron_wing_name_list);
    copy_from_table(m_tvt, Team_vs_team_wing_names);
}

void CustomWingNamesDialogModel::setStartingWing(const std::string& name, std::size_t index)
{
    updateString(m_starting[index], name);
}

void CustomWingNamesDialogModel::setSquadronWing(const std::string& name, std::size_t index)
{
    updateString(m_squadron[index], name);
}

void CustomWingNamesDialogModel::setTvTWing(const std::string& name, std::size_t index)
{
    updateString(m_tvt[index], name);
}

bool CustomWingNamesDialogModel::hasPendingChanges() const
{
    return differs_from_table(m_starting, Player_start_wing_names) ||
           differs_from_table(m_squadron, Squadron_wing_name_list) ||
           differs_from_table(m_tvt, Team_vs_team_wing_names);
}

bool CustomWingNamesDialogModel::commit()
{
    // Done before the checks so that names differing only by quotes are found as duplicates. The
    // working copy keeps the stripped names even when the commit is refused.
    remove_quotes(m_starting);
    remove_quotes(m_squadron);
    remove_quotes(m_tvt);

    MessageButtons ok;
    ok.set(MessageButton::Ok);
    auto refused = [this, &ok](const char* message) {
        return showButtonDialog(DialogType::Error, "Custom Wing Error", message, ok) == MessageButton::Ok;
    };
    // This comparison minds case, unlike the duplicate checks: Alpha and alpha are refused here.
    if (m_starting[0] != m_tvt[0] &&
        refused("The first starting wing and the first team-versus-team wing must have the same wing name.")) {
        return false;
    }
    if (has_duplicates(m_starting) && refused("Duplicate wing names in starting wing list.")) {
        return false;
    }
    if (has_duplicates(m_squadron) && refused("Duplicate wing names in squadron wing list.")) {
        return false;
    }
    if (has_duplicates(m_tvt) && refused("Duplicate wing names in team-versus-team wing list.")) {
        return false;
    }

    bool changed = copy_to_table(m_starting, Player_start_wing_names);
    // The copy stands left of the || on purpose: with changed first, a change in an earlier list
    // would skip writing this one.
    changed = copy_to_table(m_squadron, Squadron_wing_name_list) || changed;
    changed = copy_to_table(m_tvt, Team_vs_team_wing_names) || changed;
    // Must follow all three copies, as it works from the new table contents.
    update_custom_wing_indices();
    // An OK that renames no wing leaves the mission unmodified.
    if (changed) {
        emit _editor->missionChanged();
    }
    return true;
}

void CustomWingNamesDialogModel::discard() {}

} // namespace dialogs
} // namespace kest
} // namespace mvo
