// The text a designer is still typing when a window closes: a line edit, a
// spin box or an editable combo box hands its text over when it loses the
// focus (editingFinished, the spin box's value), and an item edited in place
// in a list or tree only then. A window that decides about its work first
// takes the text of its focused field, so that nothing typed is left behind
// however the window closes. GUI thread only.
#pragma once

class QWidget;

namespace mvo
{
namespace kest
{

// The window's focused field gives up the focus and takes it back, so that
// whatever it holds reaches the handlers that leaving it reaches, now. The
// focus comes back once the event loop runs again, if the window is still
// shown then. Nothing happens when the field is not the application's
// focus: a window that lost the activation has handed its text over already.
void takePendingEdit(QWidget* window);

// Installs, once for the application, the rule that every dialog window's
// close (its close button, the window manager's close, close() by the
// program) takes the window's pending edit before the window's own close
// handling runs.
void takePendingEditsOnClose();

} // namespace kest
} // namespace mvo
