// The login from the host list: "进入主机" and the double-click on a row.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>

#include "HostTestSupport.h"
#include "Lan.h"
#include "MirlClientExe.h"
#include "ModalAction.h"
#include "ReturnElsewhere.h"
#include "ReportList.h"
#include "formDevMain.h"

using FakeHost::SReply;

namespace {

class LoginTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        if (HasFatalFailure())
            return;
        form = std::make_unique<TfrmMain>();
        // An unrelated host first, then the fake host; rows show texts that
        // differ from their records, so only the record can lead to the host.
        AddRow("127.0.0.1");
        AddRow(host->Address());
        form->lvDevServer->topLevelItem(1)->setText(TfrmMain::colIp, QStringLiteral("10.9.9.9"));
    }
    void TearDown() override
    {
        form.reset();
        HostTest::TearDown();
    }

    void AddRow(const std::string& ip)
    {
        auto record = std::make_unique<Iot::SSearchInfo>();
        std::memset(record.get(), 0, sizeof(Iot::SSearchInfo));
        record->ip = Iot::StringToIp(ip.c_str());
        record->info_ver = 2;
        form->HostRecords.push_back(std::move(record));
        form->FillHostList();
    }
    std::vector<std::vector<QString>> Rows() const { return RowTexts(form->lvDevServer); }

    std::unique_ptr<TfrmMain> form;
    std::vector<std::string> addresses;
    int deletions = 0;
    // The login's clients count their deletions.
    CScopedLoginClientMaker countingClients{[this](const std::string& address) {
        addresses.push_back(address);
        return new CCountingClient(address, &deletions);
    }};
};

} // namespace

TEST_F(LoginTest, SuccessOpensTheHostWindowWhichDeletesTheClientOnce)
{
    form->lvDevServer->topLevelItem(1)->setSelected(true);
    const auto rowsBefore = Rows();
    QString caption;
    bool frameShown = false;
    int deletionsWhileOpen = -1;
    ActOnNextModal(
        [&](QWidget* widget) {
            auto* window = static_cast<TfrmDevMain*>(widget);
            caption = window->windowTitle();
            frameShown = window->frmeIntf != nullptr;
            deletionsWhileOpen = deletions;
            window->reject();
        },
        "TfrmDevMain");
    form->tbnLoginClick();

    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(addresses, std::vector<std::string>{host->Address()});
    EXPECT_EQ(deletionsWhileOpen, 0);
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(frameShown);
    EXPECT_EQ(caption,
              QStringLiteral("主机[") + QString::fromStdString(host->Address()) +
                  QStringLiteral("]   数据库版本：1.0.7"));
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{101, 201, 212, 103, 300, 202, 522}));
    EXPECT_NE(LastBody(101).find("\"ver\":\"" + form->ClientVersion + "\""), std::string::npos);
    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_EQ(Rows(), rowsBefore);
}

TEST_F(LoginTest, FailedLoginShowsThePlainMessageAndDeletesTheClient)
{
    struct SCase {
        const char* name;
        int failing;
        SReply reply;
        QString text;
        std::vector<int32_t> sent;
    };
    const SCase cases[] = {
        {"host refuses 212",
         212,
         SReply::Error(1, 5, FakeHost::Gbk("数据库忙")),
         QStringLiteral("数据库忙"),
         {101, 201, 212}},
        {"host refuses 300",
         300,
         SReply::Error(1, 6, "no types"),
         QStringLiteral("no types"),
         {101, 201, 212, 103, 300}},
    };
    form->lvDevServer->topLevelItem(1)->setSelected(true);
    const auto rowsBefore = Rows();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        host->ClearLog();
        deletions = 0;
        host->Script(c.failing, c.reply, 1);
        // Closes the host window should it open (it must not). A watch of
        // its own rather than ActOnNextModal: an action that never runs
        // would stay counted by PendingModalActions for later tests.
        bool opened = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&opened] {
            if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                window != nullptr && window->inherits("TfrmDevMain")) {
                opened = true;
                window->reject();
            }
        });
        watch.start();
        form->tbnLoginClick();
        watch.stop();
        EXPECT_FALSE(opened);
        ASSERT_EQ(prompt.Records().size(), 1u);
        EXPECT_EQ(prompt.Records()[0].kind, CScriptedPrompt::Kind::ShowMessage);
        EXPECT_EQ(prompt.Records()[0].text, c.text);
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(Numbers(), c.sent);
        EXPECT_EQ(Rows(), rowsBefore);
    }
}

TEST_F(LoginTest, WithoutSelectionOnlyTheLoginSaysSo)
{
    form->tbnLoginClick();
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("请先选择要操作的主机."));
    prompt.Clear();
    form->lvDevServerDblClick(); // a double-click with no row selected does nothing
    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_TRUE(addresses.empty());
    EXPECT_TRUE(Numbers().empty());
}

// A double-click on a row, or Return or Enter while the list has the focus,
// opens the host window of the selected row, once.
TEST_F(LoginTest, DoubleClickOrReturnOnARowLogsIn)
{
    QTreeWidget* list = form->lvDevServer;
    form->show();
    QTreeWidgetItem* row = list->topLevelItem(1);
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Return", [&] { QTest::keyClick(list, Qt::Key_Return); }},
        {"Enter", [&] { QTest::keyClick(list, Qt::Key_Enter); }},
        {"double-click",
         [&] {
             // (A double-click: a click, then the second press as a double-click.)
             const QPoint at = list->visualItemRect(row).center();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
         }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        host->ClearLog();
        deletions = 0;
        // The list has the focus (again after each window: the test
        // platform does not give it back).
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        SelectItem(list, row);
        list->setFocus();
        int opened = 0;
        ActOnNextModal(
            [&](QWidget* widget) {
                ++opened;
                static_cast<QDialog*>(widget)->reject();
            },
            "TfrmDevMain");
        way();
        EXPECT_EQ(opened, 1);
        CancelModalActions();
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(Count(522), 1);
        EXPECT_EQ(addresses.back(), host->Address());
    }
}

// Return and Enter open the selected row only from the list: with the
// focus on another part of the window they open nothing.
TEST_F(LoginTest, ReturnElsewhereInTheWindowOpensNothing)
{
    QTreeWidget* list = form->lvDevServer;
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    SelectItem(list, list->topLevelItem(1));
    host->ClearLog();
    const int opened =
        DialogsOpenedByReturnOn({form->ToolBar1, form->Panel2}, "TfrmDevMain", [this](QWidget* other, Qt::Key key) {
            SCOPED_TRACE(other->objectName().toStdString() + " " + std::to_string(key));
            EXPECT_EQ(QApplication::focusWidget(), other);
            EXPECT_TRUE(Numbers().empty());
            EXPECT_TRUE(addresses.empty());
        });
    EXPECT_EQ(opened, 0);
}

// The login and the opening of the host window are one operator action
// (the click's): the five login requests and the window's requests, each
// within the exchange's deadline, share one deadline; once it has passed
// the window opens without the database version.
TEST_F(LoginTest, LoginAndOpeningShareOneDeadline)
{
    // The login and 202 take a quarter of the 4 s (room for a busy machine),
    // 522 most of it.
    const Iot::CScopedExchangeDefaults limits({.requestDeadlineMs = 4000, .floor = {1, 2000}});
    for (int number : {101, 201, 212, 103, 300}) // about 0.2 s each
        host->Script(number, SReply::Trickle(SReply::Ok("[]"), 20), 1);
    SReply version = SReply::Ok(R"({"param_key":"DB_VER","param_value":"1.0.7"})");
    version.delayMs = 3500;
    host->Script(522, version, 1);
    form->lvDevServer->topLevelItem(1)->setSelected(true);
    QString caption;
    ActOnNextModal(
        [&](QWidget* widget) {
            auto* window = static_cast<TfrmDevMain*>(widget);
            caption = window->windowTitle();
            window->reject();
        },
        "TfrmDevMain");
    form->tbnLogin->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(caption, QStringLiteral("主机[") + QString::fromStdString(host->Address()) + QStringLiteral("]"));
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{101, 201, 212, 103, 300, 202, 522}));
    EXPECT_TRUE(prompt.Records().empty());
}

// "模块管理" is one operator action across threads: the login runs on the
// main thread, then the module search (102) on the busy window's worker,
// which goes on with the action's deadline instead of a fresh one. Each
// request comes within the exchange's deadline, but the command ends by one.
TEST_F(LoginTest, ModuleManagementSharesOneDeadlineWithItsWorker)
{
    // The login's last answer leaves the search less time than its own
    // answer takes; the login keeps 3 s of room for a loaded machine.
    const Iot::CScopedExchangeDefaults deadlines({.requestDeadlineMs = 4000});
    SReply lastOfLogin = SReply::Ok("[]");
    lastOfLogin.delayMs = 1000;
    host->Script(300, lastOfLogin, 1);
    SReply search = SReply::Ok("[]");
    search.delayMs = 3500;
    host->Script(102, search, 1);
    form->lvDevServer->topLevelItem(1)->setSelected(true);
    ActOnNextModal([](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); }, "TfrmIntf");
    const auto start = std::chrono::steady_clock::now();
    form->tbIntf->click();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5500));
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{101, 201, 212, 103, 300, 102}));
    // The search failed at the command's deadline, waiting for its answer.
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("<IOT>读取处理结果失败")});
}
