#include "InputSign.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

TSignTimer g_signTimer;

void StartLife(QObject* context, int ms, std::function<void()> expire)
{
    if (g_signTimer) {
        g_signTimer(context, ms, std::move(expire));
        return;
    }
    QTimer::singleShot(ms, context, std::move(expire));
}

} // namespace

TSignTimer SetSignTimer(TSignTimer timer)
{
    TSignTimer previous = std::move(g_signTimer);
    g_signTimer = std::move(timer);
    return previous;
}

CInputSign::CInputSign(QWidget* owner) : QObject(owner), owner(owner) { }

bool CInputSign::IsShown() const
{
    return note != nullptr && note->isVisible();
}

void CInputSign::Show(QWidget* newControl, const QString& reason)
{
    QApplication::beep();
    if (note == nullptr) {
        note = new QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        note->setObjectName(QStringLiteral("inputSign"));
        note->setAttribute(Qt::WA_ShowWithoutActivating);
        note->setTextFormat(Qt::PlainText);
        note->setForegroundRole(QPalette::ToolTipText);
        note->setBackgroundRole(QPalette::ToolTipBase);
        note->setAutoFillBackground(true);
        note->setFrameShape(QFrame::Box);
        note->setMargin(2);
    }
    Watch(newControl);
    note->setText(reason);
    Place();
    note->show();
    const unsigned life = ++generation;
    StartLife(this, kSignLifeMs, [this, life] {
        if (life == generation)
            Hide();
    });
}

void CInputSign::Hide()
{
    ++generation;
    if (note != nullptr)
        note->hide();
}

void CInputSign::Watch(QWidget* newControl)
{
    for (QWidget* watched : {control.data(), window.data()}) {
        if (watched != nullptr)
            watched->removeEventFilter(this);
    }
    control = newControl;
    window = newControl != nullptr ? newControl->window() : nullptr;
    for (QWidget* watched : {control.data(), window.data()}) {
        if (watched != nullptr)
            watched->installEventFilter(this);
    }
}

void CInputSign::Place()
{
    if (note == nullptr || control == nullptr)
        return;
    const QPoint below = control->mapToGlobal(QPoint(0, control->height()));
    QScreen* screen = QGuiApplication::screenAt(below);
    if (screen == nullptr)
        screen = control->screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();

    // One line when it fits the screen's width, else wrapped to that width.
    note->setWordWrap(false);
    note->setMinimumSize(0, 0);
    note->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize size = note->sizeHint();
    if (area.isValid() && size.width() > area.width()) {
        note->setWordWrap(true);
        size = QSize(area.width(), note->heightForWidth(area.width()));
    }
    note->resize(size);
    if (!area.isValid()) {
        note->move(below);
        return;
    }
    int x = below.x();
    int y = below.y();
    // No room below the control: above it.
    if (y + size.height() > area.bottom() + 1)
        y = control->mapToGlobal(QPoint(0, 0)).y() - size.height();
    x = qBound(area.left(), x, area.right() + 1 - size.width());
    y = qBound(area.top(), y, area.bottom() + 1 - size.height());
    note->move(x, y);
}

bool CInputSign::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == control || watched == window) && IsShown()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            Place();
            break;
        case QEvent::Hide:
            Hide();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
