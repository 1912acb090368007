// The prompt's boxes under a real window manager: openbox on a virtual X
// display of 1024 x 600 of their own, started by OnWindowManager.sh
// (CTest's "under_window_manager" entry); skipped anywhere else. Each box
// lies within the screen with the frame the window manager gives it.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "MessageDlg.h"
#include "ModalAction.h"
#include "Prompt.h"

namespace {

bool UnderOpenbox()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
        qEnvironmentVariable("TARN_WINDOW_MANAGER") == QLatin1String("openbox");
}

// The frame the window manager has put around `window`, as the X server
// has it (the window's _NET_FRAME_EXTENTS, read by xprop): Qt may read the
// frame before the window manager has set it and keep that until the
// window moves. Nothing while the window manager has not set it.
std::optional<QMargins> FrameExtents(const QWidget& window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!xprop.waitForFinished(30000) || xprop.exitStatus() != QProcess::NormalExit || xprop.exitCode() != 0)
        return std::nullopt;
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QString line = QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
    const int equals = line.indexOf(QLatin1Char('='));
    const QStringList numbers = line.mid(equals + 1).split(QLatin1Char(','));
    if (equals < 0 || numbers.size() != 4)
        return std::nullopt;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = numbers[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return QMargins(values[0], values[2], values[1], values[3]);
}

// `window` with its frame on the screen, once the window manager has framed
// it and Qt has its place: the same three times in a row. Waits on the
// display, never for a fixed time; nothing when that never comes.
std::optional<QRect> SettledFrame(const QWidget& window)
{
    std::optional<QRect> frame;
    std::optional<QRect> last;
    int same = 0;
    const bool settled = QTest::qWaitFor(
        [&] {
            const std::optional<QMargins> extents = FrameExtents(window);
            frame = extents ? std::optional<QRect>(window.geometry().marginsAdded(*extents)) : std::nullopt;
            same = frame && frame == last ? same + 1 : 0;
            last = frame;
            return same >= 2;
        },
        30000);
    return settled ? frame : std::nullopt;
}

} // namespace

// A box with a text too long for the screen, with the window manager's
// frame: the box, its buttons and all lie on the screen.
TEST(WindowManager, BoxesLieWithinTheScreen)
{
    if (!UnderOpenbox())
        GTEST_SKIP() << "needs openbox on an X display (CTest runs this under Xvfb)";
    QString latin;
    while (latin.size() < 5000)
        latin += QStringLiteral("Host error text, ");
    const QString texts[] = {QString(3000000, QChar(0x7801)), latin, QString(4000, QLatin1Char('W'))};
    for (const bool plain : {true, false}) {
        for (const QString& text : texts) {
            SCOPED_TRACE(std::string(plain ? "ShowMessage, " : "ShowMessageDlg, ") + text.left(8).toStdString());
            std::optional<QRect> frame;
            QRect area;
            std::vector<QRect> buttons;
            ActOnNextModal(
                [&](QWidget* modal) {
                    frame = SettledFrame(*modal);
                    area = modal->screen()->availableGeometry();
                    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
                        if (button->isVisible())
                            buttons.emplace_back(modal->geometry().topLeft() + button->mapTo(modal, QPoint(0, 0)),
                                                 button->size());
                    }
                    static_cast<QDialog*>(modal)->done(QDialog::Rejected);
                },
                "QMessageBox", 60000);
            if (plain)
                ShowMessage(text);
            else
                ShowMessageDlg(QStringLiteral("错误"), text, mtError, mbOK, 0);
            ASSERT_EQ(PendingModalActions(), 0);
            ASSERT_TRUE(frame.has_value()) << "the window manager framed no box";
            EXPECT_TRUE(area.contains(*frame))
                << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height();
            EXPECT_FALSE(buttons.empty());
            for (const QRect& button : buttons)
                EXPECT_TRUE(area.contains(button)) << button.x() << "," << button.y();
        }
    }
}
