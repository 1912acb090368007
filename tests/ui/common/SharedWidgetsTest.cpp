// The report list, the limited edits and the request wait cursor.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <thread>

#include "FakeHost.h"
#include "FieldInput.h"
#include "IotClient.h"
#include "LimitedEdit.h"
#include "LoopbackRanges.h"
#include "PasteGuard.h"
#include "ReportList.h"
#include "WaitCursor.h"

namespace {

TEST(LimitedEdit, ProgramTextIsKeptWholeTypingIsLimited)
{
    TLimitedEdit edit;
    edit.SetMaxLength(5);
    edit.SetDigitsOnly(true);
    edit.setText(QStringLiteral("12345678abc"));
    EXPECT_EQ(edit.text(), QStringLiteral("12345678abc"));

    edit.setText(QStringLiteral("12"));
    edit.setFocus();
    edit.end(false);
    QTest::keyClicks(&edit, QStringLiteral("3a4x567"));
    EXPECT_EQ(edit.text(), QStringLiteral("12345"));
}

TEST(LimitedEdit, ShorteningALongProgramTextIsAllowedGrowingIsNot)
{
    TLimitedEdit edit;
    edit.SetMaxLength(3);
    edit.setText(QStringLiteral("abcdef"));
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("abcde"));
    QTest::keyClicks(&edit, QStringLiteral("z"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcde"));
    // A program-set text is never cut, whatever the rules.
    edit.SetDigitsOnly(true);
    edit.setText(QStringLiteral("x1y2z3w4"));
    EXPECT_EQ(edit.text(), QStringLiteral("x1y2z3w4"));
}

// A shown, active window for the limited edits under test.
class CEditWindow {
public:
    CEditWindow() { window.resize(200, 60); }
    // False when the window did not become active.
    bool Show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    // A limited edit shown in the window: at most `max` characters (0: no
    // limit), digits only when `digits`, holding `text`.
    std::unique_ptr<TLimitedEdit> NewEdit(int max, bool digits, const QString& text = {})
    {
        auto edit = std::make_unique<TLimitedEdit>(&window);
        edit->setGeometry(10, 10, 120, 22);
        edit->show();
        edit->SetMaxLength(max);
        edit->SetDigitsOnly(digits);
        edit->setText(text);
        return edit;
    }

private:
    QWidget window;
};

enum class TPasteRoute { Keys, Menu, Drop, MiddleButton };

std::string PasteRouteName(TPasteRoute route)
{
    switch (route) {
    case TPasteRoute::Keys:
        return "Ctrl+V";
    case TPasteRoute::Menu:
        return "context menu";
    case TPasteRoute::Drop:
        return "drop";
    case TPasteRoute::MiddleButton:
        return "middle button";
    }
    return {};
}

// Pastes `text` into `edit` at its end by `route`.
void PasteInto(TLimitedEdit* edit, const QString& text, TPasteRoute route)
{
    edit->setFocus();
    edit->end(false);
    const QPoint end(edit->width() - 1, edit->height() / 2);
    switch (route) {
    case TPasteRoute::Keys:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        return;
    case TPasteRoute::Menu: {
        QApplication::clipboard()->setText(text);
        QMenu* menu = OpenContextMenu(edit, end);
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr)
            return;
        QAction* paste = MenuEntry(menu, kPasteEntry);
        // A read-only edit's menu has no paste to click.
        const bool pastable = paste != nullptr && paste->isEnabled();
        EXPECT_EQ(pastable, !edit->isReadOnly());
        if (!pastable) {
            menu->close();
            return;
        }
        EXPECT_TRUE(ClickMenuEntry(menu, paste));
        return;
    }
    case TPasteRoute::Drop: {
        // The drag enters and moves over the edit; it is dropped only where
        // the edit accepted it (elsewhere the display sends no drop).
        const SDragOutcome drag = DragText(edit, text, end, {end}, TDragEnd::DropWhereAccepted);
        EXPECT_EQ(drag.moved.at(0), drag.entered);
        if (drag.moved.at(0)) {
            EXPECT_TRUE(drag.dropped);
        }
        return;
    }
    case TPasteRoute::MiddleButton: {
        // X11's selection where there is one (the test under Xvfb); else the
        // seam holds it, so that the route is tried on every platform.
        std::optional<CScopedSelectionText> seam;
        if (QApplication::clipboard()->supportsSelection())
            QApplication::clipboard()->setText(text, QClipboard::Selection);
        else
            seam.emplace([text] { return std::optional<QString>(text); });
        QTest::mouseClick(edit, Qt::MiddleButton, {}, end);
        return;
    }
    }
}

const QString kTooLong = QStringLiteral("粘贴的内容过长，本栏最多%1个字符");
const QString kPastedNotDigits = QStringLiteral("粘贴的内容不全是数字，本栏只能输入数字");
const QString kTypedNotDigit = QStringLiteral("本栏只能输入数字");

// A paste that fits is taken; one that does not fit is refused whole, with
// a visible sign, from every route: never cut to what fits. A digits-only
// edit refuses a paste that holds anything but digits whole, too. A
// read-only edit takes nothing and signs nothing.
TEST(LimitedEdit, PasteThatDoesNotFitIsRefusedWithASign)
{
    const struct {
        int max;
        bool digits;
        QString before;
        QString pasted;
        QString after;
        QString reason; // empty: taken (or left alone when read-only)
        bool readOnly = false;
    } cases[] = {
        {5, true, QStringLiteral("1"), QStringLiteral("2a3b4c5d6"), QStringLiteral("1"), kPastedNotDigits},
        {5, true, QStringLiteral("1"), QStringLiteral("2a3b4c5d"), QStringLiteral("1"), kPastedNotDigits},
        {5, true, QStringLiteral("1"), QStringLiteral("23456"), QStringLiteral("1"), kTooLong.arg(5)},
        {5, true, QStringLiteral("1"), QStringLiteral("2345"), QStringLiteral("12345"), {}},
        {5, false, QStringLiteral("ab"), QStringLiteral("cdefgh"), QStringLiteral("ab"), kTooLong.arg(5)},
        {5, false, QStringLiteral("ab"), QStringLiteral("cde"), QStringLiteral("abcde"), {}},
        {0, true, QString(), QStringLiteral("x9y8"), QString(), kPastedNotDigits},
        {0, true, QString(), QStringLiteral("98"), QStringLiteral("98"), {}},
        {3, true, QStringLiteral("1"), QStringLiteral("机房abc"), QStringLiteral("1"), kPastedNotDigits},
        {4, false, QStringLiteral("abcd"), QStringLiteral("z"), QStringLiteral("abcd"), kTooLong.arg(4)},
        // A real of 5,008 characters into an 8-character field.
        {8, false, QString(), QStringLiteral("0.") + QString(5006, QLatin1Char('0')), QString(), kTooLong.arg(8)},
        // Read-only: neither a text that would fit nor one that would not.
        {5, false, QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("ab"), {}, true},
        {5, false, QStringLiteral("ab"), QStringLiteral("cdefgh"), QStringLiteral("ab"), {}, true},
    };
    CEditWindow window;
    ASSERT_TRUE(window.Show());
    for (const TPasteRoute route :
         {TPasteRoute::Keys, TPasteRoute::Menu, TPasteRoute::Drop, TPasteRoute::MiddleButton}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(PasteRouteName(route) + " " + c.pasted.left(20).toStdString());
            const std::unique_ptr<TLimitedEdit> owned = window.NewEdit(c.max, c.digits, c.before);
            TLimitedEdit* edit = owned.get();
            edit->setReadOnly(c.readOnly);
            QSignalSpy refusals(edit, &TLimitedEdit::inputRefused);
            PasteInto(edit, c.pasted, route);
            EXPECT_EQ(edit->text(), c.after);
            EXPECT_EQ(refusals.size(), c.reason.isEmpty() ? 0 : 1);
            if (!c.reason.isEmpty()) {
                ASSERT_NE(edit->Sign(), nullptr);
                EXPECT_TRUE(edit->Sign()->isVisible());
                EXPECT_EQ(edit->Sign()->text(), c.reason);
                // The operator's next edit takes the sign away.
                if (edit->text().isEmpty())
                    QTest::keyClicks(edit, QStringLiteral("1"));
                else
                    QTest::keyClick(edit, Qt::Key_Backspace);
                EXPECT_FALSE(edit->Sign()->isVisible());
            } else {
                EXPECT_TRUE(edit->Sign() == nullptr || !edit->Sign()->isVisible());
            }
        }
    }
}

// A drag whose text the edit would refuse is refused as it enters and as it
// moves over the edit, with the sign: no drop comes, so the drag's source
// keeps its text. A drag that fits is taken where it is dropped.
TEST(LimitedEdit, RefusedDragIsRefusedAsItEnters)
{
    const struct {
        const char* name;
        int max;
        bool digits;
        QString dragged;
        QString reason; // empty: taken
    } cases[] = {
        {"130 characters into 128", 128, false, QString(130, QLatin1Char('x')), kTooLong.arg(128)},
        {"letters into a digits-only field", 5, true, QStringLiteral("机房abc"), kPastedNotDigits},
        {"128 characters into 128", 128, false, QString(128, QLatin1Char('x')), {}},
        {"digits into a digits-only field", 5, true, QStringLiteral("123"), {}},
    };
    CEditWindow window;
    ASSERT_TRUE(window.Show());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TLimitedEdit> edit = window.NewEdit(c.max, c.digits);
        QSignalSpy refusals(edit.get(), &TLimitedEdit::inputRefused);
        const bool fits = c.reason.isEmpty();
        const QPoint at(2, edit->height() / 2);
        // A drag that fits is dropped where it moved last; a refused one
        // leaves.
        const SDragOutcome drag =
            DragText(edit.get(), c.dragged, at, {at, QPoint(edit->width() / 2, at.y())}, TDragEnd::DropWhereAccepted);
        EXPECT_EQ(drag.entered, fits);
        for (const bool moved : drag.moved)
            EXPECT_EQ(moved, fits);
        EXPECT_EQ(refusals.size(), fits ? 0 : 1);
        if (!fits) {
            ASSERT_NE(edit->Sign(), nullptr);
            EXPECT_TRUE(edit->Sign()->isVisible());
            EXPECT_EQ(edit->Sign()->text(), c.reason);
            EXPECT_EQ(edit->text(), QString());
            continue;
        }
        EXPECT_TRUE(drag.dropped);
        EXPECT_EQ(edit->text(), c.dragged);
    }
}

// A digits-only edit signs every character it drops, as the platform's
// number edit does: a typed one (a typed "007.5" leaves "0075", with the
// sign for "."), and the input method's text, which is refused whole.
TEST(LimitedEdit, DigitsOnlyEditSignsEveryCharacterItDrops)
{
    const struct {
        const char* name;
        bool inputMethod;
        QString before;
        QString input;
        QString after;
        int refusals;
    } cases[] = {
        {"typed 007.5", false, QString(), QStringLiteral("007.5"), QStringLiteral("0075"), 1},
        {"typed a letter", false, QStringLiteral("12"), QStringLiteral("a"), QStringLiteral("12"), 1},
        {"typed a full-width digit", false, QStringLiteral("12"), QStringLiteral("３"), QStringLiteral("12"), 1},
        {"typed digits", false, QStringLiteral("12"), QStringLiteral("34"), QStringLiteral("1234"), 0},
        {"input method text", true, QStringLiteral("1"), QStringLiteral("机房"), QStringLiteral("1"), 1},
        {"input method text with digits", true, QStringLiteral("1"), QStringLiteral("2号"), QStringLiteral("1"), 1},
        {"input method digits", true, QStringLiteral("1"), QStringLiteral("23"), QStringLiteral("123"), 0},
    };
    CEditWindow window;
    ASSERT_TRUE(window.Show());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TLimitedEdit> edit = window.NewEdit(8, true, c.before);
        edit->setFocus();
        edit->end(false);
        QSignalSpy refusals(edit.get(), &TLimitedEdit::inputRefused);
        if (c.inputMethod) {
            QInputMethodEvent commit;
            commit.setCommitString(c.input);
            QApplication::sendEvent(edit.get(), &commit);
        } else {
            // Each character as the key that types it.
            for (const QChar typed : c.input)
                QTest::sendKeyEvent(QTest::Click, edit.get(), Qt::Key_unknown, QString(typed), Qt::NoModifier);
        }
        EXPECT_EQ(edit->text(), c.after);
        ASSERT_EQ(refusals.size(), c.refusals);
        if (c.refusals > 0) {
            EXPECT_EQ(refusals.front().front().toString(), kTypedNotDigit);
            ASSERT_NE(edit->Sign(), nullptr);
            EXPECT_EQ(edit->Sign()->text(), kTypedNotDigit);
            // Shown until the next edit ("007.5": the "5" after the dot).
            EXPECT_EQ(edit->Sign()->isVisible(), !c.input.endsWith(QLatin1Char('5')));
        }
    }
}

// A character typed into a full edit is refused with the same sign.
TEST(LimitedEdit, TypingIntoAFullEditIsSigned)
{
    TLimitedEdit edit;
    edit.SetMaxLength(3);
    edit.setText(QStringLiteral("abc"));
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.end(false);
    QSignalSpy refusals(&edit, &TLimitedEdit::inputRefused);
    QTest::keyClicks(&edit, QStringLiteral("d"));
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals.front().front().toString(), QStringLiteral("本栏已满，最多3个字符"));
    ASSERT_NE(edit.Sign(), nullptr);
    EXPECT_TRUE(edit.Sign()->isVisible());
    edit.hide();
    EXPECT_FALSE(edit.Sign()->isVisible());
}

TEST(LimitedEdit, SelectionReplacedByTypingCountsWhatIsRemoved)
{
    TLimitedEdit edit;
    edit.SetMaxLength(3);
    edit.setText(QStringLiteral("abc"));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("xyzw"));
    EXPECT_EQ(edit.text(), QStringLiteral("xyz"));
}

// A program-set text longer than the limit: typing over a selected part
// replaces it as long as the text grows no longer than it was.
TEST(LimitedEdit, TypingOverASelectionOfALongProgramText)
{
    const struct {
        int max;
        bool digits;
        QString text;
        int start;
        int length;
        QString typed;
        QString after;
    } cases[] = {
        {3, false, QStringLiteral("abcdef"), 2, 2, QStringLiteral("x"), QStringLiteral("abxef")},
        {3, false, QStringLiteral("abcdef"), 2, 1, QStringLiteral("x"), QStringLiteral("abxdef")},
        // Each key on its own: after the first the text is as long as before.
        {3, false, QStringLiteral("abcdef"), 2, 2, QStringLiteral("xyz"), QStringLiteral("abxef")},
        {3, false, QStringLiteral("abcdef"), 0, 6, QStringLiteral("uvwxyz"), QStringLiteral("uvw")},
        {3, false, QStringLiteral("abcdef"), 5, 1, QStringLiteral("z"), QStringLiteral("abcdez")},
        {3, true, QStringLiteral("123456"), 1, 2, QStringLiteral("98"), QStringLiteral("19456")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.text + QLatin1Char('/') + c.typed).toStdString());
        TLimitedEdit edit;
        edit.SetMaxLength(c.max);
        edit.SetDigitsOnly(c.digits);
        edit.setText(c.text);
        edit.setFocus();
        edit.setSelection(c.start, c.length);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.after);
    }
}

// Undo and redo bring back a text the edit had: whatever the rules say of
// the change (a long program-set text, letters in a digits-only edit),
// they are never refused nor signed.
TEST(LimitedEdit, UndoAndRedoBringBackTheEditsTextUnsigned)
{
    const struct {
        const char* name;
        int max;
        bool digits;
        QString before; // set by the program, all of it selected
        QString typed;
    } cases[] = {
        {"long program text", 3, false, QStringLiteral("abcdef"), QStringLiteral("x")},
        {"long program digits", 3, true, QStringLiteral("123456"), QStringLiteral("9")},
        {"letters in a digits-only edit", 5, true, QStringLiteral("12ab"), QStringLiteral("7")},
        {"text within the rules", 5, false, QStringLiteral("ab"), QStringLiteral("cd")},
    };
    CEditWindow window;
    ASSERT_TRUE(window.Show());
    for (const TUndoWay way : {TUndoWay::Keys, TUndoWay::Menu}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way == TUndoWay::Keys ? "keys, " : "context menu, ") + c.name);
            const std::unique_ptr<TLimitedEdit> edit = window.NewEdit(c.max, c.digits, c.before);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit.get(), c.typed);
            ASSERT_EQ(edit->text(), c.typed);
            QSignalSpy refusals(edit.get(), &TLimitedEdit::inputRefused);
            for (const bool redo : {false, true}) {
                SCOPED_TRACE(redo ? "redo" : "undo");
                ASSERT_TRUE(UndoInField(edit.get(), way, redo));
                EXPECT_EQ(edit->text(), redo ? c.typed : c.before);
                EXPECT_EQ(refusals.size(), 0);
                EXPECT_TRUE(edit->Sign() == nullptr || !edit->Sign()->isVisible());
            }
        }
    }
}

TEST(LabeledEdit, LabelFollowsTheEdit)
{
    QWidget parent;
    auto* edit = new TLabeledEdit(&parent, QStringLiteral("模块地址："));
    edit->setGeometry(100, 20, 80, 21);
    QLabel* label = edit->EditLabel();
    edit->setVisible(false);
    parent.show();
    EXPECT_FALSE(label->isVisible());
    edit->setVisible(true);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->geometry().right() + 1 + 3, 100);
    edit->SetLabelText(QStringLiteral("很长的参数名称："));
    EXPECT_EQ(label->geometry().right() + 1 + 3, 100);
    EXPECT_EQ(label->text(), QStringLiteral("很长的参数名称："));
}

TEST(ReportList, SelectedMeansSelectedNotCurrent)
{
    TReportList list(nullptr, {{QStringLiteral("编号"), 80}, {QStringLiteral("名称"), kStretchColumn}});
    list.resize(300, 200);
    list.show();
    EXPECT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.StretchColumn(), 1);
    EXPECT_EQ(list.columnWidth(0) + list.columnWidth(1), list.viewport()->width());
    auto* a = new QTreeWidgetItem(&list, {QStringLiteral("1"), QStringLiteral("a")});
    auto* b = new QTreeWidgetItem(&list, {QStringLiteral("2"), QStringLiteral("b")});
    list.setCurrentItem(a, 0, QItemSelectionModel::NoUpdate);
    EXPECT_EQ(SelectedItem(&list), nullptr);
    SelectItem(&list, b);
    EXPECT_EQ(SelectedItem(&list), b);
    // A click below the rows clears the selection.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 190));
    EXPECT_EQ(SelectedItem(&list), nullptr);
    // Removing the selected row leaves no row selected; removing another
    // keeps the selection.
    auto* c = new QTreeWidgetItem(&list, {QStringLiteral("3"), QStringLiteral("c")});
    SelectItem(&list, a);
    delete b;
    EXPECT_EQ(SelectedItem(&list), a);
    delete a;
    EXPECT_EQ(SelectedItem(&list), nullptr);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    a = new QTreeWidgetItem(&list, {QStringLiteral("1"), QStringLiteral("a")});
    b = c;
    auto* d = new QTreeWidgetItem(&list, {QStringLiteral("4"), QStringLiteral("d")});
    std::vector<int> records{5, 6};
    SetItemIndex(a, 1);
    SetItemIndex(d, 2);
    EXPECT_EQ(ItemIndex(a), 1);
    EXPECT_EQ(ItemRecord(records, a), &records[1]);
    EXPECT_EQ(ItemIndex(b), -1);
    EXPECT_EQ(ItemRecord(records, b), nullptr);
    EXPECT_EQ(ItemRecord(records, d), nullptr); // outside the list
    EXPECT_EQ(ItemRecord(records, nullptr), nullptr);
}

TEST(WaitCursor, ScopedCursor)
{
    EXPECT_EQ(WaitCursorDepth(), 0);
    {
        CWaitCursor scoped;
        EXPECT_EQ(WaitCursorDepth(), 1);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(WaitCursorDepth(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(WaitCursor, ShownWhileARequestRunsOnTheMainThreadOnly)
{
    auto host = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kUiCommon.first, Loopback::kUiCommon.last);
    ASSERT_TRUE(host);
    // The handler runs while the client waits for the answer; the main
    // thread is blocked in the exchange then, so reading is safe.
    std::atomic<int> depthDuring{-1};
    host->SetHandler(522, [&](FakeHost::CFakeHost&, const FakeHost::SRequest&) {
        depthDuring = WaitCursorDepth();
        return FakeHost::SReply::Ok("{\"param_key\":\"DB_VER\",\"param_value\":\"1\",\"remark\":\"\"}");
    });
    InstallRequestWaitCursor();
    Iot::CIotClient client(host->Address());
    std::string version;
    Iot::CErrorMsg error;
    EXPECT_EQ(client.GetDbVersion(&version, &error), 0);
    EXPECT_EQ(depthDuring.load(), 1);
    EXPECT_EQ(WaitCursorDepth(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    depthDuring = -1;
    std::thread worker([&] { client.GetDbVersion(&version, &error); });
    worker.join();
    EXPECT_EQ(depthDuring.load(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
