// The prompt's boxes under a real window manager: openbox on a virtual X
// display of 1024 x 600 of their own, started by OnWindowManager.sh
// (CTest's "under_window_manager" entry); skipped anywhere else. Each box
// lies within the screen with the frame the window manager gives it, also
// beside panels that reserve strips of the screen, and its title bar shows
// its title whole, however short the box's text. A sign's note beyond its
// window's edge takes no click: a real click on it (through the X server,
// by xdotool) reaches the window beneath; beside panels it stays within
// the screen's available area.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTranslator>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "InputSign.h"
#include "LimitedEdit.h"
#include "MessageDlg.h"
#include "ModalAction.h"
#include "NotePlace.h"
#include "Prompt.h"
#include "QtTranslation.h"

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

// The pixels of the title bar of `frame`, as the screen shows it, in the
// colour of an active window's title text in the test's theme (white):
// the title's text, as the theme draws its buttons and icon in others.
int TitleTextPixels(const QWidget& window, const QRect& frame)
{
    const int bar = window.geometry().top() - frame.top();
    if (bar <= 0)
        return 0;
    const QImage shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), bar).toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            count += (shot.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu ? 1 : 0;
    }
    return count;
}

// The TitleTextPixels of a shown window once the window manager has drawn
// it active: the same count, above 0, three times in a row; with `whole`
// given, also as many as `whole`. The count at the end of the wait when
// that never comes.
int SettledTitlePixels(const QWidget& window, int whole)
{
    const std::optional<QRect> frame = SettledFrame(window);
    EXPECT_TRUE(frame.has_value()) << "the window manager framed no window";
    if (!frame)
        return 0;
    int pixels = 0;
    int last = -1;
    int same = 0;
    (void)QTest::qWaitFor(
        [&] {
            pixels = TitleTextPixels(window, *frame);
            same = window.isActiveWindow() && pixels > 0 && pixels == last ? same + 1 : 0;
            last = pixels;
            return same >= 2 && (whole == 0 || pixels == whole);
        },
        20000);
    return pixels;
}

// Opens the next window of the prompt with `ask` and returns its
// SettledTitlePixels.
int TitlePixelsOfNextWindow(const std::function<void()>& ask, int whole = 0)
{
    int pixels = 0;
    ActOnNextModal(
        [&](QWidget* modal) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal, 30000));
            pixels = SettledTitlePixels(*modal, whole);
            static_cast<QDialog*>(modal)->done(QDialog::Rejected);
        },
        nullptr, 60000);
    ask();
    EXPECT_EQ(PendingModalActions(), 0);
    return pixels;
}

// Sets the X property `name` of `window` to `values` (CARDINALs), by xprop.
bool SetCardinals(const QWidget& window, const QString& name, const QList<int>& values)
{
    QStringList numbers;
    for (const int value : values)
        numbers << QString::number(value);
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("-f"), name,
                 QStringLiteral("32c"), QStringLiteral("-set"), name, numbers.join(QLatin1Char(','))});
    return xprop.waitForFinished(30000) && xprop.exitStatus() == QProcess::NormalExit && xprop.exitCode() == 0;
}

// A panel, as a desktop's task bar is one: a dock window along the top or
// the bottom edge of the screen that reserves its strip of the screen
// (_NET_WM_STRUT), so that the window manager takes the strip out of the
// screen's available area.
std::unique_ptr<QWidget> Panel(const QRect& screen, int height, bool top)
{
    auto panel = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    panel->setAttribute(Qt::WA_X11NetWmWindowTypeDock);
    panel->setGeometry(screen.x(), top ? screen.y() : screen.bottom() + 1 - height, screen.width(), height);
    panel->show();
    // left, right, top, bottom
    EXPECT_TRUE(SetCardinals(*panel, QStringLiteral("_NET_WM_STRUT"), {0, 0, top ? height : 0, top ? 0 : height}));
    return panel;
}

// Each box of the prompt with a text too long for the screen (the box
// itself and the box whose text scrolls), with the window manager's frame:
// the box, its buttons and all lie within `area` of the screen.
void ExpectBoxesWithin(const QRect& area)
{
    QString latin;
    while (latin.size() < 5000)
        latin += QStringLiteral("Host error text, ");
    const QString texts[] = {QString(3000000, QChar(0x7801)), latin, QString(4000, QLatin1Char('W'))};
    for (const bool plain : {true, false}) {
        for (const QString& text : texts) {
            SCOPED_TRACE(std::string(plain ? "ShowMessage, " : "ShowMessageDlg, ") + text.left(8).toStdString());
            std::optional<QRect> frame;
            std::vector<QRect> buttons;
            ActOnNextModal(
                [&](QWidget* modal) {
                    frame = SettledFrame(*modal);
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
                << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height() << " within "
                << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
            EXPECT_FALSE(buttons.empty());
            for (const QRect& button : buttons)
                EXPECT_TRUE(area.contains(button)) << button.x() << "," << button.y();
        }
    }
}

// A real click of the left button at `at` (global), made by the X server
// as the operator's own (XTEST, through xdotool).
bool RealClick(QPoint at)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                   QStringLiteral("click"), QStringLiteral("1")});
    return xdotool.waitForFinished(30000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

// A small window with one limited field along its foot (window
// coordinates `field`) that signs a paste too long for it: its note is
// wider than the window, so it stands beyond the window's edge.
struct SSignedWindow {
    QWidget window;
    TLimitedEdit* field = nullptr;

    SSignedWindow(const QRect& geometry, const QRect& fieldPlace)
    {
        window.setWindowTitle(QStringLiteral("note"));
        window.setGeometry(geometry);
        field = new TLimitedEdit(&window);
        field->setGeometry(fieldPlace);
        field->SetMaxLength(2);
    }

    // Shows the window, active, and signs a paste into its field.
    const QLabel* Sign()
    {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
        EXPECT_TRUE(SettledFrame(window).has_value());
        field->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("12345"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        return field->Sign();
    }
};

// Runs `check` beside panels that reserve strips at the top (70 px) and the
// foot (90 px) of the screen, with the screen's available area that the
// window manager leaves between them; the strips are given back after.
void BesidePanels(const std::function<void(const QRect& area)>& check)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    ASSERT_EQ(screen->availableGeometry(), whole) << "a strip of the screen is reserved before the test";
    const QRect area = whole.adjusted(0, 70, 0, -90);
    {
        const std::unique_ptr<QWidget> top = Panel(whole, 70, true);
        const std::unique_ptr<QWidget> bottom = Panel(whole, 90, false);
        // The window manager takes the strips out of the work area; Qt
        // reads that as the screen's available area.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->availableGeometry() == area; }, 30000))
            << "the panels reserved no strips: " << screen->availableGeometry().height();
        check(area);
    }
    // The strips are given back as the panels go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->availableGeometry() == whole; }, 30000));
}

} // namespace

// A note beyond its window's edge, over another window: a real click on it
// reaches that window, as it does once the note has gone.
TEST(WindowManager, NoteBeyondItsWindowTakesNoClick)
{
    if (!UnderOpenbox())
        GTEST_SKIP() << "needs openbox on an X display (CTest runs this under Xvfb)";
    const CScopedSignTimer held([](QObject*, int, std::function<void()>) {});
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    CPressCounter beneath;
    beneath.setWindowTitle(QStringLiteral("beneath"));
    beneath.setGeometry(area.adjusted(20, 40, -20, -20));
    beneath.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&beneath, 30000));
    ASSERT_TRUE(SettledFrame(beneath).has_value());

    SSignedWindow signedWindow(QRect(area.x() + 100, area.y() + 150, 120, 40), QRect(0, 18, 120, 22));
    const QLabel* note = signedWindow.Sign();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    ASSERT_TRUE(note->isWindow()) << "the note has room within its window";
    const std::optional<QRect> frame = SettledFrame(signedWindow.window);
    ASSERT_TRUE(frame.has_value());
    const QRect shown = ShownRect(*note);
    // A point of the note beyond the window's frame, over the window
    // beneath.
    const QPoint on(shown.right() - 4, shown.center().y());
    ASSERT_FALSE(frame->contains(on));
    ASSERT_TRUE(ShownRect(beneath).contains(on));

    ASSERT_TRUE(RealClick(on)) << "xdotool failed";
    EXPECT_TRUE(QTest::qWaitFor([&] { return beneath.presses == 1; }, 10000))
        << "the click on the note did not reach the window beneath";
}

// A note beyond its window's edge, for a field next to a panel that
// reserves a strip at the top or the foot of the screen: it stands within
// the screen's available area, never over the panel.
TEST(WindowManager, NoteStaysWithinTheAvailableAreaBesidePanels)
{
    if (!UnderOpenbox())
        GTEST_SKIP() << "needs openbox on an X display (CTest runs this under Xvfb)";
    const CScopedSignTimer held([](QObject*, int, std::function<void()>) {});
    BesidePanels([](const QRect& area) {
        const struct {
            const char* name;
            bool atTop; // the window at the top of the area, its field at its top
        } cases[] = {{"field next to the panel at the foot", false}, {"field next to the panel at the top", true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SSignedWindow signedWindow(QRect(area.x() + 200, area.y() + 100, 120, 40),
                                       QRect(0, c.atTop ? 0 : 18, 120, 22));
            signedWindow.window.show();
            std::optional<QRect> frame = SettledFrame(signedWindow.window);
            ASSERT_TRUE(frame.has_value());
            // The window's frame against the panel.
            const QRect client = signedWindow.window.geometry();
            const QPoint to = c.atTop ? QPoint(client.x(), client.y() + area.top() - frame->top())
                                      : QPoint(client.x(), client.y() + area.bottom() - frame->bottom());
            signedWindow.window.move(signedWindow.window.pos() + (to - client.topLeft()));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    frame = SettledFrame(signedWindow.window);
                    return frame && (c.atTop ? frame->top() == area.top() : frame->bottom() == area.bottom());
                },
                30000))
                << "the window did not move against the panel";
            const QLabel* note = signedWindow.Sign();
            ASSERT_NE(note, nullptr);
            ASSERT_TRUE(note->isVisible());
            const QRect shown = ShownRect(*note);
            EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                              << shown.height() << " within " << area.y() << ".." << area.bottom();
            EXPECT_TRUE(WholeOnScreen(*note));
            EXPECT_EQ(CoveredControls(*note).toStdString(), "");
        }
    });
}

// A box with a text too long for the screen, with the window manager's
// frame: the box, its buttons and all lie on the screen.
TEST(WindowManager, BoxesLieWithinTheScreen)
{
    if (!UnderOpenbox())
        GTEST_SKIP() << "needs openbox on an X display (CTest runs this under Xvfb)";
    ExpectBoxesWithin(QGuiApplication::primaryScreen()->availableGeometry());
}

// The same beside panels at the top and the bottom of the screen: each box
// lies within the screen's available area, clear of the strips the panels
// reserve, where the panels would cover a title bar or the buttons.
TEST(WindowManager, BoxesLieWithinTheAvailableAreaBesidePanels)
{
    if (!UnderOpenbox())
        GTEST_SKIP() << "needs openbox on an X display (CTest runs this under Xvfb)";
    BesidePanels([](const QRect& area) { ExpectBoxesWithin(area); });
}

// The tester's case ("设置波特率完成." under the application's name), each
// kind of box under Qt's Chinese texts, and an input prompt with a long
// caption: each title is compared with the same title on a window made
// wide by a long text, where the window manager has room for it whole.
TEST(WindowManager, PromptTitlesStayWhole)
{
    if (!UnderOpenbox())
        GTEST_SKIP() << "needs openbox on an X display (CTest runs this under Xvfb)";
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("TarnClient"));
    QTranslator* chinese = InstallQtChineseTranslation(*QApplication::instance());
    ASSERT_NE(chinese, nullptr) << "qtbase_zh_CN.qm not found (qt6-translations-l10n)";

    const auto box = [](TMsgDlgType type, TMsgDlgButtons buttons) {
        return [type, buttons](const QString& text) { ShowMessageDlg(QStringLiteral("提示"), text, type, buttons, 0); };
    };
    const struct {
        const char* name;
        std::function<void(const QString&)> ask;
        QString text;
    } cases[] = {
        {"ShowMessage", [](const QString& text) { ShowMessage(text); }, QStringLiteral("设置波特率完成.")},
        {"information", box(mtInformation, mbOK), QStringLiteral("完成")},
        {"question", box(mtConfirmation, mbYesNo), QStringLiteral("删除?")},
        {"warning", box(mtWarning, mbOK), QStringLiteral(".")},
        {"error", box(mtError, mbOK), QStringLiteral("失败")},
        {"input prompt",
         [](const QString& text) {
             QString value;
             InputQuery(QStringLiteral("日志级别  (数值越大,信息越多)"), text, value);
         },
         QStringLiteral("0:5100")},
    };
    const QString wide(40, QChar(0x5BBD));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int whole = TitlePixelsOfNextWindow([&] { c.ask(wide); });
        ASSERT_GT(whole, 0) << "no title text found on the screen";
        const int shown = TitlePixelsOfNextWindow([&] { c.ask(c.text); }, whole);
        EXPECT_EQ(shown, whole) << "the title bar cut the title";
    }

    QCoreApplication::removeTranslator(chinese);
    delete chinese;
    QCoreApplication::setApplicationName(name);
}
