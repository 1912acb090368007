// The sign that an edit gives when it refuses or changes what the operator
// typed or pasted: a beep and a small note under the control that says why.
//
//   sign = new CInputSign(this);            // owned by the edit
//   sign->Show(field, reason);              // beeps, shows the note
//   sign->Hide();                           // the operator mends the field
//
// The note is part of its control's window: a label laid over the window's
// other widgets, not a window of its own. So it never stands over another
// window (a message box, another application's window opened over its
// window covers it), and it moves with its window. It is transparent to
// the mouse: a click on it reaches what lies beneath. No focus change,
// closing menu or pointer movement takes it away (a QToolTip goes with any
// of them, so a sign given while a menu closes or the focus moves on would
// never be seen).
//
// One note is shown at a time: a sign anywhere takes the note shown before
// it away. A note stays for kSignLifeMs, until the next sign, until Hide,
// until its control or the control's window is hidden, or until a modal
// dialog or message box opens over its window (the box is about something
// else). It stays with its control: when the control or its window moves
// or changes its size, the note is placed again. It is kept whole within the
// part of its window that lies on the screen: wrapped when it is wider, moved
// left from the right edge, and put above the control when there is no room
// below.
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

    // Beeps and shows `reason` under `control` (a child of the owner or the
    // owner itself).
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

    QPointer<QLabel> note;
    QPointer<QWidget> control;
    QPointer<QWidget> window;
    // Tells the life of the note shown last from those before it.
    unsigned generation = 0;
};

// The clock that ends a note's life: calls `expire` once `ms` milliseconds
// have passed, on the GUI thread, unless `context` is gone by then. The
// product uses a single-shot QTimer; a test installs its own and ends a
// note's life when it likes. Returns the previous one; an empty one puts
// the product's back.
using TSignTimer = std::function<void(QObject* context, int ms, std::function<void()> expire)>;
TSignTimer SetSignTimer(TSignTimer timer);
using CScopedSignTimer = Tarn::CScopedSeam<&SetSignTimer>;
