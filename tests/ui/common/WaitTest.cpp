/*
 * Runs routines on a worker thread behind a modal wait window and checks what comes back. A
 * routine posts progress texts and a final event with PostWaitEvent; the window takes them in its
 * modal loop, shows the texts and closes on the final event, whose code and text become the
 * result. Run() does all this in one call, while tests that look at the label, the signal or the
 * geometry build the window and call exec() themselves. The routine starts with the construction,
 * but its events wait for the modal loop, so a slot connected before exec() misses nothing.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <cerrno>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "ModalAction.h"
#include "Assets.h"
#include "SapphireKamri.h"
#include "formWait.h"

namespace {

// Inputs and results of the test routines, kept at unit level as the
// wait-task contract has it.
int g_finalCode = 0;
// Set by the test before the routine starts and read on the worker thread, so it must not change
// while a wait is running.
QString g_finalText;
// Points to a promise on the stack of the test that sets it, and is null again once that test's
// wait is over.
std::promise<void>* g_posted = nullptr;
// A routine blocks on this until the test lets it go, which holds back the final event for as long
// as the test needs.
std::shared_future<void> g_release;

// Posts the code and text the test left in the two globals, so one routine serves many cases
// without capturing anything.
void PostFinal(TfrmWait* window)
{
    PostWaitEvent(window, g_finalCode, g_finalText);
}

// A copy of the geometry taken when a text is shown. It has to be taken then, as the next text
// moves and resizes the same window and label.
struct SShown {
    QString text;
    int width;
    int left;
    int labelLeft;
    int labelWidth;
};

} // namespace

TEST(Wait, ImmediateDoneReturnsCodeZero)
{
    // The final event may be posted before the modal loop has begun; it must still end the wait.
    const SWaitEvent result = TfrmWait::Run([](TfrmWait* window) { PostWaitEvent(window, WaitDone, QString()); });
    EXPECT_EQ(result.code, WaitDone);
    EXPECT_TRUE(result.text.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Wait, FinalEventIsReturnedAsItCame)
{
    struct Case {
        int code;
        QString text;
    };
    // Code and text are handed on unchanged, including a code given as the plain number 3 and an
    // empty text.
    const Case cases[] = {
        {WaitFailed, QStringLiteral("连接主机失败")},
        {3, QStringLiteral("code three")},
        {WaitDone, QString()},
    };
    for (const Case& c : cases) {
        g_finalCode = c.code;
        g_finalText = c.text;
        const SWaitEvent result = TfrmWait::Run(&PostFinal);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(Wait, RoutineThatGoesWrongEndsWithWaitFailed)
{
    // A routine that throws.
    SWaitEvent result = TfrmWait::Run([](TfrmWait*) { throw std::runtime_error("conversion failed"); });
    EXPECT_EQ(result.code, WaitFailed);
    EXPECT_EQ(result.text, QStringLiteral("conversion failed"));

    // A routine that returns without a final event.
    result = TfrmWait::Run([](TfrmWait* window) { PostWaitEvent(window, WaitProgress, QStringLiteral("a")); });
    // A progress event does not end a wait. When the routine returns after nothing else, the wait
    // has to fail by itself, with some text to show, or the window would stay open for good.
    EXPECT_EQ(result.code, WaitFailed);
    EXPECT_FALSE(result.text.isEmpty());

    // A routine that throws after its final event changes nothing.
    result = TfrmWait::Run([](TfrmWait* window) {
        PostWaitEvent(window, WaitDone, QString());
        throw std::runtime_error("late");
    });
    // The first final event decides the result, and the exception that follows cannot turn it into
    // a failure.
    EXPECT_EQ(result.code, WaitDone);
}

// A task's exception ends the wait with the operator's words: a
// conversion error its own text, memory running out "申请内存失败", any
// other exception, of a standard type or of none, the text of an unknown
// fault, never a library's or the system's wording.
TEST(Wait, ATasksExceptionIsToldInTheOperatorsWords)
{
    const QString unknown = QStringLiteral("任务出现未知错误。");
    // The rows also cover how the standard types are related. std::system_error derives from
    // std::runtime_error, so treating every runtime_error as a conversion error would show the
    // system's wording. std::length_error counts as lack of memory, as a vector throws it for a
    // size it cannot hold. The int has no standard base class and is caught only by a handler for
    // everything.
    const struct {
        const char* name;
        void (*routine)(TfrmWait*);
        QString text;
    } cases[] = {
        {"conversion error", [](TfrmWait*) { throw std::runtime_error("转换失败"); }, QStringLiteral("转换失败")},
        {"std::bad_alloc", [](TfrmWait*) { throw std::bad_alloc(); }, QStringLiteral("申请内存失败")},
        {"std::length_error", [](TfrmWait*) { throw std::length_error("vector::reserve"); },
         QStringLiteral("申请内存失败")},
        {"std::system_error", [](TfrmWait*) { throw std::system_error(EDEADLK, std::generic_category()); }, unknown},
        {"std::out_of_range", [](TfrmWait*) { throw std::out_of_range("map::at"); }, unknown},
        {"an int", [](TfrmWait*) { throw 7; }, unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SWaitEvent result = TfrmWait::Run(c.routine);
        EXPECT_EQ(result.code, WaitFailed);
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(Wait, ThreadThatCannotStartEndsWithWaitFailed)
{
    // This starter reports failure and never calls the function it is given, so no event will ever
    // come. Run() has to return a failure with a text instead of waiting for one.
    const CScopedThreadStarter cannotStart([](std::function<void()>) { return false; });
    const SWaitEvent result = TfrmWait::Run(&PostFinal);
    EXPECT_EQ(result.code, WaitFailed);
    EXPECT_FALSE(result.text.isEmpty());
}

TEST(Wait, ProgressTextsReachTheLabelInOrderBeforeTheWindowCloses)
{
    TfrmWait window(nullptr, [](TfrmWait* w) {
        PostWaitEvent(w, WaitProgress, QStringLiteral("第一步"));
        PostWaitEvent(w, WaitProgress, QStringLiteral("第二步"));
        PostWaitEvent(w, WaitProgress, QStringLiteral("第三步"));
        PostWaitEvent(w, WaitDone, QString());
    });
    QStringList shown;
    // The signal comes after the label has its new text and while the window is still open, which
    // is what the slot checks for each text.
    QObject::connect(&window, &TfrmWait::progressShown, [&](const QString& text) {
        shown << text;
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.lbText->text(), text);
    });
    window.exec();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("第一步"), QStringLiteral("第二步"), QStringLiteral("第三步")}));
    EXPECT_EQ(window.Result().code, WaitDone);
    // The final event closes the window without touching the label, although its own text is
    // empty.
    EXPECT_EQ(window.lbText->text(), QStringLiteral("第三步"));
}

TEST(Wait, WindowWidensForALongTextAndComesBackForAShortOne)
{
    TfrmWait window(nullptr, [](TfrmWait* w) {
        PostWaitEvent(w, WaitProgress, QStringLiteral("正在向主机上传升级文件，请不要关闭电源或断开网络连接......"));
        PostWaitEvent(w, WaitProgress, QStringLiteral("完成"));
        PostWaitEvent(w, WaitDone, QString());
    });
    // Half of the normal width of 280. The window grows and shrinks around this point, so it is
    // taken before any text is shown.
    const int centre = window.x() + 140;
    EXPECT_EQ(window.width(), 280);
    EXPECT_EQ(window.height(), 80);
    std::vector<SShown> shown;
    QObject::connect(&window, &TfrmWait::progressShown, [&](const QString& text) {
        shown.push_back({text, window.width(), window.x(), window.lbText->x(), window.lbText->width()});
    });
    window.exec();
    ASSERT_EQ(shown.size(), 2u);

    const SShown& wide = shown[0];
    // The label starts at 56, which leaves 280 - 56 = 224 for it and a margin of 8. If the font
    // made the text fit, the window would not have to widen and the checks below would test
    // nothing.
    ASSERT_GT(wide.labelWidth + 8, 280 - 56) << "the long text must be wider than the room";
    // With a label 400 wide the window would be 56 + 400 + 8 = 464 wide and start 232 to the left
    // of the centre.
    EXPECT_EQ(wide.width, 56 + wide.labelWidth + 8);
    EXPECT_EQ(wide.left, centre - wide.width / 2);
    EXPECT_EQ(wide.labelLeft, 56);

    const SShown& narrow = shown[1];
    EXPECT_EQ(narrow.width, 280);
    EXPECT_EQ(narrow.left, centre - 140);
    // A short label is centred in the room right of the picture, with its margin counted in. For a
    // width of 42 that gives 56 + (224 - 50) / 2 = 143.
    EXPECT_EQ(narrow.labelLeft, 56 + (224 - (narrow.labelWidth + 8)) / 2);
}

TEST(Wait, ProgressBeyondAThousandWaitingIsDroppedButTheEndIsKept)
{
    std::promise<void> posted;
    g_posted = &posted;
    TfrmWait window(nullptr, [](TfrmWait* w) {
        // These are p0 to p1000. The last is still accepted, as only 1000 are waiting when it
        // arrives; the next text finds 1001 waiting and is dropped. The final event is not subject
        // to the bound, as a wait that lost it would never end.
        for (int i = 0; i < 1001; ++i)
            PostWaitEvent(w, WaitProgress, QStringLiteral("p%1").arg(i));
        PostWaitEvent(w, WaitProgress, QStringLiteral("dropped"));
        PostWaitEvent(w, WaitFailed, QStringLiteral("end"));
        g_posted->set_value();
    });
    // Nothing is taken off the queue until the modal loop runs.
    posted.get_future().wait();
    int count = 0;
    QString last;
    bool sawDropped = false;
    QObject::connect(&window, &TfrmWait::progressShown, [&](const QString& text) {
        ++count;
        last = text;
        sawDropped = sawDropped || text == QStringLiteral("dropped");
    });
    window.exec();
    // The promise ends with this test, so the global must not go on pointing to it.
    g_posted = nullptr;
    EXPECT_EQ(count, 1001);
    EXPECT_EQ(last, QStringLiteral("p1000"));
    EXPECT_FALSE(sawDropped);
    EXPECT_EQ(window.Result().code, WaitFailed);
    EXPECT_EQ(window.Result().text, QStringLiteral("end"));
}

TEST(Wait, NullWindowPostsNothing)
{
    // The routine does its work; posting to a null window is a no-op.
    g_finalText.clear();
    auto routine = [](TfrmWait* window) {
        PostWaitEvent(window, WaitProgress, QStringLiteral("x"));
        g_finalText = QStringLiteral("worked");
        PostWaitEvent(window, WaitDone, QString());
    };
    // Called directly, so it runs on the test's thread and no window is involved.
    routine(nullptr);
    EXPECT_EQ(g_finalText, QStringLiteral("worked"));
    // Delivers whatever might have been posted after all, so that a stray event would show up here
    // and not in a later test.
    QApplication::processEvents();
}

TEST(Wait, CloseRequestsAreRefusedBeforeTheFinalEvent)
{
    std::promise<void> release;
    g_release = release.get_future().share();
    bool stayedOpen = false;
    // Queued before Run(), which blocks until the wait is over. The action runs in the modal loop
    // while the routine is still held back, so there is no final event yet when the window is
    // asked to close.
    ActOnNextModal([&](QWidget* modal) {
        auto* window = qobject_cast<TfrmWait*>(modal);
        ASSERT_NE(window, nullptr);
        window->close(); // Alt+F4, the window manager
        QTest::keyClick(window, Qt::Key_Escape); // Esc
        window->reject();
        // Requests that are handled through the event queue get their chance before the visibility
        // is read.
        QApplication::processEvents();
        stayedOpen = window->isVisible();
        // Only now may the routine post its final event, which lets Run() return.
        release.set_value();
    });
    const SWaitEvent result = TfrmWait::Run([](TfrmWait* window) {
        g_release.wait();
        PostWaitEvent(window, WaitDone, QString());
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result.code, WaitDone);
    EXPECT_EQ(PendingModalActions(), 0);
}

TEST(Wait, LayoutAsDesigned)
{
    TfrmWait window(nullptr, [](TfrmWait* w) { PostWaitEvent(w, WaitDone, QString()); });
    EXPECT_EQ(window.imgWait->geometry(), QRect(8, 18, 48, 48));
    // The text and place the label has before any progress arrives; the first progress text would
    // replace and move it.
    EXPECT_EQ(window.lbText->text(), QStringLiteral("处理中，请稍后......"));
    EXPECT_EQ(window.lbText->pos(), QPoint(90, 38));
    const QFont font = window.lbText->font();
    EXPECT_EQ(font.family(), QStringLiteral("楷体"));
    EXPECT_EQ(font.pixelSize(), 14);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(window.lbText->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(window.size(), QSize(280, 80));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    // The routine was started with the window, so the wait is run to its end before the window is
    // destroyed.
    window.exec();
}

// Without a caption bar the window needs a frame of its own: over a dialog
// its text would otherwise float. Every edge is drawn in a colour far from
// the window's face, under the program's palette.
TEST(Wait, TheWindowHasAVisibleFrame)
{
    TfrmWait window(nullptr, [](TfrmWait* w) { PostWaitEvent(w, WaitDone, QString()); });
    window.setPalette(SapphireKamriPalette());
    const QImage image = window.grab().toImage();
    const int w = image.width();
    const int h = image.height();
    // The points below are in window coordinates, so the image must have one pixel for each; on a
    // scaled display it would be larger.
    ASSERT_EQ(QSize(w, h), window.size());
    const QColor face = image.pixelColor(w / 2, 8); // above the text, right of the picture
    // Each round looks at one ring of the frame, from the outermost pixel inwards: the middle of
    // the four sides and two opposite corners.
    for (int inset = 0; inset < TfrmWait::kFrameWidth; ++inset) {
        for (QPoint edge : {QPoint(inset, h / 2), QPoint(w - 1 - inset, h / 2), QPoint(w / 2, inset),
                            QPoint(w / 2, h - 1 - inset), QPoint(inset, inset), QPoint(w - 1 - inset, h - 1 - inset)}) {
            const QColor c = image.pixelColor(edge);
            // The sum of the differences in red, green and blue, from 0 for equal colours to 765
            // for black against white. White against (22, 58, 122) gives 233 + 197 + 133 = 563,
            // well above the 150 asked for.
            const int distance =
                std::abs(c.red() - face.red()) + std::abs(c.green() - face.green()) + std::abs(c.blue() - face.blue());
            EXPECT_GE(distance, 150) << edge.x() << "," << edge.y() << " " << c.name().toStdString() << " vs "
                                     << face.name().toStdString();
        }
    }
    window.exec();
}
