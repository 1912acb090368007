// What the operator does to a field from elsewhere, as the display
// delivers it: a drag of a text over the field, and the field's context
// menu.
//
//   const SDragOutcome drag = DragText(field, "123", {at}, TDragEnd::DropWhereAccepted);
//   EXPECT_TRUE(drag.entered);
//
//   QMenu* menu = OpenContextMenu(field, QPoint(2, field->height() / 2));
//   ASSERT_TRUE(ClickMenuEntry(menu, MenuEntry(menu, kPasteEntry)));
//   ASSERT_TRUE(UndoInField(field, TUndoWay::Keys, false));
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWidget>

#include <vector>

// How a drag ends once it has entered and moved.
enum class TDragEnd {
    // Dropped where the field accepted it last; where it did not, the drag
    // leaves (the display sends no drop there).
    DropWhereAccepted,
    // Leaves the field in any case.
    Leave,
};

// What the field did with the drag.
struct SDragOutcome {
    bool entered = false; // accepted as it entered
    std::vector<bool> moved; // accepted as it moved over each point
    bool dropped = false; // a drop came and the field accepted it
};

// Drags `text` onto `target`: it enters at `at`, moves over each of
// `moves` in turn and ends as `end` says, at the last of these points.
inline SDragOutcome DragText(QWidget* target, const QString& text, QPoint at, const std::vector<QPoint>& moves,
                             TDragEnd end)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QMimeData data;
    data.setText(text);
    SDragOutcome outcome;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    outcome.entered = enter.isAccepted();
    bool accepted = outcome.entered;
    QPoint last = at;
    for (const QPoint point : moves) {
        QDragMoveEvent move(point, actions, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        outcome.moved.push_back(move.isAccepted());
        accepted = move.isAccepted();
        last = point;
    }
    if (end == TDragEnd::Leave || !accepted) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return outcome;
    }
    QDropEvent drop(QPointF(last), actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    outcome.dropped = drop.isAccepted();
    return outcome;
}

// Opens `field`'s context menu as a right click at `at` (the field's
// coordinates) does; the menu shown, null when none came.
inline QMenu* OpenContextMenu(QWidget* field, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// An entry of the standard context menu of a line edit, by the words of
// its text in Qt's own language and in the program's.
struct SMenuEntryText {
    const char* english;
    const char* chinese; // UTF-8
};
inline constexpr SMenuEntryText kPasteEntry{"Paste", "粘贴"};
inline constexpr SMenuEntryText kUndoEntry{"Undo", "撤销"};
inline constexpr SMenuEntryText kRedoEntry{"Redo", "重做"};

// The entry of `menu` (may be null) whose text holds `entry`'s words; null
// when there is none.
inline QAction* MenuEntry(const QMenu* menu, SMenuEntryText entry)
{
    if (menu == nullptr)
        return nullptr;
    QAction* found = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().contains(QLatin1String(entry.english)) ||
            action->text().contains(QString::fromUtf8(entry.chinese)))
            found = action;
    }
    return found;
}

// Clicks `entry` of `menu` and waits for the menu to go; false when there
// is no menu or entry, or the menu stayed.
inline bool ClickMenuEntry(QMenu* menu, QAction* entry)
{
    if (menu == nullptr || entry == nullptr)
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    return QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; });
}

enum class TUndoWay { Keys, Menu };

// Undoes the last edit of `field` (redoes the undone one when `redo`) by
// the platform's keys or by the entry of the field's context menu; false
// when the platform binds no key to it or the menu has no enabled entry.
inline bool UndoInField(QWidget* field, TUndoWay way, bool redo)
{
    if (way == TUndoWay::Keys) {
        const QKeySequence keys = QKeySequence::keyBindings(redo ? QKeySequence::Redo : QKeySequence::Undo).value(0);
        if (keys.isEmpty())
            return false;
        QTest::keySequence(field, keys);
        return true;
    }
    QMenu* menu = OpenContextMenu(field, QPoint(2, field->height() / 2));
    QAction* entry = MenuEntry(menu, redo ? kRedoEntry : kUndoEntry);
    if (entry == nullptr || !entry->isEnabled()) {
        if (menu != nullptr)
            menu->close();
        return false;
    }
    return ClickMenuEntry(menu, entry);
}
