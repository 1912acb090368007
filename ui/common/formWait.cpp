#include "formWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <deque>
#include <thread>

#include "Assets.h"
#include "DialogPlace.h"
#include "HandlerGuard.h"
#include "ActionDeadline.h"
#include "Lock.h"
#include "ShownText.h"

// The event queue between the worker and the window. Shared by both, so
// that the worker's guard can still reach it after a routine went wrong;
// the window unhooks itself when it is destroyed.
class CWaitChannel {
public:
    explicit CWaitChannel(QObject* window) : window(window) { }

    // Queues one event and posts WM_WAIT_EVENT. The post happens under the
    // lock so that the window cannot be destroyed in between.
    void Post(int code, const QString& text)
    {
        Iot::CAutoLock guard(&lock);
        if (window == nullptr)
            return;
        if (code == WaitProgress && queue.size() > static_cast<size_t>(TfrmWait::kMaxQueuedEvents))
            return;
        queue.push_back(SWaitEvent{code, text});
        if (code != WaitProgress)
            finalQueued = true;
        QCoreApplication::postEvent(window, new QEvent(static_cast<QEvent::Type>(WM_WAIT_EVENT)));
    }

    // Ends the task with WaitFailed unless it already reported its end.
    void FailIfOpen(const QString& text)
    {
        Iot::CAutoLock guard(&lock);
        if (finalQueued)
            return;
        Post(WaitFailed, text); // Iot::CMutex may be taken again by its owner
    }

    bool TakeFront(SWaitEvent& event)
    {
        Iot::CAutoLock guard(&lock);
        if (queue.empty())
            return false;
        event = std::move(queue.front());
        queue.pop_front();
        return true;
    }

    void Detach()
    {
        Iot::CAutoLock guard(&lock);
        window = nullptr;
        queue.clear();
    }

private:
    Iot::CMutex lock;
    std::deque<SWaitEvent> queue;
    QObject* window;
    bool finalQueued = false;
};

namespace {

bool StartDetachedThread(std::function<void()> body)
{
    try {
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QWidget* MainWindowOf(QWidget* owner)
{
    return owner ? owner->window() : ShownMainWindow();
}

} // namespace

TfrmWait::TThreadStarter TfrmWait::StartThread = &StartDetachedThread;

TfrmWait::TThreadStarter TfrmWait::SetThreadStarter(TThreadStarter starter)
{
    const TThreadStarter previous = StartThread;
    StartThread = starter;
    return previous;
}

void PostWaitEvent(TfrmWait* window, int code, const QString& text)
{
    if (window == nullptr)
        return;
    window->channel->Post(code, text);
}

SWaitEvent TfrmWait::Run(TWaitRoutine routine, QWidget* owner)
{
    TfrmWait window(owner, routine);
    window.exec();
    return window.Result();
}

TfrmWait::TfrmWait(QWidget* owner, TWaitRoutine routine)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), channel(std::make_shared<CWaitChannel>(this))
{
    // Keep the event number ours: no type Qt hands out elsewhere collides.
    static const int reserved = QEvent::registerEventType(WM_WAIT_EVENT);
    Q_UNUSED(reserved);
    setModal(true);
    setAutoFillBackground(true);
    // A white ground: the green text reads there (5.1:1), not on the
    // style's pale blue.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Qt::white);
    setPalette(ground);
    resize(kDesignWidth, kDesignHeight);
    setFixedHeight(kDesignHeight);

    imgWait = new CBusyPicture(this);
    imgWait->setObjectName(QStringLiteral("imgWait"));
    imgWait->move(8, 18);

    lbText = new QLabel(QStringLiteral("处理中，请稍后......"), this);
    lbText->setObjectName(QStringLiteral("lbText"));
    QFont font(QStringLiteral("楷体"));
    font.setPixelSize(14);
    font.setBold(true);
    font.setItalic(true);
    lbText->setFont(font);
    QPalette palette = lbText->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
    lbText->setPalette(palette);
    lbText->setAttribute(Qt::WA_TranslucentBackground);
    lbText->move(90, 38);
    lbText->adjustSize();

    imgWait->Start();
    PlaceOverOwner();

    // The window exists (and can receive posted events) before the thread
    // starts; the thread never creates or touches a widget.
    std::shared_ptr<CWaitChannel> shared = channel;
    TfrmWait* self = this;
    // The task goes on with the deadline of the action that started it.
    auto body = [shared, routine, self, deadline = Iot::CActionDeadline::Current()] {
        const Iot::CActionDeadline action(deadline);
        try {
            if (routine)
                routine(self);
            shared->FailIfOpen(QStringLiteral("任务结束时没有报告结果。"));
        } catch (...) {
            shared->FailIfOpen(CaughtExceptionText(QStringLiteral("任务出现未知错误。")));
        }
    };
    if (!StartThread || !StartThread(std::move(body)))
        channel->FailIfOpen(QStringLiteral("无法启动工作线程。"));

    resize(kDesignWidth, height());
}

TfrmWait::~TfrmWait()
{
    // Queued events go with the window; the worker is neither waited for
    // nor stopped: by contract its only remaining work is to return.
    channel->Detach();
}

void TfrmWait::PlaceOverOwner()
{
    QRect area;
    if (QWidget* over = MainWindowOf(parentWidget()))
        area = over->frameGeometry();
    else if (QScreen* screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
}

void TfrmWait::FormActivate()
{
    // left + 140 while the window has its design width. Activation comes
    // asynchronously from the window system, possibly after a long text has
    // already widened the window around the centre; half the current width
    // keeps that centre instead of shifting it.
    centre = x() + width() / 2;
}

bool TfrmWait::event(QEvent* e)
{
    if (e->type() == static_cast<QEvent::Type>(WM_WAIT_EVENT)) {
        OnWaitEvent();
        return true;
    }
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TfrmWait::showEvent(QShowEvent* e)
{
    FormActivate();
    QDialog::showEvent(e);
}

void TfrmWait::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Dark);
    const QRect all = rect();
    painter.fillRect(QRect(0, 0, all.width(), kFrameWidth), colour);
    painter.fillRect(QRect(0, all.height() - kFrameWidth, all.width(), kFrameWidth), colour);
    painter.fillRect(QRect(0, 0, kFrameWidth, all.height()), colour);
    painter.fillRect(QRect(all.width() - kFrameWidth, 0, kFrameWidth, all.height()), colour);
}

void TfrmWait::OnWaitEvent()
{
    SWaitEvent event;
    if (!channel->TakeFront(event))
        return;
    if (finished)
        return;
    if (event.code == WaitProgress) {
        SetShownText(lbText, event.text);
        lbText->adjustSize();
        if (pictureRight < 0)
            pictureRight = imgWait->x() + imgWait->width();
        const int e = pictureRight;
        int width = kDesignWidth;
        const int need = lbText->width() + 8;
        int room = width - e;
        if (need > room) {
            width = e + need;
            room = need;
        }
        setFixedWidth(width);
        move(centre - width / 2, y());
        lbText->move(e + (room - need) / 2, lbText->y());
        emit progressShown(event.text);
        return;
    }
    result = event;
    finished = true;
    imgWait->Stop();
    done(QDialog::Accepted);
}

void TfrmWait::reject()
{
    // Esc: refused until the task's final event.
    if (finished)
        QDialog::reject();
}

void TfrmWait::closeEvent(QCloseEvent* e)
{
    // Alt+F4 and the window manager's close: refused until the final event.
    if (!finished) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
