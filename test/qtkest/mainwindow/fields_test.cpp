// What a designer types into an editing window reaches the mission however
// the window closes. Every window that the main window's Editors menu opens
// (and the two that open from a command and from another window) is found
// by opening it; in each, every field that takes typed text (line edits,
// spin boxes, editable combo boxes, text boxes, and the items of its trees
// that are edited in place) is typed into and left with the focus, and the
// window is then closed each way it can be: OK, its close button (the
// question answered Yes, or No), Cancel, the main window's close, and for a
// window that follows the marking, another marked object. The mission saved
// afterwards holds the typed value and the main window is marked modified,
// or, where the way keeps nothing, the save is the one before.
#include "ui/KestView.h"

#include "ui/widgets/sexp_tree.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/missionsave.h"

#include "editor_test_support.h"
#include "window_on_editor.h"

#include "kest_testing.h"
#include "modal_script.h"
#include "typing.h"
#include "wait_until.h"

#include "object/object.h"
#include "object/waypoint.h"
#include "ship/ship.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QValidator>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

using mvo::kest::Editor;
using mvo::kest::KestView;
using mvo::kest::sexp_tree;

namespace
{

// What a window's close button does with its work.
enum class Closes {
    Commits,       // writes it back, asking nothing
    AsksToKeep,    // when there is work, asks whether to keep it (Yes, No, Cancel)
    AsksToDiscard, // when there is work, asks whether to throw it away (Ok, Cancel)
    Discards       // throws it away, as Cancel does
};

// What the test knows of a window beyond what it finds in it.
struct Known {
    const char* className;
    Closes close;
    // Writes its work back when the editor's marking or current object
    // changes, and shows the new one.
    bool followsMarking;
    // Why none of its fields is typed into, or null.
    const char* untyped;
    // Makes its fields usable once it shows.
    std::function<void(QDialog*)> prepare;
};

// Fields whose typed value the mission keeps as something else, and why.
struct Untyped {
    const char* className;
    const char* field;
    const char* reason;
};
const Untyped untyped_fields[] = {
    {"mvo::kest::dialogs::ObjectOrientEditorDialog", "location_x", "a place to point to, kept as an orientation"},
    {"mvo::kest::dialogs::ObjectOrientEditorDialog", "location_y", "a place to point to, kept as an orientation"},
    {"mvo::kest::dialogs::ObjectOrientEditorDialog", "location_z", "a place to point to, kept as an orientation"},
    // Typed alone, the OK refuses it with the reason.
    {"mvo::kest::dialogs::CustomWingNamesDialog", "startingWing_1", "must name the first team-versus-team wing"},
    {"mvo::kest::dialogs::CustomWingNamesDialog", "dogfightWing_1", "must name the first starting wing"},
};

enum class Kind { Text, Number, Combo, Block, ItemLabel, ItemNumber };

// A field of a window: a widget by its object name, or an item of a tree by
// its place (row numbers from the top).
struct Field {
    QString name;
    Kind kind;
    std::vector<int> item;
    std::string describe() const
    {
        std::string text = name.toStdString();
        for (int row : item) {
            text += "/" + std::to_string(row);
        }
        return text;
    }
};

// The ways a window is closed with a field still being typed into.
enum class Way { Ok, CloseYes, CloseNo, Close, Cancel, Marking, Quit };

const char* way_name(Way way)
{
    switch (way) {
    case Way::Ok:
        return "OK";
    case Way::CloseYes:
        return "close button, Yes";
    case Way::CloseNo:
        return "close button, No";
    case Way::Close:
        return "close button";
    case Way::Cancel:
        return "Cancel";
    case Way::Marking:
        return "another marked object";
    case Way::Quit:
        return "the main window's close, Cancel there";
    }
    return "?";
}

// The window's class, also for one without a meta-object of its own.
std::string class_of(const QDialog* dialog)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*dialog).name(), nullptr, nullptr, &status);
    const std::string text = status == 0 && name != nullptr ? name : typeid(*dialog).name();
    std::free(name);
    return text;
}

bool is_item(Kind kind)
{
    return kind == Kind::ItemLabel || kind == Kind::ItemNumber;
}

bool is_integer(const QString& text)
{
    bool number = false;
    text.toInt(&number);
    return number;
}

// The item at the place, or null.
QTreeWidgetItem* item_at(QTreeWidget* tree, const std::vector<int>& place)
{
    QTreeWidgetItem* item = nullptr;
    for (int row : place) {
        item = item == nullptr ? tree->topLevelItem(row) : item->child(row);
        if (item == nullptr) {
            return nullptr;
        }
    }
    return item;
}

// The first item below parent (depth first) showing a whole number.
bool find_number_item(QTreeWidgetItem* parent, std::vector<int>& place)
{
    for (int row = 0; row < parent->childCount(); ++row) {
        QTreeWidgetItem* child = parent->child(row);
        place.push_back(row);
        if ((child->flags() & Qt::ItemIsEditable) && is_integer(child->text(0))) {
            return true;
        }
        if (find_number_item(child, place)) {
            return true;
        }
        place.pop_back();
    }
    return false;
}

bool usable(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled();
}

// Every field of the shown window that takes typed text.
std::vector<Field> fields_of(QDialog* dialog)
{
    std::vector<Field> fields;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        // A spin box's or combo box's own edit counts as that field.
        if (usable(edit) && !edit->isReadOnly() && qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) == nullptr &&
            qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr) {
            fields.push_back({edit->objectName(), edit->validator() != nullptr ? Kind::Number : Kind::Text, {}});
        }
    }
    for (QAbstractSpinBox* spin : dialog->findChildren<QAbstractSpinBox*>()) {
        if (usable(spin) && !spin->isReadOnly()) {
            fields.push_back({spin->objectName(), Kind::Number, {}});
        }
    }
    for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
        if (usable(combo) && combo->isEditable()) {
            fields.push_back({combo->objectName(), Kind::Combo, {}});
        }
    }
    for (QPlainTextEdit* text : dialog->findChildren<QPlainTextEdit*>()) {
        if (usable(text) && !text->isReadOnly()) {
            fields.push_back({text->objectName(), Kind::Block, {}});
        }
    }
    for (QTextEdit* text : dialog->findChildren<QTextEdit*>()) {
        if (usable(text) && !text->isReadOnly()) {
            fields.push_back({text->objectName(), Kind::Block, {}});
        }
    }
    // In place in a tree: a formula's label where the tree renames labels,
    // and a number of the first formula that holds one.
    for (QTreeWidget* tree : dialog->findChildren<QTreeWidget*>()) {
        if (!usable(tree) || tree->editTriggers() == QAbstractItemView::NoEditTriggers ||
            tree->topLevelItemCount() == 0) {
            continue;
        }
        auto* formulas = qobject_cast<sexp_tree*>(tree);
        if (formulas != nullptr && formulas->editorInterface() != nullptr &&
            formulas->editorInterface()->options()[mvo::kest::TreeOption::RootsHaveLabels] &&
            formulas->editorInterface()->options()[mvo::kest::TreeOption::LabelsRenamable]) {
            fields.push_back({tree->objectName(), Kind::ItemLabel, {0}});
        }
        for (int row = 0; row < tree->topLevelItemCount(); ++row) {
            std::vector<int> place{row};
            QTreeWidgetItem* top = tree->topLevelItem(row);
            if (((top->flags() & Qt::ItemIsEditable) && is_integer(top->text(0))) || find_number_item(top, place)) {
                fields.push_back({tree->objectName(), Kind::ItemNumber, place});
                break;
            }
        }
    }
    return fields;
}

// What the field shows.
QString shown(QDialog* dialog, const Field& field)
{
    if (is_item(field.kind)) {
        auto* tree = dialog->findChild<QTreeWidget*>(field.name);
        QTreeWidgetItem* item = tree != nullptr ? item_at(tree, field.item) : nullptr;
        return item != nullptr ? item->text(0) : QString();
    }
    QWidget* widget = dialog->findChild<QWidget*>(field.name);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        return spin->text();
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->currentText();
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
        return text->toPlainText();
    }
    if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        return text->toPlainText();
    }
    return QString();
}

// A value for the field that it does not hold yet, made from the case's
// number: a word for a text, a number within a box's range otherwise (a
// smaller one for a lower bound).
QString value_for(QDialog* dialog, const Field& field, int number)
{
    if (field.kind == Kind::Text || field.kind == Kind::Combo || field.kind == Kind::Block ||
        field.kind == Kind::ItemLabel) {
        return QString("Typed%1").arg(number);
    }
    // Two digits at least, so that the saved line shows the value.
    const int step = 11 + number % 37;
    const auto within = [step](double now, double low, double high) {
        for (const double value : {now + step, now - step, high, low}) {
            if (value >= low && value <= high && value != now) {
                return value;
            }
        }
        return now;
    };
    QWidget* widget = is_item(field.kind) ? nullptr : dialog->findChild<QWidget*>(field.name);
    if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        return QString::number(static_cast<int>(within(spin->value(), spin->minimum(), spin->maximum())));
    }
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) {
        return spin->textFromValue(within(spin->value(), spin->minimum(), spin->maximum()));
    }
    // A lower bound of a box goes down, anything else up.
    const bool lower = field.name.contains("min", Qt::CaseInsensitive);
    const double value = shown(dialog, field).toDouble() + (lower ? -step : step);
    return QString::number(value, 'f', 0);
}

// Gives the field the focus and types the value over what it holds; the
// widget that then has the focus (a tree's item editor for an item).
QWidget* type_into(QDialog* dialog, const Field& field, const QString& value)
{
    QWidget* typing = nullptr;
    if (is_item(field.kind)) {
        auto* tree = dialog->findChild<QTreeWidget*>(field.name);
        QTreeWidgetItem* item = item_at(tree, field.item);
        if (item == nullptr) {
            return nullptr;
        }
        typing = kest::testing::focus_to_type(dialog, tree, item);
    } else {
        typing = kest::testing::focus_to_type(dialog, dialog->findChild<QWidget*>(field.name));
    }
    if (typing == nullptr) {
        return nullptr;
    }
    kest::testing::type_over(typing, value);
    return typing;
}

// Runs the event loop until done holds, up to the shared limit.
bool settle(const std::function<bool()>& done)
{
    return kest::testing::wait_until(
        [&] {
            QCoreApplication::processEvents();
            return done();
        },
        kest::testing::Wait_limit_ms, 1);
}

// Answers the message boxes that come while it lives with the buttons
// given, in order; a box beyond them, or without the button, is recorded
// and closed.
class BoxAnswers
{
public:
    explicit BoxAnswers(std::deque<QMessageBox::StandardButton> answers) : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }
    bool done() const { return m_answers.empty(); }

    QStringList asked;
    QStringList unexpected;

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box == m_last) {
            return;
        }
        m_last = box;
        const QString seen = box->windowTitle() + "|" + box->text();
        QTimer::singleShot(0, box, [this, box, seen] {
            if (m_answers.empty() || box->button(m_answers.front()) == nullptr) {
                unexpected << seen;
                box->reject();
                return;
            }
            asked << seen;
            QAbstractButton* button = box->button(m_answers.front());
            m_answers.pop_front();
            button->click();
        });
    }

    std::deque<QMessageBox::StandardButton> m_answers;
    QPointer<QMessageBox> m_last;
    QTimer m_timer;
};

class TypedFields : public mainwindow_test::WindowOnEditor
{
protected:
    // The mission as a file would hold it, but the line with the time.
    QStringList saved()
    {
        const std::string path = dir.file("typed.mv2");
        mvo::kest::MissionWriter writer(viewport, mvo::kest::SaveFormat::Standard);
        EXPECT_EQ(writer.saveMissionFile(path.c_str()), 0) << writer.failureText();
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const QString& line) { return line.startsWith("$Modified:"); }),
                    lines.end());
        return lines;
    }

    // Opens a window by the opener and works it once it shows, modal or not;
    // false when no new window came.
    bool withWindow(const std::function<void()>& open, const std::function<void(QDialog*)>& work)
    {
        QSet<QWidget*> before;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible()) {
                before.insert(widget);
            }
        }
        bool worked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                box != nullptr && box->isVisible()) {
                ADD_FAILURE() << "a box before the window: " << box->text().toStdString();
                box->reject();
                return;
            }
            // A modal window first: one window may open another.
            QWidgetList shown = QApplication::topLevelWidgets();
            shown.prepend(QApplication::activeModalWidget());
            for (QWidget* widget : shown) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                if (dialog == nullptr || !dialog->isVisible() || before.contains(dialog) ||
                    qobject_cast<QMessageBox*>(dialog) != nullptr) {
                    continue;
                }
                poll.stop();
                worked = true;
                work(dialog);
                return;
            }
        });
        poll.start(5);
        open();
        return settle([&] { return worked; });
    }

    // The windows closed in a case go: a hidden one that follows the marking
    // would go on writing back.
    void dropClosedWindows()
    {
        for (QDialog* dialog : window->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!dialog->isVisible()) {
                delete dialog;
            }
        }
    }

    // The object numbers the windows are opened on.
    void findObjects()
    {
        raider = Ships[ship_name_lookup("Raider", true)].objnum;
        courier = Ships[ship_name_lookup("Courier", true)].objnum;
        patrol = find_matching_waypoint_list("Patrol")->get_waypoints().front().get_objnum();
    }
    void markOnly(std::initializer_list<int> objects)
    {
        editor.clearAllMarks();
        for (int obj : objects) {
            editor.setObjectMarked(obj);
        }
        editor.selectCurrentObject(*objects.begin());
    }

    int raider = -1;
    int courier = -1;
    int patrol = -1;
};

TEST_F(TypedFields, EveryFieldReachesTheMissionHoweverItsWindowCloses)
{
    const auto select_top = [](const char* treeName, int row) {
        return [treeName, row](QDialog* dialog) {
            auto* tree = dialog->findChild<QTreeWidget*>(treeName);
            ASSERT_NE(tree, nullptr) << treeName;
            ASSERT_GT(tree->topLevelItemCount(), row) << treeName;
            tree->setCurrentItem(tree->topLevelItem(row));
        };
    };
    const auto tick = [](std::vector<const char*> names) {
        return [names](QDialog* dialog) {
            for (const char* name : names) {
                auto* box = dialog->findChild<QCheckBox*>(name);
                ASSERT_NE(box, nullptr) << name;
                box->setChecked(true);
            }
        };
    };
    const auto nothing = [](QDialog*) {};
    const std::vector<Known> known = {
        {"mvo::kest::dialogs::ShipEditorDialog", Closes::Commits, true, nullptr, nothing},
        {"mvo::kest::dialogs::WaypointEditorDialog", Closes::Commits, true, nullptr, nothing},
        {"mvo::kest::dialogs::EventEditorDialog", Closes::AsksToKeep, false, nullptr,
         // The last event of the sample, which is chained: its delay too.
         select_top("eventTree", 2)},
        {"mvo::kest::dialogs::MissionGoalsDialog", Closes::AsksToKeep, false, nullptr, select_top("goalEventTree", 0)},
        {"mvo::kest::dialogs::MissionSpecDialog", Closes::AsksToKeep, false, nullptr, tick({"toggleSpeedDisplay"})},
        {"mvo::kest::dialogs::FictionViewerDialog", Closes::AsksToKeep, false, nullptr, nothing},
        {"mvo::kest::dialogs::CustomWingNamesDialog", Closes::AsksToKeep, false, nullptr, nothing},
        {"mvo::kest::dialogs::ObjectOrientEditorDialog", Closes::AsksToKeep, false, nullptr, nothing},
        {"mvo::kest::dialogs::ShieldSystemDialog", Closes::AsksToKeep, false, nullptr, nothing},
        {"mvo::kest::dialogs::AsteroidEditorDialog", Closes::AsksToDiscard, false, nullptr,
         tick({"enabled", "innerBoxEnabled"})},
        {"mvo::kest::dialogs::FormWingDialog", Closes::Discards, false, nullptr, nothing},
        {"mvo::kest::dialogs::BackgroundEditorDialog", Closes::Commits, false, "a form that holds no mission data",
         nothing},
        {"mvo::kest::dialogs::BriefingEditorDialog", Closes::Commits, false, "a form that holds no mission data",
         nothing},
        {"mvo::kest::dialogs::VoiceActingManager", Closes::Commits, false, "a form that holds no mission data",
         nothing},
    };
    const auto knownOf = [&known](const QDialog* dialog) -> const Known* {
        for (const Known& entry : known) {
            if (class_of(dialog) == entry.className) {
                return &entry;
            }
        }
        return nullptr;
    };

    // How each window opens: every usable entry of the Editors menu, then
    // the window of a command and the one that another window opens.
    struct Opening {
        std::string name;
        std::function<void()> open;
        // Puts the mission and the marking where the window works on them.
        std::function<void()> setUp;
    };
    std::vector<Opening> openings;
    const auto onSample = [this](std::function<void()> marking) {
        return [this, marking] {
            window->loadMissionFile("sample.mv2");
            findObjects();
            marking();
        };
    };
    const auto markRaider = [this] { markOnly({raider}); };
    window->loadMissionFile("sample.mv2");
    findObjects();
    markRaider();
    window->onApplicationIdle();
    for (QAction* entry : window->findChild<QMenu*>("menuEditors")->actions()) {
        if (entry->isSeparator() || entry->menu() != nullptr || !entry->isEnabled()) {
            continue;
        }
        const bool path = entry->objectName() == "actionWaypoint_Paths";
        openings.push_back({entry->objectName().toStdString(), [entry] { entry->trigger(); },
                            onSample(path ? std::function<void()>([this] { markOnly({patrol}); }) : markRaider)});
    }
    openings.push_back(
        {"actionWingForm", [this] { action("actionWingForm")->trigger(); }, onSample([this] { markOnly({raider}); })});
    openings.push_back({"customWingNameButton of the mission specs",
                        [this] {
                            action("actionMission_Specs")->trigger();
                            QDialog* specs = nullptr;
                            for (QDialog* dialog : window->findChildren<QDialog*>()) {
                                if (dialog->isVisible() && dialog->inherits("mvo::kest::dialogs::MissionSpecDialog")) {
                                    specs = dialog;
                                }
                            }
                            ASSERT_NE(specs, nullptr);
                            QTest::mouseClick(specs->findChild<QPushButton*>("customWingNameButton"), Qt::LeftButton);
                            specs->reject();
                        },
                        onSample(markRaider)});

    std::set<std::string> windowsReached;
    int number = 11;
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        // The window's kind and its fields, from a first look.
        const Known* kind = nullptr;
        std::vector<Field> fields;
        bool modeless = false;
        std::string seenClass;
        opening.setUp();
        ASSERT_TRUE(withWindow(opening.open, [&](QDialog* dialog) {
            kind = knownOf(dialog);
            seenClass = class_of(dialog);
            modeless = dialog->windowModality() == Qt::NonModal;
            if (kind != nullptr && kind->untyped == nullptr) {
                kind->prepare(dialog);
                fields = fields_of(dialog);
            }
            dialog->reject();
        })) << "no window opened";
        settle([] { return QApplication::activeModalWidget() == nullptr; });
        ASSERT_NE(kind, nullptr) << "a window this test does not know (" << seenClass
                                 << "): say how its close treats its work";
        windowsReached.insert(kind->className);
        if (kind->untyped != nullptr) {
            continue;
        }

        std::vector<Way> ways;
        switch (kind->close) {
        case Closes::Commits:
            ways = {Way::Close};
            break;
        case Closes::AsksToKeep:
            ways = {Way::Ok, Way::CloseYes, Way::CloseNo, Way::Cancel};
            break;
        case Closes::AsksToDiscard:
        case Closes::Discards:
            ways = {Way::Ok, Way::Close, Way::Cancel};
            break;
        }
        if (kind->followsMarking) {
            ways.push_back(Way::Marking);
        }
        if (modeless) {
            ways.push_back(Way::Quit);
        }

        for (const Field& field : fields) {
            bool untyped = false;
            for (const Untyped& entry : untyped_fields) {
                untyped = untyped || (field.name == entry.field && kind->className == std::string(entry.className));
            }
            if (untyped) {
                continue;
            }
            for (Way way : ways) {
                SCOPED_TRACE(field.describe() + ", " + way_name(way));
                ++number;
                opening.setUp();
                window->onApplicationIdle();
                window->setWindowModified(false);
                const QStringList before = saved();

                // Whether the way keeps what was typed, and the answers it
                // takes: the window's question, then the main window's.
                bool kept = true;
                std::deque<QMessageBox::StandardButton> answers;
                switch (way) {
                case Way::Ok:
                case Way::Marking:
                    break;
                case Way::CloseYes:
                    answers = {QMessageBox::Yes};
                    break;
                case Way::CloseNo:
                    answers = {QMessageBox::No};
                    kept = false;
                    break;
                case Way::Close:
                    kept = kind->close == Closes::Commits;
                    if (kind->close == Closes::AsksToDiscard) {
                        answers = {QMessageBox::Ok};
                    }
                    break;
                case Way::Cancel:
                    kept = false;
                    if (kind->close == Closes::AsksToDiscard) {
                        answers = {QMessageBox::Ok};
                    }
                    break;
                case Way::Quit:
                    kept = kind->close == Closes::Commits || kind->close == Closes::AsksToKeep;
                    if (kind->close == Closes::AsksToKeep) {
                        answers.push_back(QMessageBox::Yes);
                    } else if (kind->close == Closes::AsksToDiscard) {
                        answers.push_back(QMessageBox::Ok);
                    }
                    if (kept) {
                        answers.push_back(QMessageBox::Cancel);
                    }
                    break;
                }

                QString value;
                bool typed = false;
                std::unique_ptr<BoxAnswers> boxes;
                ASSERT_TRUE(withWindow(opening.open, [&](QDialog* dialog) {
                    kind->prepare(dialog);
                    value = value_for(dialog, field, number);
                    QWidget* typing = type_into(dialog, field, value);
                    ASSERT_NE(typing, nullptr) << "no field to type into";
                    ASSERT_EQ(QApplication::focusWidget(), typing) << "the field has not the focus";
                    typed = true;
                    boxes = std::make_unique<BoxAnswers>(answers);
                    auto* buttons = dialog->findChild<QDialogButtonBox*>();
                    switch (way) {
                    case Way::Ok:
                        ASSERT_NE(buttons, nullptr);
                        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
                        break;
                    case Way::Cancel:
                        ASSERT_NE(buttons, nullptr);
                        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                        break;
                    case Way::CloseYes:
                    case Way::CloseNo:
                    case Way::Close:
                        // As the window manager's close button and Alt+F4 do.
                        dialog->windowHandle()->close();
                        break;
                    case Way::Marking:
                        editor.clearAllMarks();
                        editor.selectObject(courier);
                        dialog->close();
                        break;
                    case Way::Quit:
                        window->close();
                        break;
                    }
                    // A window that goes once closed (the waypoint editor)
                    // may be deleted while the answers settle.
                    const QPointer<QDialog> stays(dialog);
                    settle([&] { return boxes->done(); });
                    if (stays != nullptr && stays->isVisible()) {
                        ADD_FAILURE() << "the window stayed open";
                        stays->reject();
                    }
                })) << "no window opened";
                settle([] { return QApplication::activeModalWidget() == nullptr; });
                dropClosedWindows();
                if (!typed) {
                    continue;
                }
                EXPECT_TRUE(boxes->done()) << "not asked: " << boxes->asked.join(", ").toStdString();
                EXPECT_TRUE(boxes->unexpected.isEmpty()) << boxes->unexpected.join(", ").toStdString();
                boxes.reset();

                const QStringList after = saved();
                if (kept) {
                    QStringList changed;
                    for (const QString& line : after) {
                        if (!before.contains(line)) {
                            changed << line;
                        }
                    }
                    EXPECT_TRUE(changed.join('\n').contains(value))
                        << "typed " << value.toStdString()
                        << ", the save changed in: " << changed.join(" | ").toStdString();
                    EXPECT_TRUE(window->isWindowModified());
                } else {
                    EXPECT_EQ(after, before) << "typed " << value.toStdString();
                    EXPECT_FALSE(window->isWindowModified());
                }
            }
        }
    }
    // Every window the test knows was reached.
    for (const Known& entry : known) {
        EXPECT_EQ(windowsReached.count(entry.className), 1u) << entry.className;
    }
}

// Before a new mission or another one takes the place of the work, the
// editing windows hand theirs over as their close buttons do, down to a
// field still being typed into: the question about the mission then knows
// of it, and Cancel there keeps it. A window whose own question is
// cancelled stays, and so does the mission.
TEST_F(TypedFields, ANewOrAnotherMissionFirstTakesWhatTheWindowsHold)
{
    struct Case {
        const char* command;
        const char* action;    // the window's
        const char* field;     // typed into, focused
        std::deque<QMessageBox::StandardButton> answers; // the window's, then the mission's
        bool kept;             // the mission holds the typed value
    };
    const Case cases[] = {
        {"new", "actionShips", "cargoCombo", {QMessageBox::Cancel}, true},
        {"open", "actionShips", "cargoCombo", {QMessageBox::Cancel}, true},
        {"new", "actionMission_Specs", "missionTitle", {QMessageBox::Yes, QMessageBox::Cancel}, true},
        {"open", "actionMission_Specs", "missionTitle", {QMessageBox::Cancel}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + ", " + c.action);
        window->loadMissionFile("sample.mv2");
        findObjects();
        markOnly({raider});
        window->onApplicationIdle();
        window->setWindowModified(false);
        std::unique_ptr<BoxAnswers> boxes;
        QPointer<QDialog> shownWindow;
        ASSERT_TRUE(withWindow([&] { action(c.action)->trigger(); },
            [&](QDialog* dialog) {
                shownWindow = dialog;
                QWidget* typing = type_into(dialog, {c.field, Kind::Text, {}}, "Kept before");
                ASSERT_EQ(QApplication::focusWidget(), typing);
            }));
        boxes = std::make_unique<BoxAnswers>(c.answers);
        if (std::strcmp(c.command, "new") == 0) {
            window->newMission();
        } else {
            window->openLoadMissionDIalog();
        }
        settle([&] { return boxes->done(); });
        EXPECT_TRUE(boxes->done());
        EXPECT_TRUE(boxes->unexpected.isEmpty()) << boxes->unexpected.join(", ").toStdString();
        EXPECT_EQ(saved().join('\n').contains("Kept before"), c.kept);
        EXPECT_EQ(window->isWindowModified(), c.kept);
        // Cancelled at the window, it stays open with what it holds.
        EXPECT_EQ(shownWindow != nullptr && shownWindow->isVisible(), !c.kept);
        if (shownWindow != nullptr && shownWindow->isVisible()) {
            shownWindow->reject();
        }
        dropClosedWindows();
    }
}

// Save As writes what the open windows hold, down to a field still being
// typed into, and the title then shows no unsaved work: a window that
// writes its work back as it goes hands it over and stays open; a window
// whose work waits for its OK asks as its close button does, and Cancel
// there keeps the window and saves nothing.
TEST_F(TypedFields, SaveAsFirstTakesWhatTheWindowsHold)
{
    struct Case {
        const char* action;  // the window's
        const char* field;   // typed into, focused
        std::vector<QMessageBox::StandardButton> answers; // the window's questions
        bool saved;          // the file is written, with the typed value
        bool stays;          // the window is open afterwards
    };
    const Case cases[] = {
        {"actionShips", "cargoCombo", {}, true, true},
        {"actionWaypoint_Paths", "nameEdit", {}, true, true},
        {"actionMission_Specs", "missionTitle", {QMessageBox::Yes}, true, false},
        {"actionMission_Specs", "missionTitle", {QMessageBox::Cancel}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        window->loadMissionFile("sample.mv2");
        findObjects();
        markOnly({std::strcmp(c.action, "actionWaypoint_Paths") == 0 ? patrol : raider});
        window->onApplicationIdle();
        window->setWindowModified(false);
        QPointer<QDialog> shownWindow;
        ASSERT_TRUE(withWindow([&] { action(c.action)->trigger(); },
            [&](QDialog* dialog) {
                shownWindow = dialog;
                QWidget* typing = type_into(dialog, {c.field, Kind::Text, {}}, "Kept before");
                ASSERT_EQ(QApplication::focusWidget(), typing);
            }));
        const QString path = QString::fromStdString(dir.file("saved-as.mv2"));
        QFile::remove(path);
        mainwindow_test::ModalScript script;
        for (QMessageBox::StandardButton answer : c.answers) {
            script.box(answer);
        }
        if (c.saved) {
            script.file(path);
        }
        action("actionSave_As")->trigger();
        settle([&] { return script.done(); });
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
        QFile file(path);
        EXPECT_EQ(file.open(QIODevice::ReadOnly), c.saved);
        EXPECT_EQ(QString::fromUtf8(file.readAll()).contains("Kept before"), c.saved);
        EXPECT_EQ(window->isWindowModified(), false);
        EXPECT_EQ(shownWindow != nullptr && shownWindow->isVisible(), c.stays);
        if (shownWindow != nullptr && shownWindow->isVisible()) {
            BoxAnswers boxes({QMessageBox::No});
            shownWindow->reject();
            settle([&] { return !shownWindow->isVisible(); });
        }
        dropClosedWindows();
    }
}

} // namespace
