// The address editor's sign on a real X display (run under Xvfb by CTest;
// skipped on any other platform): a paste from the field's context menu
// that the editor refuses leaves its sign on the screen after the menu has
// gone, while the display delivers what a closing menu brings (the pointer
// entering the window under it, focus and activation). With TARN_LOOK_DIR
// set, the screen is written there as a PNG file for a person to look at.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <string>

#include "FieldInput.h"
#include "InputSign.h"
#include "IpAddressEdit.h"

namespace {

// A shown label of `window` that shows `text`: the sign, however the editor
// draws it within its window.
const QLabel* ShownSign(const QWidget& window, const QString& text)
{
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == text)
            return label;
    }
    return nullptr;
}

// How many pixels of `area` (global coordinates) on the screen have the
// colour `colour`.
int PixelsOf(const QImage& screen, const QRect& area, QColor colour)
{
    int count = 0;
    const QRect inside = area & screen.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += screen.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(DisplaySign, RefusedPasteStaysShownAfterTheMenuHasGone)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (CTest runs this under Xvfb)";
    // The note's life is held: only what the display sends may take it
    // away, however long the waits below take.
    const CScopedSignTimer held([](QObject*, int, std::function<void()>) {});
    QWidget window;
    window.setWindowTitle(QStringLiteral("address"));
    window.setGeometry(40, 40, 420, 320);
    auto* edit = new CIpAddressEdit(&window);
    edit->setGeometry(10, 10, 100, 22);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy refusals(edit, &CIpAddressEdit::inputRefused);

    // Into the full first field, its cursor at the end: no address, and no
    // digits that the field can hold; from the context menu, and with the
    // middle button (X11's selection).
    const struct {
        bool fromMenu;
        const char* pasted;
    } cases[] = {{true, "abc"}, {true, "1.2.3"}, {true, "99"}, {false, "abc"}, {false, "1.2.3"}, {false, "99"}};
    for (const auto& [fromMenu, pasted] : cases) {
        SCOPED_TRACE(std::string(fromMenu ? "context menu " : "middle button ") + pasted);
        edit->SetAddress(0xC0000201u); // 192.0.2.1
        QLineEdit* field = edit->Field(0);
        field->setFocus();
        field->end(false);
        refusals.clear();
        const QClipboard::Mode mode = fromMenu ? QClipboard::Clipboard : QClipboard::Selection;
        QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted), mode);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text(mode) == QLatin1String(pasted); }));
        if (fromMenu) {
            QMenu* menu = OpenContextMenu(field, QPoint(2, field->height() / 2));
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            QAction* paste = MenuEntry(menu, kPasteEntry);
            ASSERT_NE(paste, nullptr);
            // The display's own pointer goes onto the item, so that the
            // closing menu uncovers the window under it as it does for the
            // operator.
            QCursor::setPos(menu->mapToGlobal(menu->actionGeometry(paste).center()));
            ASSERT_TRUE(QTest::qWaitFor([&] { return menu->underMouse(); }));
            ASSERT_TRUE(ClickMenuEntry(menu, paste));
        } else {
            const QPoint end(field->width() - 1, field->height() / 2);
            QCursor::setPos(field->mapToGlobal(end));
            ASSERT_TRUE(QTest::qWaitFor([&] { return field->underMouse(); }));
            QTest::mouseClick(field, Qt::MiddleButton, {}, end);
        }
        ASSERT_EQ(refusals.size(), 1);
        const QString reason = refusals.front().front().toString();
        // What the display sends once the menu is gone has arrived: the
        // window under the pointer has the pointer, the window is active.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.underMouse(); }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // No event that a closing menu or the pointer brings later takes
        // the note away: it is watched for a second more.
        EXPECT_FALSE(QTest::qWaitFor([&] { return ShownSign(window, reason) == nullptr; }, 1000));
        const QLabel* sign = ShownSign(window, reason);
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(edit->Field(0)->text(), QStringLiteral("192"));

        // On the screen: the note's own background under the field.
        const QImage screen = window.screen()->grabWindow(0).toImage();
        const QRect shown(sign->mapToGlobal(QPoint(0, 0)), sign->size());
        EXPECT_GE(shown.top(), field->mapToGlobal(QPoint(0, field->height())).y());
        const QColor paper = sign->palette().color(QPalette::ToolTipBase);
        EXPECT_GE(PixelsOf(screen, shown, paper), shown.width() * shown.height() / 3);
        const QString dir = qEnvironmentVariable("TARN_LOOK_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            const QString name = QString::fromLatin1(pasted).replace(QLatin1Char('.'), QLatin1Char('_'));
            screen.save(
                dir +
                (fromMenu ? QStringLiteral("/sign-after-menu-paste-") : QStringLiteral("/sign-after-middle-click-")) +
                name + QStringLiteral(".png"));
        }
    }
}
