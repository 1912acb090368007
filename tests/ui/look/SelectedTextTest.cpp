// The selected node of the trees and the selected row of the raw-device
// property list are drawn in red, as designed, and the red reads on the
// light blue of the selection: at least 4.5:1 in every cell with text.
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "Contrast.h"
#include "LookFixture.h"
#include "Openers.h"
#include "formAddUiDev.h"
#include "formSelectAction.h"
#include "frameDevUiInfo.h"
#include "frameIntf.h"

namespace {

using SelectedText = LookFixture;

} // namespace

TEST_F(SelectedText, IsRedAndReadableOnTheSelection)
{
    using W = std::unique_ptr<QWidget>;
    Iot::SAddLinkUi link;
    link.SetUiDevId(1);
    link.SetUiPropId(0);
    struct SCase {
        const char* name;
        std::function<W()> open;
        const char* view;
    };
    const SCase cases[] = {
        {"module tree", [&] { return std::make_unique<TfrmeIntf>(nullptr, client.get()); }, "tvIntf"},
        {"areas", [&] { return std::make_unique<TfrmeDevUiInfo>(nullptr, client.get()); }, "tvDevUi"},
        {"areas of a new rule", [&] { return std::make_unique<TfrmSelectAtion>(nullptr, client.get(), &link); },
         "tvDevUi"},
        {"raw-device types", [&] { return std::make_unique<TfrmAddUiDev>(nullptr, client.get()); }, "tvDev"},
        {"raw-device properties", [&] { return OpenDevInfo(client.get(), 1, 32); }, "lvProp"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        W window = c.open();
        auto* view = window->findChild<QTreeWidget*>(QString::fromLatin1(c.view));
        ASSERT_NE(view, nullptr);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_GT(view->topLevelItemCount(), 0);
        QTreeWidgetItem* item = view->topLevelItem(0);
        view->setCurrentItem(item);
        ASSERT_TRUE(item->isSelected());
        QTest::qWait(0);
        const QImage image = view->viewport()->grab().toImage();
        const QColor selection = view->palette().color(QPalette::Highlight);
        int judged = 0;
        for (int column = 0; column < view->columnCount(); ++column) {
            if (item->text(column).trimmed().isEmpty())
                continue;
            // (Inside the frame the style draws around the selected row.)
            const QRect area =
                CellText(view, view->indexFromItem(item, column)).rect.adjusted(0, 2, 0, -2).intersected(image.rect());
            if (area.width() < 8)
                continue;
            SCOPED_TRACE(item->text(column).toStdString());
            const SCaptionColours colours = CaptionColours(image, area);
            // (The style shades the selection slightly.)
            EXPECT_LT(Contrast(colours.background, selection), 1.1) << colours.background.name().toStdString();
            EXPECT_TRUE(IsRed(colours.ink)) << colours.ink.name().toStdString();
            EXPECT_GE(Contrast(colours.ink, colours.background), 4.5) << colours.ink.name().toStdString();
            ++judged;
        }
        EXPECT_GT(judged, 0);
        window->close();
    }
}
