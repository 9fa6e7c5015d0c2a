/*
 * Edits the marked ships through a model that holds the working copy, and follows the editor when
 * the marking changes. Most fields write to the model as they change; modelChanged then runs
 * updateUI(), which refills the window with signals blocked. The two cue trees only raise a flag
 * when edited, and handOverCues() later stores them as formulas for the model. commitEdits()
 * writes back in a fixed order, unfinished field text, cues, then the model's commit(), when the
 * dialog is accepted or closed and when the editor reports another current object or marking.
 */
#include "ui/dialogs/ShipEditorDialog.h"

#include "ui_ShipEditorDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/ShipEditorDialogModel.h"
#include "ui/pending_edit.h"
#include "ui/util.h"

#include "ai/ai.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>

#include <vector>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// A persona flag the list marks with " -Hsa" after the name.
constexpr int PERSONA_FLAG_HSA = 1 << 30;

// An item's value: its user data as an integer, 0 when it is none.
int item_value(const QComboBox* combo, int index)
{
    return combo->itemData(index).toInt();
}

// Makes the first item whose value is value current; none when none is.
void select_by_value(QComboBox* combo, int value)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        // An item without data must be skipped, because toInt() would give 0 for it and make it
        // match the value 0.
        if (data.isValid() && data.toInt() == value) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

// Adds text as the last item unless an item shows it (with case), then makes
// that item current.
void select_text_adding(QComboBox* combo, const QString& text)
{
    int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        combo->addItem(text);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

bool model_has_docking_bay(int shipnum)
{
    const int shipClass = Ships[shipnum].ship_info_index;
    // The class index and the model number can both be negative, so they are checked before they
    // are used as an index and as a model id. A ship without a usable class or model counts as
    // having no docking bay.
    if (shipClass < 0 || shipClass >= static_cast<int>(Ship_info.size()) || Ship_info[shipClass].model_num < 0) {
        return false;
    }
    const polygon_model* pm = model_get_by_id(Ship_info[shipClass].model_num);
    return pm != nullptr && !pm->docking_bays.empty();
}

// Every ship and player start that is not marked, in object-list order, as
// items with the ship's name and index; only those with a docking bay when
// asked.
void add_unmarked_ships(QComboBox* combo, bool withBayOnly)
{
    // The list is circular and its head is not an object, so the walk ends on returning to the
    // head. For ships and player starts alike, instance is the index into Ships. Leaving out
    // marked objects keeps a ship from being offered as its own arrival or departure target.
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if ((objp->type != OBJ_SHIP && objp->type != OBJ_START) || objp->flags[Object::Object_Flags::Marked]) {
            continue;
        }
        if (withBayOnly && !model_has_docking_bay(objp->instance)) {
            continue;
        }
        combo->addItem(QString::fromUtf8(Ships[objp->instance].ship_name), objp->instance);
    }
}

bool multiplayer_mission()
{
    return (The_mission.game_type & MISSION_TYPE_MULTI) != 0;
}

} // namespace

ShipEditorDialog::ShipEditorDialog(QWidget* parent, EditorViewport* viewport)
    : QDialog(parent), SexpTreeEditorInterface(), ui(new Ui::ShipEditorDialog()),
      _model(new ShipEditorDialogModel(this, viewport)), _viewport(viewport)
{
    setFocus();
    ui->setupUi(this);

    connect(_model.get(), &AbstractDialogModel::modelChanged, this, &ShipEditorDialog::updateUI);
    connect(this, &QDialog::accepted, this, &ShipEditorDialog::commitEdits);
    // The editor tells of a new current object or marking: the pending edits
    // go to the ships they were made for, and the window shows the new ones.
    // This holds while the window is hidden, too.
    Editor* editor = _viewport->editor;
    // One user action can raise both signals. The second commitEdits() then finds the tree flags
    // already cleared and stores no formula twice.
    connect(editor, &Editor::currentObjectChanged, this, &ShipEditorDialog::commitEdits);
    connect(editor, &Editor::objectMarkingChanged, this, &ShipEditorDialog::commitEdits);
    // Another mission (a new or an opened one): the edits belonged to the
    // ships of the one before. They are dropped and the window closes.
    connect(editor, &Editor::missionLoaded, this, [this]() {
        // The working copy is replaced before the window closes. It closes with reject() because
        // accept() would emit accepted(), which runs commitEdits().
        _model->initializeData();
        reject();
    });
    connectFields();
    connectCuePanels();

    updateUI();
    resize(sizeHint());
}

ShipEditorDialog::~ShipEditorDialog()
{
    // The model is destroyed while the form still exists, whatever order the members are declared
    // in.
    _model.reset();
    ui.reset();
}

void ShipEditorDialog::closeEvent(QCloseEvent* event)
{
    // Closing the window keeps the edits. They are written back before QDialog::closeEvent(),
    // which rejects the dialog, and rejection has no handler here that would commit them.
    commitEdits();
    QDialog::closeEvent(event);
}

// Connects the fields outside the cue panels. Where a combo's rows need not match the model's
// values, the item data is passed on instead of the row. An index of -1 means that no item is
// current and is not an edit.
void ShipEditorDialog::connectFields()
{
    ShipEditorDialogModel* model = _model.get();
    connect(ui->shipNameEdit, &QLineEdit::textChanged, this,
        [model](const QString& text) { model->setShipName(text.toUtf8().toStdString()); });
    connect(ui->shipClassCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, model](int index) {
        if (index >= 0) {
            model->changeMarkedShipsClass(item_value(ui->shipClassCombo, index));
        }
    });
    connect(ui->AIClassCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, model](int index) {
        if (index >= 0) {
            model->setAIClass(item_value(ui->AIClassCombo, index));
            // Emitted here so that the window refreshes after the setter. updateUI() clears and
            // refills this very combo, and only its signal blocking keeps that from coming back
            // into this lambda.
            emit model->modelChanged();
        }
    });
    connect(ui->teamCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, model](int index) {
        if (index >= 0) {
            model->setTeam(item_value(ui->teamCombo, index));
            emit model->modelChanged();
        }
    });
    auto setCargo = [this, model]() { model->setCargo(ui->cargoCombo->currentText().toStdString()); };
    // editingFinished comes on Enter or when the field loses the focus, so a half-typed cargo name
    // does not reach the model with each key. Text still in the field when the edits are written
    // back is fetched by takePendingEdit().
    connect(ui->cargoCombo->lineEdit(), &QLineEdit::editingFinished, this, setCargo);
    // A cargo chosen from the list counts as well, not only one typed.
    connect(ui->cargoCombo, QOverload<int>::of(&QComboBox::activated), this, setCargo);
    connect(ui->altNameCombo, &QComboBox::editTextChanged, this,
        [model](const QString& text) { model->setAltName(text.toStdString()); });
    connect(ui->callsignCombo, &QComboBox::editTextChanged, this,
        [model](const QString& text) { model->setCallsign(text.toStdString()); });
    connect(ui->hotkeyCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [model](int index) {
        if (index >= 0) {
            // Here the row itself is the hotkey number, and updateMiddleColumn() uses it in the
            // same way in the other direction.
            model->setHotkey(index);
        }
    });
    connect(ui->personaCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, model](int index) {
        if (index >= 0) {
            model->setPersona(item_value(ui->personaCombo, index));
        }
    });
    connect(ui->killScoreEdit, QOverload<int>::of(&QSpinBox::valueChanged), model, &ShipEditorDialogModel::setScore);
    connect(ui->assistEdit, QOverload<int>::of(&QSpinBox::valueChanged), model,
        &ShipEditorDialogModel::setAssist);
    connect(ui->playerShipCheckBox, &QCheckBox::toggled, model, &ShipEditorDialogModel::setPlayer);
}

void ShipEditorDialog::connectCuePanels()
{
    ShipEditorDialogModel* model = _model.get();
    // Shares one handler among the four combos by taking the setter as a pointer to member. The
    // lambda copies combo and set, because these parameters no longer exist when the signal
    // arrives.
    auto byValue = [this](QComboBox* combo, void (ShipEditorDialogModel::*set)(int)) {
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, combo, set](int index) {
            if (index >= 0) {
                (_model.get()->*set)(item_value(combo, index));
            }
        });
    };
    byValue(ui->arrivalLocationCombo, &ShipEditorDialogModel::setArrivalLocation);
    byValue(ui->arrivalTargetCombo, &ShipEditorDialogModel::setArrivalTarget);
    byValue(ui->departureLocationCombo, &ShipEditorDialogModel::setDepartureLocation);
    byValue(ui->departureTargetCombo, &ShipEditorDialogModel::setDepartureTarget);
    connect(ui->arrivalDistanceEdit, QOverload<int>::of(&QSpinBox::valueChanged), model,
        &ShipEditorDialogModel::setArrivalDistance);
    connect(ui->arrivalDelaySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), model,
        &ShipEditorDialogModel::setArrivalDelay);
    connect(ui->departureDelaySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), model,
        &ShipEditorDialogModel::setDepartureDelay);
    connect(ui->updateArrivalCueCheckBox, &QCheckBox::toggled, model, &ShipEditorDialogModel::setUpdateArrival);
    connect(ui->updateDepartureCueCheckBox, &QCheckBox::toggled, model,
        &ShipEditorDialogModel::setUpdateDeparture);
    connect(ui->noArrivalWarpCheckBox, &QCheckBox::toggled, model, &ShipEditorDialogModel::setNoArrivalWarp);
    connect(ui->noDepartureWarpCheckBox, &QCheckBox::toggled, model, &ShipEditorDialogModel::setNoDepartureWarp);

    // The trees report edits in their own node numbers, which the model must
    // not take: an edited tree is stored and handed over before each
    // write-back (handOverCues).
    connect(ui->arrivalTree, &sexp_tree::modified, this, [this] { m_arrivalTreeEdited = true; });
    connect(ui->arrivalTree, &sexp_tree::rootNodeFormulaChanged, this, [this] { m_arrivalTreeEdited = true; });
    connect(ui->departureTree, &sexp_tree::modified, this, [this] { m_departureTreeEdited = true; });
    connect(ui->departureTree, &sexp_tree::rootNodeFormulaChanged, this, [this] { m_departureTreeEdited = true; });
    for (sexp_tree* tree : {ui->arrivalTree, ui->departureTree}) {
        // Both trees write to the same help title and text, so these show what was reported last,
        // from either tree.
        connect(tree, &sexp_tree::miniHelpChanged, ui->HelpTitle, &QLineEdit::setText);
        connect(tree, &sexp_tree::helpChanged, ui->helpText, &QTextEdit::setPlainText);
    }
}

// ---- Write-back ----

void ShipEditorDialog::handOverCues()
{
    // Storing makes a new engine formula; the model takes it as its cue and
    // refreshes, which reloads the tree from it.
    auto handOver = [](sexp_tree* tree, bool& edited, auto set) {
        if (!edited) {
            return;
        }
        // edited refers to the member flag. It is cleared before set(), because the model's
        // refresh runs updateUI() while this call is still in progress, and the same edit must not
        // be handed over again.
        edited = false;
        const int root = tree->rootNode();
        // The two range tests come first, since node(root) needs an index inside the pool. The
        // type must be exactly a valid operator; with any other root no formula is stored and the
        // model keeps the cue it has.
        if (root < 0 || root >= tree->poolSize() || tree->node(root).type != (SEXPT_OPERATOR | SEXPT_VALID)) {
            return;
        }
        const int formula = tree->storeFormula(root);
        set(formula);
    };
    ShipEditorDialogModel* model = _model.get();
    handOver(ui->arrivalTree, m_arrivalTreeEdited, [model](int formula) { model->setArrivalFormula(formula, formula); });
    // Setting the arrival cue above refreshes the window before this line runs. Unsaved departure
    // edits survive that because updateDeparturePanel() leaves its tree alone while the load count
    // and the departure cue are unchanged.
    handOver(ui->departureTree, m_departureTreeEdited,
        [model](int formula) { model->setDepartureFormula(formula, formula); });
}

void ShipEditorDialog::commitEdits()
{
    // A field still being typed into (the cargo, a number in a cue tree)
    // hands its text over first: the marking can change, or the window
    // close, while the field has the focus.
    takePendingEdit(this);
    // Has to follow takePendingEdit(), since a number finished in a cue tree only then marks that
    // tree as edited, and has to precede commit(), since the model knows nothing of a tree's edits
    // until they are handed over.
    handOverCues();
    _model->commit();
}

// ---- Refresh ----

void ShipEditorDialog::updateUI()
{
    // Has to live through all five calls. They clear and refill combos, and the first item added
    // to an empty combo becomes current: unblocked, refilling teamCombo would set team 0 on the
    // working copy.
    auto blockers = collect_and_block_signals(this);
    updateEnabling();
    updateFirstColumn();
    updateMiddleColumn();
    updateArrivalPanel();
    updateDeparturePanel();
}

void ShipEditorDialog::updateEnabling()
{
    const bool enabled = _model->getShipsEnabled();
    const bool multi = _model->getMultiEdit();
    const int total = _model->getMarkedCount();
    const int shipClass = _model->getShipClass();
    const bool multiplayer = multiplayer_mission();

    // The name and the texture replacement belong to one ship, so they need exactly one marked.
    // The class combo and the buttons after it accept any number above zero.
    ui->shipNameEdit->setEnabled(total > 0 && !multi);
    ui->textureReplacementButton->setEnabled(total > 0 && !multi);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->shipClassCombo, ui->initialStatusButton, ui->miscButton,
             ui->altShipClassButton, ui->specialExpButton, ui->specialHitsButton}) {
        w->setEnabled(total > 0);
    }
    ui->weaponsButton->setEnabled(total > 0 && shipClass >= 0);
    ui->tblInfoButton->setEnabled(shipClass >= 0);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->AIClassCombo, ui->cargoCombo, ui->hotkeyCombo,
             ui->personaCombo, ui->killScoreEdit, ui->assistEdit, ui->deleteButton, ui->resetButton}) {
        w->setEnabled(enabled);
    }

    // Stays false for a class index out of range and for a class flagged Cargo or No_ship_type. It
    // matters for a single ship only, as the orders button below skips the class test when several
    // are marked.
    bool ordersClass = false;
    if (shipClass >= 0 && shipClass < static_cast<int>(Ship_info.size())) {
        const auto& flags = Ship_info[shipClass].flags;
        ordersClass = !flags[Ship::Class_Flags::Cargo] && !flags[Ship::Class_Flags::No_ship_type];
    }
    ui->initialOrdersButton->setEnabled(enabled && (multi || ordersClass));
    // With several ships marked, an orders mask of -1 disables the button; with one, the general
    // enabled state decides.
    ui->playerOrdersButton->setEnabled(multi ? _model->getOrdersMask() != -1 : enabled);

    const int unmarkedStarts = _model->getUnmarkedPlayerStarts();
    // At least one player start must remain outside the marking, so that unchecking the box cannot
    // remove the last one. The marked ships must also fit if all become starts: with a limit of
    // 12, 10 unmarked starts and 3 marked ships disable the box, as 13 is too many. Finally, the
    // number of player-capable ships must cover all marked ones.
    ui->playerShipCheckBox->setEnabled(multiplayer && unmarkedStarts != 0 && unmarkedStarts + total <= MAX_PLAYERS &&
                                       _model->getPlayerCapableCount() >= total);

    ui->playerShipButton->setVisible(!multiplayer);
    int single = _model->getSinglePlayerStart();
    // A marked player start is looked for first, then an ordinary ship.
    if (single < 0) {
        single = _model->getSingleShip();
    }
    // Both lookups can give a negative number, so single >= 0 has to be tested before
    // Ships[single] is read. The button is for a lone ship whose wing is one of the starting
    // wings.
    ui->playerShipButton->setEnabled(!multiplayer && total > 0 && !multi && single >= 0 &&
                                     _model->isStartingWingIndex(Ships[single].wingnum));

    ui->prevButton->setEnabled(true);
    ui->nextButton->setEnabled(true);
    ui->hideCuesButton->setEnabled(true);

    if (multi) {
        setWindowTitle(tr("Edit Marked Ships"));
    } else if (_model->getMarkedPlayerCount() > 0) {
        setWindowTitle(tr("Edit Player Ship"));
    } else {
        setWindowTitle(tr("Edit Ship"));
    }

    // The arrival and departure panels.
    const int ownCues = _model->getOwnCueCount();
    const int arrival = _model->getArrivalLocation();
    const int departure = _model->getDepartureLocation();
    // Without a cue of their own among the marked ships, the inputs of both panels are switched
    // off. Otherwise the chosen locations decide which of them apply.
    if (ownCues == 0) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui->arrivalLocationCombo, ui->arrivalTargetCombo,
                 ui->arrivalDistanceEdit, ui->arrivalDelaySpinBox, ui->arrivalTree, ui->noArrivalWarpCheckBox,
                 ui->restrictArrivalPathsButton, ui->departureLocationCombo, ui->departureTargetCombo,
                 ui->departureDelaySpinBox, ui->departureTree, ui->noDepartureWarpCheckBox,
                 ui->restrictDeparturePathsButton}) {
            w->setEnabled(false);
        }
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{ui->arrivalLocationCombo, ui->departureLocationCombo,
                 ui->arrivalDelaySpinBox, ui->departureDelaySpinBox, ui->arrivalTree, ui->departureTree,
                 ui->noArrivalWarpCheckBox, ui->noDepartureWarpCheckBox}) {
            w->setEnabled(enabled);
        }
        // An anchor ship and a distance mean something only when the arrival is not at a plain
        // location. Path restrictions need a docking bay, and in just that case the custom warp-in
        // button goes off. The departure side below follows the same pattern, without a distance.
        ui->arrivalTargetCombo->setEnabled(enabled && arrival != ARRIVE_AT_LOCATION);
        ui->arrivalDistanceEdit->setEnabled(enabled && arrival != ARRIVE_AT_LOCATION);
        ui->restrictArrivalPathsButton->setEnabled(enabled && arrival == ARRIVE_FROM_DOCK_BAY);
        ui->customWarpinButton->setEnabled(!(enabled && arrival == ARRIVE_FROM_DOCK_BAY));
        ui->departureTargetCombo->setEnabled(enabled && departure != DEPART_AT_LOCATION);
        ui->restrictDeparturePathsButton->setEnabled(enabled && departure == DEPART_AT_DOCK_BAY);
        ui->customWarpoutButton->setEnabled(!(enabled && departure == DEPART_AT_DOCK_BAY));
    }
    // The choice of updating the cue is offered only when more than one cue is involved.
    ui->updateArrivalCueCheckBox->setVisible(ownCues > 1);
    ui->updateDepartureCueCheckBox->setVisible(ownCues > 1);
}

void ShipEditorDialog::updateFirstColumn()
{
    const bool enabled = _model->getShipsEnabled();
    const bool multi = _model->getMultiEdit();

    // The same text set again would put the cursor at the end while typing.
    const QString name = QString::fromStdString(_model->getShipName());
    if (ui->shipNameEdit->text() != name) {
        ui->shipNameEdit->setText(name);
    }

    ui->shipClassCombo->clear();
    for (std::size_t i = 0; i < Ship_info.size(); ++i) {
        ui->shipClassCombo->addItem(QString::fromUtf8(Ship_info[i].name), static_cast<int>(i));
    }
    // The combo was just cleared and refilled, so its current item has to be found again from the
    // model. A class that matches no item, such as -1, leaves it blank.
    select_by_value(ui->shipClassCombo, _model->getShipClass());

    ui->AIClassCombo->clear();
    for (std::size_t i = 0; i < Ai_class_names.size(); ++i) {
        ui->AIClassCombo->addItem(QString::fromStdString(Ai_class_names[i]), static_cast<int>(i));
    }
    select_by_value(ui->AIClassCombo, _model->getAIClass());

    ui->teamCombo->clear();
    int teams = Num_iffs;
    if (_model->getMarkedPlayerCount() > 0) {
        ui->teamCombo->setEnabled(_model->getTeam() != -1);
        // With a player start among the marked ships, only the first two teams are offered: 5
        // teams give 2 items, a single team gives 1. A team of -1 disables the combo.
        teams = std::min(Num_iffs, 2);
    } else {
        ui->teamCombo->setEnabled(enabled);
    }
    for (int i = 0; i < teams; ++i) {
        ui->teamCombo->addItem(QString::fromUtf8(Iff_teams[i].iff_name), i);
    }
    select_by_value(ui->teamCombo, _model->getTeam());

    ui->cargoCombo->clear();
    // Both the count and the array size limit the walk. Empty slots are skipped, so a row need not
    // equal an index into Cargo_names, and cargo is therefore matched and set by its text.
    for (int i = 0; i < Cargo_name_count && i < MAX_CARGO; ++i) {
        if (Cargo_names[i] != nullptr) {
            ui->cargoCombo->addItem(QString::fromUtf8(Cargo_names[i]));
        }
    }
    select_text_adding(ui->cargoCombo, QString::fromStdString(_model->getCargo()));

    // Fills the alternative name or callsign combo from a table of fixed-length names. With
    // several ships marked it stays empty and disabled, as these names are edited for one ship at
    // a time. Text that is not in the table, such as a name still being typed, is added as the
    // last item and goes again with the next clear().
    auto fillNames = [multi](QComboBox* combo, const char (*names)[NAME_LENGTH], int count, const std::string& text) {
        combo->clear();
        if (multi) {
            combo->setEnabled(false);
            return;
        }
        combo->setEnabled(true);
        combo->addItem(QStringLiteral("<none>"));
        for (int i = 0; i < count; ++i) {
            const QString name = QString::fromUtf8(names[i]);
            combo->addItem(name, name);
        }
        select_text_adding(combo, QString::fromStdString(text));
    };
    fillNames(ui->altNameCombo, Alt_type_names, Alt_type_count, _model->getAltName());
    fillNames(ui->callsignCombo, Callsign_names, Callsign_count, _model->getCallsign());
}

void ShipEditorDialog::updateMiddleColumn()
{
    ui->wing->setText(QString::fromStdString(_model->getWingName()));

    ui->personaCombo->clear();
    ui->personaCombo->addItem(tr("<none>"), -1);
    for (std::size_t i = 0; i < Personas.size(); ++i) {
        const int flags = Personas[i].persona_flags;
        if (!(flags & PERSONA_FLAG_WINGMAN)) {
            continue;
        }
        QString name = QString::fromUtf8(Personas[i].name);
        if (flags & PERSONA_FLAG_HSA) {
            name += QStringLiteral(" -Hsa");
        }
        ui->personaCombo->addItem(name, static_cast<int>(i));
    }
    select_by_value(ui->personaCombo, _model->getPersona());

    const int hotkey = _model->getHotkey();
    // Row and hotkey are the same number here. With 10 rows, hotkey 3 shows row 3, while -1 or 10
    // shows no item.
    ui->hotkeyCombo->setCurrentIndex(hotkey >= 0 && hotkey < ui->hotkeyCombo->count() ? hotkey : -1);
    ui->killScoreEdit->setValue(_model->getScore());
    ui->assistEdit->setValue(_model->getAssist());
    ui->playerShipCheckBox->setChecked(_model->getPlayer());
}

// Loads the formula when a ship is marked and at least one cue is its own, and otherwise only
// resets the tree. When several ships are marked, the tree is reset before loading as well. The
// callers pass "true" as defaultText for arrival and "false" for departure.
void ShipEditorDialog::loadCueTree(sexp_tree* tree, int formula, const char* defaultText)
{
    if (_model->getMarkedShipCount() > 0) {
        if (_model->getMultiEdit()) {
            tree->resetTree("");
        }
        if (_model->getOwnCueCount() > 0) {
            tree->loadFormula(formula, defaultText);
        } else {
            tree->resetTree("");
        }
        // The tree may name a node to be shown; it is revealed after loading, when the nodes
        // exist, and only while a single ship is edited.
        if (!_model->getMultiEdit() && tree->pending_select_node != -1) {
            tree->revealNode(tree->pending_select_node);
        }
    } else {
        tree->resetTree("");
    }
}

void ShipEditorDialog::updateArrivalPanel()
{
    ui->arrivalLocationCombo->clear();
    for (int i = 0; i < MAX_ARRIVAL_NAMES; ++i) {
        // The item data is the location number itself, so it can be compared with the ARRIVE_
        // constants, as updateEnabling() does with the model's value.
        ui->arrivalLocationCombo->addItem(tr(Arrival_location_names[i]), i);
    }
    const int location = _model->getArrivalLocation();
    select_by_value(ui->arrivalLocationCombo, location);

    ui->arrivalTargetCombo->clear();
    // The location chosen above decides which targets are listed. A docking bay needs a ship whose
    // model has one; the other locations take any unmarked ship and the general "any ship"
    // anchors.
    if (location == ARRIVE_FROM_DOCK_BAY) {
        add_unmarked_ships(ui->arrivalTargetCombo, true);
    } else {
        // The general anchors come first, for each team without and then with the player
        // restriction: 3 teams give 6 entries ahead of the ships. The number stored with an entry
        // is looked up from its own text, so the two cannot disagree.
        for (bool players : {false, true}) {
            for (int team = 0; team < Num_iffs; ++team) {
                const std::string text = ShipEditorDialogModel::anyShipAnchorName(team, players);
                ui->arrivalTargetCombo->addItem(QString::fromStdString(text), iff_any_team_lookup(text.c_str()));
            }
        }
        add_unmarked_ships(ui->arrivalTargetCombo, false);
    }
    // Must follow the filling. A target that the list does not offer, for example a ship without a
    // docking bay when one is needed, leaves the combo blank.
    select_by_value(ui->arrivalTargetCombo, _model->getArrivalTarget());

    // Set without clearing first: each typed digit refreshes the dialog, and
    // a cleared box would take the next digit in front of the others.
    ui->arrivalDistanceEdit->setValue(_model->getArrivalDistance());
    ui->arrivalDelaySpinBox->setValue(_model->getArrivalDelay());
    ui->updateArrivalCueCheckBox->setChecked(_model->getUpdateArrival());

    // A tree is reloaded only for a new working copy or a new cue, so that a
    // field edit keeps what the user did in it.
    ui->arrivalTree->initializeEditor(_viewport->editor, this);
    const int cue = _model->getArrivalFormula();
    // If the tree was loaded at load count 4 with cue 120, a refresh after a changed delay finds
    // both the same and keeps the tree. Once handOverCues() has stored a new formula, say 131, the
    // cue differs and the tree is loaded from it.
    if (m_arrivalTreeLoad != _model->getLoadCount() || m_arrivalTreeCue != cue) {
        loadCueTree(ui->arrivalTree, cue, "true");
        m_arrivalTreeLoad = _model->getLoadCount();
        m_arrivalTreeCue = cue;
        // The tree now shows what the model holds, so nothing in it waits to be handed over.
        m_arrivalTreeEdited = false;
    }

    ui->noArrivalWarpCheckBox->setChecked(_model->getNoArrivalWarp());
}

void ShipEditorDialog::updateDeparturePanel()
{
    ui->departureLocationCombo->clear();
    for (int i = 0; i < MAX_DEPARTURE_NAMES; ++i) {
        ui->departureLocationCombo->addItem(tr(Departure_location_names[i]), i);
    }
    select_by_value(ui->departureLocationCombo, _model->getDepartureLocation());

    ui->departureTargetCombo->clear();
    // Departure targets are ships with a docking bay, whatever the location; for a plain location
    // updateEnabling() disables the combo.
    add_unmarked_ships(ui->departureTargetCombo, true);
    select_by_value(ui->departureTargetCombo, _model->getDepartureTarget());

    ui->departureDelaySpinBox->setValue(_model->getDepartureDelay());

    ui->departureTree->initializeEditor(_viewport->editor, this);
    const int cue = _model->getDepartureFormula();
    // The same test as for the arrival tree, with its own remembered count and cue, so that a new
    // arrival cue does not reload this tree.
    if (m_departureTreeLoad != _model->getLoadCount() || m_departureTreeCue != cue) {
        loadCueTree(ui->departureTree, cue, "false");
        m_departureTreeLoad = _model->getLoadCount();
        m_departureTreeCue = cue;
        m_departureTreeEdited = false;
    }

    ui->noDepartureWarpCheckBox->setChecked(_model->getNoDepartureWarp());
    ui->updateDepartureCueCheckBox->setChecked(_model->getUpdateDeparture());
}

void ShipEditorDialog::onHideCuesClicked()
{
    // The button is checkable, and its state after the click says whether the panels and the help
    // go.
    const bool hide = ui->hideCuesButton->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->arrivalGroupBox, ui->departureGroupBox, ui->HelpTitle,
             ui->helpText}) {
        w->setVisible(!hide);
    }
    // Lets the layout take in the hidden or shown panels, so that sizeHint() gives the new size.
    // User input is held back, so no click or key can start another action halfway through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    resize(sizeHint());
}

// ---- Buttons ----

void ShipEditorDialog::on_playerShipButton_clicked()
{
    // This slot and the other on_..._clicked() ones have no connect() here: setupUi() links them
    // to the buttons by name, so a button and its slot must be renamed together.
    _model->setPlayer(true);
}

void ShipEditorDialog::on_prevButton_clicked()
{
    // The cues go to the model before it moves to another ship, while the trees still show the
    // ships they were edited for.
    handOverCues();
    _model->selectPreviousShip();
}

void ShipEditorDialog::on_nextButton_clicked()
{
    handOverCues();
    _model->selectNextShip();
}

void ShipEditorDialog::on_deleteButton_clicked()
{
    // Deleting and unmarking make the editor signal, which writes back and
    // reloads; a refused deletion that changed nothing is written back here.
    const int load = _model->getLoadCount();
    handOverCues();
    _model->deleteMarkedShips();
    // An unchanged load count means that no reload took place, so the cues handed over above are
    // still only in the working copy. If the count went from 7 to 8, the editor's signal has
    // already done the write-back.
    if (_model->getLoadCount() == load) {
        commitEdits();
    }
}

void ShipEditorDialog::on_resetButton_clicked()
{
    _model->resetToClassDefaults();
}

void ShipEditorDialog::on_hideCuesButton_clicked()
{
    onHideCuesClicked();
}

// The windows these buttons open are not part of the editor yet.
void ShipEditorDialog::on_textureReplacementButton_clicked() {}
void ShipEditorDialog::on_miscButton_clicked() {}
void ShipEditorDialog::on_initialStatusButton_clicked() {}
void ShipEditorDialog::on_initialOrdersButton_clicked() {}
void ShipEditorDialog::on_tblInfoButton_clicked() {}
void ShipEditorDialog::on_altShipClassButton_clicked() {}
void ShipEditorDialog::on_weaponsButton_clicked() {}
void ShipEditorDialog::on_playerOrdersButton_clicked() {}
void ShipEditorDialog::on_specialExpButton_clicked() {}
void ShipEditorDialog::on_specialHitsButton_clicked() {}
void ShipEditorDialog::on_restrictArrivalPathsButton_clicked() {}
void ShipEditorDialog::on_customWarpinButton_clicked() {}
void ShipEditorDialog::on_restrictDeparturePathsButton_clicked() {}
void ShipEditorDialog::on_customWarpoutButton_clicked() {}

} // namespace dialogs
} // namespace kest
} // namespace mvo
