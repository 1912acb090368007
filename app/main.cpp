// The program entry: the application object, the style, the main window and
// the message loop.
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <memory>

#include "ButtonKeys.h"
#include "HandlerGuard.h"
#include "MirlClientExe.h"
#include "QtTranslation.h"
#include "SapphireKamri.h"
#include "WaitCursor.h"
#include "formIotDev.h"

namespace {

// The application object: an exception thrown by an event handler is shown
// through the prompt seam, as every handler's, and the loop goes on.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        bool handled = false;
        RunGuarded([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

// SIGTERM and SIGINT end the message loop, so the program ends as when its
// window is closed. The handler is installed first thing in main, before the
// slow start-up (the application object, fonts, the main window): a signal
// that arrives meanwhile waits in the pipe and ends the loop as soon as it
// runs.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    char c = 1;
    (void)!::write(g_signalPipe[1], &c, 1);
}

void CatchQuitSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    // A burst of signals must never block the handler.
    ::fcntl(g_signalPipe[1], F_SETFL, ::fcntl(g_signalPipe[1], F_GETFL) | O_NONBLOCK);
    struct sigaction action { };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void QuitOnSignals(QApplication& app)
{
    if (g_signalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char c;
        (void)!::read(g_signalPipe[0], &c, 1);
        app.quit();
    });
}

// With TARN_READY_NOTICE set in the environment, the program writes one line
// to its standard output once the main window is shown and the message loop
// runs, so that a script (or the smoke test) can wait for it.
void NoticeReadyWhenAsked()
{
    if (!qEnvironmentVariableIsSet("TARN_READY_NOTICE"))
        return;
    QTimer::singleShot(0, [] {
        std::fputs("TarnClient ready\n", stdout);
        std::fflush(stdout);
    });
}

} // namespace

int main(int argc, char** argv)
{
    CatchQuitSignals();
    TApplication app(argc, argv);
    // Numbers are read and written in the C locale whatever the user's.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("TarnClient"));
    InstallQtChineseTranslation(app);
    QuitOnSignals(app);
    InstallRequestWaitCursor();
    InstallButtonKeys();
    RunGuarded([&] {
        ApplySapphireKamri(app);
        TfrmMain window;
        // The live-view base instance, made after the main window; it is
        // never shown and lives until the program ends.
        const auto iotDev = std::make_unique<TfrmIotDev>(nullptr);
        frmIotDev = iotDev.get();
        struct SForgetIotDev {
            ~SForgetIotDev() { frmIotDev = nullptr; }
        } forget;
        window.show();
        NoticeReadyWhenAsked();
        app.exec();
    });
    return 0;
}
