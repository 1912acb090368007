// Every tree of the program shows every level and whole names: a chain of
// nodes far deeper than the tree is wide scrolls sideways, the selected
// node is brought into view, and no name is cut.
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "LookFixture.h"
#include "ReportList.h"
#include "TreeNodes.h"
#include "formAddUiDev.h"
#include "formSelectAction.h"
#include "frameDevUiInfo.h"
#include "frameIntf.h"

namespace {

using Trees = LookFixture;

struct STreeCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(Iot::CIotClient*)> open;
    const char* tree;
};

const QString kLongName = QStringLiteral("配电室一号机柜精密空调温湿度表");

} // namespace

TEST_F(Trees, DeepAndLongNamesScrollIntoView)
{
    using W = std::unique_ptr<QWidget>;
    Iot::SAddLinkUi link;
    link.SetUiDevId(1);
    link.SetUiPropId(0);
    const std::vector<STreeCase> cases = {
        {"module tree", [](Iot::CIotClient* c) -> W { return std::make_unique<TfrmeIntf>(nullptr, c); }, "tvIntf"},
        {"raw-device types", [](Iot::CIotClient* c) -> W { return std::make_unique<TfrmAddUiDev>(nullptr, c); },
         "tvDev"},
        {"areas", [](Iot::CIotClient* c) -> W { return std::make_unique<TfrmeDevUiInfo>(nullptr, c); }, "tvDevUi"},
        {"areas of a new rule",
         [&link](Iot::CIotClient* c) -> W { return std::make_unique<TfrmSelectAtion>(nullptr, c, &link); }, "tvDevUi"},
    };
    constexpr int kDepth = 100;
    for (const STreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        W window = c.open(client.get());
        auto* tree = window->findChild<QTreeWidget*>(QString::fromLatin1(c.tree));
        ASSERT_NE(tree, nullptr);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Below the window's own nodes, a chain of plain nodes (no records:
        // the window has nothing to look up), the long name near its top.
        QTreeWidgetItem* deepest = nullptr;
        QTreeWidgetItem* longNode = nullptr;
        QTreeWidgetItem* chain = nullptr;
        {
            const QSignalBlocker block(tree);
            QTreeWidgetItem* parent = nullptr;
            for (int level = 1; level <= kDepth; ++level) {
                auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
                node->setText(0, level == 2 ? kLongName : QStringLiteral("区域%1").arg(level));
                SetNodeImageIndex(node, 0);
                if (level == 1)
                    chain = node;
                if (level == 2)
                    longNode = node;
                parent = node;
            }
            deepest = parent;
            tree->expandAll();
        }
        SelectItem(tree, deepest);
        const QRect room = tree->viewport()->rect();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QModelIndex index = tree->indexFromItem(deepest);
                QRect shown = tree->visualRect(index);
                shown.setWidth(std::min(shown.width(), tree->sizeHintForIndex(index).width()));
                return room.contains(shown);
            },
            5000))
            << "deepest node at " << tree->visualItemRect(deepest).x() << " of " << room.width();
        EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
        // Every name whole, the deepest and the long one.
        for (QTreeWidgetItem* node : {deepest, longNode}) {
            const SCellRoom cell = CellRoom(tree, tree->indexFromItem(node));
            EXPECT_LE(cell.text, cell.room) << node->text(0).toStdString();
        }
        // Back at the top: the long name is in view again.
        SelectItem(tree, longNode);
        EXPECT_TRUE(QTest::qWaitFor([&] { return tree->horizontalScrollBar()->value() == 0; }, 5000));
        {
            const QSignalBlocker block(tree);
            delete chain;
        }
        window->close();
    }
}
