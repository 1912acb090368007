// The sign that an edit gives when it refuses or changes what the operator
// typed or pasted: a beep and a small note beside the control that says why.
//
//   sign = new CInputSign(this);            // owned by the edit
//   sign->Show(field, reason);              // beeps, shows the note
//   sign->Hide();                           // the operator mends the field
//
// The note never covers a control that the operator can use (an enabled,
// shown control of its window that takes the focus: a field, a list), nor
// what the operator reads there, greyed or not: a button, a label with a
// text (a row's caption), a field that shows a value. It stands nearer to
// its control than to any other field, next to it: under it, else above
// it, else right or left of it, on one line when that fits and wrapped to
// the window's width else; where the window has no such room, next to it
// beyond the window's edge; else beyond the window's edge on the control's
// row (right, then left of the window), else on its column (under, then
// above the window). Only where none of these is free (a window full of
// controls as large as the screen) does it stand under its control
// whatever it covers, and the first click or key in another control takes
// it away before that control takes it: no edit goes unseen under the
// note. It is kept whole on the screen's available area.
//
// Within its window the note is part of the window: a label laid over the
// window's other widgets, not a window of its own. So it never stands over
// another window (a message box, another application's window opened over
// its window covers it), and it moves with its window. Beyond its window's
// edge it is a window of its own, as a tool tip is, that takes no focus;
// it shows only while its window is active (a sign given while the window
// is not, as a refused drop from another application, waits within its
// life for the window to be activated), and it goes when its window is
// deactivated (another window comes over it). It takes no click: a click
// on it reaches what lies beneath, also at the window system's level (on
// X11 its window has no input area).
// No closing menu or pointer movement takes it away (a QToolTip goes with
// any of them, so a sign given while a menu closes would never be seen).
//
// One note is shown at a time: a sign anywhere takes the note shown before
// it away. A note stays for kSignLifeMs, until the next sign, until Hide,
// until its control or the control's window is hidden, until a modal
// dialog or message box opens over its window (the box is about something
// else), or until the operator works in another control than the owner
// (the edit, with all its fields): the focus moves to one, or a mouse
// button, the wheel or a key is used in one. The input that brought the
// sign never takes it away: neither the focus move during which it came (a
// field that is left changes its number), nor the press or the wheel that
// moved the focus (Qt gives the focus before the control gets the press),
// nor the list that such a press opens on a list box. It stays with
// its control: when the control or its window moves or changes its size,
// the note is placed again.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "ScopedSeam.h"

// How long a sign stays when nothing replaces it (as long as a tool tip).
inline constexpr int kSignLifeMs = 10000;

class CInputSign : public QObject {
    Q_OBJECT
public:
    // `owner` owns the sign and its note.
    explicit CInputSign(QWidget* owner);
    ~CInputSign() override;
    CInputSign(const CInputSign&) = delete;
    CInputSign& operator=(const CInputSign&) = delete;

    // Beeps and shows `reason` beside `control` (a child of the owner or
    // the owner itself).
    void Show(QWidget* control, const QString& reason);
    void Hide();
    // The note (null before the first sign).
    QLabel* Note() const { return note; }
    bool IsShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    void Watch(QWidget* newControl);
    // Makes the note a label of the window (false) or a window of its own
    // beyond the window's edge (true).
    void SetOwnWindow(bool own);
    // True when `widget` is the owner or lies within it (its fields, their
    // menus).
    bool InOwner(const QWidget* widget) const;
    // The operator works in another control: the note goes.
    void FocusChanged(QWidget* now);
    // True when `event` (an input event at a widget) is the input that
    // brought the sign.
    bool Brought(const QEvent* event) const;
    // True while the note is shown or waits to be shown.
    bool Pending() const;

    QPointer<QLabel> note;
    QPointer<QWidget> control;
    QPointer<QWidget> window;
    // The widget that had the focus when the note was shown: the focus
    // moving there is the move that brought the sign.
    QPointer<QWidget> focusAtSign;
    QMetaObject::Connection focusWatch;
    // Tells the life of the note shown last from those before it.
    unsigned generation = 0;
    // True from Show to Hide.
    bool live = false;
    // True while the note waits for its window to be active.
    bool waiting = false;
    // The input that the window system delivered last as the sign came
    // (its serial, 0: none; its type and time stamp).
    quint64 broughtBy = 0;
    int broughtType = 0;
    quint64 broughtStamp = 0;
};

// The clock that ends a note's life: calls `expire` once `ms` milliseconds
// have passed, on the GUI thread, unless `context` is gone by then. The
// product uses a single-shot QTimer; a test installs its own and ends a
// note's life when it likes. Returns the previous one; an empty one puts
// the product's back.
using TSignTimer = std::function<void(QObject* context, int ms, std::function<void()> expire)>;
TSignTimer SetSignTimer(TSignTimer timer);
using CScopedSignTimer = Tarn::CScopedSeam<&SetSignTimer>;
