#include "InputSign.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QInputEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#if TARN_HAVE_XCB_SHAPE
#include <QtGui/qguiapplication_platform.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#endif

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

// True when `widget` takes the operator's input itself: it takes the focus
// and holds no widget that does (a frame around fields is not one, its
// fields are).
bool TakesInput(const QWidget* widget)
{
    if (widget->focusPolicy() == Qt::NoFocus)
        return false;
    for (const QWidget* inner : widget->findChildren<QWidget*>()) {
        if (!inner->isWindow() && inner->isVisible() && inner->focusPolicy() != Qt::NoFocus)
            return false;
    }
    return true;
}

// True when a greyed `widget` that takes input shows a value the operator
// reads: a field with a text, a list with rows, a spin box.
bool ShowsValue(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->text().isEmpty();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return !combo->currentText().isEmpty();
    if (qobject_cast<const QAbstractSpinBox*>(widget) != nullptr)
        return true;
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->document()->isEmpty();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->document()->isEmpty();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
        return view->model() != nullptr && view->model()->rowCount(view->rootIndex()) > 0;
    return false;
}

// What the note leaves clear: a control that the operator can use (see
// the header) and what the operator reads there, greyed or not.
enum class TClear {
    None,
    // A caption: a label with a text, a button.
    Caption,
    // A field: a widget that takes input, or a greyed one that shows a
    // value.
    Field,
};

TClear ClearOf(const QWidget* widget)
{
    if (!widget->isVisible())
        return TClear::None;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text().trimmed().isEmpty() ? TClear::None : TClear::Caption;
    if (qobject_cast<const QAbstractButton*>(widget) != nullptr)
        return TClear::Caption;
    if (!TakesInput(widget))
        return TClear::None;
    return widget->isEnabled() || ShowsValue(widget) ? TClear::Field : TClear::None;
}

// The widgets of `window` that the note leaves clear, where they show
// (window coordinates, each cut to what its parents show of it); the note
// itself is none.
struct SClearRect {
    QRect rect;
    TClear clear;
    const QWidget* widget;
};

std::vector<SClearRect> ClearRects(const QWidget* window, const QWidget* note)
{
    std::vector<SClearRect> rects;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget == note || widget->window() != window)
            continue;
        const TClear clear = ClearOf(widget);
        if (clear == TClear::None)
            continue;
        QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
        for (const QWidget* parent = widget->parentWidget(); parent != nullptr && parent != window;
             parent = parent->parentWidget())
            shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
        if (!shown.isEmpty())
            rects.push_back({shown, clear, widget});
    }
    return rects;
}

// The square of the distance between the nearest points of `a` and `b`
// (0 where they touch or overlap).
qint64 SquaredGap(const QRect& a, const QRect& b)
{
    const qint64 dx = std::max({0, a.left() - b.right() - 1, b.left() - a.right() - 1});
    const qint64 dy = std::max({0, a.top() - b.bottom() - 1, b.top() - a.bottom() - 1});
    return dx * dx + dy * dy;
}

#if TARN_HAVE_XCB_SHAPE
// True when the X server takes input shapes (SHAPE 1.1 or later).
bool HasInputShapes(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (shape == nullptr || shape->present == 0)
        return false;
    xcb_shape_query_version_reply_t* version =
        xcb_shape_query_version_reply(connection, xcb_shape_query_version(connection), nullptr);
    const bool has = version != nullptr &&
        (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 1));
    free(version); // NOLINT(cppcoreguidelines-no-malloc): xcb's reply
    return has;
}
#endif

// Gives the X window of `window` (a window of its own) no input area, so
// that the X server hands a click on it to the window beneath (Qt's
// Qt::WindowTransparentForInput does not reach a window made so by
// setParent). Nothing on other platforms: there Qt's flag does it.
void PassClicksThrough(QWidget* window)
{
#if TARN_HAVE_XCB_SHAPE
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return;
    static const bool hasInputShapes = HasInputShapes(connection);
    // The window that Qt has now (the widget's own winId() may still name
    // one that Qt has made anew).
    const QWindow* handle = window->windowHandle();
    if (!hasInputShapes || handle == nullptr || handle->handle() == nullptr)
        return;
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         static_cast<xcb_window_t>(handle->winId()), 0, 0, 0, nullptr);
    xcb_flush(connection);
#else
    (void)window;
#endif
}

// The input that the window system delivers: each event reaches its
// window (Qt's window of the widgets) first and then, with the same type
// and time stamp, the widget it is for. Qt gives the focus for a press or
// the wheel between the two, before any filter sees the event at its
// widget.
class CInputWatch : public QObject {
public:
    using QObject::QObject;
    // The input the window system delivered last (serial 0: none yet).
    quint64 serial = 0;
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            if (watched->isWindowType()) {
                ++serial;
                type = event->type();
                timestamp = static_cast<const QInputEvent*>(event)->timestamp();
            }
            break;
        default:
            break;
        }
        return false;
    }
};

const CInputWatch& InputWatch()
{
    static QPointer<CInputWatch> watch;
    if (watch == nullptr) {
        watch = new CInputWatch(qApp);
        qApp->installEventFilter(watch);
    }
    return *watch;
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

// True when `rect` covers one of `rects`.
bool CoversAny(const QRect& rect, const std::vector<SClearRect>& rects)
{
    return std::any_of(rects.begin(), rects.end(),
                       [&](const SClearRect& clear) { return rect.intersects(clear.rect); });
}

// Watched from the application's start, so that the first sign knows the
// input that brought it.
void WatchInputFromStart()
{
    InputWatch();
}
Q_COREAPP_STARTUP_FUNCTION(WatchInputFromStart)

} // namespace

TSignTimer SetSignTimer(TSignTimer timer)
{
    TSignTimer previous = std::move(g_signTimer);
    g_signTimer = std::move(timer);
    return previous;
}

CInputSign::CInputSign(QWidget* owner) : QObject(owner)
{
    InputWatch();
}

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
    // The focus the sign came with; in a window that is not active, the
    // focus that the window takes back as it is activated.
    focusAtSign = window->isActiveWindow() ? QApplication::focusWidget() : window->focusWidget();
    // The input the window system delivered last brought the sign, when
    // it is still on its way: it does not take the note away as it reaches
    // a widget.
    const CInputWatch& input = InputWatch();
    broughtBy = input.serial;
    broughtType = input.type;
    broughtStamp = input.timestamp;
    if (!focusWatch)
        focusWatch =
            connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
    live = true;
    Place();
    const unsigned life = ++generation;
    StartLife(this, kSignLifeMs, [this, life] {
        if (life == generation)
            Hide();
    });
}

void CInputSign::Hide()
{
    ++generation;
    live = false;
    waiting = false;
    disconnect(focusWatch);
    focusWatch = {};
    qApp->removeEventFilter(this);
    if (note != nullptr)
        note->hide();
}

bool CInputSign::Pending() const
{
    return live && (waiting || IsShown());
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

bool CInputSign::Brought(const QEvent* event) const
{
    const CInputWatch& input = InputWatch();
    return broughtBy != 0 && input.serial == broughtBy && event->type() == broughtType &&
        static_cast<const QInputEvent*>(event)->timestamp() == broughtStamp;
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
    if (own) {
        // As a tool tip: above its window, no focus, no click.
        note->setParent(window,
                        Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                            Qt::WindowDoesNotAcceptFocus);
        note->setAttribute(Qt::WA_ShowWithoutActivating);
        // Drawn as it is within the window: the window's font and colours.
        note->setAttribute(Qt::WA_WindowPropagation);
    } else {
        note->setParent(window);
    }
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
    std::vector<SClearRect> clear = ClearRects(window, note);
    // The fields the note must stand further from than from its own: those
    // of the window but the owner's (its other fields are its own).
    std::vector<QRect> others;
    for (const SClearRect& rect : clear) {
        if (rect.clear == TClear::Field && rect.widget != control && !InOwner(rect.widget))
            others.push_back(rect.rect);
    }
    clear.push_back({at, TClear::Field, control});
    const auto free = [&](const QRect& rect, const QRect& area) {
        return area.contains(rect) && !CoversAny(rect, clear);
    };
    const auto nearest = [&](const QRect& rect) {
        const qint64 own = SquaredGap(rect, at);
        return std::all_of(others.begin(), others.end(),
                           [&](const QRect& other) { return own < SquaredGap(rect, other); });
    };

    // The first free place nearer to the control than to any other field:
    // next to it within the window, next to it beyond the window's edge.
    // Else beyond the window's edge on the control's row, then on its
    // column.
    constexpr std::array<TSide, 4> kNextTo = {TSide::Below, TSide::Above, TSide::Right, TSide::Left};
    std::optional<QRect> place;
    for (const TSide side : kNextTo) {
        const QRect rect = NextTo(at, inWindow, side, inside);
        if (!place && free(rect, inside) && nearest(rect))
            place = rect;
    }
    for (const TSide side : kNextTo) {
        const QRect rect = NextTo(at, onScreen, side, screenArea);
        if (!place && free(rect, screenArea) && nearest(rect))
            place = rect;
    }
    const QRect row(inside.left(), at.top(), inside.width(), at.height());
    const QRect column(at.left(), inside.top(), at.width(), inside.height());
    for (const auto& [along, side] : {std::pair{row, TSide::Right}, std::pair{row, TSide::Left},
                                      std::pair{column, TSide::Below}, std::pair{column, TSide::Above}}) {
        const QRect rect = NextTo(along, onScreen, side, screenArea);
        if (!place && free(rect, screenArea) && !rect.intersects(window->rect()))
            place = rect;
    }
    // A window full of controls: under the control, whatever it covers
    // (the operator's next click or key elsewhere takes the note away).
    const QRect chosen = place ? *place : MovedInto(NextTo(at, onScreen, TSide::Below, screenArea), screenArea);
    const bool own = !inside.contains(chosen);
    SetOwnWindow(own);
    note->setWordWrap(chosen.width() < line.width());
    note->resize(chosen.size());
    note->move(own ? window->mapToGlobal(chosen.topLeft()) : chosen.topLeft());
    // Beyond its window's edge the note would stand over whatever window
    // lies there: it shows only while its window is active (it waits for
    // that within its life).
    waiting = own && !window->isActiveWindow();
    if (waiting) {
        note->hide();
        return;
    }
    note->raise();
    note->show();
    // Once shown: Qt may make its native window anew as it shows it.
    if (own)
        PassClicksThrough(note);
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
        // under the note. The input that brought the note (a press that
        // moved the focus from a field that changed its number) does not.
        if (watched->isWidgetType() && Pending() && !InOwner(static_cast<QWidget*>(watched)) &&
            watched != note.data() && !Brought(event))
            Hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // The window carries a note that is part of it as it moves, but the
        // part of it that lies on the screen changes.
        if ((watched == control || watched == window) && Pending())
            Place();
        break;
    case QEvent::Hide:
        if ((watched == control || watched == window) && Pending())
            Hide();
        break;
    case QEvent::WindowBlocked:
        // A modal dialog or message box opened over the window.
        if (watched == window && Pending())
            Hide();
        break;
    case QEvent::WindowActivate:
        // A note that waits for its window to be active.
        if (watched == window && live && waiting)
            Place();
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
