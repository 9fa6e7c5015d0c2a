/*
 * Shows and edits the mission's general settings on a working copy held by the model. User edits
 * reach the model through the connections made in connectWidgets and the button slots at the end,
 * and a model change runs updateUI, which writes the model's values back into the widgets. That
 * circle ends because updateUI blocks the widgets' signals while it fills them. The lists of
 * ships, personas, soundtracks and AI profiles are read afresh from the game's global tables on
 * each update. The base dialog reaches the model through dialogModel and hasUnsavedChanges.
 */
#include "ui/dialogs/MissionSpecDialog.h"

#include "ui/dialogs/CustomWingNamesDialog.h"
#include "ui/util.h"
#include "ui_MissionSpecDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/MissionSpecDialogModel.h"

#include "ai/ai_profiles.h"
#include "gamesnd/eventmusic.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "ship/ship.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

using Flag = Mission::Spec_Flags;

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// The size is passed along, so the text does not end at a zero byte inside the string.
QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A ship whose class is one of the big ones may send the command messages.
bool is_big_ship_class(int shipClass)
{
    // Checked before the table is indexed: a ship without a valid class is simply not a big one.
    if (shipClass < 0 || shipClass >= ship_info_size()) {
        return false;
    }
    const auto& flags = Ship_info[shipClass].flags;
    return flags[Ship::Class_Flags::Capital] || flags[Ship::Class_Flags::Supercap] ||
           flags[Ship::Class_Flags::Drydock] || flags[Ship::Class_Flags::Aurest];
}

// findData answers -1 for a value that is not in the list, and index -1 leaves the combo with
// nothing selected rather than with a wrong item.
void selectByData(QComboBox* combo, const QVariant& value)
{
    combo->setCurrentIndex(combo->findData(value));
}

// Case counts: "command" does not find "Command". A text not in the list clears the selection.
void selectByText(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Reads the number stored with an item, which need not be its row. An item without a number, or an
// index outside the list, gives 0.
int itemNumber(const QComboBox* combo, int index)
{
    bool ok = false;
    const int value = combo->itemData(index).toInt(&ok);
    return ok ? value : 0;
}

// An equal text is left alone: setting it again would move the cursor of
// the edit being typed in to its end.
void showLine(QLineEdit* edit, const std::string& text)
{
    const QString shown = fromUtf8(text);
    if (edit->text() != shown) {
        edit->setText(shown);
    }
}

// Replaces the editor's text when the model's differs, the cursor kept at its
// position (within the new text) so that typing goes on where it was.
void showText(QPlainTextEdit* editor, const std::string& text)
{
    const QString shown = fromUtf8(text);
    // Returning early also keeps the editor's undo history, which setPlainText would clear on each
    // update.
    if (editor->toPlainText() == shown) {
        return;
    }
    // Taken before setPlainText, which puts the cursor back at the start.
    const int position = editor->textCursor().position();
    editor->setPlainText(shown);
    QTextCursor cursor = editor->textCursor();
    // characterCount includes the closing paragraph mark, so the last valid position is one less.
    // For the new text "abc" it is 4: an old position of 10 becomes 3, and one of 2 stays 2.
    cursor.setPosition(std::min(position, static_cast<int>(editor->document()->characterCount()) - 1));
    editor->setTextCursor(cursor);
}

// Answers the bare file name without its folder: "/art/logo.dds" gives "logo.dds". A cancelled
// picker gives an empty string, which the callers take as "change nothing".
QString pickImage(QWidget* parent, const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(parent, MissionSpecDialog::tr("Open Image"), QString(), filter);
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

// Shared by the low and high resolution pickers. Two semicolons separate the filters, and the
// first one, with all the image types, is preselected.
QString loadingScreenFilter()
{
    return MissionSpecDialog::tr("Image Files (*.dds *.pcx *.jpg *.jpeg *.tga *.png);;DDS (*.dds);;PCX (*.pcx);;"
                                 "JPG (*.jpg *.jpeg);;TGA (*.tga);;PNG (*.png) ;;All Files (*.*)");
}

} // namespace

MissionSpecDialog::MissionSpecDialog(QWidget* parent, EditorViewport* viewport)
    : ModelDialog(parent, viewport), ui(new Ui::MissionSpecDialog()),
      _model(new MissionSpecDialogModel(this, viewport))
{
    ui->setupUi(this);

    connect(_model.get(), &AbstractDialogModel::modelChanged, this, &MissionSpecDialog::updateUI);
    // Another mission (a new or an opened one): the working copy belonged to
    // the one before. The dialog closes without committing or asking.
    connect(viewport->editor, &Editor::missionLoaded, this, [this]() {
        // The signal may also come while the dialog is not shown; then there is nothing to close.
        if (isVisible()) {
            reject();
        }
    });
    connectWidgets();

    // Connecting emits nothing, so the first fill is called directly. It comes before the resize
    // so that the size hint counts the filled widgets.
    updateUI();
    resize(sizeHint());
}

MissionSpecDialog::~MissionSpecDialog() = default;

void MissionSpecDialog::connectWidgets()
{
    MissionSpecDialogModel* model = _model.get();
    // Connects a line edit to the model setter given as a member pointer. The inner lambda copies
    // that pointer, since it lives on after this method has returned.
    auto text = [this](QLineEdit* edit, void (MissionSpecDialogModel::*set)(const std::string&)) {
        connect(edit, &QLineEdit::textChanged, this,
            [this, set](const QString& value) { (_model.get()->*set)(utf8(value)); });
    };
    text(ui->missionTitle, &MissionSpecDialogModel::setMissionTitle);
    text(ui->missionDesigner, &MissionSpecDialogModel::setDesigner);
    text(ui->squadronName, &MissionSpecDialogModel::setSquadronName);

    // The general multiplayer button carries the same bits as the cooperative one, so switching a
    // mission to multiplayer starts it as cooperative.
    const std::pair<QRadioButton*, int> types[] = {
        {ui->m_type_SinglePlayer, MISSION_TYPE_SINGLE},
        {ui->m_type_MultiPlayer, MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_COOP},
        {ui->m_type_Training, MISSION_TYPE_TRAINING},
        {ui->m_type_Cooperative, MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_COOP},
        {ui->m_type_TeamVsTeam, MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_TEAMS},
        {ui->m_type_Dogfight, MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_DOGFIGHT},
    };
    for (const auto& type : types) {
        // Copied for the lambda, because the array is gone once this method returns.
        const int bits = type.second;
        connect(type.first, &QAbstractButton::toggled, this,
            [this, bits](bool checked) { missionTypeToggled(checked, bits); });
    }

    connect(ui->maxRespawnCount, QOverload<int>::of(&QSpinBox::valueChanged), model,
        &MissionSpecDialogModel::setNumRespawns);
    connect(ui->respawnDelayCount, QOverload<int>::of(&QSpinBox::valueChanged), model,
        &MissionSpecDialogModel::setMaxRespawnDelay);
    connect(ui->toggleSupportShip, &QAbstractButton::toggled, model, &MissionSpecDialogModel::setDisallowSupport);
    connect(ui->hullRepairMax, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
        [model](double value) { model->setHullRepairCeiling(static_cast<float>(value)); });
    connect(ui->subsysRepairMax, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
        [model](double value) { model->setSubsystemRepairCeiling(static_cast<float>(value)); });
    connect(ui->toggleSpeedDisplay, &QAbstractButton::toggled, model,
        &MissionSpecDialogModel::setTrailThresholdEnabled);
    connect(ui->minDisplaySpeed, QOverload<int>::of(&QSpinBox::valueChanged), model,
        &MissionSpecDialogModel::setTrailThreshold);

    // Index -1 means that nothing is selected; the model then keeps its sender. The name comes
    // from the item's data.
    connect(ui->senderCombBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0) {
            _model->setCommandSender(utf8(ui->senderCombBox->itemData(index).toString()));
        }
    });
    // The list holds only command personas, so the row is not the persona's number. If the first
    // of them is Personas[3], row 0 carries 3, and 3 is what the model gets.
    connect(ui->personaComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0) {
            _model->setCommandPersona(itemNumber(ui->personaComboBox, index));
        }
    });
    connect(ui->aiProfileCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0) {
            _model->setAIProfileIndex(itemNumber(ui->aiProfileCombo, index));
        }
    });

    connect(ui->toggleAllTeamsAtWar, &QAbstractButton::toggled, model, &MissionSpecDialogModel::setAllTeamsAtWar);
    for (const auto& flag : flagBoxes()) {
        // This flag has its own setter, connected above. Without the skip, one click would reach
        // the model twice. It stays in flagBoxes because updateMissionFlags shows it like the
        // others.
        if (flag.first == ui->toggleAllTeamsAtWar) {
            continue;
        }
        const int bit = flag.second;
        connect(flag.first, &QAbstractButton::toggled, this,
            [this, bit](bool checked) { missionFlagToggled(checked, bit); });
    }

    // The signal of a plain text editor carries no text, so the whole text is read back on each
    // change. When the model's answer runs updateUI, showText finds the text equal and leaves the
    // cursor alone.
    connect(ui->missionDescEditor, &QPlainTextEdit::textChanged, this,
        [this]() { _model->setMissionDescription(utf8(ui->missionDescEditor->toPlainText())); });
    connect(ui->designerNoteEditor, &QPlainTextEdit::textChanged, this,
        [this]() { _model->setDesignerNotes(utf8(ui->designerNoteEditor->toPlainText())); });
}

// The one table that pairs check boxes with mission flags. Both connectWidgets and
// updateMissionFlags walk it, so a new pair added here is connected and shown without further
// code. The number is the flag's enum value, not a mask.
std::vector<std::pair<QCheckBox*, int>> MissionSpecDialog::flagBoxes() const
{
    auto bit = [](Flag flag) { return static_cast<int>(flag); };
    return {
        {ui->toggleHullRepair, bit(Flag::Support_ships_repair_hull)},
        {ui->toggleTrail, bit(Flag::Toggle_ship_trails)},
        {ui->toggleAllTeamsAtWar, bit(Flag::All_teams_at_war)},
        {ui->toggleRedAlert, bit(Flag::Red_alert_mission)},
        {ui->toggleScramble, bit(Flag::Scramble_mission)},
        {ui->togglePromotion, bit(Flag::Disallow_promotions)},
        {ui->toggleBuiltinMsg, bit(Flag::Disable_builtin_messages)},
        {ui->toggleBuiltinCmdMsg, bit(Flag::Disable_builtin_command_messages)},
        {ui->toggleNoTraitor, bit(Flag::No_traitor)},
        {ui->toggleBeamFreeDefault, bit(Flag::All_ships_beam_freed)},
        {ui->toggleDaisyChainedDocking, bit(Flag::Allow_daisy_chained_docking)},
        {ui->toggleNoBriefing, bit(Flag::No_briefing)},
        {ui->toggleDebriefing, bit(Flag::Toggle_debriefing)},
        {ui->toggleAutopilotCinematics, bit(Flag::Use_autopilot_cinematics)},
        {ui->toggleHardcodedAutopilot, bit(Flag::Deactivate_hardcoded_autopilot)},
        {ui->toggleAIControlStart, bit(Flag::Player_starts_under_ai)},
        {ui->toggle2DMission, bit(Flag::Two_d_mission)},
        {ui->toggleGoalsInBriefing, bit(Flag::Always_show_goals_in_briefing)},
        {ui->toggleMissionEndToMainhall, bit(Flag::Mission_end_to_mainhall)},
    };
}

void MissionSpecDialog::missionTypeToggled(bool checked, int type)
{
    // Choosing another radio button toggles two of them: the old one off and the new one on. Only
    // the latter sets the type; otherwise the button going off could write its own type back.
    if (checked) {
        _model->setMissionType(type);
    }
}

void MissionSpecDialog::missionFlagToggled(bool checked, int bit)
{
    _model->setMissionFlag(bit, checked);
}

// Runs once from the constructor and then on each model change, so it must be cheap enough for
// every keystroke and must not disturb the edit being typed in.
void MissionSpecDialog::updateUI()
{
    // Held until the method returns. Without it, refilling a combo would count as a choice by the
    // user: the first item added to an empty combo becomes current, which would set the sender to
    // "Command" before the real one is selected.
    auto blockers = collect_and_block_signals(this);

    showLine(ui->missionTitle, _model->getMissionTitle());
    showLine(ui->missionDesigner, _model->getDesigner());
    ui->createdLabel->setText(fromUtf8(_model->getCreatedDate()));
    ui->modifiedLabel->setText(fromUtf8(_model->getModifiedDate()));

    updateMissionType();

    // Respawns exist only in multiplayer missions. The values are shown in any case, so they are
    // still there when the type changes back.
    const bool multi = (_model->getMissionType() & MISSION_TYPE_MULTI) != 0;
    ui->maxRespawnCount->setEnabled(multi);
    ui->respawnDelayCount->setEnabled(multi);
    ui->maxRespawnCount->setValue(_model->getNumRespawns());
    ui->respawnDelayCount->setValue(_model->getMaxRespawnDelay());

    showLine(ui->squadronName, _model->getSquadronName());
    // The logo comes from its picker, and the edit only displays the name.
    ui->squadronLogo->setEnabled(false);
    ui->squadronLogo->setText(fromUtf8(_model->getSquadronLogo()));
    // Like the logo, the loading screens come from their pickers only: text
    // typed there would never reach the model.
    ui->lowResScreen->setEnabled(false);
    ui->lowResScreen->setText(fromUtf8(_model->getLowResLoadingScreen()));
    ui->highResScreen->setEnabled(false);
    ui->highResScreen->setText(fromUtf8(_model->getHighResLoadingScreen()));

    ui->toggleSupportShip->setChecked(_model->getDisallowSupport());
    // Only whole numbers are shown: a ceiling of 87.5 appears as 87. As the signals are blocked,
    // the model keeps 87.5 until the user changes the box.
    ui->hullRepairMax->setValue(std::trunc(_model->getHullRepairCeiling()));
    ui->subsysRepairMax->setValue(std::trunc(_model->getSubsystemRepairCeiling()));

    ui->toggleSpeedDisplay->setChecked(_model->getTrailThresholdEnabled());
    // The speed can be edited only while the threshold is switched on.
    ui->minDisplaySpeed->setEnabled(_model->getTrailThresholdEnabled());
    ui->minDisplaySpeed->setValue(_model->getTrailThreshold());

    updateCommandLists();
    updateMusicLists();
    updateMissionFlags();
    updateAIProfileList();
    updateTextEditors();
}

void MissionSpecDialog::updateMissionType()
{
    const int type = _model->getMissionType();
    // A mission without a game type leaves the buttons as they are.
    if ((type & MISSION_TYPE_SINGLE) != 0) {
        ui->m_type_SinglePlayer->setChecked(true);
    }
    if ((type & MISSION_TYPE_MULTI) != 0) {
        ui->m_type_MultiPlayer->setChecked(true);
    }
    const bool multi = (type & MISSION_TYPE_MULTI) != 0;
    // Must come before a kind is marked below, since setChecked does nothing on a button that is
    // not checkable. In a mission that is not multiplayer, the buttons of this group therefore
    // stay unmarked.
    for (QAbstractButton* button : ui->mt_multiGroup->buttons()) {
        button->setEnabled(multi);
        // A button made not checkable loses its check mark too.
        button->setCheckable(multi);
    }
    if ((type & MISSION_TYPE_TRAINING) != 0) {
        ui->m_type_Training->setChecked(true);
    }
    const int kinds = MISSION_TYPE_MULTI_COOP | MISSION_TYPE_MULTI_TEAMS | MISSION_TYPE_MULTI_DOGFIGHT;
    // A type without a kind is shown as cooperative. MISSION_TYPE_MULTI alone gains the
    // cooperative bit here and marks that button; with MISSION_TYPE_MULTI_TEAMS set it passes
    // unchanged and marks team versus team. Only this local value changes, not the model.
    const int kind = (type & kinds) != 0 ? type : type | MISSION_TYPE_MULTI_COOP;
    if ((kind & MISSION_TYPE_MULTI_COOP) != 0) {
        ui->m_type_Cooperative->setChecked(true);
    }
    if ((kind & MISSION_TYPE_MULTI_TEAMS) != 0) {
        ui->m_type_TeamVsTeam->setChecked(true);
    }
    if ((kind & MISSION_TYPE_MULTI_DOGFIGHT) != 0) {
        ui->m_type_Dogfight->setChecked(true);
    }
}

void MissionSpecDialog::updateCommandLists()
{
    QComboBox* senders = ui->senderCombBox;
    senders->clear();
    // Always offered and always first, whatever ships there are. It is not translated, because the
    // same word is stored as the sender.
    senders->addItem(QStringLiteral("Command"), QStringLiteral("Command"));
    for (int i = 0; i < MAX_SHIPS; ++i) {
        // A negative objnum marks a slot of the ship table that holds no ship in the mission. It
        // is tested first, so the class of such a slot is not looked at.
        if (Ships[i].objnum >= 0 && is_big_ship_class(Ships[i].ship_info_index)) {
            const QString name = QString::fromUtf8(Ships[i].ship_name);
            senders->addItem(name, name);
        }
    }
    // A sender who is no longer in the list, such as a deleted ship, leaves the combo empty. The
    // model still holds the name until another is chosen.
    selectByText(senders, fromUtf8(_model->getCommandSender()));

    QComboBox* personas = ui->personaComboBox;
    personas->clear();
    for (int i = 0; i < static_cast<int>(Personas.size()); ++i) {
        if ((Personas[i].persona_flags & PERSONA_FLAG_COMMAND) != 0) {
            // The index in Personas goes along as data, because the skipped personas make it
            // differ from the row.
            personas->addItem(QString::fromUtf8(Personas[i].name), i);
        }
    }
    selectByData(personas, _model->getCommandPersona());
}

void MissionSpecDialog::updateMusicLists()
{
    QComboBox* music = ui->defaultMusicCombo;
    music->clear();
    // Zero stands for no music, so the soundtracks are numbered from one: Soundtracks[0] is stored
    // with 1 and Soundtracks[4] with 5. The model's value is compared with these numbers.
    music->addItem(tr("None"), 0);
    for (int i = 0; i < Num_soundtracks; ++i) {
        music->addItem(QString::fromUtf8(Soundtracks[i].name), i + 1);
    }
    selectByData(music, _model->getEventMusic());

    // The substitute music is kept by name instead of by number, so the name is both the text and
    // the data here.
    QComboBox* pack = ui->musicPackCombo;
    pack->clear();
    pack->addItem(tr("None"));
    for (int i = 0; i < Num_soundtracks; ++i) {
        const QString name = QString::fromUtf8(Soundtracks[i].name);
        pack->addItem(name, name);
    }
    // By text: an empty name selects nothing, not "None".
    selectByText(pack, fromUtf8(_model->getSubstituteMusic()));
}

void MissionSpecDialog::updateMissionFlags()
{
    const auto& flags = _model->getMissionFlags();
    for (const auto& box : flagBoxes()) {
        // The table stores the flag as a plain number; the cast turns it back into the enum that
        // indexes the flag set.
        box.first->setChecked(flags[static_cast<Flag>(box.second)]);
    }
}

void MissionSpecDialog::updateAIProfileList()
{
    QComboBox* profiles = ui->aiProfileCombo;
    profiles->clear();
    for (int i = 0; i < Ai_profile_count; ++i) {
        // The profile's index travels as data and is read back by itemNumber when the user picks
        // an entry.
        profiles->addItem(QString::fromUtf8(Ai_profile_table[i].profile_name), i);
    }
    selectByData(profiles, _model->getAIProfileIndex());
}

// Goes through showText because this also runs while the user is typing in one of the two editors.
void MissionSpecDialog::updateTextEditors()
{
    showText(ui->missionDescEditor, _model->getMissionDescription());
    showText(ui->designerNoteEditor, _model->getDesignerNotes());
}

// Not connected in connectWidgets: setupUi ties slots named on_<object>_<signal> to the widget of
// that name. Renaming the button in the form or this method breaks the link without a compile
// error; the same holds for the three slots below.
void MissionSpecDialog::on_customWingNameButton_clicked()
{
    // Stays a child of this dialog after its run.
    auto* dialog = new CustomWingNamesDialog(this, _viewport);
    dialog->exec();
}

void MissionSpecDialog::on_squadronLogoButton_clicked()
{
    // Offers fewer image types than the loading screens do: only DDS and PCX, besides all files.
    const QString name = pickImage(this, tr("Image Files (*.dds *.pcx);;DDS (*.dds);;PCX(*.pcx);;All Files (*.*)"));
    // Empty after a cancelled picker: the logo chosen before stays.
    if (!name.isEmpty()) {
        _model->setSquadronLogo(utf8(name));
    }
}

void MissionSpecDialog::on_lowResScreenButton_clicked()
{
    const QString name = pickImage(this, loadingScreenFilter());
    // A cancelled picker keeps the present screen, so this way never clears the name.
    if (!name.isEmpty()) {
        _model->setLowResLoadingScreen(utf8(name));
    }
}

void MissionSpecDialog::on_highResScreenButton_clicked()
{
    const QString name = pickImage(this, loadingScreenFilter());
    if (!name.isEmpty()) {
        _model->setHighResLoadingScreen(utf8(name));
    }
}

AbstractDialogModel* MissionSpecDialog::dialogModel() const
{
    return _model.get();
}

// The model alone answers, as the dialog keeps no change mark of its own here.
bool MissionSpecDialog::hasUnsavedChanges() const
{
    return _model->isModified();
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
