/*
 * Draws the lamps, button icons and device pictures of the live views, and builds their labels,
 * buttons and lists. A picture begins as a transparent pixmap, is painted with antialiasing by a
 * file-local Draw function, mostly chosen by a switch on an enumerator, and is returned by value.
 * The widget makers give each widget a Qt parent, which owns it, so the pointers they return must
 * not be deleted separately. Nothing is cached here: each call paints its picture again. Pixmaps
 * and widgets both need a running QApplication.
 */
#include "ViewLook.h"
#include "ShownText.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "GbkQt.h"

namespace {

constexpr int kLampSize = 16;
constexpr int kIconSize = 24;

QPixmap EmptyPixmap(int width, int height)
{
    QPixmap pixmap(width, height);
    // A new QPixmap has undefined contents, so without this fill stray pixels would show wherever
    // a drawing leaves the background uncovered.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A round lamp of `colour` with a highlight.
QPixmap DrawLamp(const QColor& colour)
{
    QPixmap pixmap = EmptyPixmap(kLampSize, kLampSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The disc spans 1.5 to 14.5 of the 16 pixels. Its 1-pixel outline reaches half a pixel
    // further, to 1 and 15, so the edge is not clipped.
    const QRectF body(1.5, 1.5, kLampSize - 3.0, kLampSize - 3.0);
    // The glow is centred up and left of the disc's centre (8, 8), so the lamp looks lit from that
    // side. Points beyond the radius of 9 keep the last, darkest colour.
    QRadialGradient glow(QPointF(6.0, 5.5), 9.0);
    glow.setColorAt(0.0, colour.lighter(175));
    glow.setColorAt(0.45, colour);
    glow.setColorAt(1.0, colour.darker(160));
    painter.setPen(QPen(colour.darker(220), 1.0));
    painter.setBrush(glow);
    painter.drawEllipse(body);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 170));
    painter.drawEllipse(QRectF(4.0, 3.5, 4.5, 3.0));
    return pixmap;
}

// Two arrows round a circle.
void DrawRefresh(QPainter& p)
{
    const QColor blue(28, 102, 186);
    p.setPen(QPen(blue, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(5, 5, 14, 14);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arcs cover 30 to 180 and 210 to 360 degrees; the two 30-degree gaps are where the arrow
    // heads sit.
    p.drawArc(ring, 30 * 16, 150 * 16);
    p.drawArc(ring, 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    QPolygonF head1;
    head1 << QPointF(19.5, 4.0) << QPointF(20.5, 11.5) << QPointF(13.5, 9.5);
    p.drawPolygon(head1);
    QPolygonF head2;
    // The second head is the first turned half a circle about the centre (12, 12): each point is
    // 24 minus its partner, so (19.5, 4) becomes (4.5, 20). Move both together to keep the
    // symmetry.
    head2 << QPointF(4.5, 20.0) << QPointF(3.5, 12.5) << QPointF(10.5, 14.5);
    p.drawPolygon(head2);
}

// The power symbol in a disc of `colour`.
void DrawPower(QPainter& p, const QColor& colour, bool on)
{
    QRadialGradient fill(QPointF(9, 8), 14);
    fill.setColorAt(0.0, colour.lighter(150));
    fill.setColorAt(1.0, colour.darker(130));
    p.setPen(QPen(colour.darker(180), 1.0));
    p.setBrush(fill);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (on) {
        // The arc starts at 120 degrees and runs 300 degrees to 420, which is 60. That leaves the
        // top 60 degrees open for the upright stroke drawn next.
        p.drawArc(QRectF(7, 7.5, 10, 10), 120 * 16, 300 * 16);
        p.drawLine(QPointF(12, 5.5), QPointF(12, 12));
    } else {
        // The off state is a cross instead of the power symbol, so the two buttons differ in shape
        // as well as in colour.
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
    }
}

// An envelope.
void DrawSms(QPainter& p)
{
    p.setPen(QPen(QColor(120, 90, 20), 1.2));
    p.setBrush(QColor(250, 222, 130));
    p.drawRoundedRect(QRectF(2.5, 6.5, 19, 13), 1.5, 1.5);
    p.drawLine(QPointF(3, 7), QPointF(12, 14));
    p.drawLine(QPointF(21, 7), QPointF(12, 14));
}

// A handset.
void DrawCall(QPainter& p)
{
    QPainterPath handset;
    handset.moveTo(5, 4);
    handset.lineTo(9, 4);
    handset.lineTo(10.5, 8.5);
    handset.lineTo(8, 10.5);
    handset.quadTo(10, 14.5, 13.5, 16);
    handset.lineTo(15.5, 13.5);
    handset.lineTo(20, 15);
    handset.lineTo(20, 19);
    handset.quadTo(19, 21, 16, 20.5);
    handset.quadTo(6, 17.5, 3.5, 7.5);
    // The last curve ends at the starting point (5, 4), which closes the outline for the fill and
    // the pen.
    handset.quadTo(3.5, 4.5, 5, 4);
    p.setPen(QPen(QColor(20, 100, 40), 1.0));
    p.setBrush(QColor(60, 170, 80));
    p.drawPath(handset);
}

// An upright UPS cabinet with its display and indicator lights.
void DrawUps(QPainter& p, double w, double h)
{
    // Positions are fractions of the picture's size, so the cabinet follows any width and height.
    // Pen widths and the panel's corner radius stay in pixels and do not scale.
    const QRectF cabinet(w * 0.12, h * 0.04, w * 0.76, h * 0.92);
    QLinearGradient side(cabinet.topLeft(), cabinet.topRight());
    side.setColorAt(0.0, QColor(70, 74, 82));
    side.setColorAt(0.5, QColor(118, 124, 134));
    side.setColorAt(1.0, QColor(62, 66, 74));
    p.setPen(QPen(QColor(40, 42, 48), 1.5));
    p.setBrush(side);
    p.drawRoundedRect(cabinet, w * 0.05, w * 0.05);

    const QRectF panel(cabinet.left() + cabinet.width() * 0.14, cabinet.top() + cabinet.height() * 0.08,
                       cabinet.width() * 0.72, cabinet.height() * 0.22);
    p.setBrush(QColor(34, 36, 40));
    p.setPen(QPen(QColor(20, 20, 24), 1.0));
    p.drawRoundedRect(panel, 3, 3);
    // The screen takes 80% of the panel's width and 40% of its height (1 - 0.14 - 0.46). It ends
    // at 0.54 of the panel, leaving the lower part free for the lights.
    const QRectF screen =
        panel.adjusted(panel.width() * 0.1, panel.height() * 0.14, -panel.width() * 0.1, -panel.height() * 0.46);
    QLinearGradient lcd(screen.topLeft(), screen.bottomLeft());
    lcd.setColorAt(0.0, QColor(150, 220, 255));
    lcd.setColorAt(1.0, QColor(70, 150, 210));
    p.setBrush(lcd);
    p.drawRect(screen);
    const QColor lights[3] = {QColor(60, 210, 80), QColor(250, 190, 40), QColor(230, 60, 50)};
    const double r = panel.height() * 0.09;
    for (int i = 0; i < 3; ++i) {
        p.setBrush(lights[i]);
        p.setPen(Qt::NoPen);
        // The centres lie at 0.2, 0.5 and 0.8 of the screen's width and at 0.8 of the panel's
        // height. With a radius of 0.09 the lights span 0.71 to 0.89, clear of the screen above.
        p.drawEllipse(QPointF(screen.left() + screen.width() * (0.2 + 0.3 * i), panel.bottom() - panel.height() * 0.2),
                      r, r);
    }

    p.setPen(QPen(QColor(48, 50, 56), 2.0));
    // The nine slots run from 0.40 to 0.80 of the cabinet's height, between the panel, which ends
    // at 0.30, and the base strip, which starts at 0.97.
    const double ventTop = cabinet.top() + cabinet.height() * 0.40;
    for (int i = 0; i < 9; ++i) {
        const double y = ventTop + i * cabinet.height() * 0.05;
        p.drawLine(QPointF(cabinet.left() + cabinet.width() * 0.18, y),
                   QPointF(cabinet.right() - cabinet.width() * 0.18, y));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 34));
    p.drawRect(QRectF(cabinet.left() + cabinet.width() * 0.1, cabinet.bottom() - cabinet.height() * 0.03,
                      cabinet.width() * 0.8, cabinet.height() * 0.03));
}

// A panel meter with a digital read-out and three phase lights.
void DrawPowerMeter(QPainter& p, double w, double h)
{
    const QRectF box(w * 0.08, h * 0.22, w * 0.84, h * 0.56);
    QLinearGradient body(box.topLeft(), box.bottomLeft());
    body.setColorAt(0.0, QColor(236, 238, 242));
    body.setColorAt(1.0, QColor(176, 182, 192));
    p.setPen(QPen(QColor(90, 96, 108), 1.5));
    p.setBrush(body);
    p.drawRoundedRect(box, 5, 5);

    const QRectF screen(box.left() + box.width() * 0.1, box.top() + box.height() * 0.12, box.width() * 0.8,
                        box.height() * 0.36);
    p.setBrush(QColor(24, 40, 30));
    p.setPen(QPen(QColor(10, 16, 12), 1.0));
    p.drawRect(screen);
    // The digits take 62% of the screen's height, cut to whole pixels: a picture 160 high has a
    // screen of about 32.3 and digits of 19. The floor of 8 keeps small pictures' font size valid,
    // since Qt rejects a pixel size of zero.
    QFont digits = TahomaFont(std::max(8, static_cast<int>(screen.height() * 0.62)), true);
    p.setFont(digits);
    p.setPen(QColor(90, 240, 120));
    // The number is a fixed part of the drawing, not a reading from the device.
    p.drawText(screen, Qt::AlignCenter, QStringLiteral("220.0"));

    const QColor phases[3] = {QColor(240, 200, 40), QColor(60, 190, 70), QColor(220, 60, 50)};
    const double r = box.height() * 0.07;
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(phases[i]);
        p.drawEllipse(QPointF(box.left() + box.width() * (0.25 + 0.25 * i), box.top() + box.height() * 0.7), r, r);
    }
    p.setBrush(QColor(120, 126, 136));
    for (int i = 0; i < 4; ++i) {
        const double x = box.left() + box.width() * (0.16 + 0.22 * i);
        p.drawRect(QRectF(x, box.bottom() - box.height() * 0.12, box.width() * 0.1, box.height() * 0.06));
    }
}

// A string of battery blocks with their terminals.
void DrawBattery(QPainter& p, double w, double h)
{
    const int count = 3;
    // Each block is 0.26 of the height with a gap of 0.04, so the tops lie at 0.08, 0.38 and 0.68
    // and the last block ends at 0.94. A fourth would run past the bottom, so a change of count
    // needs a new block height too.
    const double blockH = h * 0.26;
    for (int i = 0; i < count; ++i) {
        const QRectF block(w * 0.14, h * 0.08 + i * (blockH + h * 0.04), w * 0.72, blockH);
        QLinearGradient body(block.topLeft(), block.topRight());
        body.setColorAt(0.0, QColor(40, 44, 52));
        body.setColorAt(0.5, QColor(86, 92, 104));
        body.setColorAt(1.0, QColor(36, 40, 46));
        p.setPen(QPen(QColor(20, 22, 26), 1.2));
        p.setBrush(body);
        p.drawRoundedRect(block, 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        // The terminals stand 0.02 of the height above their block, half of the gap, and so do not
        // touch the block above.
        p.drawRect(QRectF(block.left() + block.width() * 0.14, block.top() - h * 0.02, block.width() * 0.14, h * 0.02));
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(
            QRectF(block.right() - block.width() * 0.28, block.top() - h * 0.02, block.width() * 0.14, h * 0.02));
        p.setBrush(QColor(250, 200, 40));
        p.drawRect(QRectF(block.left(), block.top() + block.height() * 0.38, block.width(), block.height() * 0.2));
        p.setPen(QPen(QColor(230, 230, 230), 1.4));
        // The sign is centred under its terminal: that spans 0.14 to 0.28 of the block's width,
        // with its middle at 0.21. The minus mirrors this from the right edge.
        const QPointF plus(block.left() + block.width() * 0.21, block.top() + block.height() * 0.2);
        p.drawLine(plus + QPointF(-3, 0), plus + QPointF(3, 0));
        p.drawLine(plus + QPointF(0, -3), plus + QPointF(0, 3));
        const QPointF minus(block.right() - block.width() * 0.21, block.top() + block.height() * 0.2);
        p.drawLine(minus + QPointF(-3, 0), minus + QPointF(3, 0));
    }
}

} // namespace

QColor WinColor(unsigned value)
{
    // Red is the lowest byte, the reverse of the usual RGB order. For example 8599302 is 0x833706,
    // which gives red 6, green 55 and blue 131. Bits above the lowest 24 are ignored.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QFont TahomaFont(int pixelSize, bool bold, bool italic)
{
    QFont font(QStringLiteral("Tahoma"));
    // The size is in pixels rather than points, so text keeps its proportion to the views' fixed
    // pixel geometry whatever the screen's DPI. It must be above zero.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Converts a cell height to an em size, rounding to the nearest pixel: 32 / 1.207 is 26.5, so the
// font gets 27 pixels. A height of zero or less gives 1, which Qt still accepts.
QFont TahomaCellFont(int cellHeight)
{
    // Tahoma's cell (ascent plus descent) is 1.207 em.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(cellHeight / 1.207)));
    return TahomaFont(pixelSize);
}

QColor TitleColor()
{
    return WinColor(8599302);
}

QColor SubtitleColor()
{
    return WinColor(11817472);
}

QColor StateColor()
{
    return WinColor(0x808000);
}

namespace {

QLabel* MakeColouredLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, const QFont& font,
                          const QColor& colour)
{
    auto* label = PlainLabel(new QLabel(text, parent));
    label->setObjectName(name);
    label->setFont(font);
    // Changes one role in a copy of the label's own palette, so its other colours stay as they
    // were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(x, y);
    // Must follow the text and the font, because the size is computed from both. No layout manages
    // the label, so a longer text set later needs another adjustSize.
    label->adjustSize();
    return label;
}

} // namespace

QLabel* MakeTitleLabel(QWidget* parent, const QString& name, const QString& text, int x, int y)
{
    return MakeColouredLabel(parent, name, text, x, y, TahomaFont(32, true, true), TitleColor());
}

QLabel* MakeSubtitleLabel(QWidget* parent, const QString& name, const QString& text, int x, int y)
{
    return MakeColouredLabel(parent, name, text, x, y, TahomaFont(13, true), SubtitleColor());
}

// Paints the icon anew at 24 x 24. The switch has no default, so a value outside the enumeration
// gives a transparent icon.
QIcon ViewIcon(TViewIcon kind)
{
    QPixmap pixmap = EmptyPixmap(kIconSize, kIconSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case TViewIcon::Refresh:
        DrawRefresh(painter);
        break;
    case TViewIcon::Open:
        DrawPower(painter, QColor(40, 170, 70), true);
        break;
    case TViewIcon::Close:
        DrawPower(painter, QColor(200, 50, 45), false);
        break;
    case TViewIcon::Sms:
        DrawSms(painter);
        break;
    case TViewIcon::Call:
        DrawCall(painter);
        break;
    }
    // Painting is finished before the icon takes its copy of the pixmap.
    painter.end();
    return QIcon(pixmap);
}

QToolButton* MakeSpeedButton(QWidget* parent, const QString& name, const QString& caption, TViewIcon icon,
                             const QRect& geometry)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(ViewIcon(icon));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was, and Tab skips the button.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(geometry);
    return button;
}

SValueViewControls MakeValueViewControls(QWidget* view, const QString& name, const QString& title,
                                         const QString& subtitle, const QString& valueText)
{
    view->setObjectName(name);
    view->setWindowTitle(title);
    // Set on the view so that children without a font of their own, such as the refresh button,
    // inherit it.
    view->setFont(TahomaFont(11));
    view->resize(560, 300);

    SValueViewControls controls;
    controls.title = MakeTitleLabel(view, QStringLiteral("lbTitle"), title, 24, 16);
    controls.subtitle = MakeSubtitleLabel(view, QStringLiteral("lbSubtitle"), subtitle, 28, 60);

    controls.value = PlainLabel(new QLabel(valueText, view));
    controls.value->setObjectName(QStringLiteral("Label1"));
    controls.value->setFont(TahomaCellFont(32));
    controls.value->setGeometry(40, 110, 500, 40);

    // The button is returned unconnected; the view that asked for it must connect the click.
    controls.refresh = MakeSpeedButton(view, QStringLiteral("btnRefresh"), QStringLiteral("刷新"), TViewIcon::Refresh,
                                       QRect(40, 176, 111, 41));
    return controls;
}

QPixmap LampPicture(TLampPicture lamp)
{
    switch (lamp) {
    case TLampPicture::Normal:
        return DrawLamp(QColor(40, 190, 60));
    case TLampPicture::Alarm:
        return DrawLamp(QColor(225, 40, 35));
    }
    // Reached only for a value outside the enumeration; the caller then gets a null pixmap.
    return QPixmap();
}

TLampPictures TLampPictures::Drawn()
{
    TLampPictures pictures;
    // The order must match the enumerators, because Picture uses their value as the index: Normal
    // is 0 and Alarm is 1. A default-constructed object holds two null pixmaps instead.
    pictures.lamps = {LampPicture(TLampPicture::Normal), LampPicture(TLampPicture::Alarm)};
    return pictures;
}

QPixmap DevicePicture(TDevicePicture kind, int width, int height)
{
    // Both sizes must be above zero, since a painter cannot begin on a null pixmap.
    QPixmap pixmap = EmptyPixmap(width, height);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case TDevicePicture::Ups:
        DrawUps(painter, width, height);
        break;
    case TDevicePicture::PowerMeter:
        DrawPowerMeter(painter, width, height);
        break;
    case TDevicePicture::Battery:
        DrawBattery(painter, width, height);
        break;
    }
    return pixmap;
}

TReportList* MakeValueList(QGroupBox* box, const QString& name, const std::vector<TReportColumn>& columns)
{
    auto* list = new TReportList(box, columns);
    list->setObjectName(name);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    list->setPalette(palette);
    // Installs itself as the box's layout, so the box must not have one already; the list then
    // follows the box's size.
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list);
    return list;
}

void AddListRow(QTreeWidget* list, const QStringList& texts)
{
    // The constructor appends the item to the list, which owns it from then on, so dropping the
    // pointer leaks nothing.
    new QTreeWidgetItem(list, texts);
}

void SetCellTexts(QTreeWidget* list, const std::vector<Rules::SCellText>& cells)
{
    // Rows count from 0 in list order. Cells that are not named keep their text, so a partial
    // update is possible.
    for (const Rules::SCellText& cell : cells) {
        if (QTreeWidgetItem* row = list->topLevelItem(cell.row))
            row->setText(cell.column, ShownHostText(cell.text));
    }
}
