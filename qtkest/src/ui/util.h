// Small helpers that the editor's widgets share: blocking the signals of a
// whole widget tree while a refresh rewrites it, and disabling the entries
// of a menu tree that lead to empty submenus.
#pragma once

#include <QSignalBlocker>

#include <vector>

class QWidget;

namespace mvo {
namespace kest {

// Blocks the signals of root and of every widget below it; destroying the
// list puts each widget back into its earlier blocking state. Widgets made
// later are not blocked.
std::vector<QSignalBlocker> collect_and_block_signals(QWidget* root);

// The number of usable entries among the widget's actions (enabled actions
// that are no separators, and submenus with usable entries); a submenu
// without any is disabled, from the innermost out. Nothing is enabled.
int disableEmptySubmenus(QWidget* menu);

} // namespace kest
} // namespace mvo
