// The main window under the offscreen platform, against a fake host on a
// loopback address of this suite's range (LoopbackRanges.h; LAN on UDP 2222 of
// that address, request service on TCP 3333).
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QDateTime>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QApplication>
#include <QHeaderView>
#include <QEnterEvent>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <optional>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <unistd.h>

#include "AccessCode.h"
#include "AccessPrompt.h"
#include "ArpFlush.h"
#include "Contrast.h"
#include "FakeHost.h"
#include "FakeLan.h"
#include "FileVersion.h"
#include "IotClient.h"
#include "IpAddressEdit.h"
#include "Lan.h"
#include "LoopbackRanges.h"
#include "MirlClientExe.h"
#include "ModalAction.h"
#include "SapphireKamri.h"
#include "ScriptedPrompt.h"
#include "formIP.h"

using FakeHost::Bytes;
using FakeHost::CFakeHost;
using FakeHost::CFakeLan;
using FakeHost::SFakeLanHost;
using FakeHost::SReply;

namespace {

// Sample host for the fake LAN. Callers vary the address and the last MAC byte; that byte lets a
// test tell rows apart even when they show the same address. What is not set here keeps the
// defaults of SFakeLanHost.
SFakeLanHost LanHost(const char* ip, unsigned char lastMac)
{
    SFakeLanHost h;
    h.ip = ip;
    h.mask = "255.255.255.0";
    h.gateway = "192.168.1.1";
    h.mac = {0x00, 0x11, 0x22, 0x33, 0x44, lastMac};
    h.version = "3.4.18.0";
    h.compileTime = "2014-02-14 14:48:40";
    return h;
}

// Gives each test a main window together with two fakes on one loopback address: CFakeHost answers
// the requests to a single host, CFakeLan answers searches and takes the set-IP and set-MAC
// packets. Scoped objects redirect the LAN options, the access code file, the ARP flush and the
// prompts for as long as the test lasts. Tests usually set the answers of the fakes, queue what
// the operator types, click a button and compare rows, messages and packets.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        CFakeHost::Options options;
        options.extraServices = false;
        // Takes a free address from the range of this suite, so suites that run at the same time
        // do not share a host.
        host = CFakeHost::StartOnFreeAddress(Loopback::kUiMain.first, Loopback::kUiMain.last, options, &error);
        // Fatal, because the following lines use the address of this host.
        ASSERT_TRUE(host) << error;
        lan = std::make_unique<CFakeLan>(host->Address());
        ASSERT_TRUE(lan->Start(&error)) << error;
        // The LAN starts without hosts: a search finds none until a test calls SetHosts() or
        // SetSearchScript().
        lan->SetHosts({});

        Iot::SLanOptions lanOptions;
        lanOptions.destination = host->Address(); // never a real broadcast
        lanOptions.silenceMs = 1000; // the fake answers well within it, busy or not
        lanOptions.macPauseMs = 0;
        // Held in an optional because the options need the host's address, which is known only
        // now, while the scope has to last until TearDown().
        lanScope.emplace(lanOptions);

        // mkdtemp() writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char dir[] = "/tmp/tarn-main-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        tempDir = dir;
        codePath = tempDir + "/access-code";
        // Only the path is redirected; no file is created. Until SetCode() is called, the window
        // finds no code configured.
        useCodeFile.emplace(codePath);

        // Installed before the window is created, so that its questions go to the scripted prompt
        // from the start and no real message box can block the test.
        scopedPrompt = std::make_unique<CScopedPrompt>(prompt);
        window = std::make_unique<TfrmMain>();
    }

    void TearDown() override
    {
        // The window goes first, while the prompt, the code path and the LAN options it works with
        // are still redirected.
        window.reset();
        scopedPrompt.reset();
        useCodeFile.reset();
        // The file has to go before the directory, as rmdir() removes only an empty one. Tests
        // that never set a code have no file, hence the ignored result.
        std::remove(codePath.c_str());
        rmdir(tempDir.c_str());
        lanScope.reset();
        // TearDown() also runs after a fatal failure in SetUp(), where the LAN may not have been
        // created yet.
        if (lan)
            lan->Stop();
    }

    // Writes the file that useCodeFile points to. A failed write ends this helper only, and the
    // calling test goes on with its failure noted.
    void SetCode(const char* code)
    {
        std::string error;
        ASSERT_TRUE(Tarn::WriteAccessCodeFile(codePath, code, &error)) << error;
    }

    int Rows() const { return window->lvDevServer->topLevelItemCount(); }
    QTreeWidgetItem* Row(int i) const { return window->lvDevServer->topLevelItem(i); }
    // Reads the eight columns in the order of the headers, so that a whole row can be compared in
    // one expectation.
    QStringList RowTexts(int i) const
    {
        QStringList texts;
        for (int c = 0; c < 8; ++c)
            texts << Row(i)->text(c);
        return texts;
    }
    // Makes the row both the current and the selected one, which Qt keeps as two separate states.
    // The index must be below Rows(), since the item is used without a check.
    void Select(int i)
    {
        window->lvDevServer->setCurrentItem(Row(i));
        Row(i)->setSelected(true);
    }
    // click() runs the handler before it returns, so the rows and messages are final on the next
    // line.
    void Search() { window->btSearch->click(); }
    QStringList Messages() const { return prompt.MessageTexts(); }

    std::unique_ptr<CFakeHost> host;
    std::unique_ptr<CFakeLan> lan;
    // Declared before the hook that increments it: members are destroyed in reverse order, so the
    // counter outlives the hook.
    std::atomic<int> flushes{0};
    Tarn::CScopedArpFlushHook countFlushes{[this] { ++flushes; }};
    std::string tempDir;
    std::string codePath;
    std::optional<Iot::CScopedLanOptions> lanScope;
    std::optional<Tarn::CScopedAccessCodePath> useCodeFile;
    // The code files of the test are the running user's own.
    Tarn::CScopedAccessCodeOwner codeOwner{geteuid()};
    // Declared before scopedPrompt, which refers to it, and before the window, so it is destroyed
    // after both.
    CScriptedPrompt prompt;
    std::unique_ptr<CScopedPrompt> scopedPrompt;
    std::unique_ptr<TfrmMain> window;
};

} // namespace

// ---- Layout ------------------------------------------------------------------------

TEST_F(MainWindowTest, LayoutCaptionsAndColumns)
{
    // The version in the title is taken from FileVersion() on both sides, so a new version number
    // needs no change here.
    EXPECT_EQ(QStringLiteral("TARN-HLX机房监控主机管理 (版本:") + QString::fromLatin1(Tarn::FileVersion()) +
                  QStringLiteral(")"),
              window->windowTitle());

    QList<QToolButton*> buttons = {window->btSearch, window->btAdd,   window->tbSetIP, window->tbHDTime,
                                   window->tbTime,   window->btMac,   window->tbIntf,  window->tbResetDS,
                                   window->btUpdate, window->tbnLogin};
    const QStringList captions = {"搜索主机",    "手工添加主机", "修改IP信息",   "启用硬件时钟", "修改时间",
                                  "广播设置MAC", "模块管理",     "重置驱动服务", "在线升级",     "进入主机"};
    // In this order on the tool bar, 79 x 68 each.
    QList<QAction*> actions = window->ToolBar1->actions();
    // The index moves only forward. Each button is looked for from the place of the one before it,
    // and separators are passed over; a button that stands too early is not found, so the index
    // runs to the end and the check below fails.
    int at = 0;
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(captions[i], buttons[i]->text());
        EXPECT_EQ(QSize(79, 68), buttons[i]->size());
        while (at < actions.size() && window->ToolBar1->widgetForAction(actions[at]) != buttons[i])
            ++at;
        EXPECT_LT(at, actions.size()) << captions[i].toStdString() << " out of order";
    }

    const QStringList headers = {"IP地址", "主机类型", "版本", "编译日期", "子网掩码", "网关", "MAC地址", "工作模式"};
    // Seven widths for eight columns: the last column has no width of its own, as it takes what is
    // left.
    const int widths[] = {120, 70, 80, 120, 100, 100, 130};
    ASSERT_EQ(8, window->lvDevServer->columnCount());
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(headers[c], window->lvDevServer->headerItem()->text(c));
        if (c < 7) {
            // A lower limit, because a column may be wider than designed.
            EXPECT_GE(window->lvDevServer->columnWidth(c), widths[c]);
        }
    }

    QStringList popTexts;
    for (QAction* a : window->PopupMenu1->actions())
        popTexts << a->text();
    // The order counts as well as the texts, since whole lists are compared.
    EXPECT_EQ((QStringList{"切换到升级模式", "切换到正常模式", "修改主机类型", "从列表中删除", "设置日志级别",
                           "重启主板", "关闭主动轮询", "打开主动轮询"}),
              popTexts);
    EXPECT_TRUE(window->mnFile->actions().isEmpty());
    EXPECT_EQ(QStringLiteral("关于"), window->mnAbout->text());
}

TEST_F(MainWindowTest, EveryToolButtonFitsUnderTheApplicationStyle)
{
    // The style is set for the whole application, so the window built by SetUp() is replaced by
    // one created under it.
    ApplySapphireKamri(*qApp);
    window = std::make_unique<TfrmMain>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (QToolButton* b : {window->btSearch, window->btAdd, window->tbSetIP, window->tbHDTime, window->tbTime,
                           window->btMac, window->tbIntf, window->tbResetDS, window->btUpdate, window->tbnLogin}) {
        EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
        // Both are in the coordinates of the tool bar. A button that does not fit would be hidden
        // or reach beyond its width.
        EXPECT_LE(b->geometry().right(), window->ToolBar1->width()) << b->text().toStdString();
        EXPECT_EQ(QSize(79, 68), b->size());
    }

    // The designed columns fit: "工作模式" takes the rest, no horizontal scroll bar.
    QTreeWidget* list = window->lvDevServer;
    // Sums the widths anew at each call, since the wait below asks for them repeatedly while the
    // layout settles.
    auto columnsTotal = [list] {
        int total = 0;
        for (int c = 0; c < list->columnCount(); ++c)
            total += list->columnWidth(c);
        return total;
    };
    // The widths reach their final values only while events are processed, so the condition is
    // polled for up to 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return columnsTotal() == list->viewport()->width(); }, 5000))
        << columnsTotal() << " vs " << list->viewport()->width();
    // The sum equals the viewport width, so there is nothing to scroll; the two checks below make
    // sure this was not won by squeezing the address columns.
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_GE(list->columnWidth(TfrmMain::colIp), 120);
    EXPECT_GE(list->columnWidth(TfrmMain::colMac), 130);
}

// The captions under the tool-bar pictures stay readable on the tool bar's
// light colour: a contrast of at least 4.5:1, with the pointer on a button too.
TEST_F(MainWindowTest, ToolBarCaptionsAreReadable)
{
    ApplySapphireKamri(*qApp);
    window = std::make_unique<TfrmMain>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Three of the ten buttons are measured, each at rest and then with the pointer on it.
    for (QToolButton* b : {window->btSearch, window->tbResetDS, window->tbnLogin}) {
        SCOPED_TRACE(b->text().toStdString());
        const QImage image = b->grab().toImage();
        // The caption lies under the 48-pixel picture.
        const QRect caption(4, 52, image.width() - 8, image.height() - 54);
        EXPECT_GE(CaptionContrast(image, caption), 4.5);
        // No real pointer is moved. The event tells the button that it was entered, and the
        // attribute set below makes Qt draw it in its hover state.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(b, &enter);
        b->setAttribute(Qt::WA_UnderMouse, true);
        const QImage hovered = b->grab().toImage();
        EXPECT_GE(CaptionContrast(hovered, caption), 4.5) << "under the pointer";
        // Set back so that the button does not stay in the hover state after its picture was
        // taken.
        b->setAttribute(Qt::WA_UnderMouse, false);
    }
}

TEST_F(MainWindowTest, StatusBarClockAndResize)
{
    ASSERT_EQ(2, window->StatusBar1->Panels.size());
    EXPECT_EQ(QStringLiteral("准备就绪"), window->StatusBar1->Panels[0]->text());
    // Still empty because no events have been processed since the window was created; the clock
    // text comes only with the wait on the next line.
    EXPECT_TRUE(window->StatusBar1->Panels[1]->text().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->StatusBar1->Panels[1]->text().isEmpty(); }, 5000));
    EXPECT_TRUE(window->StatusBar1->Panels[1]->text().contains(QStringLiteral("  ")));
    // Date and time as the regional settings write them, no time zone.
    const QString zone = QDateTime::currentDateTime().timeZoneAbbreviation();
    // A text contains the empty string by definition, so without this condition the check would
    // fail wherever no abbreviation is known.
    if (!zone.isEmpty()) {
        EXPECT_FALSE(window->StatusBar1->Panels[1]->text().contains(zone))
            << window->StatusBar1->Panels[1]->text().toStdString();
    }

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // An outer width of 600 pixels (the frame included).
    int frame = window->frameGeometry().width() - window->width();
    window->resize(600 - frame, 400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().width() == 600; }, 5000))
        << window->frameGeometry().width();
    // Of the 600 outer pixels the first panel gets 430, which leaves 170 for the clock and the
    // frame.
    EXPECT_EQ(430, window->StatusBar1->Panels[0]->width());
    EXPECT_EQ(QStringLiteral("准备就绪"), window->StatusBar1->Panels[0]->text());
}

TEST_F(MainWindowTest, AboutShowsTheBuildTime)
{
    window->mnAbout->trigger();
    ASSERT_EQ(1, Messages().size());
    // Only the beginning is compared, as the time of the build changes.
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("TarnClient compiled at "))) << Messages()[0].toStdString();
    EXPECT_LT(Messages()[0].toLatin1().size(), 64);
}

// ---- Search ------------------------------------------------------------------------

TEST_F(MainWindowTest, SearchFillsTheRowsColumnByColumn)
{
    SFakeLanHost a = LanHost("192.168.1.10", 1);
    // With info_ver 2 the record carries a host type, so room_type 2 shows as "HLX5100S".
    a.infoVer = 2;
    a.roomType = 2;
    a.workMode = 1;
    SFakeLanHost b = LanHost("192.168.1.11", 0xab);
    b.infoVer = 1; // no host type whatever room_type says
    b.roomType = 1;
    b.workMode = 2; // no work-mode text
    // Fills the field to its last byte. The column must show exactly 24 characters, so reading has
    // to stop at the end of the field and not at a terminator.
    b.compileTime = std::string(24, 'x'); // no zero byte in the field
    b.version = "1.2.3.4";
    // The first host answers twice, around the second one. The rows have to keep the order of the
    // answers.
    lan->SetSearchScript({{CFakeLan::MakeAnswer(a), 0}, {CFakeLan::MakeAnswer(b), 0}, {CFakeLan::MakeAnswer(a), 0}});

    Search();
    EXPECT_EQ(0u, prompt.Records().size());
    ASSERT_EQ(3, Rows());
    EXPECT_EQ((QStringList{"192.168.1.10", "HLX5100S", "3.4.18.0", "2014-02-14 14:48:40", "255.255.255.0",
                           "192.168.1.1", "00:11:22:33:44:01", "升级模式"}),
              RowTexts(0));
    EXPECT_EQ((QStringList{"192.168.1.11", "", "1.2.3.4", QString(24, 'x'), "255.255.255.0", "192.168.1.1",
                           "00:11:22:33:44:AB", ""}),
              RowTexts(1));
    EXPECT_EQ(RowTexts(0), RowTexts(2)); // the duplicate is kept
    ASSERT_EQ(3u, window->HostRecords.size());
    // Compares pointers: a row refers to the very record at its index and not to an equal one,
    // which matters here because rows 0 and 2 look the same.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window->HostRecords[i].get(), window->RowHost(Row(i)));

    // No host answers: the search succeeds and the list is empty.
    lan->SetSearchScript({});
    Search();
    EXPECT_EQ(0, Rows());
    EXPECT_TRUE(window->HostRecords.empty());
    EXPECT_EQ(0u, prompt.Records().size());
    EXPECT_EQ(2, lan->SearchCount());
}

TEST_F(MainWindowTest, FailedSearchShowsTheErrorAndKeepsTheRows)
{
    lan->SetHosts({LanHost("192.168.1.10", 1), LanHost("192.168.1.11", 2)});
    Search();
    ASSERT_EQ(2, Rows());
    QStringList before = RowTexts(1);

    // A copy of the options in force with only the destination changed, so the other settings of
    // the fixture still apply.
    Iot::SLanOptions broken = Iot::GetLanOptions();
    broken.destination = "no address"; // the request cannot go out
    // Lies on top of the fixture's options until the end of the test.
    const Iot::CScopedLanOptions brokenLan(broken);
    Search();
    ASSERT_EQ(1u, prompt.Records().size());
    EXPECT_EQ(QStringLiteral("错误"), prompt.Records()[0].caption);
    // The number in the message is the size of the request that could not be sent, 4 bytes.
    EXPECT_EQ(QStringLiteral("发送UDP包失败，大小：4"), prompt.Records()[0].text);
    ASSERT_EQ(2, Rows());
    // The row is compared by its texts, saved before the second search, so a list that was cleared
    // and filled with something else would be noticed.
    EXPECT_EQ(before, RowTexts(1));
    EXPECT_EQ(2u, window->HostRecords.size());
}

// ---- Rows and records --------------------------------------------------------------

TEST_F(MainWindowTest, DeleteARowAmongDuplicateAddresses)
{
    // Two rows show the same address, told apart by their MAC.
    lan->SetHosts({LanHost("192.168.1.10", 1), LanHost("192.168.1.10", 2), LanHost("192.168.1.12", 3)});
    Search();
    ASSERT_EQ(3, Rows());

    window->popDel->trigger(); // nothing selected: nothing happens
    EXPECT_EQ(3, Rows());
    EXPECT_EQ(0u, prompt.Records().size());

    Select(0);
    window->popDel->trigger();
    ASSERT_EQ(2, Rows());
    ASSERT_EQ(2u, window->HostRecords.size());
    EXPECT_EQ(QStringLiteral("192.168.1.10"), Row(0)->text(TfrmMain::colIp));
    // The record with MAC byte 1 is gone and the one with 2 has moved up, so the row was deleted
    // and not merely some row with its address.
    EXPECT_EQ(2, window->RowHost(Row(0))->mac[5]);
    EXPECT_EQ(3, window->RowHost(Row(1))->mac[5]);
    Select(1);
    // After a deletion the rows have new indexes. The selection has to lead to the record now at
    // index 1, not to the one that was there before.
    EXPECT_EQ("192.168.1.12", window->SelectedHostAddress());
    EXPECT_EQ(3, window->SelectedHost()->mac[5]);
    EXPECT_EQ(0u, prompt.Records().size());

    // Deleting the last row leaves the first one's own record.
    window->popDel->trigger();
    ASSERT_EQ(1, Rows());
    EXPECT_EQ(window->HostRecords[0].get(), window->RowHost(Row(0)));
    EXPECT_EQ(2, window->HostRecords[0]->mac[5]);
}

// After the selected row is deleted no row is selected (Qt would select a
// neighbour by itself): a command then asks for a host and sends nothing.
TEST_F(MainWindowTest, DeletingTheSelectedRowLeavesNoRowSelected)
{
    // The rows carry the address of the fake host, so a command sent by mistake would arrive there
    // and appear in its log.
    lan->SetHosts({LanHost(host->Address().c_str(), 1), LanHost(host->Address().c_str(), 2),
                   LanHost(host->Address().c_str(), 3)});
    Search();
    ASSERT_EQ(3, Rows());
    // Deletes the middle of three rows, then the first of two, then the only one left. The
    // selection has to be empty after each step, with and without a neighbour to move to.
    for (int selected : {1, 0, 0}) {
        SCOPED_TRACE(selected);
        Select(selected);
        window->popDel->trigger();
        EXPECT_EQ(nullptr, window->SelectedRow());
        EXPECT_EQ(nullptr, window->SelectedHost());
        EXPECT_TRUE(window->lvDevServer->selectedItems().isEmpty());
    }
    ASSERT_EQ(0, Rows());

    lan->SetHosts({LanHost(host->Address().c_str(), 1), LanHost(host->Address().c_str(), 2)});
    Search();
    ASSERT_EQ(2, Rows());
    Select(0);
    window->popDel->trigger();
    ASSERT_EQ(1, Rows());
    prompt.Clear();
    // Cleared right before the two commands, so the empty log below speaks for them alone.
    host->ClearLog();
    window->popSetLogLevelClick();
    window->tbResetDSClick();
    EXPECT_EQ((QStringList{QStringLiteral("请先选择要操作的主机."), QStringLiteral("请先选择要操作的主机.")}),
              Messages());
    EXPECT_TRUE(host->Log().empty());
}

TEST_F(MainWindowTest, RowUpdatesReachTheRecordSoARefillShowsTheSame)
{
    SFakeLanHost old = LanHost("192.168.1.10", 1);
    old.infoVer = 1; // carries no host type
    lan->SetHosts({old});
    Search();
    ASSERT_EQ(1, Rows());
    // The two calls change the text of the row and the record behind it. The refill builds the row
    // from the record alone, so equal texts prove that both were changed.
    window->SetRowWorkMode(Row(0), 1);
    // The record came with info_ver 1, which shows no host type. For the type to survive the
    // refill, this call has to make the record carry one as well.
    window->SetRowHostType(Row(0), 2);
    EXPECT_EQ(QStringLiteral("升级模式"), Row(0)->text(TfrmMain::colWorkMode));
    EXPECT_EQ(QStringLiteral("HLX5100S"), Row(0)->text(TfrmMain::colHostType));
    QStringList shown = RowTexts(0);
    window->FillHostList();
    EXPECT_EQ(shown, RowTexts(0));
}

// ---- Change IP -----------------------------------------------------------------------

TEST_F(MainWindowTest, SetIpNeedsARowAndAKnownMac)
{
    // Without a selected row the command ends silently, unlike the commands that ask for a host to
    // be selected.
    window->tbSetIP->click(); // nothing selected: nothing at all
    EXPECT_EQ(0u, prompt.Records().size());

    lan->SetHosts({LanHost("192.168.1.10", 0)});
    {
        // The tables are shared with the host while it serves requests, so they are changed under
        // its lock. The braces release it before the click below, which needs the host's answers.
        auto lock = host->Lock();
        host->Tables().mac = "00:00:00:00:00:00";
    }
    prompt.QueueInput(true, QString::fromStdString(host->Address()));
    window->btAdd->click(); // a host added by hand whose MAC is zero
    ASSERT_EQ(1, Rows());
    Select(0);
    // Drops the records of the manual add, so that record 0 below is the refusal.
    prompt.Clear();
    window->tbSetIP->click();
    EXPECT_EQ((QStringList{"该主机的MAC地址未知."}), Messages());
    EXPECT_EQ(QStringLiteral("错误"), prompt.Records()[0].caption);
    EXPECT_TRUE(lan->SetIpPackets().empty());
}

// Takes one row through five rounds of the dialog: two entries it refuses, two without a valid
// acknowledgement and one that succeeds. Each round compares the packets sent, the ARP flushes and
// the searches, because only an acknowledged change may flush and search again.
TEST_F(MainWindowTest, SetIpChecksThenBroadcastsAndRefreshes)
{
    lan->SetHosts({LanHost("192.168.1.10", 7)});
    Search();
    ASSERT_EQ(1, Rows());
    Select(0);

    struct Case {
        const char* ip;
        const char* mask;
        const char* gateway;
        CFakeLan::AckMode ack;
        QString message;
        bool sent;
    };
    const Case cases[] = {
        {"192.168.1.10", "255.255.255.0", "192.168.2.1", CFakeLan::AckMode::Ack, "IP和网关需在同一网段上", false},
        {"127.0.0.5", "255.255.255.0", "127.0.0.1", CFakeLan::AckMode::Ack, "IP地址不合法", false},
        {"192.168.1.20", "255.255.255.0", "192.168.1.1", CFakeLan::AckMode::None, "设置失败，等待回应包超时.", true},
        {"192.168.1.20", "255.255.255.0", "192.168.1.1", CFakeLan::AckMode::WrongAck, "设置失败，等待回应包超时.",
         true},
        {"192.168.1.30", "255.255.255.0", "192.168.1.254", CFakeLan::AckMode::Ack, "修改主机IP信息完成.", true},
    };
    // The packets of the fake LAN add up over the cases, so the expected number is carried along
    // too.
    std::size_t packets = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip + std::string(" ") + c.gateway);
        prompt.Clear();
        flushes = 0;
        lan->SetAckMode(c.ack);
        // The number of searches also adds up, so each case looks only at the difference.
        int searches = lan->SearchCount();
        bool stayedOpen = false;
        // Set up before the click on tbSetIP, which does not return while the dialog is open.
        ActOnNextModal(
            [&](QWidget* dialog) {
                auto* ipDialog = static_cast<TfrmIP*>(dialog);
                ipDialog->edIP->SetAddress(Iot::StringToIp(c.ip));
                ipDialog->edMask->SetAddress(Iot::StringToIp(c.mask));
                ipDialog->edGateway->SetAddress(Iot::StringToIp(c.gateway));
                // Returns after the handler has run: an accepted entry has closed the dialog by
                // then, a refused one has left it open.
                ipDialog->btnOk->click();
                // An address the host cannot take is refused in the dialog,
                // which keeps what was typed.
                stayedOpen = ipDialog->isVisible();
                if (stayedOpen) {
                    EXPECT_EQ(ipDialog->edIP->Address(), Iot::StringToIp(c.ip));
                    EXPECT_EQ(ipDialog->edGateway->Address(), Iot::StringToIp(c.gateway));
                    // A refused dialog has to be closed here, or the click on tbSetIP would never
                    // return.
                    ipDialog->btnCancel->click();
                }
            },
            "TfrmIP");
        // Selects the row afresh for each case, whatever the round before did to the list and its
        // selection.
        Select(0);
        window->tbSetIP->click();
        // The action was used up, so the dialog did open.
        EXPECT_EQ(0, PendingModalActions());
        ASSERT_FALSE(Messages().isEmpty());
        EXPECT_EQ(c.message, Messages()[0]);
        // The dialog stays open exactly in the cases that send nothing.
        EXPECT_EQ(stayedOpen, !c.sent);
        if (c.sent)
            ++packets;
        ASSERT_EQ(packets, lan->SetIpPackets().size());
        bool success = c.message == QStringLiteral("修改主机IP信息完成.");
        // The ARP entry of the host is stale only once its address has really changed, so a
        // timeout leaves the cache alone and triggers no new search.
        EXPECT_EQ(success ? 1 : 0, flushes.load());
        EXPECT_EQ(success ? searches + 1 : searches, lan->SearchCount());
    }
    // The packet named the host by its MAC; the refresh shows its new address.
    Bytes last = lan->SetIpPackets().back();
    EXPECT_EQ((Bytes{0x0a, 0x01, 0x3a, 0x05, 0x1e, 0x01, 0xa8, 0xc0, 0x00, 0xff, 0xff,
                     0xff, 0xfe, 0x01, 0xa8, 0xc0, 0x00, 0x11, 0x22, 0x33, 0x44, 0x07}),
              last);
    ASSERT_EQ(1, Rows());
    EXPECT_EQ(QStringLiteral("192.168.1.30"), Row(0)->text(TfrmMain::colIp));
    EXPECT_EQ(QStringLiteral("192.168.1.254"), Row(0)->text(TfrmMain::colGateway));
}

TEST_F(MainWindowTest, SetIpUnchangedDialogSendsNothing)
{
    lan->SetHosts({LanHost("192.168.1.10", 7)});
    Search();
    Select(0);
    // "确定" without a change closes the dialog like a cancel: nothing is sent, and no message
    // claims that something was changed.
    ActOnNextModal([](QWidget* dialog) { static_cast<TfrmIP*>(dialog)->btnOk->click(); }, "TfrmIP");
    window->tbSetIP->click();
    EXPECT_EQ(0, PendingModalActions());
    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_TRUE(lan->SetIpPackets().empty());
}

// A field emptied with Delete (the gateway shown as "192.168.1.") is never
// sent as 0: "确定" keeps the dialog open, and nothing reaches the host.
TEST_F(MainWindowTest, SetIpWithABlankFieldSendsNothing)
{
    lan->SetHosts({LanHost("192.168.1.10", 7)});
    Search();
    Select(0);
    bool stayedOpen = false;
    ActOnNextModal(
        [&](QWidget* dialog) {
            auto* ipDialog = static_cast<TfrmIP*>(dialog);
            // Typed keys go to the widget with the focus, and that needs an active window. The
            // delete is done by a key and not by a call, to take the same way as an operator.
            ipDialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(ipDialog));
            QLineEdit* last = ipDialog->edGateway->Field(3);
            last->setFocus(Qt::TabFocusReason);
            last->selectAll();
            QTest::keyClick(last, Qt::Key_Delete);
            // Makes sure the key really emptied the field; otherwise the test would pass the
            // unchanged address to "确定".
            ASSERT_EQ(last->text(), QString());
            QTest::mouseClick(ipDialog->btnOk, Qt::LeftButton);
            stayedOpen = ipDialog->isVisible();
            // Still open is the expected result, and the dialog then has to be cancelled so that
            // the click on tbSetIP can return.
            if (stayedOpen)
                ipDialog->btnCancel->click();
        },
        "TfrmIP");
    window->tbSetIP->click();
    EXPECT_EQ(0, PendingModalActions());
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_TRUE(lan->SetIpPackets().empty());
}

// ---- Set MAC ---------------------------------------------------------------------------

TEST_F(MainWindowTest, SetMacRefusals)
{
    struct Case {
        const char* name;
        const char* code; // configured code, nullptr: none
        // The value 0 for answer2 means that the second question must not be asked.
        int answer1, answer2; // the two confirmations
        const char* typedCode; // nullptr: the prompt is not reached
        const char* macText; // nullptr: not reached
        int hosts;
        QString lastMessage;
        // How many searches the case adds. The text is checked before the network is asked, so
        // only "two hosts" gets as far as a search.
        int searches;
    };
    // The odd MAC texts are ones that a lenient conversion would accept: signs and blanks before a
    // number, and a seventh field after six good ones. The ligature becomes "FF" in upper case,
    // and full-width digits are digits to Unicode, so only a check for plain ASCII refuses them.
    const Case cases[] = {
        {"first No", "Abc", mrNo, 0, nullptr, nullptr, 1, "局域网内所有主机都会收到设置Mac的指令，是否继续?", 0},
        {"second No", "Abc", mrYes, mrNo, nullptr, nullptr, 1,
         "为安全起见，强烈建议您用网线将电脑和主机直连起来！再进行操作，是否已经直连?", 0},
        {"no code configured", nullptr, mrYes, mrYes, nullptr, nullptr, 1,
         QStringLiteral("未设置认证码，此操作不可用. 认证码文件 %1 不存在. 请由安装人员运行 %2 设置认证码.")
             .arg(QString::fromStdString(codePath), AccessCodeToolCommand()),
         0},
        {"wrong code", "Abc", mrYes, mrYes, "abc", nullptr, 1, "对不起，认证失败.", 0},
        {"empty code", "Abc", mrYes, mrYes, "", nullptr, 1, "对不起，认证失败.", 0},
        {"dashes", "Abc", mrYes, mrYes, "Abc", "46-E4-88-E4-6F-DE", 1, "MAC地址格式错误", 0},
        {"five fields", "Abc", mrYes, mrYes, "Abc", "46:E4:88:E4:6F", 1, "MAC地址格式错误", 0},
        {"signs", "Abc", mrYes, mrYes, "Abc", "-1:-1:-1:-1:-1:-1", 1, "MAC地址格式错误", 0},
        {"plus sign", "Abc", mrYes, mrYes, "Abc", "+F:E4:88:E4:6F:DE", 1, "MAC地址格式错误", 0},
        {"seventh field", "Abc", mrYes, mrYes, "Abc", "46:E4:88:E4:6F:DE:-1", 1, "MAC地址格式错误", 0},
        {"blank", "Abc", mrYes, mrYes, "Abc", "46:E4:88:E4:6F: DE", 1, "MAC地址格式错误", 0},
        {"ligature ff", "Abc", mrYes, mrYes, "Abc", "\uFB00:E4:88:E4:6F:DE", 1, "MAC地址格式错误", 0},
        {"full-width digits", "Abc", mrYes, mrYes, "Abc", "\uFF14\uFF16:E4:88:E4:6F:DE", 1, "MAC地址格式错误", 0},
        {"two hosts", "Abc", mrYes, mrYes, "Abc", "46:E4:88:E4:6F:DE", 2, "网络中有多台主机，请严格按照提示操作!", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the code of the case before; without this, "no code configured" would still
        // find one.
        std::remove(codePath.c_str());
        if (c.code)
            SetCode(c.code);
        std::vector<SFakeLanHost> hosts;
        // The hosts differ in address and MAC, so the second one is not a duplicate of the first.
        for (int i = 0; i < c.hosts; ++i)
            hosts.push_back(LanHost(i == 0 ? "192.168.1.10" : "192.168.1.11", static_cast<unsigned char>(i + 1)));
        lan->SetHosts(hosts);
        prompt.Clear();
        int searches = lan->SearchCount();
        // Only the answers this case should reach are queued. Together with AllAnswersUsed()
        // below, this notices a step that was skipped.
        prompt.QueueResult(c.answer1);
        if (c.answer2)
            prompt.QueueResult(c.answer2);
        if (c.typedCode)
            prompt.QueueInput(true, QString::fromUtf8(c.typedCode));
        if (c.macText)
            prompt.QueueInput(true, QString::fromUtf8(c.macText));
        window->btMac->click();
        ASSERT_FALSE(Messages().isEmpty());
        EXPECT_EQ(c.lastMessage, Messages().back());
        EXPECT_TRUE(prompt.AllAnswersUsed());
        EXPECT_EQ(searches + c.searches, lan->SearchCount());
        // The packets are not cleared between cases, so the check covers the cases before as well.
        EXPECT_TRUE(lan->SetMacPackets().empty());
        EXPECT_EQ(0, flushes.load());
        if (c.typedCode) {
            // The code prompt is masked and starts empty.
            bool asked = false;
            for (const auto& r : prompt.Records())
                if (r.kind == CScriptedPrompt::Kind::InputQuery && r.caption == QStringLiteral("认证")) {
                    asked = true;
                    EXPECT_TRUE(r.masked);
                    EXPECT_TRUE(r.initial.isEmpty());
                    EXPECT_EQ(QStringLiteral("请输入认证码"), r.text);
                }
            EXPECT_TRUE(asked);
        }
    }
}

TEST_F(MainWindowTest, SetMacWithOneHostSendsTheAddressAndRefreshes)
{
    SetCode("Abc");
    lan->SetHosts({LanHost("192.168.1.10", 1)});
    prompt.QueueResult(mrYes);
    prompt.QueueResult(mrYes);
    prompt.QueueInput(true, QStringLiteral("Abc"));
    prompt.QueueInput(true, QStringLiteral("46:e4:88:e4:6f:de")); // lower case is fine
    window->btMac->click();
    ASSERT_EQ(1u, lan->SetMacPackets().size());
    // The expected packet is the four bytes of the tag followed by the six bytes of the address in
    // the order they were typed.
    Bytes expected(Iot::kSetMacTag, Iot::kSetMacTag + 4);
    expected.insert(expected.end(), {0x46, 0xe4, 0x88, 0xe4, 0x6f, 0xde});
    EXPECT_EQ(expected, lan->SetMacPackets()[0]);
    EXPECT_EQ(1, flushes.load());
    EXPECT_EQ(QStringLiteral("发送设置Mac地址的广播包完成，请检查是否修改成功."), Messages().back());
    // One search counts the hosts before the packet goes out, the other refreshes the list
    // afterwards.
    EXPECT_EQ(2, lan->SearchCount());
    ASSERT_EQ(1, Rows());
    // The fake LAN has taken over the address, so the refreshed row proves that the packet was
    // understood. The column shows upper case although lower case was typed.
    EXPECT_EQ(QStringLiteral("46:E4:88:E4:6F:DE"), Row(0)->text(TfrmMain::colMac));
}

TEST_F(MainWindowTest, SetMacCountsTheRowsShownBeforeWhenTheSearchFails)
{
    SetCode("Abc");
    lan->SetHosts({LanHost("192.168.1.10", 1), LanHost("192.168.1.11", 2)});
    // Fills the list while the LAN still works. The failed search inside the command keeps these
    // two rows, and they are what it then counts.
    Search();
    ASSERT_EQ(2, Rows());
    Iot::SLanOptions broken = Iot::GetLanOptions();
    broken.destination = "no address";
    const Iot::CScopedLanOptions brokenLan(broken);
    prompt.QueueResult(mrYes);
    prompt.QueueResult(mrYes);
    prompt.QueueInput(true, QStringLiteral("Abc"));
    prompt.QueueInput(true, QStringLiteral("46:E4:88:E4:6F:DE"));
    window->btMac->click();
    QStringList messages = Messages();
    ASSERT_GE(messages.size(), 2);
    // The error of the search comes first and the refusal last, so a failed search does not end
    // the command by itself.
    EXPECT_EQ(QStringLiteral("发送UDP包失败，大小：4"), messages[messages.size() - 2]);
    EXPECT_EQ(QStringLiteral("网络中有多台主机，请严格按照提示操作!"), messages.back());
    EXPECT_EQ(2, Rows());
    // A failed search must not be taken for an empty network: with no hosts counted, the packet
    // would go out to both.
    EXPECT_TRUE(lan->SetMacPackets().empty());
}

// SetUp() left the LAN empty, so the search succeeds with no host. Only more than one host stops
// the command.
TEST_F(MainWindowTest, SetMacWithNoHostAnsweringStillSends)
{
    SetCode("Abc");
    prompt.QueueResult(mrYes);
    prompt.QueueResult(mrYes);
    prompt.QueueInput(true, QStringLiteral("Abc"));
    prompt.QueueInput(true, QStringLiteral("02:00:00:00:00:01"));
    window->btMac->click();
    EXPECT_EQ(1u, lan->SetMacPackets().size());
}

// ---- Manual add --------------------------------------------------------------------------

TEST_F(MainWindowTest, AddAsksAgainOnBadTextAndKeepsWhatWasTyped)
{
    // "1..2.3" and "1.x.2.3" pass the address check (an empty or non-numeric
    // part counts as 0 there) but are no address: asked again all the same.
    const char* bad[] = {"1..2.3", "1.x.2.3", "256.1.1.1", "1.2.3.300", "a.b.c.d", "", "0.1.2.3"};
    for (const char* text : bad)
        prompt.QueueInput(true, QString::fromLatin1(text));
    // Ends the loop: the window goes on asking until it gets a usable address or a cancel.
    prompt.QueueInput(false);
    window->btAdd->click();

    QStringList initials;
    for (const auto& r : prompt.Records())
        if (r.kind == CScriptedPrompt::Kind::InputQuery) {
            initials << r.initial;
            EXPECT_EQ(QStringLiteral("添加主机"), r.caption);
            EXPECT_EQ(QStringLiteral("请输入主机控制器的IP地址"), r.text);
        }
    EXPECT_EQ((QStringList{"127.0.0.1", "1..2.3", "1.x.2.3", "256.1.1.1", "1.2.3.300", "a.b.c.d", "", "0.1.2.3"}),
              initials);
    // One message for each refused text, and none for the cancel.
    EXPECT_EQ(QStringList(std::size(bad), QStringLiteral("IP地址不合法，请重新输入.")), Messages());
    EXPECT_EQ(0, Rows());
    EXPECT_TRUE(host->Log().empty());
}

TEST_F(MainWindowTest, AddTakesTheHostsOwnAnswers)
{
    {
        auto lock = host->Lock();
        // The row has to show this address and not the typed one, so the test can tell which of
        // them was used.
        host->Tables().ip = "10.1.2.3"; // the host reports another address
        host->Tables().compileTime = "2014-02-14 14:48:40 build 1234"; // longer than 23 bytes
        // 0x101 has the low byte 1, which gives "HLX5016".
        host->Tables().roomType = 0x101; // only the low byte counts
    }
    // Typed with leading zeros; used in its normal form.
    std::string address = host->Address();
    // The zeros must not turn a part into an octal number: a last part of 45 becomes 045 and still
    // has to mean 45, or the request would go to another host.
    QString typed = QString::fromStdString(address).replace(QStringLiteral("127.0.0."), QStringLiteral("127.000.0.0"));
    prompt.QueueInput(true, typed);
    window->btAdd->click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    // Request 1 brings the addresses and the MAC, request 5 the version, the compile time and the
    // host type. The row needs both.
    EXPECT_EQ((std::vector<int32_t>{1, 5}), host->Numbers());
    ASSERT_EQ(1, Rows());
    // The compile time is cut after 23 characters, in the middle of "build", which leaves room for
    // the final zero byte checked below.
    EXPECT_EQ((QStringList{"10.1.2.3", "HLX5016", "3.4.18.0", "2014-02-14 14:48:40 bui", "255.0.0.0", "127.0.0.1",
                           "46:E4:88:E4:6F:DE", "正常模式"}),
              RowTexts(0));
    const Iot::SSearchInfo& record = *window->HostRecords[0];
    // Marks the record as one that carries a host type; with a lower value the type column would
    // be blank.
    EXPECT_EQ(2, record.info_ver);
    EXPECT_EQ(0, record.work_mode);
    EXPECT_EQ(0, record.tag[0]);
    EXPECT_EQ(0, record.compile_time[23]);
    const unsigned char mac[6] = {0x46, 0xE4, 0x88, 0xE4, 0x6F, 0xDE};
    EXPECT_EQ(0, std::memcmp(mac, record.mac, 6));
}

// The manual add is one operator action: its requests 1 and 5 each come
// within the exchange's deadline, but they share one, so the command ends
// by it, not after two. The time the operator takes to type the address is
// not the command's. Request 1 takes a quarter of the 4 s (room for a busy
// machine), request 5 most of it.
TEST_F(MainWindowTest, AddsRequestsShareOneDeadline)
{
    const Iot::CScopedExchangeDefaults deadlines({.requestDeadlineMs = 4000});
    SReply ip = SReply::Ok(R"({"gateway":"127.0.0.1","ip":")" + host->Address() +
                           R"(","mac":"46:E4:88:E4:6F:DE","mask":"255.0.0.0"})");
    ip.delayMs = 1000;
    SReply ver = SReply::Ok(R"({"compile_time":"2014-02-14 14:48:40","room_type":1,"ver":"3.4.18.0"})");
    // Each delay is within 4000 ms, but together they make 4500. With a deadline of its own,
    // request 5 would succeed, so its failure below proves that the two share one.
    ver.delayMs = 3500;
    host->Script(1, ip, 1);
    host->Script(5, ver, 1);
    prompt.QueueInput(true, QString::fromStdString(host->Address()));
    const auto start = std::chrono::steady_clock::now();
    window->btAdd->click();
    // The command should end at about 4000 ms; the rest is room for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5500));
    EXPECT_EQ((std::vector<int32_t>{1, 5}), host->Numbers());
    // Request 5 failed at the command's deadline, waiting for its answer.
    EXPECT_EQ(QStringList{QStringLiteral("<IOT>读取处理结果失败")}, Messages());
}

TEST_F(MainWindowTest, AddRefusesAnAddressAlreadyListed)
{
    std::string address = host->Address();
    prompt.QueueInput(true, QString::fromStdString(address));
    window->btAdd->click();
    ASSERT_EQ(1, Rows());
    host->ClearLog();
    prompt.Clear();
    // The same address typed another way is the same host.
    QString typed = QString::fromStdString(address).replace(QStringLiteral("127.0.0."), QStringLiteral("127.0.00.0"));
    prompt.QueueInput(true, typed);
    window->btAdd->click();
    EXPECT_EQ((QStringList{QString::fromStdString(address) + QStringLiteral(" 已经存在.")}), Messages());
    EXPECT_EQ(1, Rows());
    // The list is checked before the host is contacted, so a duplicate costs no request.
    EXPECT_TRUE(host->Log().empty());
}

TEST_F(MainWindowTest, AddOfAHostThatFailsARequestAddsTheAddressOnly)
{
    struct Case {
        int failing;
        SReply reply;
        QString message;
    };
    // Either request can fail. When request 5 does, the good answers of request 1 are dropped as
    // well: mask, gateway and MAC are zero in both cases.
    const Case cases[] = {
        {1, SReply::Error(1, 7, "no such table"), "no such table"},
        {5, SReply::Error(2, 9, "busy"), "busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // The same address is added in each case, so the list has to be emptied first or the
        // second add would be refused as already listed.
        window->HostRecords.clear();
        window->FillHostList();
        prompt.Clear();
        host->ClearLog();
        // Without a count the scripted error stays in force until ClearScript() below.
        host->Script(c.failing, c.reply);
        prompt.QueueInput(true, QString::fromStdString(host->Address()));
        window->btAdd->click();
        host->ClearScript(c.failing);
        EXPECT_EQ((QStringList{c.message}), Messages());
        EXPECT_EQ(QStringLiteral("错误"), prompt.Records().back().caption);
        ASSERT_EQ(1, Rows());
        EXPECT_EQ((QStringList{QString::fromStdString(host->Address()), "", "0.0.0.0", "", "0.0.0.0", "0.0.0.0",
                               "00:00:00:00:00:00", "正常模式"}),
                  RowTexts(0));
        // Nothing is known about the host type, so the record says it carries none and the column
        // stays blank, although room_type 0 would otherwise show as "HLX5100".
        EXPECT_EQ(0, window->HostRecords[0]->info_ver);
    }
}

TEST_F(MainWindowTest, AddOfAHostThatDoesNotAnswerAddsTheAddressOnly)
{
    // A host whose request service refuses at once; it keeps its address, so
    // no fake host of a suite running in parallel can answer in its place.
    std::string error;
    auto refusing = CFakeHost::StartOnFreeAddress(Loopback::kUiMain.first, Loopback::kUiMain.last,
                                                  CFakeHost::Options{false, false, false}, &error);
    // Fatal, because the address of this host is typed next.
    ASSERT_TRUE(refusing) << error;
    prompt.QueueInput(true, QString::fromStdString(refusing->Address()));
    window->btAdd->click();
    ASSERT_EQ(1, Messages().size());
    // Only the start is compared, as the rest of the text depends on how the connection failed.
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("<IOT>"))) << Messages()[0].toStdString();
    ASSERT_EQ(1, Rows());
    EXPECT_EQ(QString::fromStdString(refusing->Address()), Row(0)->text(TfrmMain::colIp));
}

TEST_F(MainWindowTest, AddWithABadMacTextAddsNothing)
{
    {
        auto lock = host->Lock();
        // One field short. The request itself succeeds, so this is a different case from a host
        // that fails one, where the address is added all the same.
        host->Tables().mac = "46:E4:88:E4:6F";
    }
    prompt.QueueInput(true, QString::fromStdString(host->Address()));
    window->btAdd->click();
    EXPECT_EQ((QStringList{"MAC地址格式错误"}), Messages());
    EXPECT_EQ(0, Rows());
    EXPECT_TRUE(window->HostRecords.empty());
}

// The host's own address and MAC are read as hosts send them: blanks and
// line ends around them and text after them are the host's address all the
// same, so the row (and every later command on it) has the address the
// host reported. A text without an address is refused with the field named,
// and no row is listed as 0.0.0.0.
TEST_F(MainWindowTest, AddReadsPaddedAnswersAndNamesABrokenField)
{
    const std::string own = host->Address();
    // The order of the first four is that of fields[] and columns[] below, which are indexed by
    // it. Raw has no place in them: it replaces the whole answer, which is needed for a missing
    // field and for an empty ip, since an empty ip in the tables means the host's own address.
    enum Field { Ip, Mask, Gateway, Mac, Raw };
    const struct {
        const char* name;
        Field field;
        std::string text; // the field's text, or with Raw the whole answer to request 1
        QString shown; // the field's column; empty: refused
        QString message;
    } cases[] = {
        {"ip, trailing blank", Ip, own + " ", QString::fromStdString(own), {}},
        {"ip, blanks and CR LF", Ip, " " + own + "\r\n", QString::fromStdString(own), {}},
        {"ip, text after", Ip, own + "\n(eth0)", QString::fromStdString(own), {}},
        {"mask, trailing blank", Mask, "255.255.255.0 ", "255.255.255.0", {}},
        {"gateway, tab and CR LF", Gateway, "\t127.0.0.1\r\n", "127.0.0.1", {}},
        {"mac, LF", Mac, "46:E4:88:E4:6F:DE\n", "46:E4:88:E4:6F:DE", {}},
        {"mac, lower case and CR LF", Mac, "46:e4:88:e4:6f:de\r\n", "46:E4:88:E4:6F:DE", {}},
        {"mac, blanks and text after", Mac, "\r\n46: E4:88:E4:6F:DE (eth0)", "46:E4:88:E4:6F:DE", {}},
        {"ip, sign", Ip, "-" + own, {}, "IP地址格式错误"},
        {"ip, out of range", Ip, "127.0.0.256", {}, "IP地址格式错误"},
        {"ip, three numbers", Ip, "127.0.0", {}, "IP地址格式错误"},
        {"ip, blank", Ip, " ", {}, "IP地址格式错误"},
        {"ip, empty",
         Raw,
         R"({"ip":"","mask":"255.0.0.0","gateway":"127.0.0.1","mac":"46:E4:88:E4:6F:DE"})",
         {},
         "IP地址格式错误"},
        {"ip, missing",
         Raw,
         R"({"mask":"255.0.0.0","gateway":"127.0.0.1","mac":"46:E4:88:E4:6F:DE"})",
         {},
         "IP地址格式错误"},
        {"mask, empty", Mask, "", {}, "子网掩码格式错误"},
        {"gateway, sign", Gateway, "+127.0.0.1", {}, "网关格式错误"},
        {"gateway, words", Gateway, "none\r\n", {}, "网关格式错误"},
        {"mac, five fields and LF", Mac, "46:E4:88:E4:6F\n", {}, "MAC地址格式错误"},
        {"mac, sign", Mac, "+F:E4:88:E4:6F:DE", {}, "MAC地址格式错误"},
        {"mac, blank before a colon", Mac, "46 :E4:88:E4:6F:DE", {}, "MAC地址格式错误"},
        {"mac, empty", Mac, "", {}, "MAC地址格式错误"},
        {"mac, missing",
         Raw,
         R"({"ip":")" + own + R"(","mask":"255.0.0.0","gateway":"127.0.0.1"})",
         {},
         "MAC地址格式错误"},
    };
    // In the order of the enum, so that a case's field picks the column where its text has to
    // appear.
    const int columns[] = {TfrmMain::colIp, TfrmMain::colMask, TfrmMain::colGateway, TfrmMain::colMac};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases use the same address again and again; a row left from the case before would
        // make the add stop as a duplicate.
        window->HostRecords.clear();
        window->FillHostList();
        prompt.Clear();
        {
            // Sets all four fields back to good values before one of them is spoilt, so a case
            // does not inherit the text of the one before. The lock ends with the block, before
            // the host has to answer.
            auto lock = host->Lock();
            FakeHost::SHostTables& t = host->Tables();
            t.ip.clear(); // the host's own address
            t.mask = "255.0.0.0";
            t.gateway = "127.0.0.1";
            t.mac = "46:E4:88:E4:6F:DE";
            std::string* fields[] = {&t.ip, &t.mask, &t.gateway, &t.mac};
            // Raw would index past the end of the array.
            if (c.field != Raw)
                *fields[c.field] = c.text;
        }
        if (c.field == Raw)
            host->Script(1, SReply::Ok(c.text));
        prompt.QueueInput(true, QString::fromStdString(own));
        window->btAdd->click();
        // A raw answer must not stay for the next case, which may want one built from the tables.
        host->ClearScript(1);
        // A refused answer names the broken field and lists nothing, not even the typed address.
        if (c.shown.isEmpty()) {
            EXPECT_EQ((QStringList{c.message}), Messages());
            EXPECT_EQ(QStringLiteral("错误"), prompt.Records().back().caption);
            EXPECT_EQ(0, Rows());
            EXPECT_TRUE(window->HostRecords.empty());
            continue;
        }
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
        ASSERT_EQ(1, Rows());
        // The cases with Raw are refused and have left the loop body above, so the index is within
        // columns[] here.
        const int field = c.field;
        EXPECT_EQ(c.shown, Row(0)->text(columns[field]));
        // The commands on the row go to the host's own address.
        Select(0);
        EXPECT_EQ(own, window->SelectedHostAddress());
    }
}

// A cancel at the first prompt ends the command without a message, a row or a request.
TEST_F(MainWindowTest, AddCancelledSendsNothing)
{
    prompt.QueueInput(false);
    window->btAdd->click();
    EXPECT_EQ(0, Rows());
    EXPECT_TRUE(host->Log().empty());
    EXPECT_TRUE(Messages().isEmpty());
}
