// The program entry: the application object, the style, the main window and
// the message loop.
#include <QApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <memory>

#include "FormUtils.h"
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
// window is closed.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    char c = 1;
    (void)!::write(g_signalPipe[1], &c, 1);
}

void QuitOnSignals(QApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char c;
        (void)!::read(g_signalPipe[0], &c, 1);
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    // Numbers are read and written in the C locale whatever the user's.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("TarnClient"));
    InstallQtChineseTranslation(app);
    QuitOnSignals(app);
    InstallRequestWaitCursor();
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
        app.exec();
    });
    return 0;
}
