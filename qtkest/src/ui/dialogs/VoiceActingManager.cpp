/*
 * Builds the window from its generated form at its preferred size; the destructor stands here,
 * where unique_ptr sees the complete form type.
 */
#include "ui/dialogs/VoiceActingManager.h"

#include "ui_VoiceActingManager.h"

namespace mvo {
namespace kest {
namespace dialogs {

VoiceActingManager::VoiceActingManager(QWidget* parent, EditorViewport* viewport)
    : QDialog(parent), ui(new Ui::VoiceActingManager()), _viewport(viewport)
{
    ui->setupUi(this);
    resize(sizeHint());
}

VoiceActingManager::~VoiceActingManager() = default;

} // namespace dialogs
} // namespace kest
} // namespace mvo
