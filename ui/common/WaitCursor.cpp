/*
 * Pushes and pops Qt's stack of override cursors in step with g_depth, for requests reported by
 * the exchange observer and for CWaitCursor scopes. Nested uses each add one level.
 */
#include "WaitCursor.h"

#include <QApplication>
#include <QCursor>
#include <QThread>

#include "IotClient.h"

namespace {

int g_depth = 0;

bool OnGuiThread()
{
    return QCoreApplication::instance() != nullptr &&
        QThread::currentThread() == QCoreApplication::instance()->thread();
}

void OnExchange(bool begin)
{
    if (!OnGuiThread())
        return;
    if (begin) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // An end arriving at depth 0 pops nothing.
        ++g_depth;
    } else if (g_depth > 0) {
        --g_depth;
        QApplication::restoreOverrideCursor();
    }
}

} // namespace

CWaitCursor::CWaitCursor()
{
    if (!OnGuiThread())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++g_depth;
    active = true;
}

CWaitCursor::~CWaitCursor()
{
    // An object made off the GUI thread pushed no cursor, so it must not pop one.
    if (!active)
        return;
    --g_depth;
    QApplication::restoreOverrideCursor();
}

void InstallRequestWaitCursor()
{
    Iot::SetExchangeObserver(&OnExchange);
}

int WaitCursorDepth()
{
    return g_depth;
}
