// Small helpers that the editor's widgets share: blocking the signals of a
// whole widget tree while a refresh rewrites it, disabling the entries of a
// menu tree that lead to empty submenus, and the main window's first size.
#pragma once

#include <QRect>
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

// Where the main window first opens on a screen of the given available area:
// nine tenths of it each way, but at least 1024 by 768 where that fits and
// never more than the area, centred in it. A window manager that maximises
// the window takes it from there; without one this is the size it keeps.
QRect firstWindowGeometry(const QRect& available);

} // namespace kest
} // namespace mvo
