#include "ui/dialogs/FormWingDialog.h"

#include "ui_FormWingDialog.h"

#include <QLineEdit>
#include <QValidator>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

int utf8_length(const QString& text, int from, int to)
{
    return text.midRef(from, to - from).toUtf8().size();
}

// Keeps a text within a number of UTF-8 bytes: what does not fit is cut from
// the text just typed or pasted (before the cursor), whole characters only,
// and from the end when that is not enough.
class Utf8LengthValidator : public QValidator {
public:
    Utf8LengthValidator(int maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes) {}

    State validate(QString& input, int& pos) const override
    {
        int excess = input.toUtf8().size() - m_maxBytes;
        if (excess <= 0) {
            return Acceptable;
        }
        pos = qBound(0, pos, input.size());
        while (excess > 0 && pos > 0) {
            const int start = (pos >= 2 && input.at(pos - 1).isLowSurrogate() && input.at(pos - 2).isHighSurrogate())
                ? pos - 2
                : pos - 1;
            excess -= utf8_length(input, start, pos);
            input.remove(start, pos - start);
            pos = start;
        }
        while (excess > 0 && !input.isEmpty()) {
            int end = input.size();
            const int start = (end >= 2 && input.at(end - 1).isLowSurrogate() && input.at(end - 2).isHighSurrogate())
                ? end - 2
                : end - 1;
            excess -= utf8_length(input, start, end);
            input.truncate(start);
        }
        pos = qMin(pos, input.size());
        return Acceptable;
    }

private:
    int m_maxBytes;
};

} // namespace

FormWingDialog::FormWingDialog(QWidget* /*parent*/, EditorViewport* viewport)
    : QDialog(nullptr), ui(new Ui::FormWingDialog()), _model(new FormWingDialogModel(this, viewport))
{
    ui->setupUi(this);

    ui->nameEdit->setMaxLength(MAX_NAME_BYTES);
    ui->nameEdit->setValidator(new Utf8LengthValidator(MAX_NAME_BYTES, ui->nameEdit));

    connect(_model.get(), &AbstractDialogModel::modelChanged, this, &FormWingDialog::updateUI);
    connect(ui->nameEdit, &QLineEdit::textChanged, this,
        [this](const QString& text) { _model->setName(text.toUtf8().toStdString()); });

    resize(sizeHint());
}

FormWingDialog::~FormWingDialog() = default;

FormWingDialogModel* FormWingDialog::getModel()
{
    return _model.get();
}

void FormWingDialog::updateUI()
{
    ui->nameEdit->setText(QString::fromStdString(_model->getName()));
}

void FormWingDialog::accept()
{
    if (!_model->commit()) {
        return;
    }
    // The check trims the name: show what will be used.
    updateUI();
    QDialog::accept();
}

void FormWingDialog::reject()
{
    _model->discard();
    QDialog::reject();
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
