/*
 * Walks widget and menu trees for the editor's user interface and works out a window rectangle,
 * keeping no state between calls.
 */
#include "ui/util.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace mvo {
namespace kest {

std::vector<QSignalBlocker> collect_and_block_signals(QWidget* root)
{
    const auto children = root->findChildren<QWidget*>(QString(), Qt::FindChildrenRecursively);
    std::vector<QSignalBlocker> blockers;
    blockers.reserve(static_cast<std::size_t>(children.size()) + 1);
    // The root is added by itself, since findChildren returns only what lies below it.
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
            // Inner menus are settled first, as their count decides whether this entry leads
            // anywhere.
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

QRect firstWindowGeometry(const QRect& available)
{
    constexpr int MinWidth = 1024;
    constexpr int MinHeight = 768;
    // An area of 1920 by 1040 gives 1728 by 936; one of 1280 by 720 gives 1152 by 720, where the
    // area's height overrides the minimum.
    const int width = std::min(available.width(), std::max(MinWidth, available.width() * 9 / 10));
    const int height = std::min(available.height(), std::max(MinHeight, available.height() * 9 / 10));
    QRect geometry(0, 0, width, height);
    geometry.moveCenter(available.center());
    return geometry;
}

} // namespace kest
} // namespace mvo
