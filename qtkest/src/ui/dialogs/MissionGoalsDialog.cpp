/*
 * Edits the mission's goals on a working copy, with each goal's formula held as a root node in a
 * tree widget. The constructor wires the signals, has the model fetch the goals, loads their
 * formulas into the tree and then shows the goals of one kind. From then on a goal is found by its
 * root node number: the tree item carries it, the tree's signals report it and the model looks
 * goals up by it, so the three must stay in step. Field edits go to the model, and a model change
 * runs updateUI. OK commits the model, while a rejected dialog discards it.
 */
#include "ui/dialogs/MissionGoalsDialog.h"

#include "ui/util.h"
#include "ui_MissionGoalsDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/MissionGoalsDialogModel.h"

#include "mission/missiongoals.h"
#include "mission/missionparse.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QMessageBox>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

TreeFlags goal_tree_options()
{
    TreeFlags flags;
    flags.set(TreeOption::RootsHaveLabels);
    flags.set(TreeOption::LabelsDeletable);
    return flags;
}

// Null for an empty tree. Callers pass the result as the item to insert after, which keeps the
// tree in the order of the goal list.
QTreeWidgetItem* last_top_level_item(const QTreeWidget* tree)
{
    const int count = tree->topLevelItemCount();
    return count > 0 ? tree->topLevelItem(count - 1) : nullptr;
}

} // namespace

MissionGoalsDialog::MissionGoalsDialog(QWidget* parent, EditorViewport* viewport)
    : QDialog(parent), SexpTreeEditorInterface(goal_tree_options()), ui(new Ui::MissionGoalsDialog()),
      _model(new MissionGoalsDialogModel(this, viewport)), _viewport(viewport)
{
    ui->setupUi(this);
    ui->goalEventTree->initializeEditor(viewport->editor, this);
    _model->setGoalTree(ui->goalEventTree);

    ui->goalDescription->setMaxLength(MAX_GOAL_TEXT - 1);
    ui->goalName->setMaxLength(NAME_LENGTH - 1);
    ui->helpTextBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    // Connected before the lambda below because Qt calls slots in the order of connection: the
    // goals are committed by the time missionChanged goes out.
    connect(this, &QDialog::accepted, _model.get(), &MissionGoalsDialogModel::commit);
    // The model tells of a change of the goals' own fields; a formula edited
    // in the tree is a change of the mission too.
    connect(this, &QDialog::accepted, this, [this]() {
        if (m_modified) {
            emit _viewport->editor->missionChanged();
        }
    });
    connect(this, &QDialog::rejected, _model.get(), &MissionGoalsDialogModel::discard);
    // Another mission (a new or an opened one): the working goals belonged to
    // the one before. The window closes without committing or asking.
    connect(viewport->editor, &Editor::missionLoaded, this, [this]() { reject(); });
    connect(_model.get(), &AbstractDialogModel::modelChanged, this, &MissionGoalsDialog::updateUI);

    // Another kind means other goals in the tree, and rebuildTree leaves none of them current.
    connect(ui->displayTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        _model->setShownGoalType(index);
        rebuildTree();
    });

    sexp_tree* tree = ui->goalEventTree;
    // The tree knows only root nodes, so the goal is searched by its formula. When no goal has
    // that root, the current goal stays as it is.
    connect(tree, &sexp_tree::selectedRootChanged, this, [this](int formula) {
        for (int i = 0; i < _model->goalCount(); ++i) {
            if (_model->goalList()[i].formula == formula) {
                _model->selectGoal(i);
                return;
            }
        }
    });
    connect(tree, &sexp_tree::rootNodeDeleted, this, [this](int node) {
        _model->removeGoalByFormula(node);
        // The index of the current goal may now name another goal, one of a
        // kind not shown; the tree's next selection makes a goal current.
        _model->selectGoal(-1);
        // One goal fewer leaves room below MAX_GOALS again.
        ui->newObjectiveBtn->setEnabled(true);
    });
    // An edit can give a formula a new root node. Without this the goal would keep the old number,
    // and neither the selection lookup nor rebuildTree would find its formula.
    connect(tree, &sexp_tree::rootNodeFormulaChanged, this,
            [this](int old, int node) { _model->replaceGoalFormula(old, node); });
    connect(tree, &sexp_tree::helpChanged, ui->helpTextBox, &QPlainTextEdit::setPlainText);
    connect(tree, &sexp_tree::modified, this, [this]() { m_modified = true; });

    connect(ui->newObjectiveBtn, &QPushButton::clicked, this, &MissionGoalsDialog::createNewGoal);
    // The edits write to the model only while a goal is current; with none there is no goal to
    // take the value.
    connect(ui->goalDescription, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (_model->isCurrentGoalValid()) {
            _model->setGoalMessage(text.toUtf8().toStdString());
        }
    });
    connect(ui->goalScore, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        if (_model->isCurrentGoalValid()) {
            _model->setGoalScore(value);
        }
    });
    connect(ui->goalTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MissionGoalsDialog::changeGoalCategory);
    connect(ui->goalName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!_model->isCurrentGoalValid()) {
            return;
        }
        _model->setGoalName(text.toUtf8().toStdString());
        QTreeWidgetItem* item = ui->goalEventTree->currentItem();
        // The current item may be an operator or argument deep inside the formula. The goal's name
        // stands on the top-level item, so climb to that.
        while (item != nullptr && item->parent() != nullptr) {
            item = item->parent();
        }
        if (item != nullptr) {
            // The goal's name, which a refused one left as it was.
            QSignalBlocker blocker(ui->goalEventTree);
            item->setText(0, QString::fromUtf8(_model->selectedGoal().name));
        }
    });
    connect(ui->objectiveInvalidCheck, &QCheckBox::stateChanged, this, [this](int state) {
        if (_model->isCurrentGoalValid()) {
            _model->setGoalInvalid(state == Qt::Checked);
        }
    });
    connect(ui->noCompletionMusicCheck, &QCheckBox::stateChanged, this, [this](int state) {
        if (_model->isCurrentGoalValid()) {
            _model->setGoalNoMusic(state == Qt::Checked);
            // Set here as well, so that OK emits missionChanged for this switch too.
            m_modified = true;
        }
    });
    // The item's index is the team, so "None" stores 2; a goal of team -1
    // shows no item and keeps its team.
    connect(ui->goalTeamCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (_model->isCurrentGoalValid()) {
            _model->setGoalTeam(index);
        }
    });

    // The goals must be in the model before the loop below, which swaps each formula for its root
    // node in the tree.
    _model->initializeData();

    tree->resetPool();
    for (int i = 0; i < _model->goalCount(); ++i) {
        mission_goal& goal = _model->goalList()[i];
        // Written straight into the model's list: from here on the field holds a node of this
        // tree. Goals of every kind are loaded, not just the shown one, so changing the kind only
        // rebuilds the items.
        goal.formula = tree->loadRootFormula(goal.formula, true, "true");
    }
    if (!tree->pendingSelectFound()) {
        tree->pending_select_node = -1;
    }

    rebuildTree();
    // createNewGoal counts only after it has appended, so the disabled button is what keeps the
    // list from growing past MAX_GOALS.
    if (_model->goalCount() >= MAX_GOALS) {
        ui->newObjectiveBtn->setEnabled(false);
    }
}

// Defined here because the header only declares the form and the model, and unique_ptr needs the
// complete types to delete them.
MissionGoalsDialog::~MissionGoalsDialog() = default;

// Yes accepts, which commits. No falls through to QDialog::closeEvent, which rejects a visible
// dialog and so discards. Cancel, also the default button, keeps the window open with the edits in
// it.
void MissionGoalsDialog::closeEvent(QCloseEvent* event)
{
    if (m_modified || _model->hasPendingChanges()) {
        const auto answer = QMessageBox::question(this, tr("Close"), tr("Do you want to keep your changes?"),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                  QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            return;
        }
        if (answer == QMessageBox::Yes) {
            accept();
            event->accept();
            return;
        }
    }
    QDialog::closeEvent(event);
}

void MissionGoalsDialog::updateUI()
{
    // Held to the end of the method. Otherwise filling the fields would write them back to the
    // model, and setting the kind would run changeGoalCategory, whose rebuild drops the goal that
    // was just selected.
    auto blockers = collect_and_block_signals(this);
    const bool current = _model->isCurrentGoalValid();
    // With no goal the score and the two check boxes keep what they last showed; they are merely
    // disabled below.
    if (!current) {
        ui->goalName->setText(QString());
        ui->goalDescription->setText(QString());
        ui->goalTypeCombo->setCurrentIndex(-1);
        ui->goalTeamCombo->setCurrentIndex(0);
    } else {
        const mission_goal& goal = _model->selectedGoal();
        ui->goalName->setText(QString::fromUtf8(goal.name));
        ui->goalDescription->setText(QString::fromUtf8(goal.message));
        // The type field holds the kind and the invalid mark together. A goal of kind 1 marked
        // invalid has 1 | INVALID_GOAL; the mask leaves 1, which is the combo's index.
        ui->goalTypeCombo->setCurrentIndex(goal.type & GOAL_TYPE_MASK);
        ui->objectiveInvalidCheck->setChecked((goal.type & INVALID_GOAL) != 0);
        ui->noCompletionMusicCheck->setChecked((goal.goal_flags & MGF_NO_MUSIC) != 0);
        ui->goalScore->setValue(goal.score);
        ui->goalTeamCombo->setCurrentIndex(goal.team);
    }
    ui->goalTypeCombo->setEnabled(current);
    ui->goalName->setEnabled(current);
    ui->goalDescription->setEnabled(current);
    ui->objectiveInvalidCheck->setEnabled(current);
    ui->goalScore->setEnabled(current);
    ui->noCompletionMusicCheck->setEnabled(current);
    // Teams matter only in a multiplayer mission of teams. This is read from the mission itself,
    // not from the model.
    ui->goalTeamCombo->setEnabled(current && (The_mission.game_type & MISSION_TYPE_MULTI_TEAMS) != 0);
}

// Makes the items anew from the model's goals. The formulas live on in the tree's nodes, from
// which buildItems makes the items below each root.
void MissionGoalsDialog::rebuildTree()
{
    sexp_tree* tree = ui->goalEventTree;
    {
        // Clearing and inserting may move the selection; blocked, that cannot make goals current
        // halfway through the rebuild.
        QSignalBlocker blocker(tree);
        tree->clear();
        for (int i = 0; i < _model->goalCount(); ++i) {
            const mission_goal& goal = _model->goalList()[i];
            if (!_model->isGoalShown(goal)) {
                continue;
            }
            QTreeWidgetItem* item = tree->insertItem(QString::fromUtf8(goal.name), SEXP_TREE_ICON_ROOT, nullptr,
                                                     last_top_level_item(tree));
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            // Ties the item to its goal: the same root number is in goal.formula.
            item->setData(0, Qt::UserRole, goal.formula);
            tree->buildItems(goal.formula, item);
        }
    }
    // The new items have no selection carried over, so no goal may stay current either; otherwise
    // the fields would edit a goal that the tree does not mark.
    _model->selectGoal(-1);
}

void MissionGoalsDialog::createNewGoal()
{
    sexp_tree* tree = ui->goalEventTree;
    // A reference into the model's list: no goal may be added or removed until the formula is
    // stored below.
    mission_goal& goal = _model->appendGoal();
    QTreeWidgetItem* item =
        tree->insertItem(QString::fromUtf8(goal.name), SEXP_TREE_ICON_ROOT, nullptr, last_top_level_item(tree));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    {
        // The new formula's root is not the goal's yet: its selection on the
        // way must not pick a goal.
        QSignalBlocker blocker(tree);
        tree->selectNode(-1);
        // A new goal starts with the single operator "true". Its root goes into both the goal and
        // the item, so that the lookup by formula works.
        goal.formula = tree->addOperator("true", item);
        item->setData(0, Qt::UserRole, goal.formula);
    }
    if (_model->goalCount() >= MAX_GOALS) {
        ui->newObjectiveBtn->setEnabled(false);
    }
    // Done after the blocker is gone and the formula is stored: the tree's signal now finds the
    // new goal and makes it current.
    tree->setCurrentItem(item);
}

// Moves the current goal to another kind. The tree is rebuilt because the goal may no longer
// belong to the kind shown, and afterwards no goal is current.
void MissionGoalsDialog::changeGoalCategory(int index)
{
    if (!_model->isCurrentGoalValid()) {
        return;
    }
    _model->setGoalKind(index);
    rebuildTree();
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
