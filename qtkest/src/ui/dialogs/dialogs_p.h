// Private helpers of the editor's dialogs.
#pragma once

#include <QSignalBlocker>
#include <QWidget>

#include <vector>

namespace mvo {
namespace kest {
namespace dialogs {

// Blocks the signals of root and of every widget below it while the returned
// list lives, for refreshes that must not run the widgets' handlers; each
// widget gets back the state it had.
inline std::vector<QSignalBlocker> block_dialog_signals(QWidget* root)
{
    std::vector<QSignalBlocker> blockers;
    blockers.emplace_back(root);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        blockers.emplace_back(child);
    }
    return blockers;
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
