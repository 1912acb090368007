/*
 * Runs a queued action on a modal widget that opens later, while the test itself is blocked in
 * that widget's event loop. Each action has a timer that looks every 10 ms for a fitting widget,
 * and ends by running, timing out or being cancelled.
 */
#include "ModalAction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

namespace {

int g_pending = 0;
// The pollers of the actions that have neither run nor timed out.
std::vector<QPointer<QTimer>> g_pollers;

void Retire(QTimer* timer)
{
    timer->stop();
    timer->deleteLater();
    std::erase_if(g_pollers, [timer](const QPointer<QTimer>& p) { return p.isNull() || p == timer; });
}

} // namespace

void ActOnNextModal(std::function<void(QWidget*)> action, const char* type, int timeoutMs)
{
    struct SState {
        std::function<void(QWidget*)> action;
        QByteArray type;
        QPointer<QWidget> before;
        QElapsedTimer clock;
        int timeoutMs;
    };
    auto state = std::make_shared<SState>();
    state->action = std::move(action);
    state->type = type ? QByteArray(type) : QByteArray();
    // A dialog already open is remembered and passed over, so an action queued from inside it
    // waits for the next one.
    state->before = QApplication::activeModalWidget();
    state->clock.start();
    state->timeoutMs = timeoutMs;
    ++g_pending;

    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    g_pollers.emplace_back(timer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, state] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool fits = modal && modal != state->before && modal->isVisible() &&
            (state->type.isEmpty() || modal->inherits(state->type.constData()));
        if (fits) {
            // Retired before the action runs: the action may spin an event loop of its own, where
            // a live timer could run it twice.
            Retire(timer);
            --g_pending;
            state->action(modal);
            return;
        }
        // A timed-out action stays in `g_pending`, so PendingModalActions still counts it until
        // CancelModalActions.
        if (state->clock.elapsed() > state->timeoutMs)
            Retire(timer);
    });
    timer->start();
}

int PendingModalActions()
{
    return g_pending;
}

void CancelModalActions()
{
    for (const QPointer<QTimer>& timer : g_pollers) {
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    }
    g_pollers.clear();
    g_pending = 0;
}
