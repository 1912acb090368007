// Every tree of the program shows every level and whole names: a chain of
// nodes far deeper than the tree is wide scrolls sideways, the selected
// node is brought into view, and no name is cut, also that of a node wider
// than the deepest one.
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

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
    // Far down the chain, but not at its end, a node whose name reaches
    // further right than the deepest node: the widest node is not the
    // deepest (its name stays within what a node shows).
    constexpr int kWideLevel = 60;
    const QString wideName(150, QChar(0x5BBD)); // "宽宽…"
    for (const STreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        W window = c.open(client.get());
        auto* tree = window->findChild<QTreeWidget*>(QString::fromLatin1(c.tree));
        ASSERT_NE(tree, nullptr);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Below the window's own nodes, a chain of plain nodes (no records:
        // the window has nothing to look up), the long name near its top.
        std::vector<QTreeWidgetItem*> nodes;
        {
            const QSignalBlocker block(tree);
            QTreeWidgetItem* parent = nullptr;
            for (int level = 1; level <= kDepth; ++level) {
                auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
                node->setText(0,
                              level == 2                ? kLongName
                                  : level == kWideLevel ? wideName
                                                        : QStringLiteral("区域%1").arg(level));
                SetNodeImageIndex(node, AreaPictureArea);
                nodes.push_back(node);
                parent = node;
            }
            tree->expandAll();
        }
        QTreeWidgetItem* chain = nodes.front();
        QTreeWidgetItem* longNode = nodes[1];
        QTreeWidgetItem* wide = nodes[kWideLevel - 1];
        QTreeWidgetItem* deepest = nodes.back();
        ASSERT_GT(tree->visualItemRect(wide).left() + tree->sizeHintForIndex(tree->indexFromItem(wide)).width(),
                  tree->visualItemRect(deepest).left() + tree->sizeHintForIndex(tree->indexFromItem(deepest)).width());
        const QRect room = tree->viewport()->rect();
        // The picture and text of `node` are in view (their start, when
        // they are wider than the tree).
        auto inView = [&](QTreeWidgetItem* node) {
            const QModelIndex index = tree->indexFromItem(node);
            QRect shown = tree->visualRect(index);
            shown.setWidth(std::min(shown.width(), tree->sizeHintForIndex(index).width()));
            if (shown.width() > room.width())
                shown.setWidth(room.width());
            return room.contains(shown);
        };
        // Down to the deepest node and back up to the long name near the top.
        for (QTreeWidgetItem* selected : {deepest, wide, nodes[29], longNode}) {
            SCOPED_TRACE(selected->text(0).left(20).toStdString());
            SelectItem(tree, selected);
            EXPECT_TRUE(QTest::qWaitFor([&] { return inView(selected); }, 5000))
                << "node at " << tree->visualItemRect(selected).x() << " of " << room.width();
            // Every name whole, whichever node is selected: the column is as
            // wide as the widest node, not as the selected or deepest one.
            for (QTreeWidgetItem* node : nodes) {
                const SCellRoom cell = CellRoom(tree, tree->indexFromItem(node));
                EXPECT_LE(cell.text, cell.room) << node->text(0).left(20).toStdString();
            }
        }
        EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
        {
            const QSignalBlocker block(tree);
            delete chain;
        }
        window->close();
    }
}
