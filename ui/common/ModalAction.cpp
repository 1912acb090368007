/*
 * Runs an action on a modal widget that appears later. A timer polls from the event loop, so the
 * call returns at once and must come before the code that opens and blocks on the dialog.
 */
#include "ModalAction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {
int g_pending = 0;
}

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
    // A dialog already open is not the one awaited; the QPointer turns null if it is destroyed
    // meanwhile.
    state->before = QApplication::activeModalWidget();
    state->clock.start();
    state->timeoutMs = timeoutMs;
    ++g_pending;

    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, state] {
        QWidget* modal = QApplication::activeModalWidget();
        // inherits also accepts subclasses: "QDialog" fits a QMessageBox. An empty type fits any
        // modal widget.
        const bool fits = modal && modal != state->before && modal->isVisible() &&
                          (state->type.isEmpty() || modal->inherits(state->type.constData()));
        if (fits) {
            // Stopped before the action runs, since an action that enters its own event loop would
            // otherwise let the timer fire again.
            timer->stop();
            timer->deleteLater();
            --g_pending;
            state->action(modal);
            return;
        }
        if (state->clock.elapsed() > state->timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

int PendingModalActions()
{
    return g_pending;
}
