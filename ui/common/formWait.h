// The busy window: runs one long task on a worker thread of its own while
// it stands modal in front of the application, shows the task's progress
// texts and hands back the task's final report.
//
// A task is a callable `void (TfrmWait* window)` that owns its inputs and
// results (captured by value, or a shared state the caller keeps as well),
// runs wholly on the worker thread, touches no widget, reports only with
// PostWaitEvent (nothing when `window` is null) and ends with exactly one
// final event:
//   PostWaitEvent(window, WaitDone, QString());        // success
//   PostWaitEvent(window, WaitFailed, errorText);      // failure
// The caller:
//   auto state = std::make_shared<SState>(...);
//   SWaitEvent result = TfrmWait::Run([state](TfrmWait* w) { Routine(w, *state); }, this);
//   if (result.code != WaitDone) ShowMessageDlg(..., result.text, mtInformation, mbOK, 0);
// A routine that throws, or returns without a final event, ends the run
// with WaitFailed; so does a worker thread that cannot be started.
// The task takes the deadline of the action in force where the window is
// made (Iot::CActionDeadline) and runs under it on the worker thread: its
// requests share the action's deadline with the rest of the command.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "ScopedSeam.h"

class QLabel;
class CBusyPicture;
class TfrmWait;

enum TWaitCode : int {
    WaitDone = 0, // the task ended successfully (final)
    WaitFailed = 1, // the task failed; the text is the message (final)
    WaitProgress = 2, // a progress text; any other code is final
};

// The posted event that says one event waits in the window's queue.
constexpr int WM_WAIT_EVENT = 6480;

struct SWaitEvent {
    int code = WaitDone;
    QString text;
};

using TWaitRoutine = std::function<void(TfrmWait* window)>;

// The only way a task talks to its window; called on the worker thread.
// A progress event is dropped while more than 1000 events wait; final
// events are never dropped. A null window posts nothing.
void PostWaitEvent(TfrmWait* window, int code, const QString& text);

class CWaitChannel;

class TfrmWait : public QDialog {
    Q_OBJECT
public:
    // Runs `routine` under a new busy window owned by `owner` (may be null)
    // and returns the final event once the window has closed. Main thread.
    static SWaitEvent Run(TWaitRoutine routine, QWidget* owner = nullptr);

    // Builds the window and starts the worker thread at once. Run is the
    // usual entry; tests may build the window, exec() it and read Result().
    TfrmWait(QWidget* owner, TWaitRoutine routine);
    ~TfrmWait() override;

    // Code 0 and an empty text until the final event arrives.
    SWaitEvent Result() const { return result; }

    CBusyPicture* imgWait = nullptr;
    QLabel* lbText = nullptr;

    static constexpr int kDesignWidth = 280;
    static constexpr int kDesignHeight = 80;
    static constexpr int kMaxQueuedEvents = 1000;
    // Width of the frame drawn along the window's edge, in the palette's
    // dark colour.
    static constexpr int kFrameWidth = 2;

    // How the worker thread is started; returns false when it cannot be.
    // Tests replace it with CScopedThreadStarter; the setter returns the
    // starter it replaces.
    using TThreadStarter = bool (*)(std::function<void()> body);
    static TThreadStarter SetThreadStarter(TThreadStarter starter);

signals:
    // Emitted after a progress text was put into the label and the window
    // was resized and placed for it.
    void progressShown(const QString& text);

public slots:
    void reject() override;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // The frame: the window has no caption bar, so over a dialog it would
    // read as loose text without one.
    void paintEvent(QPaintEvent* e) override;

private:
    friend void PostWaitEvent(TfrmWait*, int, const QString&);

    void FormActivate();
    void OnWaitEvent();
    void PlaceOverOwner();

    static TThreadStarter StartThread;

    std::shared_ptr<CWaitChannel> channel;
    SWaitEvent result;
    int centre = 0;
    int pictureRight = -1;
    bool finished = false;
};

using CScopedThreadStarter = Tarn::CScopedSeam<&TfrmWait::SetThreadStarter>;
