// What the editor knows of a dialog: something the dialog provider can run
// modally, and, typed by its model, where to read the result. The dialogs
// implement these; the editor never sees a widget.
#pragma once

namespace mvo {
namespace kest {

class IBaseDialog {
public:
    // Deleting through this interface destroys the whole dialog.
    virtual ~IBaseDialog() = default;
};

template <typename M>
class IDialog : public IBaseDialog {
public:
    ~IDialog() override = default;

    // The dialog's model; the dialog keeps owning it.
    virtual M* getModel() = 0;
};

} // namespace kest
} // namespace mvo
