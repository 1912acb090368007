// The property list of "设备属性信息" fits the dialog at its designed size
// with a real device's properties, and choosing a property never moves the
// list sideways, also when a name is too long for the room.
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "LookFixture.h"
#include "Openers.h"

namespace {

using PropertyList = LookFixture;

int ColumnsWidth(const QTreeWidget* list)
{
    int total = 0;
    for (int c = 0; c < list->columnCount(); ++c)
        total += list->columnWidth(c);
    return total;
}

// A click on the name of row `row`.
void ClickName(QTreeWidget* list, int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    const int name = list->columnCount() - 1;
    QRect cell = list->visualItemRect(item);
    cell.setLeft(list->header()->sectionViewportPosition(name) + 4);
    cell.setRight(std::min(cell.left() + 20, list->viewport()->width() - 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    // The view brings the clicked cell into view once the time for a double
    // click is over; here at once.
    list->scrollTo(list->currentIndex());
}

} // namespace

TEST_F(PropertyList, FitsTheDialogAndStaysPutWhenANameIsChosen)
{
    std::unique_ptr<QWidget> dialog = OpenDevInfo(client.get(), 1, 32);
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lvProp"));
    ASSERT_NE(list, nullptr);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    ASSERT_GE(list->topLevelItemCount(), 3);
    EXPECT_LE(ColumnsWidth(list), list->viewport()->width());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        ClickName(list, row);
        EXPECT_EQ(list->horizontalScrollBar()->value(), 0) << row;
    }

    // A name longer than the room: the list scrolls rather than cut it,
    // and choosing it still keeps the identity columns in view.
    list->topLevelItem(1)->setText(list->columnCount() - 1, QStringLiteral("配电室一号机柜精密空调温湿度表"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->horizontalScrollBar()->maximum() > 0; }, 5000));
    ClickName(list, 1);
    EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(list->topLevelItem(1)->isSelected());
    // The next row from the keyboard, from that name.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(list->topLevelItem(2)->isSelected());
    EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
}
