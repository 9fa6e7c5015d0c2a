// The messages side of the event editor: the mission's own messages with
// their persona, head animation, voice file and team, the voice preview and
// the search for the formulas that use a message.
#include "ui/dialogs/EventEditorDialog.h"

#include "ui/util.h"
#include "ui_EventEditorDialog.h"

#include "mission/dialogs/reference_names.h"
#include "mission/util.h"

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "sexp/sexp.h"
#include "sexp/sexp_types.h"
#include "parse/string_utils.h"
#include "sound/audiostr.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <cstring>
#include <utility>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// Head animations every mission can name: the ones the game's base data
// brings, offered in the animation list (the first one twice).
const char* const Default_head_animations[] = {
    "head-wing-a",    "head-wing-b",    "head-wing-c",  "head-wing-d",  "head-support",
    "head-command-a", "head-command-b", "head-large-a", "head-large-b", "head-pilot-a",
    "head-pilot-b",   "head-civilian",  "head-hostile", "head-wing-a",
};

// The animations the voice file naming rules choose: four for wingmen by
// their number, one for support, large ship and command voices.
const char* const Automatic_head_animations[] = {
    "head-wing-a", "head-wing-b", "head-wing-c", "head-wing-d", "head-support",
};

// The folder of a path type: the file layer enters it and the working folder
// is read back.
QString folder_of_path_type(int path_type)
{
    // A push that fails gives -1 and leaves nothing to undo, so the pop runs only after a
    // successful one. The folder is read between the two, since afterwards the working folder is
    // the old one again.
    const int pushed = cfile_push_directory(path_type);
    const QString folder = QDir::currentPath();
    if (pushed != -1) {
        cfile_pop_directory();
    }
    return folder;
}

// Copies the fields the dialog edits from one message to another; the rest
// of to is left as it was.
void copy_message_fields(mission_message& to, const mission_message& from)
{
    // The name and text are fixed arrays and are copied whole. Of the animation and voice records
    // only the file names are taken; a field the dialog starts to edit must be added here, or it
    // is lost both on loading and on commit.
    std::memcpy(to.name, from.name, sizeof(to.name));
    std::memcpy(to.message, from.message, sizeof(to.message));
    to.persona_index = from.persona_index;
    to.multi_team = from.multi_team;
    to.mood = from.mood;
    to.excluded_moods = from.excluded_moods;
    to.avi_info.name = from.avi_info.name;
    to.wave_info.name = from.wave_info.name;
}

// A typed file name as the mission file keeps it: without blanks at its
// ends, which the reader drops.
std::string media_name(const QString& typed)
{
    std::string name = typed.toUtf8().toStdString();
    trim_blanks(name);
    return name;
}

} // namespace

void addUniqueComboItem(QComboBox* combo, const QString& text)
{
    // MatchFixedString compares the whole text and ignores case, so "Head-Wing-A" in the list
    // keeps "head-wing-a" out, while "head-wing" would still be added.
    if (combo->findText(text, Qt::MatchFixedString) < 0) {
        combo->addItem(text);
    }
}

// Loads and shows the messages before any handler is connected, so the first filling writes
// nothing back into the working copy. Afterwards each handler writes its field straight into
// m_messages[m_cur_msg] and does nothing while no message is selected.
void EventEditorDialog::setUpMessages()
{
    loadMessages();
    fillHeadAnimationCombo();
    fillWaveCombo();
    fillPersonaCombo();
    // Shown once the combos are filled, which would otherwise replace the
    // edit texts.
    setCurrentMessage(m_num_messages > 0 ? 0 : -1);
    // This limit counts characters, while the name's array counts bytes. A name with accented
    // letters can pass here and still be too long, which is why renameMessage fits it again.
    ui->messageName->setMaxLength(NAME_LENGTH - 1);

    connect(ui->aniCombo, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (m_cur_msg < 0 || refuseMediaName(ui->aniCombo, text, m_messages[m_cur_msg].avi_info.name)) {
            return;
        }
        const std::string name = media_name(text);
        // A text that is_valid_filename_text turns down is stored as an empty name, which means no
        // animation. The voice file handler below follows the same rule.
        m_messages[m_cur_msg].avi_info.name = is_valid_filename_text(name.c_str()) ? name : "";
    });
    connect(ui->waveCombo, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (m_cur_msg < 0 || refuseMediaName(ui->waveCombo, text, m_messages[m_cur_msg].wave_info.name)) {
            return;
        }
        const std::string name = media_name(text);
        m_messages[m_cur_msg].wave_info.name = is_valid_filename_text(name.c_str()) ? name : "";
        matchPersonaToWave();
        // The naming rule may choose the persona and the animation; the wave's
        // own field keeps what is typed (a blank before the next word too).
        showPersonaAndAnimation();
    });
    connect(ui->messageName, &QLineEdit::textChanged, this, &EventEditorDialog::renameMessage);
    connect(ui->messageContent, &QPlainTextEdit::textChanged, this, [this]() {
        if (m_cur_msg < 0) {
            return;
        }
        // Kept as typed: the writer saves it with the escape words, which the
        // reader turns back.
        const std::string text = ui->messageContent->toPlainText().toUtf8().toStdString();
        copy_utf8_field(m_messages[m_cur_msg].message, sizeof(m_messages[m_cur_msg].message), text);
    });
    // Items 0 and 1 are the team numbers themselves; any other item is stored as -1, no particular
    // team. setCurrentMessage does the reverse and shows a negative team as item 2.
    connect(ui->messageTeamCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (m_cur_msg >= 0) {
            m_messages[m_cur_msg].multi_team = index == 0 || index == 1 ? index : -1;
        }
    });
    // Item 0 is "<None>", so item 3 means persona 2 and item 0 gives -1. The activated signal
    // comes only from a choice by the user, not from setCurrentIndex in code.
    connect(ui->personaCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (m_cur_msg >= 0) {
            m_messages[m_cur_msg].persona_index = index - 1;
        }
    });
    connect(ui->messageList, &QListWidget::currentRowChanged, this, &EventEditorDialog::setCurrentMessage);
    connect(ui->messageList, &QListWidget::itemDoubleClicked, this, &EventEditorDialog::findMessageUses);
    connect(ui->btnNewMsg, &QPushButton::clicked, this, &EventEditorDialog::newMessage);
    connect(ui->btnDeleteMsg, &QPushButton::clicked, this, [this]() {
        if (m_cur_msg >= 0) {
            deleteMessage();
        }
    });
    connect(ui->btnAniBrowse, &QPushButton::clicked, this, [this]() {
        if (m_cur_msg >= 0) {
            browseAnimation();
        }
    });
    connect(ui->btnBrowseWave, &QPushButton::clicked, this, [this]() {
        if (m_cur_msg >= 0) {
            browseWave();
        }
    });
    connect(ui->btnWavePlay, &QPushButton::clicked, this, &EventEditorDialog::playWave);
    // Applies the naming rule again to an unchanged voice file name, for instance after another
    // persona was picked by hand, and then shows the result in all fields.
    connect(ui->btnUpdateStuff, &QPushButton::clicked, this, [this]() {
        if (m_cur_msg >= 0) {
            matchPersonaToWave();
            setCurrentMessage(m_cur_msg);
        }
    });
}

// Fills the working copy from the part of Messages that follows the built-in ones. With 10
// built-in messages and 12 in all there are two own messages: Messages[10] gets origin 0 and
// Messages[11] origin 1. m_messages, m_message_origin and m_num_messages must stay in step from
// here on.
void EventEditorDialog::loadMessages()
{
    m_num_messages = Num_messages - Num_builtin_messages;
    m_messages.clear();
    m_message_origin.clear();
    for (int i = 0; i < m_num_messages; ++i) {
        const mission_message& from = Messages[Num_builtin_messages + i];
        mission_message copy;
        copy_message_fields(copy, from);
        m_messages.push_back(std::move(copy));
        m_message_origin.push_back(i);
    }
    rebuildMessageList();
}

void EventEditorDialog::rebuildMessageList()
{
    // Clearing the list changes its current row, which would call setCurrentMessage in the middle
    // of the rebuild. The caller selects a row itself once the list is complete.
    QSignalBlocker blocker(ui->messageList);
    ui->messageList->clear();
    for (int i = 0; i < m_num_messages; ++i) {
        ui->messageList->addItem(QString::fromUtf8(m_messages[i].name));
    }
}

// Makes a message current and shows it in all the fields; -1 empties and disables them. The other
// methods also call it to refresh the fields after changing the current message in the working
// copy.
void EventEditorDialog::setCurrentMessage(int message)
{
    // Filling the widgets must not run their handlers: a wave name that
    // follows a naming rule would rewrite the persona and animation shown.
    auto blockers = collect_and_block_signals(this);
    ui->messageList->setCurrentRow(message);
    m_cur_msg = message;
    // The voice being previewed belongs to the message shown before, so it ends with the change. A
    // refresh of the same message stops it too.
    stopWave();

    if (message < 0) {
        ui->messageName->setText(QString());
        ui->messageContent->setPlainText(QString());
        ui->aniCombo->setEditText(QString());
        ui->waveCombo->setEditText(QString());
        ui->personaCombo->setCurrentIndex(0);
        ui->messageTeamCombo->setCurrentIndex(-1);
    } else {
        const mission_message& current = m_messages[message];
        ui->messageName->setText(QString::fromUtf8(current.name));
        ui->messageContent->setPlainText(QString::fromUtf8(current.message));
        ui->aniCombo->setEditText(QString::fromStdString(current.avi_info.name));
        ui->personaCombo->setCurrentIndex(current.persona_index + 1);
        ui->waveCombo->setEditText(QString::fromStdString(current.wave_info.name));
        ui->messageTeamCombo->setCurrentIndex(current.multi_team < 0 ? 2 : current.multi_team);
    }
    const bool enabled = message >= 0;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{ui->messageName, ui->messageContent, ui->aniCombo, ui->btnAniBrowse,
                                         ui->btnBrowseWave, ui->waveCombo, ui->btnDeleteMsg, ui->personaCombo,
                                         ui->messageTeamCombo}) {
        widget->setEnabled(enabled);
    }
}

// Used while the user types a voice file name. setCurrentMessage would be wrong there: it would
// rewrite the voice field from the stored name, which has lost its outer blanks, and stop the
// preview.
void EventEditorDialog::showPersonaAndAnimation()
{
    if (m_cur_msg < 0) {
        return;
    }
    const mission_message& current = m_messages[m_cur_msg];
    const QSignalBlocker persona(ui->personaCombo);
    const QSignalBlocker animation(ui->aniCombo);
    ui->personaCombo->setCurrentIndex(current.persona_index + 1);
    const QString name = QString::fromStdString(current.avi_info.name);
    if (ui->aniCombo->currentText() != name) {
        ui->aniCombo->setEditText(name);
    }
}

// Runs on each change of the name field and stores the name only when it is free. Built-in and own
// messages share one set of names, compared without regard to case, because formulas refer to a
// message by its name.
void EventEditorDialog::renameMessage(const QString& text)
{
    if (m_cur_msg < 0) {
        return;
    }
    // The field keeps what is typed: a blank typed before the next word is no
    // fault.
    const std::optional<std::string> fitted = nameForFile(text, tr("Invalid Message Name"),
        tr("A message name may not hold %1, which a mission file cannot keep in a name.\nThe message keeps its "
           "name."));
    if (!fitted) {
        // Without the blocker, putting the old name back would run this handler again from within
        // itself.
        QSignalBlocker blocker(ui->messageName);
        ui->messageName->setText(QString::fromUtf8(m_messages[m_cur_msg].name));
        return;
    }
    const std::string& name = *fitted;
    for (int i = 0; i < Num_builtin_messages; ++i) {
        if (stricmp_ascii(Messages[i].name, name.c_str()) == 0) {
            // A name already in use is passed over without a box, since it may be just a step in
            // typing a longer one. On the way to "Attack 2" the field may read "Attack", which
            // another message has: this message keeps its last free name until the text differs
            // again.
            return;
        }
    }
    for (int i = 0; i < m_num_messages; ++i) {
        if (i != m_cur_msg && stricmp_ascii(m_messages[i].name, name.c_str()) == 0) {
            return;
        }
    }
    // The list item is set from the stored field, not from the typed text, so it shows exactly the
    // name that will be committed.
    copy_utf8_field(m_messages[m_cur_msg].name, sizeof(m_messages[m_cur_msg].name), name);
    if (QListWidgetItem* item = ui->messageList->item(m_cur_msg)) {
        item->setText(QString::fromUtf8(m_messages[m_cur_msg].name));
    }
}

bool EventEditorDialog::refuseMediaName(QComboBox* combo, const QString& typed, const std::string& held)
{
    // The reader takes the name to its line's end, without comments and
    // blanks at either end: a name it would not give back is refused as it
    // is typed, and the field shows the name kept. Blanks at the ends, which
    // the reader drops, are no fault: one typed before the next word.
    const std::string name = media_name(typed);
    std::string problem = name_file_problem(name);
    // The length is counted in UTF-8 bytes, so a letter such as "é" takes two. The longest name
    // accepted has MAX_FILENAME_LEN - 1 bytes.
    if (problem.empty() && name.size() >= MAX_FILENAME_LEN) {
        problem = tr("more than %1 bytes").arg(MAX_FILENAME_LEN - 1).toStdString();
    }
    if (problem.empty()) {
        return false;
    }
    QMessageBox::critical(this, tr("Invalid File Name"),
        tr("A file name may not hold %1, which a mission file cannot keep in a file name.\nThe message keeps its "
           "file name.")
            .arg(QString::fromStdString(problem)),
        QMessageBox::Ok);
    // Setting the text back would otherwise run the combo's handler, and so this check, a second
    // time.
    QSignalBlocker blocker(combo);
    combo->setEditText(QString::fromStdString(held));
    return true;
}

// Appends a message with placeholder texts, no persona and no team, and selects it. Its origin of
// -1 tells applyMessages that no mission message stands behind it, so no references are renamed
// for it.
void EventEditorDialog::newMessage()
{
    mission_message message;
    std::strcpy(message.name, "<new message>");
    std::strcpy(message.message, "<put description here>");
    message.persona_index = -1;
    message.multi_team = -1;
    message.mood = 0;
    m_messages.push_back(std::move(message));
    m_message_origin.push_back(-1);
    m_modified = true;
    ++m_num_messages;
    {
        QSignalBlocker blocker(ui->messageList);
        ui->messageList->addItem(QString::fromUtf8(m_messages.back().name));
    }
    setCurrentMessage(m_num_messages - 1);
}

// Removes the current message from the working copy and selects the one that moves into its place.
// A mission message counts as deleted on commit because its origin no longer appears in
// m_message_origin.
void EventEditorDialog::deleteMessage()
{
    Assertion((m_cur_msg >= -1) && (m_cur_msg < m_num_messages),
              "Unexpected m_cur_msg value (%d); expected either -1, or between 0-%d. Get a coder!\n", m_cur_msg,
              m_num_messages - 1);
    if (m_cur_msg >= 0 && m_cur_msg < m_num_messages) {
        // References to the message are renamed when the dialog commits, so
        // that Cancel leaves the mission's formulas as they were.
        m_messages.erase(m_messages.begin() + m_cur_msg);
        // The origin goes along with its message; otherwise the later messages would be matched
        // with the wrong mission messages on commit.
        m_message_origin.erase(m_message_origin.begin() + m_cur_msg);
        --m_num_messages;
        // Only deleting the last row needs a new index. Of three messages, deleting row 2 leaves
        // two and selects row 1; deleting row 0 keeps index 0, now the former second message.
        // Deleting the only message gives -1, which disables the fields.
        if (m_cur_msg >= m_num_messages) {
            m_cur_msg = m_num_messages - 1;
        }
    }
    rebuildMessageList();
    setCurrentMessage(m_cur_msg);
    ui->btnNewMsg->setEnabled(true);
    m_modified = true;
    ui->messageList->setFocus();
}

void EventEditorDialog::browseWave()
{
    if (m_cur_msg < 0) {
        return;
    }
    // The browser starts in the training voice folder for a training mission and in the special
    // voice folder for the others.
    const int path_type =
        (The_mission.game_type & MISSION_TYPE_TRAINING) ? CF_TYPE_VOICE_TRAINING : CF_TYPE_VOICE_SPECIAL;
    // Qt splits a filter's patterns at blanks: no commas between them.
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Select message voice file"), folder_of_path_type(path_type),
                                     tr("Voice Files (*.ogg *.wav);;Ogg Vorbis Files (*.ogg);;Wave Files (*.wav)"));
    if (file.isEmpty()) {
        return;
    }
    // Only the file's name is kept, without the folder it was picked from. The naming rule runs
    // before the fields are refreshed, so that a persona and animation it chooses are shown at
    // once.
    m_messages[m_cur_msg].wave_info.name = QFileInfo(file).fileName().toUtf8().toStdString();
    matchPersonaToWave();
    setCurrentMessage(m_cur_msg);
    m_modified = true;
}

void EventEditorDialog::browseAnimation()
{
    if (m_cur_msg < 0) {
        return;
    }
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Select message animation"), folder_of_path_type(CF_TYPE_INTERFACE),
        tr("APNG Files (*.png);;Ani Files (*.ani);;Eff Files (*.eff);;All Anims (*.ani *.eff *.png)"));
    if (file.isEmpty()) {
        return;
    }
    m_messages[m_cur_msg].avi_info.name = QFileInfo(file).fileName().toUtf8().toStdString();
    setCurrentMessage(m_cur_msg);
    m_modified = true;
}

// Chooses persona and head animation from the start of the voice file name. A digit from 1 to 9
// and "_" stand for a wingman; "S_", "L_" and "TC_", in either case, for a support, large ship or
// command persona. Any other name leaves both fields as they are.
void EventEditorDialog::matchPersonaToWave()
{
    if (m_cur_msg < 0) {
        return;
    }
    mission_message& message = m_messages[m_cur_msg];
    const std::string& wave = message.wave_info.name;
    if (wave.size() >= 2 && wave[0] >= '1' && wave[0] <= '9' && wave[1] == '_') {
        const int digit = wave[0] - '0';
        const int persona = digit - 1;
        // The digit is the persona's index plus one. If there is no such persona, or it is not a
        // wingman, nothing is changed.
        if (persona >= Num_personas || !(Personas[persona].persona_flags & PERSONA_FLAG_WINGMAN)) {
            return;
        }
        message.persona_index = persona;
        // For "3_attack.wav" the digit is 3: persona 2 and animation 1, "head-wing-b". Digits 7 to
        // 9 set the persona but leave the animation as it was.
        int animation = -1;
        if (digit <= 2) {
            animation = 0;
        } else if (digit <= 4) {
            animation = 1;
        } else if (digit == 5) {
            animation = 2;
        } else if (digit == 6) {
            animation = 3;
        }
        if (animation >= 0) {
            message.avi_info.name = Automatic_head_animations[animation];
        }
        return;
    }

    const std::pair<const char*, int> prefixes[] = {
        {"S_", PERSONA_FLAG_SUPPORT}, {"L_", PERSONA_FLAG_LARGE}, {"TC_", PERSONA_FLAG_COMMAND}};
    for (const auto& prefix : prefixes) {
        if (strnicmp_ascii(wave.c_str(), prefix.first, std::strlen(prefix.first)) != 0) {
            continue;
        }
        // All three prefixes share entry 4, "head-support". The animation is set even when no
        // persona has the wanted flag.
        message.avi_info.name = Automatic_head_animations[4];
        // The loop does not stop at the first match, so the last persona with the flag is the one
        // chosen. If personas 4 and 7 both have it, the message gets 7.
        for (int i = 0; i < Num_personas; ++i) {
            if (Personas[i].persona_flags & prefix.second) {
                message.persona_index = i;
            }
        }
        return;
    }
}

// May be called when nothing is playing. The handle is forgotten even if the audio system is no
// longer running, so that a stale one is never closed later.
void EventEditorDialog::stopWave()
{
    if (m_wave_id >= 0) {
        if (audiostream_is_inited()) {
            audio_stream_close(m_wave_id, false);
        }
        m_wave_id = -1;
    }
}

// The button works as a switch: while a stream handle is held, a press closes it and starts
// nothing. Otherwise the current message's voice file is opened and played.
void EventEditorDialog::playWave()
{
    if (m_wave_id >= 0) {
        stopWave();
        return;
    }
    if (m_cur_msg < 0 || m_messages[m_cur_msg].wave_info.name.empty()) {
        return;
    }
    // A negative result means the file could not be opened. It is stored as it is, since a
    // negative m_wave_id stands for no stream.
    m_wave_id = audio_stream_open(m_messages[m_cur_msg].wave_info.name.c_str(), ASF_EVENTMUSIC);
    if (m_wave_id >= 0 && audiostream_is_inited()) {
        audio_stream_play(m_wave_id, 1.0f, false);
    }
}

// Reveals a formula node that holds the message's name. Double-clicking the same message again
// moves on to the next use and, after the last, back to the first.
void EventEditorDialog::findMessageUses(QListWidgetItem* item)
{
    if (item == nullptr) {
        return;
    }
    const QByteArray name = item->text().toUtf8();
    int found[5];
    // The name searched for is the one in the list, which is the working name. The count must stay
    // within the five entries of found, as it bounds the loop and the step below.
    const int count = ui->eventTree->findEditableByText(name.constData(), found);
    if (count == 0) {
        QMessageBox::information(this, tr("Error"), tr("No events using message '%1'").arg(item->text()),
                                 QMessageBox::Ok);
        return;
    }
    int chosen = found[0];
    if (m_last_message_node != -1 && count > 1) {
        for (int i = 0; i < count; ++i) {
            if (found[i] == m_last_message_node) {
                // With hits 12, 30 and 47 and 30 shown last, i is 1 and 47 is next; after 47 the
                // index (2 + 1) % 3 is 0, so 12 comes again. If the last node is not among the
                // hits, as after a search for another message, the first hit is used.
                chosen = found[(i + 1) % count];
                break;
            }
        }
    }
    m_last_message_node = chosen;
    ui->eventTree->revealNode(chosen);
}

// Offers the animations named by all messages, built-in ones included, and then the default ones
// unless the mod table turns these off. The names come from the mission's Messages, not from the
// working copy.
void EventEditorDialog::fillHeadAnimationCombo()
{
    ui->aniCombo->clear();
    ui->aniCombo->addItem(QStringLiteral("<None>"));
    for (int i = 0; i < Num_messages; ++i) {
        if (!Messages[i].avi_info.name.empty()) {
            addUniqueComboItem(ui->aniCombo, QString::fromStdString(Messages[i].avi_info.name));
        }
    }
    if (!Disable_hard_coded_message_ani_files) {
        for (const char* name : Default_head_animations) {
            addUniqueComboItem(ui->aniCombo, QString::fromUtf8(name));
        }
    }
}

void EventEditorDialog::fillWaveCombo()
{
    ui->waveCombo->clear();
    ui->waveCombo->addItem(QStringLiteral("<None>"));
    for (int i = 0; i < Num_messages; ++i) {
        if (!Messages[i].wave_info.name.empty()) {
            addUniqueComboItem(ui->waveCombo, QString::fromStdString(Messages[i].wave_info.name));
        }
    }
}

// "<None>" takes item 0, so persona i stands at item i + 1. The code that reads or sets this combo
// relies on that shift.
void EventEditorDialog::fillPersonaCombo()
{
    ui->personaCombo->clear();
    ui->personaCombo->addItem(QStringLiteral("<None>"));
    for (int i = 0; i < Num_personas; ++i) {
        ui->personaCombo->addItem(QString::fromUtf8(Personas[i].name));
    }
}

// The order matters: the old names are read from Messages first, then the list is overwritten, and
// the formulas are changed last. With three own messages, the second deleted and a new one added,
// the origins are 0, 2 and -1: messages 0 and 2 are paired with their working names, and message 1
// with its deleted_reference_name.
void EventEditorDialog::applyMessages()
{
    // This is the count before the commit and must be taken before Num_messages changes below.
    const int own = Num_messages - Num_builtin_messages;
    std::vector<bool> kept(own > 0 ? own : 0, false);
    // The pairs hold copies of the names, so they outlast the overwriting of Messages. A message
    // whose name did not change is paired with itself.
    std::vector<std::pair<std::string, std::string>> names;
    for (int j = 0; j < m_num_messages; ++j) {
        const int origin = m_message_origin[j];
        if (origin >= 0 && origin < own) {
            names.emplace_back(Messages[Num_builtin_messages + origin].name, m_messages[j].name);
            kept[origin] = true;
        }
    }
    for (int i = 0; i < own; ++i) {
        if (!kept[i]) {
            const char* name = Messages[Num_builtin_messages + i].name;
            names.emplace_back(name, deleted_reference_name(name));
        }
    }

    Num_messages = Num_builtin_messages + m_num_messages;
    Messages.resize(Num_messages);
    for (int j = 0; j < m_num_messages; ++j) {
        mission_message& to = Messages[Num_builtin_messages + j];
        const mission_message& from = m_messages[j];
        // Each slot is reset first, since it may have held another message. Fields that
        // copy_message_fields leaves out thus start from their defaults instead of keeping that
        // message's values.
        to = mission_message();
        copy_message_fields(to, from);
    }

    // After the events are stored, so that their formulas follow too.
    sexp_rename_references_at_once(names, SEXP_ARG_MESSAGE);
    // Both calls get the whole list of pairs instead of one pair at a time. If two messages
    // swapped names, renaming A to B and then B to A in turn would leave all references at A.
    sexp_rename_references_at_once(names, SEXP_ARG_MESSAGE_TEXT);
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
