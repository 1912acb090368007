// Every list of every window draws grid lines exactly when it is designed
// with them: a row is drawn and the right and bottom edges of each of its
// cells are compared with the cell's inside, for contrast.
#include <QApplication>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Contrast.h"
#include "LookFixture.h"
#include "MirlClientExe.h"
#include "Openers.h"
#include "formAI.h"
#include "formAddUiDev.h"
#include "formDevMain.h"
#include "formIntf.h"
#include "formPlace.h"
#include "formSearchIntf.h"
#include "formSelectAction.h"
#include "formUiDevByDev.h"

namespace {

using GridLines = LookFixture;

// The window class that holds `view` and the view's name:
// "TfrmeLink/lvProp".
std::string ListKey(const QWidget* view)
{
    for (const QObject* p = view->parent(); p != nullptr; p = p->parent()) {
        const QString cls = QString::fromLatin1(p->metaObject()->className());
        if (cls.startsWith(QStringLiteral("Tfrm")))
            return (cls + QLatin1Char('/') + view->objectName()).toStdString();
    }
    return view->objectName().toStdString();
}

// How well a grid line must stand out from the cell it borders. Grid lines
// only guide the eye (the columns and rows are plain without them), so
// they need not reach the 3:1 of controls, but they must be seen: at
// least what the light grids of spreadsheets have (about 1.5:1).
constexpr double kGridContrast = 1.3;

// One edge of a cell: where it is and its contrast with the cell's inside.
struct SEdge {
    std::string where;
    double contrast = 1;
};

// The right and bottom edge of every cell of a row, measured on an empty
// row added at the end (and taken away again), so no text is sampled.
// Empty when the row has no room to measure.
std::vector<SEdge> RowEdges(QAbstractItemView* view)
{
    const QSignalBlocker block(view);
    QRect row;
    // The cells of the row: their left and right edges in the viewport.
    std::vector<std::pair<int, int>> cells;
    std::unique_ptr<QTreeWidgetItem> treeRow;
    std::unique_ptr<QListWidgetItem> listRow;
    if (auto* tree = qobject_cast<QTreeWidget*>(view)) {
        treeRow.reset(new QTreeWidgetItem(tree));
        tree->scrollToItem(treeRow.get());
        row = tree->visualItemRect(treeRow.get());
        for (int c = 0; c < tree->columnCount(); ++c) {
            if (tree->isColumnHidden(c) || tree->columnWidth(c) < 4)
                continue;
            const int left = tree->header()->sectionViewportPosition(c);
            cells.emplace_back(left, left + tree->columnWidth(c) - 1);
        }
    } else if (auto* list = qobject_cast<QListWidget*>(view)) {
        listRow.reset(new QListWidgetItem(list));
        list->scrollToItem(listRow.get());
        row = list->visualItemRect(listRow.get());
        cells.emplace_back(row.left(), row.right());
    }
    std::vector<SEdge> edges;
    if (row.height() < 4)
        return edges;
    const QImage image = view->viewport()->grab().toImage();
    const int width = std::min(image.width(), view->viewport()->width());
    const int middle = row.center().y();
    for (const auto& [left, right] : cells) {
        const int inside = (left + right) / 2;
        if (inside <= 0 || inside >= width - 1)
            continue;
        const QColor cell = image.pixelColor(inside, middle);
        const std::string at = std::to_string(left) + ".." + std::to_string(right);
        edges.push_back({"bottom of " + at, Contrast(image.pixelColor(inside, row.bottom()), cell)});
        if (right < width)
            edges.push_back({"right of " + at, Contrast(image.pixelColor(right, middle), cell)});
    }
    return edges;
}

// A list designed with grid lines draws every edge of its cells with at
// least kGridContrast; one without draws none.
void ExpectGrid(QAbstractItemView* view, bool grid, const std::string& key)
{
    const std::vector<SEdge> edges = RowEdges(view);
    ASSERT_FALSE(edges.empty()) << key;
    for (const SEdge& edge : edges) {
        if (grid)
            EXPECT_GE(edge.contrast, kGridContrast) << key << ": " << edge.where;
        else
            EXPECT_EQ(edge.contrast, 1) << key << ": " << edge.where;
    }
}

} // namespace

TEST_F(GridLines, EveryListHasTheGridItIsDesignedWith)
{
    using W = std::unique_ptr<QWidget>;
    // Every list of the program; true: drawn with grid lines.
    const std::map<std::string, bool> expected = {
        {"TfrmMain/lvDevServer", true},    {"TfrmIntf/lvIntf", true},         {"TfrmSearchIntf/lvIntf", true},
        {"TfrmUiDevByDev/lvUiDev", true},  {"TfrmeLink/lvProp", true},        {"TfrmeLink/lvLink", true},
        {"TfrmeIntf/tvIntf", false},       {"TfrmeIntf/lvDev", false},        {"TfrmDevInfo/lvProp", false},
        {"TfrmeDevUiInfo/tvDevUi", false}, {"TfrmeDevUiInfo/lvProp", false},  {"TfrmeAlarm/lvAlarm", false},
        {"TfrmeAlarm/lvPhone", false},     {"TfrmSelectAtion/lvProp", false}, {"TfrmeDevUi/tvDevUi", false},
        {"TfrmeDev/tvDev", false},         {"TfrmPlace/lvDay", false},        {"TfrmBat/lv50", false},
        {"TfrmBat/lvSum", false},          {"TfrmUPS/lvOut", false},          {"TfrmUPS/lvPower", false},
        {"TfrmVolt/lvOut", false},
    };
    Iot::SAddLinkUi link;
    link.SetUiDevId(1);
    link.SetUiPropId(0);
    std::vector<std::function<W()>> windows = {
        [] { return std::make_unique<TfrmMain>(); },
        [&] { return std::make_unique<TfrmIntf>(nullptr, client.get()); },
        [&] { return std::make_unique<TfrmSearchIntf>(nullptr, client.get()); },
        [&] { return OpenDevInfo(client.get(), 1, 32); },
        [&] { return std::make_unique<TfrmUiDevByDev>(nullptr, client.get(), 1); },
        [&] { return std::make_unique<TfrmAddUiDev>(nullptr, client.get()); },
        [&] { return std::make_unique<TfrmPlace>(nullptr, client.get(), 1); },
        [&] { return std::make_unique<TfrmSelectAtion>(nullptr, client.get(), &link); },
    };
    std::set<std::string> seen;
    auto examineShown = [&](QWidget* window) {
        std::vector<QAbstractItemView*> views;
        for (QTreeWidget* v : window->findChildren<QTreeWidget*>())
            views.push_back(v);
        for (QListWidget* v : window->findChildren<QListWidget*>())
            views.push_back(v);
        for (QAbstractItemView* view : views) {
            if (!view->isVisibleTo(window))
                continue;
            const std::string key = ListKey(view);
            seen.insert(key);
            const auto found = expected.find(key);
            if (found == expected.end()) {
                ADD_FAILURE() << key << " is not in the table";
                continue;
            }
            ExpectGrid(view, found->second, key);
        }
    };
    // The window, and each page of the page controls in it (but `outer`).
    auto examine = [&](QWidget* window, const QTabWidget* outer = nullptr) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        examineShown(window);
        for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
            if (pages == outer || !pages->isVisibleTo(window))
                continue;
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                QApplication::processEvents();
                examineShown(window);
            }
        }
    };
    for (const auto& open : windows) {
        W window = open();
        examine(window.get());
        window->close();
    }
    {
        TfrmDevMain window(nullptr, NewLoggedInClient().release());
        for (int i = 0; i < window.pageMain->count(); ++i) {
            window.pageMain->setCurrentIndex(i);
            QApplication::processEvents();
            examine(&window, window.pageMain);
        }
    }
    // The live views of the sample room, docked as the frame docks them.
    Iot::ListResDevUiDB devices;
    Iot::CErrorMsg error;
    ASSERT_EQ(client->GetUiDevList(&devices, &error), 0);
    for (Iot::SResDevUiDB& record : devices) {
        const int devType = client->GetUiDevTypeDevType(record.ui_dev_type);
        std::unique_ptr<TfrmIotDev> view(CreateDevView(devType, client.get(), &record, qApp));
        if (view == nullptr)
            continue;
        QWidget sheet;
        new QVBoxLayout(&sheet);
        sheet.resize(760, 400);
        view->setParent(&sheet);
        sheet.layout()->addWidget(view.get());
        examine(&sheet);
        view.reset();
    }
    for (const auto& [key, grid] : expected)
        EXPECT_TRUE(seen.count(key)) << key << " was not found";
}
