// Tab follows the screen in every window and dialog: top to bottom, left to
// right, a framed group (a group box, a panel, a page) taken whole where it
// stands. The chain walked is Qt's own (what Tab and Shift+Tab follow),
// compared with the order in which the controls are seen.
#include <QComboBox>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FakeLinks.h"
#include "FakeRawDevs.h"
#include "JsonOut.h"
#include "LimitedEdit.h"
#include "LookFixture.h"
#include "Openers.h"
#include "ReportList.h"
#include "Screens.h"
#include "ShownText.h"
#include "formAI.h"
#include "formDevInfo.h"
#include "formDevMain.h"
#include "formIotDev.h"
#include "formSelectAction.h"
#include "frameDevUi.h"

namespace {

using TabOrder = LookFixture;

// A control that Tab stops at, as Qt chooses them.
bool TabStop(const QWidget* w, const QWidget* window)
{
    return w != window && w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0 &&
        w->focusProxy() == nullptr;
}

std::string Name(const QWidget* w)
{
    auto own = [](const QWidget* widget) {
        return widget->objectName().isEmpty() ? std::string(widget->metaObject()->className())
                                              : widget->objectName().toStdString();
    };
    std::string name = own(w);
    if (const QWidget* parent = w->parentWidget(); parent != nullptr && !parent->isWindow())
        name = own(parent) + "/" + name;
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return name + " (" + std::to_string(at.x()) + "," + std::to_string(at.y()) + ")";
}

// Whether `b` stands in the same row as `a`: they share at least half of
// the lower one's height.
bool SameRow(const QRect& a, const QRect& b)
{
    const int shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    return shared * 2 >= std::min(a.height(), b.height());
}

// The controls inside `parent` in the order they are seen: its visible
// children in rows from the top, each row from the left, each child with
// what it holds.
void SeenOrder(const QWidget* parent, const QWidget* window, std::vector<const QWidget*>& order)
{
    std::vector<const QWidget*> children;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && !child->isWindow() && child->isVisibleTo(window))
            children.push_back(child);
    }
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().center().y() < b->geometry().center().y();
    });
    std::vector<std::vector<const QWidget*>> rows;
    for (const QWidget* child : children) {
        if (rows.empty() || !SameRow(rows.back().front()->geometry(), child->geometry()))
            rows.emplace_back();
        rows.back().push_back(child);
    }
    for (std::vector<const QWidget*>& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) {
            return a->x() != b->x() ? a->x() < b->x() : a->y() < b->y();
        });
        for (const QWidget* child : row) {
            if (TabStop(child, window))
                order.push_back(child);
            SeenOrder(child, window, order);
        }
    }
}

// The stops of the Tab chain of `window` from its first control on.
std::vector<const QWidget*> TabChain(const QWidget* window)
{
    std::vector<const QWidget*> chain;
    for (const QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (TabStop(w, window) && std::find(chain.begin(), chain.end(), w) == chain.end())
            chain.push_back(w);
    }
    return chain;
}

std::string Names(const std::vector<const QWidget*>& widgets)
{
    std::string text;
    for (const QWidget* w : widgets)
        text += "\n  " + Name(w);
    return text;
}

void ExpectTabFollowsTheScreen(QWidget* window)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    std::vector<const QWidget*> seen;
    SeenOrder(window, window, seen);
    const std::vector<const QWidget*> chain = TabChain(window);
    // The chain is a circle: it is in order when it runs as seen from
    // wherever it starts.
    std::vector<const QWidget*> fromFirst = chain;
    if (!seen.empty()) {
        const auto first = std::find(fromFirst.begin(), fromFirst.end(), seen.front());
        std::rotate(fromFirst.begin(), first, fromFirst.end());
    }
    EXPECT_EQ(Names(fromFirst), Names(seen));
}

// The first node or row of `tree` whose first column starts with `text`.
QTreeWidgetItem* NodeStartingWith(QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        if ((*it)->text(0).startsWith(text))
            return *it;
    }
    return nullptr;
}

} // namespace

// Controls that a dialog shows only in some states follow the screen in
// those states: the new rule with an action of two parameters and a
// condition of two values, the device's properties with a property of
// three parameters.
TEST_F(TabOrder, DialogsInTheStatesThatShowMoreControls)
{
    {
        auto lock = host->Lock();
        FakeHost::SUiPropParamRow second = host->State<FakeHost::SLinkTables>().params.at(0);
        second.param_id = 2;
        second.param_name = FakeHost::Gbk("时长");
        host->State<FakeHost::SLinkTables>().params.push_back(second);
        host->State<FakeHost::SRawDevProps>().params.push_back(
            {32, 3, 3, FakeHost::Gbk("回差"), "float", "10", "0", FakeHost::Gbk("℃")});
    }
    {
        SCOPED_TRACE("new rule: two parameters, two values");
        Iot::SAddLinkUi link;
        link.SetUiDevId(1);
        link.SetUiPropId(0);
        TfrmSelectAtion dialog(nullptr, client.get(), &link);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidgetItem* target = NodeStartingWith(dialog.frmeDevUi1->tvDevUi, QStringLiteral("声光告警"));
        ASSERT_NE(target, nullptr);
        dialog.frmeDevUi1->tvDevUi->setCurrentItem(target);
        QTreeWidgetItem* prop = NodeStartingWith(dialog.lvProp, QStringLiteral("[0] "));
        ASSERT_NE(prop, nullptr);
        SelectItem(dialog.lvProp, prop);
        ASSERT_TRUE(SelectComboId(dialog.cmbPropCond, 7));
        ASSERT_TRUE(dialog.ledParam1->isVisibleTo(&dialog));
        ASSERT_TRUE(dialog.ledParam2->isVisibleTo(&dialog));
        ASSERT_TRUE(dialog.lbPropValue2->isVisibleTo(&dialog));
        ExpectTabFollowsTheScreen(&dialog);
    }
    {
        SCOPED_TRACE("device properties: three parameters");
        std::unique_ptr<QWidget> window = OpenDevInfo(client.get(), 1, 32);
        auto* dialog = static_cast<TfrmDevInfo*>(window.get());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTreeWidgetItem* prop = NodeStartingWith(dialog->lvProp, QStringLiteral("3"));
        ASSERT_NE(prop, nullptr);
        SelectItem(dialog->lvProp, prop);
        ASSERT_TRUE(dialog->ledParam3->isVisibleTo(dialog));
        ExpectTabFollowsTheScreen(dialog);
    }
}

TEST_F(TabOrder, EveryWindowAndDialog)
{
    const CEveryWindow every(client.get(), host->Address());
    for (const auto& [name, open] : every.windows) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> window = open();
        ExpectTabFollowsTheScreen(window.get());
        window->close();
    }
}

TEST_F(TabOrder, EveryPageOfTheHostWindow)
{
    TfrmDevMain window(nullptr, NewLoggedInClient().release());
    for (int i = 0; i < window.pageMain->count(); ++i) {
        SCOPED_TRACE(i);
        window.pageMain->setCurrentIndex(i);
        ExpectTabFollowsTheScreen(&window);
    }
}

TEST_F(TabOrder, EveryLiveView)
{
    ForEachLiveView(client.get(), [](std::unique_ptr<TfrmIotDev>& view) {
        SCOPED_TRACE(view->metaObject()->className());
        ExpectTabFollowsTheScreen(view.get());
    });
}
