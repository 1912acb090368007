// Every list of the program shows its captions and the texts a real site
// puts in it whole, at the program's font: full date-times, names at their
// length limit, phone numbers, addresses, versions. When the list is made
// narrow, a horizontal scroll bar appears instead of cut texts.
#include <QHeaderView>
#include <QScrollBar>
#include <QTextLayout>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "FakeHost.h"
#include "ImageLists.h"
#include "LookFixture.h"
#include "MirlClientExe.h"
#include "Openers.h"
#include "ReportList.h"
#include "formBat.h"
#include "formIntf.h"
#include "formSearchIntf.h"
#include "formSelectAction.h"
#include "formUPS.h"
#include "formUiDevByDev.h"
#include "formVolt.h"
#include "formDevMain.h"
#include "frameAlarm.h"
#include "frameDevUiInfo.h"
#include "frameIntf.h"
#include "frameLink.h"

namespace {

// Texts of a real site at their widest (other texts than the lists' own
// samples, so that the lists are measured, not their samples compared).
const QString kCjkName = QStringLiteral("二号机房精密空调回风温湿度计甲"); // 15 characters, 30 GBK bytes
const QString kAsciiName = QStringLiteral("Room 2 Precision AC Return TH1"); // 30 characters
const QString kDateTime = QStringLiteral("2024-05-12 14:37:59");
const QString kPhone = QStringLiteral("13912345678");
const QString kIp = QStringLiteral("192.168.100.200");
const QString kValue = QStringLiteral("-1234.56");

// One list: the window that holds it, its object name, the columns whose
// cells carry a picture, and the rows it shows at the widest (N: a name,
// replaced by each of the two name samples in turn).
const QString N = QStringLiteral("\x01");

struct SListCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(Iot::CIotClient*)> open;
    const char* list;
    QStringList row;
    int iconColumn = -1;
};

std::vector<SListCase> Cases()
{
    using W = std::unique_ptr<QWidget>;
    return {
        {"host list",
         [](Iot::CIotClient*) -> W { return std::make_unique<TfrmMain>(); },
         "lvDevServer",
         {kIp, QStringLiteral("HLX5100S"), QStringLiteral("3.4.18.120"), QStringLiteral("Feb 14 2014 14:48:40"), kIp,
          kIp, QStringLiteral("00:1A:2B:3C:4D:5E"), QStringLiteral("升级模式")},
         0},
        {"module list",
         [](Iot::CIotClient* c) -> W { return std::make_unique<TfrmIntf>(nullptr, c); },
         "lvIntf",
         {N, QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("0X8F3A11C2"), QStringLiteral("3000123456"),
          QStringLiteral("V2.1.13.201")},
         0},
        {"module search results",
         [](Iot::CIotClient* c) -> W { return std::make_unique<TfrmSearchIntf>(nullptr, c); },
         "lvIntf",
         {N, QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("3000123456")}},
        {"raw devices",
         [](Iot::CIotClient* c) -> W { return std::make_unique<TfrmeIntf>(nullptr, c); },
         "lvDev",
         {QStringLiteral("99999"), N, QStringLiteral("COM4"), kIp, N, QStringLiteral("[61] ") + kAsciiName}},
        {"raw device properties",
         [](Iot::CIotClient* c) -> W { return OpenDevInfo(c, 1, 32); },
         "lvProp",
         {QStringLiteral("9999"), QStringLiteral("rw"), N}},
        {"application devices of a raw device",
         [](Iot::CIotClient* c) -> W { return std::make_unique<TfrmUiDevByDev>(nullptr, c, 1); },
         "lvUiDev",
         {QStringLiteral("99999"), N, QStringLiteral("99999"), N, QStringLiteral("99999"), N}},
        {"application device properties",
         [](Iot::CIotClient* c) -> W { return std::make_unique<TfrmeDevUiInfo>(nullptr, c); },
         "lvProp",
         {QStringLiteral("9999"), N, QStringLiteral("rw"), kValue, QStringLiteral("告警"), QStringLiteral("[6] 不等于"),
          kValue, QStringLiteral("3600"), QStringLiteral("99"), QStringLiteral("3600"), N, QStringLiteral("9")}},
        {"current alarms",
         [](Iot::CIotClient* c) -> W { return std::make_unique<TfrmeAlarm>(nullptr, c); },
         "lvAlarm",
         {QStringLiteral("99999"), kDateTime, N, N, kValue, QStringLiteral("短信回复"), kPhone, QStringLiteral("99"),
          QStringLiteral("3600"), QStringLiteral("99"), N}},
        {"alarm phones",
         [](Iot::CIotClient* c) -> W { return std::make_unique<TfrmeAlarm>(nullptr, c); },
         "lvPhone",
         {kPhone}},
        {"linkage rules",
         [](Iot::CIotClient*) -> W { return std::make_unique<TfrmeLink>(nullptr); },
         "lvLink",
         {QStringLiteral("99999"), QStringLiteral("[6] 不等于"), kValue, kValue, N, N, kValue},
         0},
        {"linkage properties",
         [](Iot::CIotClient*) -> W { return std::make_unique<TfrmeLink>(nullptr); },
         "lvProp",
         {QStringLiteral("[99] ") + N}},
        {"new rule properties",
         [](Iot::CIotClient* c) -> W {
             Iot::SAddLinkUi link;
             link.SetUiDevId(1);
             link.SetUiPropId(0);
             return std::make_unique<TfrmSelectAtion>(nullptr, c, &link);
         },
         "lvProp",
         {QStringLiteral("[99] ") + N}},
        {"battery cells", [](Iot::CIotClient*) -> W { return std::make_unique<TfrmBat>(nullptr); }, "lv50",
         [] {
             QStringList row{QStringLiteral("电压(V)")};
             for (int i = 0; i < 50; ++i)
                 row << QStringLiteral("12.85");
             return row;
         }()},
        {"battery totals",
         [](Iot::CIotClient*) -> W { return std::make_unique<TfrmBat>(nullptr); },
         "lvSum",
         {QStringLiteral("总电压1"), QStringLiteral("1234.5"), QStringLiteral("总电压2"), QStringLiteral("1234.5")}},
        {"UPS output",
         [](Iot::CIotClient*) -> W { return std::make_unique<TfrmUPS>(nullptr); },
         "lvOut",
         {QStringLiteral("相有功功率(KW)"), QStringLiteral("1234.5"), QStringLiteral("1234.5"),
          QStringLiteral("1234.5")}},
        {"UPS battery",
         [](Iot::CIotClient*) -> W { return std::make_unique<TfrmUPS>(nullptr); },
         "lvPower",
         {QStringLiteral("剩余时间(Min)"), QStringLiteral("1234.5"), QStringLiteral("温度(℃)"),
          QStringLiteral("1234.5")}},
        {"power meter",
         [](Iot::CIotClient*) -> W { return std::make_unique<TfrmVolt>(nullptr); },
         "lvOut",
         {QStringLiteral("相有功功率(KW)"), QStringLiteral("1234.5"), QStringLiteral("1234.5"),
          QStringLiteral("1234.5")}},
    };
}

using ListColumns = LookFixture;

// Every caption and every cell of `list` has room for its whole text.
void ExpectWhole(const QTreeWidget* list)
{
    const QHeaderView* header = list->header();
    for (int c = 0; c < list->columnCount(); ++c) {
        if (!header->isHidden()) {
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                << "caption " << list->headerItem()->text(c).toStdString();
        }
    }
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        for (int c = 0; c < list->columnCount(); ++c) {
            if (item->text(c).isEmpty())
                continue;
            const SCellRoom room = CellRoom(list, list->indexFromItem(item, c));
            EXPECT_LE(room.text, room.room) << "column " << c << " \"" << item->text(c).toStdString() << "\"";
        }
    }
}

} // namespace

TEST_F(ListColumns, EveryListShowsRealTextsWhole)
{
    const QIcon picture = SharedImageLists().ImageList20.Icon(Picture20Host);
    for (const SListCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window = c.open(client.get());
        // (A frame may hold a list of the same name: the columns tell them apart.)
        QTreeWidget* list = nullptr;
        for (QTreeWidget* candidate : window->findChildren<QTreeWidget*>(QString::fromLatin1(c.list))) {
            if (candidate->columnCount() == c.row.size())
                list = candidate;
        }
        ASSERT_NE(list, nullptr);
        list->clear();
        for (const QString& name : {kCjkName, kAsciiName}) {
            auto* item = new QTreeWidgetItem(list);
            for (int i = 0; i < c.row.size(); ++i) {
                QString text = c.row[i];
                item->setText(i, text.replace(N, name));
            }
            if (c.iconColumn >= 0)
                item->setIcon(c.iconColumn, picture);
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        {
            SCOPED_TRACE("as opened");
            ExpectWhole(list);
        }
        // Made narrow, the list keeps its columns and scrolls.
        list->resize(160, list->height());
        {
            SCOPED_TRACE("narrow");
            ExpectWhole(list);
            int total = 0;
            for (int i = 0; i < list->columnCount(); ++i)
                total += list->columnWidth(i);
            const int hidden = std::max(0, total - list->viewport()->width());
            EXPECT_TRUE(QTest::qWaitFor([&] { return list->horizontalScrollBar()->maximum() == hidden; }, 5000))
                << list->horizontalScrollBar()->maximum() << " vs " << hidden;
        }
        window->close();
    }
}

// The stretch column takes the width that the other columns leave, never
// less than its sample; a column that the operator widens takes its width
// from the stretch column.
TEST(ReportColumns, StretchColumnFillsTheList)
{
    ApplySapphireKamri(*qApp);
    QWidget window;
    TReportList list(&window,
                     {{QStringLiteral("编号"), 60},
                      {QStringLiteral("名称"), kStretchColumn, {kCjkName}},
                      {QStringLiteral("时间"), 80, {kDateTime}}});
    list.setGeometry(0, 0, 900, 200);
    window.resize(900, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto total = [&list] { return list.columnWidth(0) + list.columnWidth(1) + list.columnWidth(2); };
    EXPECT_EQ(total(), list.viewport()->width());
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    const int before = list.columnWidth(1);
    list.header()->resizeSection(0, list.columnWidth(0) + 30);
    EXPECT_EQ(list.columnWidth(1), before - 30);
    EXPECT_EQ(total(), list.viewport()->width());
    // Narrow: the name keeps its room and the list scrolls.
    const int nameWidth = QFontMetrics(list.font()).horizontalAdvance(kCjkName);
    list.resize(200, 200);
    EXPECT_GT(list.columnWidth(1), nameWidth);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return list.horizontalScrollBar()->maximum() == total() - list.viewport()->width(); }, 5000));
    // A larger font makes the columns wider.
    const int dateWidth = list.columnWidth(2);
    QFont big = list.font();
    big.setPointSize(big.pointSize() * 2);
    list.setFont(big);
    EXPECT_GT(list.columnWidth(2), dateWidth);
}

// The current alarms show their numbers whole whatever digits they hold (a
// font's digits need not be equally wide), on their own and in the host
// window's tab (at that window's font): the confirmer's phone number
// "13800000000" above all, and the other columns' numbers with every digit.
TEST_F(ListColumns, AlarmListShowsNumbersOfEveryDigitWhole)
{
    for (const bool inHostWindow : {false, true}) {
        SCOPED_TRACE(inHostWindow ? "in the host window" : "alone");
        std::unique_ptr<QWidget> window;
        if (inHostWindow) {
            auto host = std::make_unique<TfrmDevMain>(nullptr, NewLoggedInClient().release());
            host->pageMain->setCurrentIndex(host->pageMain->count() - 1);
            window = std::move(host);
        } else {
            window = std::make_unique<TfrmeAlarm>(nullptr, client.get());
        }
        QTreeWidget* list = window->findChild<QTreeWidget*>(QStringLiteral("lvAlarm"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->columnCount(), 11);
        ASSERT_EQ(list->headerItem()->text(6), QStringLiteral("确认人"));
        list->clear();
        auto* confirmer = new QTreeWidgetItem(list);
        confirmer->setText(6, QStringLiteral("13800000000"));
        for (char16_t d = u'0'; d <= u'9'; ++d) {
            const QString n(1, QChar(d));
            auto* row = new QTreeWidgetItem(list);
            const QStringList texts{n.repeated(6),
                                    QStringLiteral("20%1-%1%1-%1%1 %1%1:%1%1:%1%1").arg(n),
                                    kCjkName,
                                    kAsciiName,
                                    QStringLiteral("-%1.%2").arg(n.repeated(5), n.repeated(2)),
                                    QStringLiteral("短信回复"),
                                    QStringLiteral("1") + n.repeated(10),
                                    n.repeated(2),
                                    n.repeated(4),
                                    n.repeated(2),
                                    kCjkName};
            for (int i = 0; i < texts.size(); ++i)
                row->setText(i, texts[i]);
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(list->isVisible());
        ExpectWhole(list);
        // As the style lays the text out to see whether it must elide it: to
        // the fraction of a pixel, at the window's font and at the sizes
        // around it.
        const QFont font = list->font();
        for (int pixels = 9; pixels <= 20; ++pixels) {
            QFont sized = font;
            sized.setPixelSize(pixels);
            list->setFont(sized);
            for (int r = 0; r < list->topLevelItemCount(); ++r) {
                const QTreeWidgetItem* row = list->topLevelItem(r);
                for (int c = 0; c < list->columnCount(); ++c) {
                    if (row->text(c).isEmpty() || c == list->columnCount() - 1)
                        continue;
                    const SCellText cell = CellText(list, list->indexFromItem(row, c));
                    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
                    QTextLayout layout(row->text(c), sized);
                    layout.beginLayout();
                    QTextLine line = layout.createLine();
                    line.setLineWidth(1e6);
                    layout.endLayout();
                    EXPECT_LE(line.naturalTextWidth(), cell.rect.width() - 2 * margin)
                        << pixels << " px, column " << c << " \"" << row->text(c).toStdString() << "\"";
                }
            }
        }
        list->setFont(font);
        window->close();
    }
}
