// Draws the editor's compiled-in images into a folder:
//   kest_images <folder>
// The editor's own images are made with it and kept in qtkest/images/, where
// qtkest/images/images.qrc lists them. Everything is drawn from shapes (no
// fonts), so the same Qt draws the same pixels.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRadialGradient>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// QColor is a plain value type, so these can be built before main creates the application.
// draw_ship, node and the others share them, so a change here recolours many pictures at once.
const QColor Ink(24, 24, 24);
const QColor Steel(96, 112, 136);
const QColor Sky(64, 128, 224);
const QColor Leaf(32, 168, 64);
const QColor Flame(216, 64, 32);
const QColor Gold(232, 184, 40);
const QColor Paper(248, 248, 240);

// QImage leaves the pixels of a new image uninitialised. Without the fill, the parts a picture
// does not draw on would hold stray data instead of being transparent.
QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A ship seen from above, pointing up, inside a w x h box at (x, y).
void draw_ship(QPainter& p, int x, int y, int w, int h, const QColor& colour)
{
    QPolygon hull;
    // The third point lies on the centre line at three quarters of the height and cuts the notch
    // in the stern. For the box (2, 1, 12, 14) the points are (8, 1), (13, 14), (8, 11) and (2,
    // 14). The -1 terms keep the corners on the last column and row of the box.
    hull << QPoint(x + w / 2, y) << QPoint(x + w - 1, y + h - 1) << QPoint(x + w / 2, y + h * 3 / 4)
         << QPoint(x, y + h - 1);
    p.setPen(Ink);
    p.setBrush(colour);
    p.drawPolygon(hull);
}

void draw_arrow(QPainter& p, QPoint from, QPoint to, const QColor& colour)
{
    p.setPen(QPen(colour, 1));
    p.drawLine(from, to);
    const QPoint d = to - from;
    // back steps two pixels against the direction of travel and side spreads the barbs. Going
    // right, back is (-2, 0) and side is (0, 2), so the barbs end two pixels behind the tip, above
    // and below the line. For the z arrow from (7, 8) to (2, 13), back is (2, -2) and side is (2,
    // 2), and the barbs end at (6, 13) and (2, 9).
    const QPoint side(d.y() == 0 ? 0 : 2, d.x() == 0 ? 0 : 2);
    const QPoint back(d.x() > 0 ? -2 : (d.x() < 0 ? 2 : 0), d.y() > 0 ? -2 : (d.y() < 0 ? 2 : 0));
    p.drawLine(to, to + back + side);
    p.drawLine(to, to + back - side);
}

// The constraint buttons: the axes named by the letters, drawn as arrows.
QImage axes(bool x, bool y, bool z)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    p.setPen(Steel);
    p.drawPoint(7, 8);
    // The arrows share the start (7, 8), so the one drawn last gives that pixel its colour: in
    // constxz it is the z arrow's.
    if (x) {
        draw_arrow(p, QPoint(7, 8), QPoint(14, 8), Flame);
    }
    if (y) {
        draw_arrow(p, QPoint(7, 8), QPoint(7, 1), Leaf);
    }
    if (z) {
        draw_arrow(p, QPoint(7, 8), QPoint(2, 13), Sky);
    }
    return image;
}

// A formula tree node: a coloured square with a mark inside.
QImage node(const QColor& fill, int mark)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    p.setPen(Ink);
    p.setBrush(fill);
    // With a one-pixel pen, drawRect covers one pixel more than the size it is given: this frame
    // spans 2 to 13 both ways and leaves 10 x 10 pixels of fill for the mark.
    p.drawRect(2, 2, 11, 11);
    p.setPen(Paper);
    switch (mark) {
    case 1: // a chain link
        p.drawEllipse(4, 5, 4, 4);
        p.drawEllipse(7, 6, 4, 4);
        break;
    case 2: // a dot
        // For the same reason a 1 x 1 rectangle paints a 2 x 2 dot at 7 and 8, the exact middle of
        // the frame.
        p.drawRect(7, 7, 1, 1);
        break;
    case 3: // a bar
        p.drawLine(5, 8, 10, 8);
        break;
    case 4: // a triangle
        p.drawLine(5, 5, 10, 8);
        p.drawLine(10, 8, 5, 11);
        p.drawLine(5, 11, 5, 5);
        break;
    // Any other mark, such as the 0 passed for data.png and bitmap1.png, leaves the square plain.
    default:
        break;
    }
    return image;
}

// A data node that shows how far a value is in hundredths: a bar of that
// length under a small square.
QImage data_level(int percent)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    p.setPen(Ink);
    p.setBrush(Gold);
    p.drawRect(4, 1, 7, 7);
    p.setBrush(Paper);
    p.drawRect(1, 11, 13, 3);
    // The frame above has room for 12 x 2 pixels, from (2, 12) to (13, 13), so 100 would fill it
    // exactly. The division rounds down: 5 gives 60 / 100 = 0 and draws no bar, 10 gives 1, 50
    // gives 6 and 95 gives 11. Steps of 5 can therefore share a length, as 0 and 5 do.
    const int filled = percent * 12 / 100;
    if (filled > 0) {
        p.fillRect(2, 12, filled, 2, Sky);
    }
    return image;
}

QImage ship_icon(const QColor& colour)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    draw_ship(p, 2, 1, 12, 14, colour);
    return image;
}

// A pointer with something drawn beside it.
QImage pointer(const std::function<void(QPainter&)>& extra)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    QPolygon arrow;
    arrow << QPoint(1, 1) << QPoint(1, 11) << QPoint(4, 8) << QPoint(7, 13) << QPoint(8, 12) << QPoint(6, 7)
          << QPoint(10, 7);
    p.setPen(Ink);
    p.setBrush(Paper);
    p.drawPolygon(arrow);
    // The callback runs last, so it paints over the arrow, and it inherits the Ink pen and the
    // Paper brush. A callback that needs other colours sets them itself.
    extra(p);
    return image;
}

// The handle is drawn before the glass, so the rim and the fill stay on top where they meet.
// inside then draws over the glass and must keep within the circle from 1 to 11 by itself, because
// no clipping is set.
QImage magnifier(const std::function<void(QPainter&)>& inside)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    p.setPen(QPen(Ink, 2));
    p.drawLine(10, 10, 14, 14);
    p.setPen(Ink);
    p.setBrush(Paper);
    p.drawEllipse(1, 1, 10, 10);
    inside(p);
    return image;
}

// Draws the same arc twice, wide in Ink and then narrower in Paper, which leaves a dark outline
// around a light band. At size 32 the pens are 5 and 3 pixels wide, so one pixel of Ink shows on
// each side. The sizes all derive from size, which lets one routine serve the 32-pixel cursor, the
// 16-pixel icon and the 8-pixel mark of selectrot.png.
QImage circle_arrow(int size)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int m = size / 6;
    p.setPen(QPen(Ink, size / 8 + 1));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 30 degrees and spanning 300 leaves a 60-degree gap centred on the right, where
    // the arrow head goes.
    p.drawArc(m, m, size - 2 * m, size - 2 * m, 30 * 16, 300 * 16);
    p.setPen(QPen(Paper, size / 16 + 1));
    p.drawArc(m, m, size - 2 * m, size - 2 * m, 30 * 16, 300 * 16);
    QPolygon head;
    head << QPoint(size - m, size / 2 - size / 5) << QPoint(size - m / 2 - 1, size / 2 + 1)
         << QPoint(size - 2 * m, size / 2 + 1);
    p.setPen(Ink);
    p.setBrush(Paper);
    p.drawPolygon(head);
    return image;
}

// The application's emblem: a ship over a ring.
QImage emblem(int size, const QColor& ring)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ring, size / 10 + 1));
    p.setBrush(Qt::NoBrush);
    // The inset leaves room for the outer half of the pen. At size 32 the circle starts at 3 and
    // the pen is 4 wide, so it reaches 2 pixels outwards and stays inside the image.
    p.drawEllipse(size / 10, size / 10, size - size / 5, size - size / 5);
    draw_ship(p, size / 4, size / 6, size / 2, size * 2 / 3, Steel);
    return image;
}

// A deep-space picture with a field of stars and the emblem; the splash
// writes its texts over the lower part.
QImage space(int w, int h, std::uint32_t seed)
{
    // This image needs no transparent fill, because the gradient below covers every pixel.
    QImage image(w, h, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(4, 8, 24));
    sky.setColorAt(1.0, QColor(16, 24, 56));
    p.fillRect(0, 0, w, h, sky);
    std::uint32_t state = seed;
    // One star per 200 pixels: 480 x 300 gives 720 draws, though two may land on the same pixel.
    for (int i = 0; i < w * h / 200; ++i) {
        // The unsigned arithmetic wraps modulo 2^32 by definition, so a given seed yields the same
        // stars on every run. The low bits of such a generator repeat quickly, which is why the
        // uses below shift them away first.
        state = state * 1664525u + 1013904223u;
        const int x = static_cast<int>((state >> 8) % static_cast<std::uint32_t>(w));
        state = state * 1664525u + 1013904223u;
        const int y = static_cast<int>((state >> 8) % static_cast<std::uint32_t>(h));
        const int bright = 128 + static_cast<int>((state >> 4) % 128u);
        image.setPixelColor(x, y, QColor(bright, bright, 255));
    }
    // The centre lies below the picture, so only the planet's cap shows. For 480 x 300 it is at
    // (360, 400) with radius 200, and the cap begins at y = 200. The last twentieth of the radius
    // fades to transparent, which softens the edge.
    QRadialGradient planet(w * 3 / 4, h + h / 3, h * 2 / 3);
    planet.setColorAt(0.0, QColor(64, 96, 160));
    planet.setColorAt(0.95, QColor(24, 40, 96));
    planet.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(planet);
    p.drawEllipse(QPoint(w * 3 / 4, h + h / 3), h * 2 / 3, h * 2 / 3);
    const int size = h / 2;
    // For 480 x 300 the emblem is 150 pixels wide and sits at (165, 37), so it ends above the
    // planet's cap.
    p.drawImage((w - size) / 2, h / 8, emblem(size, Gold));
    return image;
}

// Tile i starts at x = 16 * i. The icons must be 16 x 16: the next tile would paint over the
// surplus of a wider one.
QImage strip(const std::vector<QImage>& icons)
{
    QImage image = blank(16 * static_cast<int>(icons.size()), 16);
    QPainter p(&image);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        p.drawImage(16 * static_cast<int>(i), 0, icons[i]);
    }
    return image;
}

QImage document(const QColor& mark)
{
    QImage image = blank(32, 32);
    QPainter p(&image);
    QPolygon page;
    page << QPoint(6, 2) << QPoint(20, 2) << QPoint(26, 8) << QPoint(26, 29) << QPoint(6, 29);
    p.setPen(Ink);
    p.setBrush(Paper);
    p.drawPolygon(page);
    // The page outline cuts the corner from (20, 2) to (26, 8). These two lines close that cut
    // into a triangle that reads as a folded corner.
    p.drawLine(20, 2, 20, 8);
    p.drawLine(20, 8, 26, 8);
    draw_ship(p, 10, 12, 12, 14, mark);
    return image;
}

// name is the file name within the output folder. The toolbar lookup also finds icons by it, and
// main picks the file format from its ending.
struct Entry {
    QString name;
    QImage image;
};

// Builds every picture in memory and writes nothing. The order matters only at the end: the
// toolbar strips are put together from entries already in the list.
std::vector<Entry> all_images()
{
    std::vector<Entry> images;
    auto add = [&images](const QString& name, const QImage& image) { images.push_back({name, image}); };

    add("wingdisband.png", [] {
        QImage image = blank(16, 16);
        QPainter p(&image);
        draw_ship(p, 0, 2, 7, 9, Steel);
        draw_ship(p, 9, 5, 7, 9, Steel);
        p.setPen(QPen(Flame, 2));
        p.drawLine(2, 14, 14, 2);
        return image;
    }());
    add("play.png", [] {
        QImage image = blank(16, 16);
        QPainter p(&image);
        QPolygon triangle;
        triangle << QPoint(4, 2) << QPoint(13, 8) << QPoint(4, 14);
        p.setPen(Ink);
        p.setBrush(Leaf);
        p.drawPolygon(triangle);
        return image;
    }());
    for (int percent = 0; percent <= 95; percent += 5) {
        // The number is padded to two digits, so the twenty names run data00.png, data05.png and
        // so on to data95.png.
        add(QString("data%1.png").arg(percent, 2, 10, QLatin1Char('0')), data_level(percent));
    }
    add("chained.png", node(Steel, 1));
    add("cursor_rotate.png", circle_arrow(32));
    add("kest_app.png", emblem(32, Sky));
    add("rotlocal.png", [] {
        QImage image = circle_arrow(16);
        QPainter p(&image);
        p.fillRect(7, 7, 2, 2, Flame);
        return image;
    }());
    add("root.png", node(Sky, 4));
    add("variable.png", node(Gold, 3));
    add("chained_directive.png", node(Flame, 1));
    add("orbitsel.png", [] {
        QImage image = blank(16, 16);
        QPainter p(&image);
        p.setPen(Sky);
        p.drawEllipse(1, 4, 14, 8);
        draw_ship(p, 5, 3, 6, 9, Steel);
        return image;
    }());
    add("green_do.png", node(Leaf, 2));
    add("root_directive.png", node(Flame, 4));
    add("splash.png", space(480, 300, 7u));
    add("black_do.png", node(Ink, 2));
    add("data.png", node(Gold, 0));
    add("kest.ico", emblem(32, Sky));
    add("V_kest.ico", emblem(32, Gold));
    add("zoomsel.png", magnifier([](QPainter& p) { draw_ship(p, 3, 3, 6, 6, Steel); }));
    add("kest_debug.png", emblem(32, Flame));
    add("bitmap1.png", node(Paper, 0));
    add("selectlist.png", pointer([](QPainter& p) {
            p.setPen(Ink);
            for (int y = 9; y <= 15; y += 3) {
                p.drawLine(10, y, 15, y);
            }
        }));
    add("wingform.png", [] {
        QImage image = blank(16, 16);
        QPainter p(&image);
        draw_ship(p, 4, 0, 8, 8, Steel);
        draw_ship(p, 0, 7, 7, 8, Steel);
        draw_ship(p, 9, 7, 7, 8, Steel);
        return image;
    }());
    add("constz.png", axes(false, false, true));
    add("constx.png", axes(true, false, false));
    add("consty.png", axes(false, true, false));
    add("selectrot.png", pointer([](QPainter& p) { p.drawImage(8, 8, circle_arrow(8)); }));
    add("constxz.png", axes(true, false, true));
    add("constxy.png", axes(true, true, false));
    add("kestdoc.ico", document(Sky));
    add("select.png", pointer([](QPainter&) {}));
    add("constyz.png", axes(false, true, true));
    add("selectlock.png", pointer([](QPainter& p) {
            p.setPen(Ink);
            p.setBrush(Gold);
            p.drawRect(9, 10, 6, 5);
            p.setBrush(Qt::NoBrush);
            // 180 * 16 is a half turn, so only the top half of the ellipse is drawn. It ends at y
            // = 10, on the upper edge of the lock's body.
            p.drawArc(10, 6, 4, 8, 0, 180 * 16);
        }));
    add("kestknows.png", [] {
        QImage image = blank(16, 16);
        QPainter p(&image);
        p.setPen(Ink);
        p.setBrush(Gold);
        p.drawEllipse(2, 1, 11, 11);
        p.fillRect(7, 3, 2, 5, Ink);
        p.fillRect(7, 9, 2, 2, Ink);
        return image;
    }());
    add("zoomext.png", magnifier([](QPainter& p) {
            p.setPen(Ink);
            p.drawRect(3, 3, 6, 6);
        }));
    add("bmp00001.png", ship_icon(Sky));
    add("selectmove.png", pointer([](QPainter& p) {
            draw_arrow(p, QPoint(12, 12), QPoint(15, 12), Ink);
            draw_arrow(p, QPoint(12, 12), QPoint(12, 8), Ink);
        }));
    add("showdist.png", [] {
        QImage image = blank(16, 16);
        QPainter p(&image);
        p.fillRect(1, 1, 3, 3, Steel);
        p.fillRect(12, 12, 3, 3, Steel);
        p.setPen(QPen(Gold, 1, Qt::DashLine));
        p.drawLine(3, 3, 12, 12);
        return image;
    }());
    add("kest_splash.png", space(480, 300, 11u));
    add("comment.png", [] {
        QImage image = blank(16, 16);
        QPainter p(&image);
        p.setPen(Ink);
        p.setBrush(Paper);
        p.drawRect(1, 2, 13, 9);
        QPolygon tail;
        tail << QPoint(4, 11) << QPoint(4, 14) << QPoint(7, 11);
        p.drawPolygon(tail);
        p.drawLine(3, 5, 12, 5);
        p.drawLine(3, 8, 10, 8);
        return image;
    }());

    // The toolbar strips, from the toolbar's own icons.
    std::vector<QImage> tools;
    // The order of the names fixes each icon's place in the strip. A name without an entry adds no
    // tile and would move the later ones 16 pixels left, so renaming an icon above means renaming
    // it here too. The seventeen names make a strip 272 pixels wide.
    for (const char* name :
         {"select.png", "selectmove.png", "selectrot.png", "selectlock.png", "constx.png", "consty.png", "constz.png",
          "constxy.png", "constxz.png", "constyz.png", "zoomsel.png", "zoomext.png", "orbitsel.png", "rotlocal.png",
          "showdist.png", "wingform.png", "wingdisband.png"}) {
        for (const Entry& e : images) {
            if (e.name == name) {
                tools.push_back(e.image);
            }
        }
    }
    add("toolbar.png", strip(tools));
    // The first ten are the select and const icons, 160 pixels in all. tools must hold at least
    // ten images, or the end iterator would lie past the vector.
    add("toolbar1.png", strip(std::vector<QImage>(tools.begin(), tools.begin() + 10)));
    return images;
}

} // namespace

// Returns 2 for wrong usage and 1 when the folder or a file cannot be written. It stops at the
// first failure, and pictures saved before that stay in the folder.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // Qt picks its platform plugin while QGuiApplication is constructed, so this must come first.
    // With offscreen the tool runs without a display; a value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "kest_images: cannot make %s\n", argv[1]);
        return 1;
    }
    for (const Entry& entry : all_images()) {
        const QString path = folder.filePath(entry.name);
        // Saving as ICO relies on Qt's image format plugin for it. If that is missing, save
        // returns false and the run ends with an error.
        const char* format = entry.name.endsWith(".ico") ? "ICO" : "PNG";
        if (!entry.image.save(path, format)) {
            std::fprintf(stderr, "kest_images: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
