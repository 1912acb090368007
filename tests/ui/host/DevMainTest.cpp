// The host window: caption, the requests of its opening, its three tabs
// with one frame alive at a time, and the client it owns.
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <chrono>

#include "HandlerGuard.h"
#include "HostTestSupport.h"
#include "ReportList.h"
#include "formDevMain.h"
#include "frameAlarm.h"
#include "frameDevUiInfo.h"
#include "frameIntf.h"

using FakeHost::SReply;

namespace {

class DevMainTest : public HostTest {
protected:
    std::unique_ptr<TfrmDevMain> Open() { return std::make_unique<TfrmDevMain>(nullptr, Login().release()); }
    // How many tab frames exist under the window.
    static int Frames(const TfrmDevMain& window)
    {
        return static_cast<int>(window.findChildren<TfrmeIntf*>().size() +
                                window.findChildren<TfrmeDevUiInfo*>().size() +
                                window.findChildren<TfrmeAlarm*>().size());
    }
    QString Host() const { return QString::fromStdString(host->Address()); }
};

} // namespace

TEST_F(DevMainTest, OpeningAsksForTheDevicesThenTheDatabaseVersion)
{
    struct SCase {
        const char* name;
        bool versionFails;
        QString suffix;
    };
    const SCase cases[] = {
        {"version answered", false, QStringLiteral("   数据库版本：1.0.7")},
        {"version refused", true, QString()},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        if (c.versionFails)
            host->Script(522, SReply::Error(1, 2, "no such key"), 1);
        auto window = Open();
        EXPECT_EQ(Numbers(), (std::vector<int32_t>{202, 522}));
        EXPECT_EQ(LastBody(202), "{\"intf_id\":0,\"only_unused\":0}");
        EXPECT_NE(LastBody(522).find("\"param_key\":\"DB_VER\""), std::string::npos);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("主机[") + Host() + QStringLiteral("]") + c.suffix);
        EXPECT_TRUE(prompt.Records().empty()); // a missing version is not reported
        EXPECT_EQ(window->pageMain->currentWidget(), window->sheetIntf);
        ASSERT_NE(window->frmeIntf, nullptr);
        EXPECT_EQ(window->frmeIntf->parentWidget(), window->sheetIntf);
        EXPECT_EQ(Frames(*window), 1);
    }
}

TEST_F(DevMainTest, TabsAndLayout)
{
    auto window = Open();
    EXPECT_EQ(window->size(), QSize(994, 552));
    ASSERT_EQ(window->pageMain->count(), 3);
    EXPECT_EQ(window->pageMain->tabText(0), QStringLiteral("原始设备"));
    EXPECT_EQ(window->pageMain->tabText(1), QStringLiteral("应用设备"));
    EXPECT_EQ(window->pageMain->tabText(2), QStringLiteral("告警管理"));
    EXPECT_EQ(window->pageMain->widget(2), window->sheetAlarm);
    window->show();
    QTRY_COMPARE(window->pageMain->width(), 994);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window->pageMain->tabBar()->tabRect(i).width(), 329) << i; // (994 - 6) / 3
    // Closed only through the title bar, not by Escape.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    window->hide();
}

TEST_F(DevMainTest, EachTabSwitchDiscardsTheOldFrameBeforeBuildingTheNew)
{
    auto window = Open();
    QPointer<TfrmeIntf> first = window->frmeIntf;

    window->pageMain->setCurrentWidget(window->sheetDevUiInfo);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(window->frmeIntf, nullptr);
    ASSERT_NE(window->frmeDevUiInfo, nullptr);
    EXPECT_EQ(window->frmeDevUiInfo->parentWidget(), window->sheetDevUiInfo);
    EXPECT_EQ(Frames(*window), 1);

    window->pageMain->setCurrentWidget(window->sheetAlarm);
    EXPECT_EQ(window->frmeDevUiInfo, nullptr);
    ASSERT_NE(window->frmeAlarm, nullptr);
    EXPECT_EQ(Frames(*window), 1);

    // The alarm frame is gone before the new module frame asks for its devices.
    int devListsWhenAlarmWent = -1;
    QObject::connect(window->frmeAlarm, &QObject::destroyed, [&] { devListsWhenAlarmWent = Count(202); });
    window->pageMain->setCurrentWidget(window->sheetIntf);
    EXPECT_EQ(devListsWhenAlarmWent, 1);
    EXPECT_EQ(Count(202), 2);
    EXPECT_EQ(window->frmeAlarm, nullptr);
    ASSERT_NE(window->frmeIntf, nullptr);
    EXPECT_NE(window->frmeIntf, first.data());
    EXPECT_EQ(Frames(*window), 1);
}

TEST_F(DevMainTest, ChoosingTheActiveTabAgainKeepsItsFrame)
{
    auto window = Open();
    TfrmeIntf* frame = window->frmeIntf;
    host->ClearLog();
    window->pageMain->setCurrentWidget(window->sheetIntf);
    window->pageMainChange();
    EXPECT_EQ(window->frmeIntf, frame);
    EXPECT_TRUE(Numbers().empty());
}

TEST_F(DevMainTest, ARebuiltModuleFrameShowsTheCacheAsItIsNow)
{
    auto window = Open();
    QTreeWidget* tree = window->frmeIntf->tvIntf;
    ASSERT_EQ(tree->topLevelItemCount(), 5);
    tree->setCurrentItem(tree->topLevelItem(0));
    window->frmeIntf->popDelIntfClick();
    EXPECT_EQ(LastMessage(), QStringLiteral("删除模块完成"));

    window->pageMain->setCurrentWidget(window->sheetAlarm);
    window->pageMain->setCurrentWidget(window->sheetIntf);
    tree = window->frmeIntf->tvIntf;
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("[3] RS232/485模块"));
    EXPECT_EQ(window->frmeIntf->lvDev->topLevelItemCount(), 0); // module 5: no devices
}

TEST_F(DevMainTest, DeletingTheWindowDeletesItsClientAndFrameOnce)
{
    int deletions = 0;
    auto* client = new CCountingClient(host->Address(), &deletions);
    Iot::CErrorMsg error;
    ASSERT_EQ(client->Init("1.0.0.1", &error), 0);
    auto window = std::make_unique<TfrmDevMain>(nullptr, client);
    window->pageMain->setCurrentWidget(window->sheetAlarm);
    QPointer<TfrmeAlarm> frame = window->frmeAlarm;
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(deletions, 0);
    window.reset();
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(frame.isNull());
}

// The window opens within the operator's action that opens it (a
// handler): its requests (202, then 522) each come within the exchange's
// deadline, above the floor, but share one deadline; once it has passed
// the window opens without the version. 202 takes a quarter of the 4 s
// (room for a busy machine), 522 most of it: together they pass it.
TEST_F(DevMainTest, OpeningSharesOneDeadline)
{
    std::unique_ptr<Iot::CIotClient> client = Login();
    const Iot::CScopedExchangeDefaults limits({.requestDeadlineMs = 4000, .floor = {1, 2000}});
    host->Script(202, SReply::Trickle(SReply::Ok("[]"), 100), 1); // about 1 s
    host->Script(522, SReply::Trickle(SReply::Ok(R"({"param_key":"DB_VER","param_value":"1.0.7"})"), 65),
                 1); // about 3.4 s
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<TfrmDevMain> window;
    RunAction([&] { window = std::make_unique<TfrmDevMain>(nullptr, client.release()); });
    // Cut at the one deadline, not at a second one of its own for 522.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(8000));
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{202, 522}));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("主机[") + Host() + QStringLiteral("]"));
}
