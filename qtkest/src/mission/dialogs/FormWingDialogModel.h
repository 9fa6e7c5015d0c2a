// The model of the dialog that asks for a new wing's name: the typed name and
// its check against every other name the wing could be mistaken for.
#pragma once

#include "mission/dialogs/AbstractDialogModel.h"

#include <string>

namespace mvo {
namespace kest {
namespace dialogs {

class FormWingDialogModel : public AbstractDialogModel {
    Q_OBJECT

public:
    FormWingDialogModel(QObject* parent, EditorViewport* viewport);

    // Trims the name and checks it; a refusal is shown as an error box and
    // answered false. Writes nothing into the mission.
    bool commit() override;
    void discard() override;

    const std::string& getName() const { return name; }
    void setName(const std::string& newName);

private:
    // The reason the name cannot be used; empty when it can.
    std::string nameProblem() const;

    std::string name;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
