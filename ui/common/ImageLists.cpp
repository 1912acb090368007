/*
 * Paints the client's icons with QPainter and files them in lists under their enum names. The
 * first call of SharedImageLists runs BuildImageLists, which calls one drawing helper per picture
 * and keeps the finished icons. Tile pictures start on a transparent pixmap, get the gradient tile
 * and then a sign or a letter on top, while the host and link pictures fill an opaque ground of
 * their own. The area icons come ready from AreaTreeIcon.
 */
#include "ImageLists.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>

#include "Assets.h"

namespace {

QPixmap Blank(int size)
{
    // A new pixmap holds undefined pixels, so it is filled before painting; the corners outside
    // the rounded tile stay transparent.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

// A rounded tile with a vertical gradient.
void Tile(QPainter& p, int size, QColor colour)
{
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, colour.lighter(140));
    g.setColorAt(1, colour.darker(120));
    // The outline grows with the tile but keeps at least half a pixel: 2.5 wide at size 48, about
    // 1.2 at size 16.
    p.setPen(QPen(colour.darker(160), size / 24.0 + 0.5));
    p.setBrush(g);
    // The margin leaves room for the outer half of the outline: at size 48 it is 2.88, against
    // 1.25 of pen outside the rectangle.
    double m = size * 0.06;
    p.drawRoundedRect(QRectF(m, m, size - 2 * m, size - 2 * m), size * 0.18, size * 0.18);
}

// The picture of a button of the main tool bar: a sign on a tile of
// `colour`.
QIcon ToolIcon(TToolPicture picture, QColor colour)
{
    // The signs below use fixed coordinates for a 48 x 48 picture; another size here would scale
    // the tile but not the signs.
    const int s = 48;
    QPixmap pm = Blank(s);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    Tile(p, s, colour);
    QPen white(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Tile leaves its outline pen and gradient brush on the painter; without this reset the closed
    // shapes below would be filled with the gradient.
    p.setPen(white);
    p.setBrush(Qt::NoBrush);
    switch (picture) {
    case ToolSearch: // a magnifier
        p.drawEllipse(QPointF(21, 21), 9, 9);
        p.drawLine(QPointF(28, 28), QPointF(36, 36));
        break;
    case ToolAddHost: // a plus
        p.drawLine(QPointF(24, 12), QPointF(24, 36));
        p.drawLine(QPointF(12, 24), QPointF(36, 24));
        break;
    case ToolIpSettings: // three linked nodes
        p.drawLine(QPointF(16, 32), QPointF(24, 16));
        p.drawLine(QPointF(24, 16), QPointF(32, 32));
        // Set only after the links are drawn, so that the nodes are solid discs covering the line
        // ends.
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 32), 4, 4);
        p.drawEllipse(QPointF(24, 16), 4, 4);
        p.drawEllipse(QPointF(32, 32), 4, 4);
        break;
    case ToolHwClock: // a clock with a chip foot
    case ToolTime: // a clock
        p.drawEllipse(QPointF(24, 24), 12, 12);
        p.drawLine(QPointF(24, 24), QPointF(24, 16));
        p.drawLine(QPointF(24, 24), QPointF(30, 27));
        if (picture == ToolHwClock) {
            p.drawLine(QPointF(14, 40), QPointF(34, 40));
        }
        break;
    case ToolLogin: // an arrow into a door
        p.drawRect(QRectF(26, 12, 10, 24));
        p.drawLine(QPointF(10, 24), QPointF(24, 24));
        p.drawLine(QPointF(19, 19), QPointF(24, 24));
        p.drawLine(QPointF(19, 29), QPointF(24, 24));
        break;
    case ToolModules: // a chip
        p.drawRect(QRectF(16, 16, 16, 16));
        // Pins at x = 20, 24 and 28, above and below the body that spans 16 to 32.
        for (int i = 0; i < 3; ++i) {
            p.drawLine(QPointF(20 + 4 * i, 10), QPointF(20 + 4 * i, 16));
            p.drawLine(QPointF(20 + 4 * i, 32), QPointF(20 + 4 * i, 38));
        }
        break;
    case ToolMac: { // text
        QFont f(QStringLiteral("Tahoma"));
        // A size in pixels, not points, so the text fits the tile whatever the screen's
        // resolution.
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("MAC"));
        break;
    }
    case ToolResetDriver: // a circular arrow
        // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock: the
        // arc runs from 60 to 340 degrees and leaves a gap on the right, with the arrow head at
        // its upper end.
        p.drawArc(QRectF(13, 13, 22, 22), 60 * 16, 280 * 16);
        p.drawLine(QPointF(30, 12), QPointF(34, 16));
        p.drawLine(QPointF(34, 16), QPointF(29, 19));
        break;
    case ToolUpgrade: // an arrow up
        p.drawLine(QPointF(24, 36), QPointF(24, 12));
        p.drawLine(QPointF(15, 21), QPointF(24, 12));
        p.drawLine(QPointF(33, 21), QPointF(24, 12));
        break;
    }
    return QIcon(pm);
}

} // namespace

QIcon SmallIcon(int size, QColor colour, const QString& glyph)
{
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    Tile(p, size, colour);
    if (!glyph.isEmpty()) {
        QFont f(QStringLiteral("Tahoma"));
        // Three fifths of the tile in whole pixels: 9 at size 16, 12 at 20, 14 at 24. The floor of
        // 8 only matters below size 14.
        f.setPixelSize(std::max(8, size * 3 / 5));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
    }
    return QIcon(pm);
}

namespace {

// A host: a small server box on a sky-blue ground.
QIcon HostIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(QColor(135, 206, 235));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(30, 60, 110));
    p.setBrush(QColor(230, 238, 250));
    // The half-pixel offset centres the one-pixel outline on whole pixels, which keeps its
    // straight edges sharp under antialiasing. At size 20 the box runs from 3.5 to 16.5.
    p.drawRoundedRect(QRectF(3.5, 3.5, size - 7, size - 7), 2, 2);
    p.setBrush(QColor(60, 170, 80));
    p.drawEllipse(QPointF(size - 7.0, size - 7.0), 1.6, 1.6);
    p.drawLine(QPointF(6, size / 2.0), QPointF(size - 10.0, size / 2.0));
    return QIcon(pm);
}

// A linkage rule: two linked rings on a sky-blue ground.
QIcon LinkIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(QColor(135, 206, 235));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 60, 110), 2));
    // Unfilled, so that the second ring does not hide the part of the first it overlaps, x = 8 to
    // 12.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 6, 9, 8));
    p.drawEllipse(QRectF(8, 6, 9, 8));
    return QIcon(pm);
}

// A picture of the popup image list: a 16 x 16 tile with a white sign.
QIcon PopIcon(TPopPicture picture)
{
    // Indexed by the value of TPopPicture, so the rows must stay in the enum's order, from PopAdd
    // (0) to PopConfirm (11). PopNone (-1) has no row and must not be passed in.
    static const struct {
        QColor colour;
        const char* glyph; // drawn as text when the sign is not a drawing
    } tiles[] = {
        {QColor(40, 150, 90), nullptr}, {QColor(190, 40, 40), nullptr},  {QColor(30, 100, 190), nullptr},
        {QColor(60, 100, 160), "R"},    {QColor(110, 90, 180), "S"},     {QColor(215, 120, 20), nullptr},
        {QColor(40, 150, 90), "N"},     {QColor(90, 90, 90), "T"},       {QColor(120, 120, 40), "L"},
        {QColor(50, 130, 60), "B"},     {QColor(30, 140, 140), nullptr}, {QColor(30, 140, 140), nullptr},
    };
    const int s = 16;
    const auto& tile = tiles[picture];
    // Letter pictures are finished here. A row with a null glyph needs its own case in the switch
    // below, or it comes out as a bare tile.
    if (tile.glyph != nullptr)
        return SmallIcon(s, tile.colour, QString::fromLatin1(tile.glyph));
    QPixmap pm = Blank(s);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    Tile(p, s, tile.colour);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (picture) {
    case PopAdd:
        p.drawLine(QPointF(8, 4), QPointF(8, 12));
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
        break;
    case PopDelete:
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    case PopEdit: // a pencil, point down to the left
        p.drawLine(QPointF(11.5, 4.5), QPointF(6, 10));
        // The thick pen has drawn the shaft; the thin pen and white brush keep the small filled
        // point from swelling into a blob.
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(4.6, 9.6), QPointF(6.4, 11.4)}));
        p.drawLine(QPointF(4, 13), QPointF(12, 13));
        break;
    case PopUpgradeMode:
        p.drawLine(QPointF(8, 12.5), QPointF(8, 4));
        p.drawLine(QPointF(4.5, 7.5), QPointF(8, 4));
        p.drawLine(QPointF(11.5, 7.5), QPointF(8, 4));
        break;
    case PopClock:
        p.setPen(QPen(Qt::white, 1.5));
        p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
        p.drawLine(QPointF(8, 8), QPointF(8, 5));
        p.drawLine(QPointF(8, 8), QPointF(10.5, 9));
        break;
    case PopConfirm:
        p.drawLine(QPointF(4.5, 8.5), QPointF(7, 11));
        p.drawLine(QPointF(7, 11), QPointF(11.5, 5));
        break;
    default:
        break;
    }
    return QIcon(pm);
}

TImageLists BuildImageLists()
{
    TImageLists lists;
    lists.ImageListTool.size = QSize(48, 48);
    static const struct {
        TToolPicture picture;
        QColor colour;
    } kTools[] = {
        {ToolSearch, QColor(40, 110, 200)},     {ToolAddHost, QColor(40, 150, 90)},
        {ToolIpSettings, QColor(30, 120, 170)}, {ToolHwClock, QColor(200, 120, 30)},
        {ToolLogin, QColor(30, 140, 140)},      {ToolModules, QColor(120, 120, 40)},
        {ToolMac, QColor(170, 60, 60)},         {ToolResetDriver, QColor(190, 60, 40)},
        {ToolTime, QColor(60, 100, 160)},       {ToolUpgrade, QColor(50, 130, 60)},
    };
    // Icons are found by name, so the order of the table does not matter. Add does not look for
    // duplicates, and Icon returns the first match, so a second row for a name would never show.
    for (const auto& tool : kTools)
        lists.ImageListTool.Add(tool.picture, ToolIcon(tool.picture, tool.colour));

    // A list's size is stored apart from its icons and nothing compares the two, so it must be
    // changed together with the sizes passed to the drawing calls.
    lists.ImageList20.size = QSize(20, 20);
    lists.ImageList20.Add(Picture20Host, HostIcon(20));
    lists.ImageList20.Add(Picture20Module, SmallIcon(20, QColor(30, 120, 170), QStringLiteral("I")));
    lists.ImageList20.Add(Picture20Port, SmallIcon(20, QColor(40, 150, 90), QStringLiteral("C")));
    lists.ImageList20.Add(Picture20Rule, LinkIcon(20));

    lists.ImageListPop.size = QSize(16, 16);
    // Counts through the enum's values, which must stay without gaps; a picture added after
    // PopConfirm needs a new upper bound here as well as a row in PopIcon's table.
    for (int picture = PopAdd; picture <= PopConfirm; ++picture)
        lists.ImageListPop.Add(static_cast<TPopPicture>(picture), PopIcon(static_cast<TPopPicture>(picture)));

    lists.ImageListPageMain.size = QSize(24, 24);
    lists.ImageListPageMain.Add(PageRawDevices, SmallIcon(24, QColor(40, 110, 200), QStringLiteral("R")));
    lists.ImageListPageMain.Add(PageAppDevices, SmallIcon(24, QColor(40, 150, 90), QStringLiteral("A")));
    lists.ImageListPageMain.Add(PageAlarms, SmallIcon(24, QColor(190, 60, 40), QStringLiteral("!")));

    lists.ImageListArea.size = QSize(20, 20);
    lists.ImageListArea.Add(AreaPictureArea, AreaTreeIcon(AreaPictureArea));
    lists.ImageListArea.Add(AreaPictureDevice, AreaTreeIcon(AreaPictureDevice));

    lists.ImageListSts.size = QSize(24, 24);
    lists.ImageListSts.Add(StsGreen, SmallIcon(24, QColor(60, 170, 80), QString()));
    lists.ImageListSts.Add(StsRed, SmallIcon(24, QColor(190, 60, 40), QString()));
    return lists;
}

} // namespace

const TImageLists& SharedImageLists()
{
    // A local static is built once, when control first gets here, and later calls return the same
    // object. At namespace scope it would be built before main, ahead of the application object
    // that QPixmap needs.
    static const TImageLists lists = BuildImageLists();
    return lists;
}
