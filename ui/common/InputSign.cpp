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
// The sign whose note is shown (one at a time).
QPointer<CInputSign> g_shownSign;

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

CInputSign::CInputSign(QWidget* owner) : QObject(owner) { }

CInputSign::~CInputSign()
{
    // The note lives in the control's window, which may outlive the owner.
    delete note.data();
}

bool CInputSign::IsShown() const
{
    return note != nullptr && note->isVisible();
}

void CInputSign::Show(QWidget* newControl, const QString& reason)
{
    QApplication::beep();
    if (g_shownSign != nullptr && g_shownSign != this)
        g_shownSign->Hide();
    g_shownSign = this;
    Watch(newControl);
    if (window == nullptr)
        return;
    if (note == nullptr) {
        note = new QLabel(window);
        note->setObjectName(QStringLiteral("inputSign"));
        note->setAttribute(Qt::WA_TransparentForMouseEvents);
        note->setFocusPolicy(Qt::NoFocus);
        note->setTextFormat(Qt::PlainText);
        note->setForegroundRole(QPalette::ToolTipText);
        note->setBackgroundRole(QPalette::ToolTipBase);
        note->setAutoFillBackground(true);
        note->setFrameShape(QFrame::Box);
        note->setMargin(2);
    } else if (note->parentWidget() != window) {
        note->setParent(window);
    }
    note->setText(reason);
    Place();
    note->raise();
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
    if (note == nullptr || control == nullptr || window == nullptr)
        return;
    // The part of the window that lies on the screen.
    QRect area = window->rect();
    if (const QScreen* screen = window->screen()) {
        const QRect available = screen->availableGeometry();
        const QRect onScreen = area & QRect(window->mapFromGlobal(available.topLeft()), available.size());
        if (!onScreen.isEmpty())
            area = onScreen;
    }

    // One line when it fits the area's width, else wrapped to that width.
    note->setWordWrap(false);
    note->setMinimumSize(0, 0);
    note->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize size = note->sizeHint();
    if (size.width() > area.width()) {
        note->setWordWrap(true);
        size = QSize(area.width(), note->heightForWidth(area.width()));
    }
    note->resize(size);
    const QPoint top = control->mapTo(window, QPoint(0, 0));
    int x = top.x();
    int y = top.y() + control->height();
    // No room below the control: above it.
    if (y + size.height() > area.bottom() + 1)
        y = top.y() - size.height();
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
            // The window carries the note as it moves, but the part of it
            // that lies on the screen changes.
            Place();
            break;
        case QEvent::Hide:
            Hide();
            break;
        case QEvent::WindowBlocked:
            // A modal dialog or message box opened over the window.
            if (watched == window)
                Hide();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
