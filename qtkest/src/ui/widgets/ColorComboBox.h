// The toolbar's choice of what a Control-click in the 3D view creates: every
// ship class the editor may place, drawn in its species' editor colour, then
// a jump node and a waypoint. Each row carries its creation kind as user data.
#pragma once

#include <QComboBox>

class EditorViewport;

namespace mvo {
namespace kest {

class ColorComboBox : public QComboBox
{
    Q_OBJECT

public:
    // Made without a parent (the toolbar takes it over); the rows are filled
    // once the engine start-up has completed.
    ColorComboBox(QWidget* parent, EditorViewport* viewport);

    // Makes the row carrying the kind current; none when no row carries it.
    void selectShipClass(int ship_class);

signals:
    void shipClassSelected(int ship_class);

private:
    void indexChanged(int index);
    void buildModel();

    EditorViewport* m_viewport;
};

} // namespace kest
} // namespace mvo
