/*
 * The constructor copies the mission's header into members, the setters change only those members
 * and raise m_modified, and commit writes them all back. commit does not look at m_modified: it
 * takes spec_state before and after writing and emits missionChanged only when the two differ.
 * Some values have another form in the model than in the mission, such as the soundtrack index,
 * the support ship limit, the trail threshold and the squadron name, so initializeData and commit
 * must be changed together.
 */
#include "mission/dialogs/MissionSpecDialogModel.h"

#include "mission/Editor.h"
#include "mission/dialogs/reference_names.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/pstypes.h"
#include "utils/unicode.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// setMissionType demands at least one of these bits.
constexpr int GAME_TYPE_BITS = MISSION_TYPE_SINGLE | MISSION_TYPE_MULTI | MISSION_TYPE_TRAINING |
                               MISSION_TYPE_MULTI_COOP | MISSION_TYPE_MULTI_TEAMS | MISSION_TYPE_MULTI_DOGFIGHT;
// Also stands for "no threshold of its own": initializeData reads this value as disabled, and
// commit writes it when the threshold is disabled.
constexpr int DEFAULT_CONTRAIL_THRESHOLD = 45;
constexpr char NO_SQUADRON[] = "<none>";

// What commit writes, in one text, so that an OK that changes none of it
// leaves the mission unmodified.
std::string spec_state()
{
    std::string state;
    const auto add = [&state](const void* bytes, std::size_t size) {
        // The separator keeps neighbouring texts apart: without it "ab" followed by "c" would give
        // the same state as "a" followed by "bc".
        state.append(static_cast<const char*>(bytes), size);
        state += '\x1f';
    };
    // Only the bytes before the terminator count, so leftovers behind a shorter text in a fixed
    // field make no difference.
    const auto text = [&add](const char* value) { add(value, std::strlen(value)); };
    const unsigned long long flags = The_mission.flags.to_u64();
    add(&The_mission.game_type, sizeof(The_mission.game_type));
    add(&The_mission.max_respawns, sizeof(The_mission.max_respawns));
    add(&The_mission.respawn_delay_limit, sizeof(The_mission.respawn_delay_limit));
    add(&The_mission.support_ships.support_ship_limit, sizeof(The_mission.support_ships.support_ship_limit));
    add(&The_mission.support_ships.hull_repair_ceiling, sizeof(The_mission.support_ships.hull_repair_ceiling));
    add(&The_mission.support_ships.subsystem_repair_ceiling,
        sizeof(The_mission.support_ships.subsystem_repair_ceiling));
    add(&flags, sizeof(flags));
    add(&The_mission.contrail_min_speed, sizeof(The_mission.contrail_min_speed));
    for (const char* value : {The_mission.name, The_mission.designer, The_mission.load_screen_images[0],
             The_mission.load_screen_images[1], The_mission.designer_notes, The_mission.description,
             The_mission.reassign_squadron, The_mission.reassign_logo, The_mission.substitute_soundtrack,
             The_mission.command_sender_name}) {
        text(value);
    }
    // The address of the profile is compared, not its contents: choosing another table entry is a
    // change.
    add(&The_mission.ai_profile, sizeof(The_mission.ai_profile));
    add(&Current_soundtrack_num, sizeof(Current_soundtrack_num));
    add(&The_mission.command_persona_index, sizeof(The_mission.command_persona_index));
    add(&The_mission.command_sender_marked, sizeof(The_mission.command_sender_marked));
    add(&All_teams_attack_mode, sizeof(All_teams_attack_mode));
    add(&Num_teams, sizeof(Num_teams));
    return state;
}

// The limit counts bytes, not characters, so text outside ASCII reaches it with fewer characters.
std::string cut_to_bytes(const std::string& text, std::size_t max_bytes)
{
    std::string cut = text;
    unicode::truncate_to_bytes(cut, max_bytes);
    return cut;
}

} // namespace

MissionSpecDialogModel::MissionSpecDialogModel(QObject* parent, EditorViewport* viewport)
    : AbstractDialogModel(parent, viewport)
{
    initializeData();
}

void MissionSpecDialogModel::initializeData()
{
    m_title = The_mission.name;
    m_designer = The_mission.designer;
    m_created = The_mission.created_on;
    m_modifiedDate = The_mission.modified_on;
    m_notes = The_mission.designer_notes;
    m_description = The_mission.description;
    m_gameType = The_mission.game_type;
    m_flags = The_mission.flags;
    // A -1 from the file sits in the unsigned field as its largest value and comes out as -1 here.
    // commit repeats this cast to see whether the count was edited.
    m_numRespawns = static_cast<int>(The_mission.max_respawns);
    m_maxRespawnDelay = The_mission.respawn_delay_limit;
    m_hullRepairCeiling = The_mission.support_ships.hull_repair_ceiling;
    m_subsysRepairCeiling = The_mission.support_ships.subsystem_repair_ceiling;
    // Zero is the limit that disallows support ships; any other limit reads as allowed.
    m_disallowSupport = The_mission.support_ships.support_ship_limit == 0;

    m_squadronName = The_mission.reassign_squadron;
    // The placeholder stands in for an empty name, and the logo is dropped with it, so a logo
    // without a squadron is not shown. commit turns the placeholder back into two empty fields.
    if (m_squadronName.empty()) {
        m_squadronName = NO_SQUADRON;
        m_squadronLogo.clear();
    } else {
        m_squadronLogo = The_mission.reassign_logo;
    }
    m_lowResScreen = The_mission.load_screen_images[0];
    m_highResScreen = The_mission.load_screen_images[1];

    // Found by address. The -1 stays when no entry matches, and commit then leaves the mission's
    // profile alone.
    m_aiProfile = -1;
    for (int i = 0; i < Ai_profile_count; ++i) {
        if (The_mission.ai_profile == &Ai_profile_table[i]) {
            m_aiProfile = i;
            break;
        }
    }
    // Shifted by one so that 0 can mean none: soundtrack -1 becomes 0 and soundtrack 3 becomes 4.
    // commit subtracts the one again.
    m_eventMusic = Current_soundtrack_num + 1;
    m_substituteMusic = The_mission.substitute_soundtrack;
    m_commandPersona = The_mission.command_persona_index;
    m_commandSender = The_mission.command_sender_name;
    m_allTeamsAttack = All_teams_attack_mode != 0;

    m_trailThreshold = The_mission.contrail_min_speed;
    // Derived, not stored in the mission: a threshold of 60 opens as enabled, one of 45 as
    // disabled.
    m_trailThresholdEnabled = m_trailThreshold != DEFAULT_CONTRAIL_THRESHOLD;

    emit modelChanged();
}

// Kept at full length here; the cut to the size of the mission's field comes with copy_utf8_field
// in commit.
void MissionSpecDialogModel::setMissionTitle(const std::string& title)
{
    updateStringMarkModified(m_title, title, m_modified);
}

void MissionSpecDialogModel::setDesigner(const std::string& designer)
{
    updateStringMarkModified(m_designer, designer, m_modified);
}

// Cut on the way in, so the getter already shows what is kept of an overlong text. The description
// is treated alike.
void MissionSpecDialogModel::setDesignerNotes(const std::string& notes)
{
    updateStringMarkModified(m_notes, cut_to_bytes(notes, NOTES_LENGTH), m_modified);
}

void MissionSpecDialogModel::setMissionDescription(const std::string& description)
{
    updateStringMarkModified(m_description, cut_to_bytes(description, MISSION_DESC_LENGTH), m_modified);
}

void MissionSpecDialogModel::setSquadronName(const std::string& name)
{
    updateStringMarkModified(m_squadronName, name, m_modified);
}

void MissionSpecDialogModel::setSquadronLogo(const std::string& logo)
{
    updateStringMarkModified(m_squadronLogo, logo, m_modified);
}

void MissionSpecDialogModel::setLowResLoadingScreen(const std::string& name)
{
    updateStringMarkModified(m_lowResScreen, name, m_modified);
}

void MissionSpecDialogModel::setHighResLoadingScreen(const std::string& name)
{
    updateStringMarkModified(m_highResScreen, name, m_modified);
}

void MissionSpecDialogModel::setCommandSender(const std::string& sender)
{
    updateStringMarkModified(m_commandSender, sender, m_modified);
}

// No range check here: commit ignores an index outside the profile table.
void MissionSpecDialogModel::setAIProfileIndex(int index)
{
    updateValue(m_aiProfile, index, &m_modified);
}

void MissionSpecDialogModel::setCommandPersona(int persona)
{
    updateValue(m_commandPersona, persona, &m_modified);
}

void MissionSpecDialogModel::setNumRespawns(int respawns)
{
    updateValue(m_numRespawns, respawns, &m_modified);
}

void MissionSpecDialogModel::setMaxRespawnDelay(int delay)
{
    updateValue(m_maxRespawnDelay, delay, &m_modified);
}

void MissionSpecDialogModel::setTrailThreshold(int threshold)
{
    updateValue(m_trailThreshold, threshold, &m_modified);
}

// The threshold itself is left alone, so switching off and on again brings back the typed number
// as long as the dialog's copy lives.
void MissionSpecDialogModel::setTrailThresholdEnabled(bool enabled)
{
    updateValue(m_trailThresholdEnabled, enabled, &m_modified);
}

void MissionSpecDialogModel::setDisallowSupport(bool disallow)
{
    updateValue(m_disallowSupport, disallow, &m_modified);
}

void MissionSpecDialogModel::setHullRepairCeiling(float percent)
{
    updateValue(m_hullRepairCeiling, percent, &m_modified);
}

void MissionSpecDialogModel::setSubsystemRepairCeiling(float percent)
{
    updateValue(m_subsysRepairCeiling, percent, &m_modified);
}

// The setting lives in two places, this bool and a bit of the flag word. commit writes
// All_teams_attack_mode from the one and the mission's flags from the other, so both are set
// together.
void MissionSpecDialogModel::setAllTeamsAtWar(bool on)
{
    if (m_allTeamsAttack == on) {
        return;
    }
    m_allTeamsAttack = on;
    m_flags.set(Mission::Spec_Flags::All_teams_at_war, on);
    m_modified = true;
    emit modelChanged();
}

void MissionSpecDialogModel::setMissionFlag(int bit, bool on)
{
    // Reading a bit beyond the set is undefined: the set's own check first.
    Assertion(bit >= 0 && bit < 32, "Invalid mission flag bit %d", bit);
    // The assertion may be compiled out, so the range is tested again and a bad bit is ignored.
    if (bit < 0 || bit >= 32) {
        return;
    }
    // The bit number is used directly as the enumerator's value.
    const auto flag = static_cast<Mission::Spec_Flags>(bit);
    if (m_flags[flag] == on) {
        return;
    }
    m_flags.set(flag, on);
    m_modified = true;
    emit modelChanged();
}

// Answers with the button that closed the box, which commit looks at.
MessageButton MissionSpecDialogModel::showInvalidTypeBox() const
{
    MessageButtons ok;
    ok.set(MessageButton::Ok);
    return showButtonDialog(DialogType::Error, "Invalid mission type",
        "You must select the game type: training, single, or multiplayer", ok);
}

void MissionSpecDialogModel::setMissionType(int type)
{
    // One known bit is enough; the value is then stored whole, along with bits outside the mask.
    if ((type & GAME_TYPE_BITS) == 0) {
        showInvalidTypeBox();
        return;
    }
    updateValue(m_gameType, type, &m_modified);
    emit modelChanged();
}

bool MissionSpecDialogModel::commit()
{
    if (m_gameType == 0 && showInvalidTypeBox() == MessageButton::Ok) {
        return false;
    }

    // Taken before the first write below; taken later, it would already hold some of the new
    // values and hide a change.
    const std::string before = spec_state();
    The_mission.game_type = m_gameType;
    // The count as read is kept until it is edited: a file's -1 comes back
    // as -1, which the spin box cannot show.
    if (m_numRespawns != static_cast<int>(The_mission.max_respawns)) {
        // An edited count below zero is stored as 0, since the cast to unsigned would turn it into
        // a huge one.
        The_mission.max_respawns = static_cast<unsigned int>(std::max(m_numRespawns, 0));
    }
    The_mission.respawn_delay_limit = m_maxRespawnDelay;
    // The reverse of the reading in initializeData: 0 disallows support ships, -1 allows them.
    The_mission.support_ships.support_ship_limit = m_disallowSupport ? 0 : -1;
    The_mission.support_ships.hull_repair_ceiling = m_hullRepairCeiling;
    The_mission.support_ships.subsystem_repair_ceiling = m_subsysRepairCeiling;
    The_mission.flags = m_flags;
    // While disabled, the typed threshold is not written: with 60 typed and the box off, the
    // mission gets 45.
    The_mission.contrail_min_speed = m_trailThresholdEnabled ? m_trailThreshold : DEFAULT_CONTRAIL_THRESHOLD;

    // Double quotes stay as typed: the writer keeps them in the file's own
    // escape words, which the reader turns back.
    if (m_notes.empty() || (m_notes.back() != '\n' && m_notes.size() < NOTES_LENGTH - 1)) {
        // Notes end with a newline, but one is added only while the text with it stays below
        // NOTES_LENGTH; longer notes are left as they are. Empty notes become a single newline.
        m_notes += '\n';
    }

    // Each call gets the size of its own field, so a text longer than the field is cut rather than
    // written past its end.
    copy_utf8_field(The_mission.name, sizeof(The_mission.name), m_title);
    copy_utf8_field(The_mission.designer, sizeof(The_mission.designer), m_designer);
    copy_utf8_field(The_mission.load_screen_images[0], sizeof(The_mission.load_screen_images[0]), m_lowResScreen);
    copy_utf8_field(The_mission.load_screen_images[1], sizeof(The_mission.load_screen_images[1]), m_highResScreen);
    copy_utf8_field(The_mission.designer_notes, sizeof(The_mission.designer_notes), m_notes);
    copy_utf8_field(The_mission.description, sizeof(The_mission.description), m_description);

    // The name decides for both fields: with the placeholder a logo still held by the model is not
    // written.
    if (m_squadronName == NO_SQUADRON) {
        The_mission.reassign_squadron[0] = '\0';
        The_mission.reassign_logo[0] = '\0';
    } else {
        copy_utf8_field(The_mission.reassign_squadron, sizeof(The_mission.reassign_squadron), m_squadronName);
        copy_utf8_field(The_mission.reassign_logo, sizeof(The_mission.reassign_logo), m_squadronLogo);
    }

    // An index outside the table (the mission's profile was none of its
    // entries, and none was chosen) keeps the mission's profile.
    if (m_aiProfile >= 0 && m_aiProfile < Ai_profile_count) {
        The_mission.ai_profile = &Ai_profile_table[m_aiProfile];
    }
    Current_soundtrack_num = m_eventMusic - 1;
    copy_utf8_field(The_mission.substitute_soundtrack, sizeof(The_mission.substitute_soundtrack), m_substituteMusic);

    The_mission.command_persona_index = m_commandPersona;
    // Drops one leading "#", which is a mark and not part of the name. A lone "#" leaves nothing
    // and so counts as no sender.
    const std::string sender =
        !m_commandSender.empty() && m_commandSender[0] == '#' ? m_commandSender.substr(1) : m_commandSender;
    // The dialog always offers a sender; an empty one keeps the mission's.
    // A sender given with its "#" is written so; another sender than the
    // mission's is written as given; the mission's own keeps its form.
    if (!sender.empty()) {
        // The sizes differ only when a "#" was dropped. "#Control" stores "Control" and sets the
        // mark; "Control" clears it if the mission had another sender, and leaves it alone if the
        // mission already had "Control".
        if (sender.size() != m_commandSender.size()) {
            The_mission.command_sender_marked = true;
        } else if (sender != The_mission.command_sender_name) {
            The_mission.command_sender_marked = false;
        }
        // Written after the comparison above, which needs the mission's old sender.
        copy_utf8_field(The_mission.command_sender_name, sizeof(The_mission.command_sender_name), sender);
    }

    All_teams_attack_mode = m_allTeamsAttack ? 1 : 0;
    // Two teams need both bits; the teams bit without the multiplayer bit still gives one team.
    Num_teams = (m_gameType & MISSION_TYPE_MULTI) != 0 && (m_gameType & MISSION_TYPE_MULTI_TEAMS) != 0 ? 2 : 1;

    // Values changed and then put back give equal states, and no signal is sent.
    if (spec_state() != before) {
        emit _editor->missionChanged();
    }
    return true;
}

// Nothing to undo: the setters touch only the working copy.
void MissionSpecDialogModel::discard() {}

} // namespace dialogs
} // namespace kest
} // namespace mvo
