#include "ui/util.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace mvo {
namespace kest {

std::vector<QSignalBlocker> collect_and_block_signals(QWidget* root)
{
    const auto children = root->findChildren<QWidget*>(QString(), Qt::FindChildrenRecursively);
    std::vector<QSignalBlocker> blockers;
    blockers.reserve(static_cast<std::size_t>(children.size()) + 1);
    blockers.emplace_back(root);
    for (QWidget* child : children) {
        blockers.emplace_back(child);
    }
    return blockers;
}

int disableEmptySubmenus(QWidget* menu)
{
    int usable = 0;
    for (QAction* action : menu->actions()) {
        if (QMenu* submenu = action->menu()) {
            if (disableEmptySubmenus(submenu) > 0) {
                ++usable;
            } else {
                action->setEnabled(false);
            }
        } else if (!action->isSeparator() && action->isEnabled()) {
            ++usable;
        }
    }
    return usable;
}

} // namespace kest
} // namespace mvo
