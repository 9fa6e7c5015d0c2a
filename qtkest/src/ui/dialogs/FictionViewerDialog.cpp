/*
 * Edits the story, font and voice files and the music of a mission's fiction viewer stage. The
 * values live in the model: each edit is passed to it at once, and its modelChanged signal brings
 * updateUI, which shows the model's state again with the widgets' signals blocked, so that the two
 * do not call each other in a circle. Closing is left to ModelDialog, which reaches the model
 * through dialogModel and hasUnsavedChanges.
 */
#include "ui/dialogs/FictionViewerDialog.h"

#include "ui/util.h"
#include "ui_FictionViewerDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/IDialogProvider.h"
#include "mission/dialogs/FictionViewerDialogModel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <string>

namespace mvo {
namespace kest {
namespace dialogs {

// The viewport must not be null, as its editor is read at once. Length limits and connections are
// set up first, then updateUI fills the fields and the window is sized to fit them.
FictionViewerDialog::FictionViewerDialog(QWidget* parent, EditorViewport* viewport)
    : ModelDialog(parent, viewport), _editor(viewport->editor), ui(new Ui::FictionViewerDialog()),
      _model(new FictionViewerDialogModel(this, viewport))
{
    ui->setupUi(this);
    ui->storyFileEdit->setMaxLength(_model->getMaxStoryFileLength());
    ui->fontFileEdit->setMaxLength(_model->getMaxFontFileLength());
    ui->voiceFileEdit->setMaxLength(_model->getMaxVoiceFileLength());

    // OK and Cancel reach the model through ModelDialog::done.
    connect(_model.get(), &AbstractDialogModel::modelChanged, this, &FictionViewerDialog::updateUI);
    connect(ui->storyFileEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { _model->setStoryFile(text.toUtf8().toStdString()); });
    connect(ui->fontFileEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { _model->setFontFile(text.toUtf8().toStdString()); });
    connect(ui->voiceFileEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { _model->setVoiceFile(text.toUtf8().toStdString()); });
    connect(ui->musicComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FictionViewerDialog::musicChanged);

    updateUI();
    resize(sizeHint());

    if (_model->hasMultipleStages()) {
        MessageButtons ok;
        ok.set(MessageButton::Ok);
        const std::string title = tr("Multiple stages detected").toUtf8().toStdString();
        const std::string text = tr("This mission has multiple fiction viewer stages defined.  Currently, qtKEST "
                                    "will only allow you to edit the first stage.")
                                     .toUtf8()
                                     .toStdString();
        // The notice goes through the viewport's dialog provider if there is one, otherwise
        // through the editor.
        if (viewport->dialog_provider != nullptr) {
            viewport->dialog_provider->showButtonDialog(DialogType::Information, title, text, ok);
        } else {
            _editor->showButtonDialog(DialogType::Information, title, text, ok);
        }
    }
}

FictionViewerDialog::~FictionViewerDialog() = default;

void FictionViewerDialog::updateUI()
{
    // Without this, clearing and refilling the music list would run musicChanged and write the
    // first entry's id into the model before the model's own choice is selected.
    auto blockers = collect_and_block_signals(this);

    ui->musicComboBox->clear();
    for (const auto& option : _model->getMusicOptions()) {
        ui->musicComboBox->addItem(QString::fromStdString(option.first), option.second);
    }
    if (ui->musicComboBox->count() == 0) {
        ui->musicComboBox->setEnabled(false);
    } else {
        ui->musicComboBox->setEnabled(true);
        // Selects by the stored id, not by position. An id that is not among the options gives -1:
        // the box shows no choice, and the model keeps its value.
        ui->musicComboBox->setCurrentIndex(ui->musicComboBox->findData(_model->getFictionMusic()));
    }

    // Only a changed text is set: setting one moves the edit's cursor.
    auto show = [](QLineEdit* edit, const std::string& name) {
        const QString text = QString::fromStdString(name);
        if (edit->text() != text) {
            edit->setText(text);
        }
    };
    show(ui->storyFileEdit, _model->getStoryFile());
    show(ui->fontFileEdit, _model->getFontFile());
    show(ui->voiceFileEdit, _model->getVoiceFile());
}

void FictionViewerDialog::musicChanged(int index)
{
    // An index of -1 means that no item is selected, which is no choice to store.
    if (index < 0) {
        return;
    }
    bool converted = false;
    const int id = ui->musicComboBox->itemData(index).toInt(&converted);
    // The item's data is the music id that updateUI attached to it; data that is not a number
    // counts as 0.
    _model->setFictionMusic(converted ? id : 0);
}

// QDialog answers Escape with reject. Here it takes the path of closing the window instead, so
// both go through the same close handling.
void FictionViewerDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The dialog keeps ownership of the model; the caller only borrows the pointer.
AbstractDialogModel* FictionViewerDialog::dialogModel() const
{
    return _model.get();
}

bool FictionViewerDialog::hasUnsavedChanges() const
{
    return _model->hasPendingChanges();
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
