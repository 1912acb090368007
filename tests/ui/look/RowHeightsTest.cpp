// Rows keep the height of the list's pictures whatever is removed, also
// while the list is scrolled sideways past its picture column: every list
// whose rows carry a picture, filled with rows, then rows deleted as the
// windows delete them.
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "FakeLinks.h"
#include "ImageLists.h"
#include "ReportList.h"
#include "LookFixture.h"
#include "MirlClientExe.h"
#include "formIntf.h"
#include "frameLink.h"

namespace {

using RowHeights = LookFixture;

// Gives the drawn height of each top-level row from the top down. The tests compare the whole
// vector with one made of the expected count and height, so a wrong number of rows fails as well
// as a wrong height.
std::vector<int> Heights(const QTreeWidget* list)
{
    std::vector<int> heights;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        heights.push_back(list->visualItemRect(list->topLevelItem(r)).height());
    return heights;
}

} // namespace

TEST_F(RowHeights, RowsKeepThePictureHeightAfterDeletes)
{
    using W = std::unique_ptr<QWidget>;
    // Each case is a window's maker and the object name under which findChild looks up its list.
    const struct {
        const char* name;
        std::function<W()> open;
        const char* list;
    } cases[] = {
        {"host list", [] { return std::make_unique<TfrmMain>(); }, "lvDevServer"},
        {"module list", [&] { return std::make_unique<TfrmIntf>(nullptr, client.get()); }, "lvIntf"},
        {"linkage rules", [] { return std::make_unique<TfrmeLink>(nullptr); }, "lvLink"},
    };
    const QIcon picture = SharedImageLists().ImageList20.Icon(Picture20Host);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        W window = c.open();
        auto* list = window->findChild<QTreeWidget*>(QString::fromLatin1(c.list));
        ASSERT_NE(list, nullptr);
        // Rows the window filled in by itself go first, so that exactly four stand here and the
        // counts of 3 and 2 below hold.
        list->clear();
        for (int i = 0; i < 4; ++i) {
            auto* row = new QTreeWidgetItem(list);
            for (int col = 0; col < list->columnCount(); ++col)
                row->setText(col, QString::number(i + 1));
            // Only the first column carries the picture, and that is the column scrolled out of
            // sight before each delete.
            row->setIcon(0, picture);
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Measured before anything is deleted; this is the height the remaining rows are held to.
        const int height = list->visualItemRect(list->topLevelItem(0)).height();
        EXPECT_GE(height, list->iconSize().height());
        // At this width the columns no longer fit. The scroll range is worked out with the layout,
        // hence the wait: with a maximum of 0 the picture column would stay in view and the
        // deletes would prove nothing.
        list->resize(160, list->height());
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->horizontalScrollBar()->maximum() > 0; }, 5000));
        // The selected row goes, then the first: the rows left keep their height.
        list->setCurrentItem(list->topLevelItem(2));
        // Comes after setCurrentItem, which may itself scroll the view to the chosen item.
        list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
        // Deleting an item takes it out of its tree; processEvents then lets the view lay out the
        // rows that are left before they are measured.
        delete list->topLevelItem(2);
        QApplication::processEvents();
        EXPECT_EQ(Heights(list), std::vector<int>(3, height));
        list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
        delete list->topLevelItem(0);
        QApplication::processEvents();
        EXPECT_EQ(Heights(list), std::vector<int>(2, height));
        window->close();
    }
}

// "删除联动" as the operator chooses it: the rules left keep their height.
TEST_F(RowHeights, RulesKeepTheirHeightAfterADelete)
{
    {
        // The lock ends with this block, before the client sends its first request.
        auto lock = host->Lock();
        auto& links = host->State<FakeHost::SLinkTables>();
        for (int id = 2; id <= 4; ++id) {
            // A copy, not a reference: push_back may move the table's storage while the row is
            // being added. The copies get the ids 2, 3 and 4, and the next free id is set past
            // them.
            FakeHost::SLinkRow rule = links.links.at(0);
            rule.link_id = id;
            links.links.push_back(rule);
        }
        links.nextLinkId = 5;
    }
    Iot::ListResDevUiDB devices;
    Iot::CErrorMsg error;
    ASSERT_EQ(client->GetUiDevList(&devices, &error), 0);
    // Points into `devices`, so that list has to stay unchanged for as long as the frame uses the
    // record.
    Iot::SResDevUiDB* device = nullptr;
    for (Iot::SResDevUiDB& d : devices) {
        if (d.ui_dev_id == 1)
            device = &d;
    }
    ASSERT_NE(device, nullptr);
    TfrmeLink frame(nullptr);
    frame.resize(700, 300);
    frame.SetClient(client.get());
    frame.SetUiDev(device);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_GT(frame.lvProp->topLevelItemCount(), 0);
    SelectItem(frame.lvProp, frame.lvProp->topLevelItem(0));
    ASSERT_EQ(frame.lvLink->topLevelItemCount(), 4);
    const int height = frame.lvLink->visualItemRect(frame.lvLink->topLevelItem(0)).height();
    EXPECT_GE(height, frame.lvLink->iconSize().height());
    // The list is narrow: the operator looks at its right-hand columns.
    QScrollBar* across = frame.lvLink->horizontalScrollBar();
    frame.resize(400, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return across->maximum() > 0; }, 5000));
    // `left` is the number of rules expected after the pass: 3, 2, then 1. The first pass deletes
    // the second row, the later ones the top row.
    for (int left = 3; left >= 1; --left) {
        // A click on the rule where the operator sees it, then the command.
        across->setValue(across->maximum());
        QTreeWidgetItem* rule = frame.lvLink->topLevelItem(left == 3 ? 1 : 0);
        const QRect shown = frame.lvLink->visualItemRect(rule);
        // The point is 10 pixels from the right edge of the viewport, because the row's left part
        // is scrolled away; only the height comes from the row's rectangle.
        QTest::mouseClick(frame.lvLink->viewport(), Qt::LeftButton, {},
                          QPoint(frame.lvLink->viewport()->width() - 10, shown.center().y()));
        // The command takes no argument, so the click has to have selected the rule before it
        // runs.
        ASSERT_TRUE(rule->isSelected());
        frame.popDelLinkClick();
        ASSERT_EQ(frame.lvLink->topLevelItemCount(), left);
        QApplication::processEvents();
        EXPECT_EQ(Heights(frame.lvLink), std::vector<int>(left, height));
    }
}
