/*
 * Fills a combo box with one row per creatable thing and reports each choice as a number. The rows
 * are built by a callback after the engine has started, because they are read from its ship and
 * species tables. From then on the row's user data, not its position, links selectShipClass and
 * indexChanged.
 */
#include "ui/widgets/ColorComboBox.h"

#include "KestApplication.h"
#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "ship/ship.h"
#include "species_defs/species_defs.h"

#include <QBrush>
#include <QColor>
#include <QPointer>
#include <QStandardItemModel>

namespace mvo {
namespace kest {

ColorComboBox::ColorComboBox(QWidget* parent, EditorViewport* viewport) : QComboBox(nullptr), m_viewport(viewport)
{
    // The callback may run after the box is gone; the guarded pointer is null then.
    QPointer<ColorComboBox> self(this);
    if (kestApp != nullptr) {
        kestApp->runAfterInit([self]() {
            if (self) {
                self->buildModel();
            }
        });
    }
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ColorComboBox::indexChanged);
}

void ColorComboBox::selectShipClass(int ship_class)
{
    // An unknown kind gives -1, which clears the choice, and indexChanged then emits nothing.
    setCurrentIndex(findData(ship_class, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void ColorComboBox::indexChanged(int index)
{
    if (index < 0) {
        return;
    }
    emit shipClassSelected(itemData(index, Qt::UserRole).toInt());
}

void ColorComboBox::buildModel()
{
    // The box owns the model, so that it goes with the box.
    auto* model = new QStandardItemModel(this);
    // Counts skipped classes too, so that the data stays an index into Ship_info: if class 1 is
    // skipped, the first two rows carry 0 and 2.
    int index = 0;
    for (const auto& info : Ship_info) {
        if (!info.flags[Ship::Class_Flags::No_kest]) {
            auto* item = new QStandardItem(QString::fromUtf8(info.name));
            QColor colour(0, 0, 0);
            if (info.species >= 0 && info.species < static_cast<int>(Species_info.size())) {
                const auto& species = Species_info[static_cast<std::size_t>(info.species)];
                colour = QColor(species.kest_color[0], species.kest_color[1], species.kest_color[2], 255);
            }
            item->setData(QBrush(colour), Qt::ForegroundRole);
            item->setData(index, Qt::UserRole);
            model->appendRow(item);
        }
        ++index;
    }

    auto* separator = new QStandardItem();
    // Qt's combo box draws a row with this description as a separator line.
    separator->setData(QStringLiteral("separator"), Qt::AccessibleDescriptionRole);
    model->appendRow(separator);

    Editor* editor = m_viewport != nullptr ? m_viewport->editor : nullptr;
    const int shipClasses = static_cast<int>(Ship_info.size());
    auto* jumpNode = new QStandardItem(tr("Jump Node"));
    // Without an editor the two kinds follow the ship classes: with 100 classes, waypoint is 100
    // and jump node 101.
    jumpNode->setData(editor != nullptr ? editor->jumpNodeCreationKind : shipClasses + 1, Qt::UserRole);
    model->appendRow(jumpNode);
    auto* waypoint = new QStandardItem(tr("Waypoint"));
    waypoint->setData(editor != nullptr ? editor->waypointCreationKind : shipClasses, Qt::UserRole);
    model->appendRow(waypoint);

    setModel(model);
}

} // namespace kest
} // namespace mvo
