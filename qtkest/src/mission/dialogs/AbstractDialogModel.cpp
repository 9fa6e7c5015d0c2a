/*
 * Gives dialog models one route for questions to the user, and plain setters over updateValue, so
 * that the equality test and the modelChanged signal stay in one place.
 */
#include "mission/dialogs/AbstractDialogModel.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

namespace mvo {
namespace kest {
namespace dialogs {

// Reads viewport->editor at once, so viewport must not be null.
AbstractDialogModel::AbstractDialogModel(QObject* parent, EditorViewport* viewport)
    : QObject(parent), _editor(viewport->editor), _viewport(viewport)
{
}

MessageButton AbstractDialogModel::showButtonDialog(DialogType type, const std::string& title,
    const std::string& message, const MessageButtons& buttons) const
{
    // The provider is looked up on each call, so one set or cleared later counts from the next
    // question on.
    if (_viewport->dialog_provider != nullptr) {
        return _viewport->dialog_provider->showButtonDialog(type, title, message, buttons);
    }
    return _editor->showButtonDialog(type, title, message, buttons);
}

void AbstractDialogModel::updateString(std::string& field, const std::string& value)
{
    updateValue(field, value);
}

void AbstractDialogModel::updateStringMarkModified(std::string& field, const std::string& value, bool& modified)
{
    updateValue(field, value, &modified);
}

void AbstractDialogModel::updateQStringMarkModified(QString& field, const QString& value, bool& modified)
{
    updateValue(field, value, &modified);
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
