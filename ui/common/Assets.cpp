/*
 * Draws the client's pictures with QPainter instead of loading image files. BusyFrame paints one
 * step of a ring of dots; CBusyPicture counts the step on a timer and repaints with it, between
 * Start and Stop. The tree icons are painted at the first request and handed out from there on.
 */
#include "Assets.h"

#include <QPainter>
#include <QTimer>
#include <QtMath>

namespace {
constexpr int kDots = 12;
constexpr int kBusySize = 48;
} // namespace

int BusyFrameCount()
{
    return kDots;
}

QPixmap BusyFrame(int frame)
{
    QPixmap pixmap(kBusySize, kBusySize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre(kBusySize / 2.0, kBusySize / 2.0);
    for (int i = 0; i < kDots; ++i) {
        // Distance behind the head, 0 for the head itself.
        const int behind = ((frame % kDots) - i + kDots) % kDots;
        // Subtracting a quarter turn puts dot 0 at the top; as y grows downwards, the head moves
        // clockwise.
        const double angle = 2.0 * M_PI * i / kDots - M_PI / 2.0;
        const QPointF at = centre + QPointF(17.0 * std::cos(angle), 17.0 * std::sin(angle));
        QColor colour(30, 90, 170);
        // The dots fade and shrink behind the head: opacity runs from 1.0 to 0.23 (11 behind), the
        // radius from 4.5 to 2.3.
        colour.setAlphaF(1.0 - 0.07 * behind);
        painter.setBrush(colour);
        const double radius = 4.5 - 0.2 * behind;
        painter.drawEllipse(at, radius, radius);
    }
    return pixmap;
}

CBusyPicture::CBusyPicture(QWidget* parent) : QWidget(parent), timer(new QTimer(this))
{
    setFixedSize(kBusySize, kBusySize);
    setAttribute(Qt::WA_TranslucentBackground);
    // Twelve steps of 80 ms make one turn in just under a second. The timer is only set up here;
    // nothing moves until Start.
    timer->setInterval(80);
    connect(timer, &QTimer::timeout, this, [this] {
        frame = (frame + 1) % kDots;
        update();
    });
}

void CBusyPicture::Start()
{
    timer->start();
}

void CBusyPicture::Stop()
{
    // The frame number stays, so a later Start goes on from the same dot.
    timer->stop();
}

bool CBusyPicture::IsRunning() const
{
    return timer->isActive();
}

void CBusyPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, BusyFrame(frame));
}

namespace {

QIcon DrawAreaTreeIcon(TAreaPicture picture)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (picture == AreaPictureArea) {
        // An area: a folder.
        painter.setPen(QColor(150, 110, 20));
        painter.setBrush(QColor(250, 205, 90));
        painter.drawRect(QRectF(2.5, 6.5, 15, 10));
        painter.drawRect(QRectF(2.5, 4.5, 6, 2));
    } else {
        // A device: a small box with a green lamp.
        painter.setPen(QColor(40, 70, 120));
        painter.setBrush(QColor(110, 160, 220));
        painter.drawRoundedRect(QRectF(3.5, 4.5, 13, 11), 2, 2);
        painter.setBrush(QColor(40, 200, 60));
        painter.drawEllipse(QPointF(13, 8), 1.6, 1.6);
    }
    return QIcon(pixmap);
}

} // namespace

QIcon AreaTreeIcon(TAreaPicture picture)
{
    // Drawn once: every node of a large tree shares the two pictures.
    static const QIcon area = DrawAreaTreeIcon(AreaPictureArea);
    // Both icons are made at the first call, whichever is asked for, so the GUI application must
    // exist by then.
    static const QIcon device = DrawAreaTreeIcon(AreaPictureDevice);
    switch (picture) {
    case AreaPictureArea:
        return area;
    case AreaPictureDevice:
        return device;
    }
    return QIcon();
}
