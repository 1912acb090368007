#include "InputSign.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>
#include <utility>
#include <vector>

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

// Where a note goes from its control.
enum class TSide { Below, Above, Right, Left };

// True when `widget` is a control that the operator can use (see the
// header): a widget that takes the focus and holds none that does (a
// frame around fields is not one, its fields are), a button, or a label
// with a text.
bool Usable(const QWidget* widget)
{
    if (!widget->isVisible() || !widget->isEnabled())
        return false;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->text().trimmed().isEmpty();
    if (qobject_cast<const QAbstractButton*>(widget) != nullptr)
        return true;
    if (widget->focusPolicy() == Qt::NoFocus)
        return false;
    for (const QWidget* inner : widget->findChildren<QWidget*>()) {
        if (!inner->isWindow() && inner->isVisible() && inner->focusPolicy() != Qt::NoFocus)
            return false;
    }
    return true;
}

// Where the usable controls of `window` show (window coordinates, each cut
// to what its parents show of it); the note itself is none.
std::vector<QRect> UsableControls(const QWidget* window, const QWidget* note)
{
    std::vector<QRect> rects;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget == note || widget->window() != window || !Usable(widget))
            continue;
        QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
        for (const QWidget* parent = widget->parentWidget(); parent != nullptr && parent != window;
             parent = parent->parentWidget())
            shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
        if (!shown.isEmpty())
            rects.push_back(shown);
    }
    return rects;
}

// `rect` moved into `area` as far as it fits there.
QRect MovedInto(QRect rect, const QRect& area)
{
    rect.moveLeft(qBound(area.left(), rect.left(), area.right() + 1 - rect.width()));
    rect.moveTop(qBound(area.top(), rect.top(), area.bottom() + 1 - rect.height()));
    return rect;
}

// A note of `size` next to `control` on its `side`, moved into `area`
// along that side.
QRect NextTo(const QRect& control, const QSize& size, TSide side, const QRect& area)
{
    QRect rect(QPoint(control.left(), control.bottom() + 1), size);
    if (side == TSide::Above)
        rect.moveBottom(control.top() - 1);
    else if (side == TSide::Right)
        rect.moveTopLeft(QPoint(control.right() + 1, control.top()));
    else if (side == TSide::Left)
        rect.moveTopLeft(QPoint(control.left() - size.width(), control.top()));
    const QRect moved = MovedInto(rect, area);
    if (side == TSide::Below || side == TSide::Above)
        rect.moveLeft(moved.left());
    else
        rect.moveTop(moved.top());
    return rect;
}

// The first control of `controls` that `rect` covers.
const QRect* Covered(const QRect& rect, const std::vector<QRect>& controls)
{
    for (const QRect& control : controls) {
        if (rect.intersects(control))
            return &control;
    }
    return nullptr;
}

// `rect` moved on towards `side` past each control it covers, until it
// covers none; nothing once it leaves `area`.
std::optional<QRect> PastControls(QRect rect, TSide side, const QRect& area, const std::vector<QRect>& controls)
{
    for (size_t moves = 0; moves <= controls.size() && area.contains(rect); ++moves) {
        const QRect* covered = Covered(rect, controls);
        if (covered == nullptr)
            return rect;
        if (side == TSide::Below)
            rect.moveTop(covered->bottom() + 1);
        else if (side == TSide::Above)
            rect.moveBottom(covered->top() - 1);
        else if (side == TSide::Right)
            rect.moveLeft(covered->right() + 1);
        else
            rect.moveRight(covered->left() - 1);
    }
    return std::nullopt;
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
    qApp->removeEventFilter(this);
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
        note->setParent(window, note->windowFlags());
    }
    note->setText(reason);
    focusAtSign = QApplication::focusWidget();
    if (!focusWatch)
        focusWatch = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { FocusChanged(now); });
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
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
    disconnect(focusWatch);
    focusWatch = {};
    qApp->removeEventFilter(this);
    if (note != nullptr)
        note->hide();
}

bool CInputSign::InOwner(const QWidget* widget) const
{
    const QObject* owner = parent();
    for (const QWidget* inner = widget; inner != nullptr; inner = inner->parentWidget()) {
        if (inner == owner)
            return true;
    }
    return false;
}

void CInputSign::FocusChanged(QWidget* now)
{
    if (now != nullptr && now != focusAtSign && now != note && !InOwner(now))
        Hide();
}

void CInputSign::SetOwnWindow(bool own)
{
    if (note == nullptr || note->isWindow() == own)
        return;
    const bool shown = note->isVisible();
    if (own) {
        // As a tool tip: above its window, no focus, no click.
        note->setParent(window, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                    Qt::WindowDoesNotAcceptFocus);
        note->setAttribute(Qt::WA_ShowWithoutActivating);
        // Drawn as it is within the window: the window's font and colours.
        note->setAttribute(Qt::WA_WindowPropagation);
    } else {
        note->setParent(window);
    }
    if (shown)
        note->show();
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
    // The screen's available area and the part of the window that lies on
    // it (window coordinates).
    QRect screenArea = window->rect();
    if (const QScreen* screen = window->screen()) {
        const QRect available = screen->availableGeometry();
        screenArea = QRect(window->mapFromGlobal(available.topLeft()), available.size());
    }
    QRect inside = window->rect() & screenArea;
    if (inside.isEmpty())
        inside = window->rect();

    // One line when it fits `width`, else wrapped to that width.
    note->setMinimumSize(0, 0);
    note->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    note->setWordWrap(false);
    const QSize line = note->sizeHint();
    const auto sizeWithin = [&](int width) {
        if (line.width() <= width)
            return line;
        note->setWordWrap(true);
        const QSize wrapped(width, note->heightForWidth(width));
        note->setWordWrap(false);
        return wrapped;
    };
    const QSize inWindow = sizeWithin(inside.width());
    const QSize onScreen = sizeWithin(screenArea.width());

    const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
    std::vector<QRect> controls = UsableControls(window, note);
    controls.push_back(at);
    const auto free = [&](const QRect& rect, const QRect& area) {
        return area.contains(rect) && Covered(rect, controls) == nullptr;
    };

    // The first free place: next to the control within the window, next to
    // it beyond the window's edge, further along its row or column.
    constexpr std::array<TSide, 4> kNextTo = {TSide::Below, TSide::Above, TSide::Right, TSide::Left};
    constexpr std::array<TSide, 4> kAlong = {TSide::Right, TSide::Left, TSide::Below, TSide::Above};
    std::optional<QRect> place;
    for (const TSide side : kNextTo) {
        const QRect rect = NextTo(at, inWindow, side, inside);
        if (!place && free(rect, inside))
            place = rect;
    }
    for (const TSide side : kNextTo) {
        const QRect rect = NextTo(at, onScreen, side, screenArea);
        if (!place && free(rect, screenArea))
            place = rect;
    }
    for (const TSide side : kAlong) {
        if (!place)
            place = PastControls(NextTo(at, inWindow, side, inside), side, inside, controls);
        if (!place)
            place = PastControls(NextTo(at, onScreen, side, screenArea), side, screenArea, controls);
    }
    // A window full of controls: under the control, whatever it covers
    // (the operator's next click or key elsewhere takes the note away).
    const QRect chosen = place ? *place : MovedInto(NextTo(at, onScreen, TSide::Below, screenArea), screenArea);
    const bool own = !inside.contains(chosen);
    SetOwnWindow(own);
    note->setWordWrap(chosen.width() < line.width());
    note->resize(chosen.size());
    note->move(own ? window->mapToGlobal(chosen.topLeft()) : chosen.topLeft());
}

bool CInputSign::eventFilter(QObject* watched, QEvent* event)
{
    // The event's type first: the filter sees the application's events,
    // those of the note as it goes among them.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // The operator works in another control: the note goes before that
        // control takes the click or the key, so nothing changes there
        // under the note.
        if (watched->isWidgetType() && IsShown() && !InOwner(static_cast<QWidget*>(watched)) &&
            watched != note.data())
            Hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // The window carries a note that is part of it as it moves, but the
        // part of it that lies on the screen changes.
        if ((watched == control || watched == window) && IsShown())
            Place();
        break;
    case QEvent::Hide:
        if ((watched == control || watched == window) && IsShown())
            Hide();
        break;
    case QEvent::WindowBlocked:
        // A modal dialog or message box opened over the window.
        if (watched == window && IsShown())
            Hide();
        break;
    case QEvent::WindowDeactivate:
        // Another window came over the window: a note of its own would
        // stand over that one.
        if (watched == window && IsShown() && note->isWindow())
            Hide();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
