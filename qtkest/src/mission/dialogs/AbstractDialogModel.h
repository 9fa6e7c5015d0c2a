// The base of every dialog model: a model copies what its dialog edits out of
// the engine's tables, keeps the user's edits as a working copy, tells the
// dialog of each real change through modelChanged, and writes the working copy
// back only in commit. Main thread only; models include no widget headers.
#pragma once

#include "mission/IDialogProvider.h"

#include <QObject>

#include <string>

class EditorViewport;

namespace mvo {
namespace kest {

class Editor;

namespace dialogs {

class AbstractDialogModel : public QObject {
    Q_OBJECT

public:
    // The viewport is the one the dialog was opened from; its dialog provider
    // answers every question the model asks. Neither is owned.
    AbstractDialogModel(QObject* parent, EditorViewport* viewport);

    // Checks the working copy and writes it into the mission; false (after
    // telling the user) when a check fails, the working copy then unchanged.
    virtual bool commit() = 0;
    // Drops the working copy.
    virtual void discard() = 0;

signals:
    void modelChanged();

protected:
    // The setters' pattern: an equal value (exact comparison, texts by bytes)
    // changes nothing and emits nothing; another is stored, sets modified
    // when given, and emits modelChanged. True when the value changed.
    template <typename T>
    bool updateValue(T& field, const T& value, bool* modified = nullptr)
    {
        if (field == value) {
            return false;
        }
        field = value;
        if (modified != nullptr) {
            *modified = true;
        }
        emit modelChanged();
        return true;
    }

    // Asks through the viewport's dialog provider (through the editor's
    // routing when the viewport has none).
    MessageButton showButtonDialog(DialogType type, const std::string& title, const std::string& message,
        const MessageButtons& buttons) const;

    void updateString(std::string& field, const std::string& value);
    void updateStringMarkModified(std::string& field, const std::string& value, bool& modified);
    void updateQStringMarkModified(QString& field, const QString& value, bool& modified);

    Editor* _editor;
    EditorViewport* _viewport;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
