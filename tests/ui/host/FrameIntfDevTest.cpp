// The module frame's device side: the raw devices of the selected module or
// port, and adding, deleting and renaming them.
#include <QAction>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <functional>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "HandlerGuard.h"
#include "HostTestSupport.h"
#include "IotClient.h"
#include "LimitedEdit.h"
#include "ListTexts.h"
#include "ModalAction.h"
#include "ReturnElsewhere.h"
#include "PatientSocket.h"
#include "ReportList.h"
#include "formDevInfo.h"
#include "formInstallDev.h"
#include "formUiDevByDev.h"
#include "frameIntf.h"

using FakeHost::SReply;
using Rows = std::vector<std::vector<QString>>;

namespace {

class FrameIntfDevTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        if (HasFatalFailure())
            return;
        client = Login();
        frame = std::make_unique<TfrmeIntf>(nullptr, client.get());
        host->ClearLog();
    }
    void TearDown() override
    {
        frame.reset();
        HostTest::TearDown();
    }

    QTreeWidgetItem* Root(int i) const { return frame->tvIntf->topLevelItem(i); }
    QTreeWidgetItem* Port(int root, int port) const { return Root(root)->child(port); }
    void Select(QTreeWidgetItem* node) const { frame->tvIntf->setCurrentItem(node); }
    Rows DevRows() const { return RowTexts(frame->lvDev); }
    QTreeWidgetItem* DevRow(const QString& id) const
    {
        for (int i = 0; i < frame->lvDev->topLevelItemCount(); ++i) {
            if (frame->lvDev->topLevelItem(i)->text(TfrmeIntf::colDevId) == id)
                return frame->lvDev->topLevelItem(i);
        }
        return nullptr;
    }
    void SelectDev(const QString& id) const { SelectItem(frame->lvDev, DevRow(id)); }

    // Adds a device through the dialog: the type and model items whose text
    // begins with the given bracket, the address and the name.
    void AddThroughDialog(const QString& typeItem, const QString& mfItem, const QString& address, const QString& name)
    {
        FillNextDialog(typeItem, mfItem, address, name);
        RunGuarded([&] { frame->popAddDevClick(); });
        EXPECT_EQ(PendingModalActions(), 0);
    }
    // The dialog of the next add: as AddThroughDialog. `meanwhile` runs
    // first, while the dialog is open.
    void FillNextDialog(const QString& typeItem, const QString& mfItem, const QString& address, const QString& name,
                        std::function<void()> meanwhile = {})
    {
        ActOnNextModal(
            [=](QWidget* widget) {
                if (meanwhile)
                    meanwhile();
                auto* dialog = static_cast<TfrmInstallDev*>(widget);
                const int type = dialog->cmbDevType->findText(typeItem, Qt::MatchStartsWith);
                if (type < 0) {
                    ADD_FAILURE() << "no device type " << typeItem.toStdString();
                    dialog->reject();
                    return;
                }
                dialog->cmbDevType->setCurrentIndex(type); // refills the maker models
                if (!mfItem.isEmpty()) {
                    const int mf = dialog->cmbMf->findText(mfItem, Qt::MatchStartsWith);
                    if (mf < 0) {
                        ADD_FAILURE() << "no maker model " << mfItem.toStdString();
                        dialog->reject();
                        return;
                    }
                    dialog->cmbMf->setCurrentIndex(mf);
                }
                dialog->ledDevAddr->setText(address);
                dialog->ledDevName->setText(name);
                dialog->btnOK->click();
                if (dialog->isVisible())
                    dialog->reject();
            },
            "TfrmInstallDev");
    }

    std::unique_ptr<TfrmeIntf> frame;
};

} // namespace

TEST_F(FrameIntfDevTest, ColumnsFollowTheModuleType)
{
    QStringList captions;
    for (int c = 0; c < frame->lvDev->columnCount(); ++c)
        captions << frame->lvDev->headerItem()->text(c);
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("设备编号"), QStringLiteral("设备类型"), QStringLiteral("端口"),
                           QStringLiteral("设备地址"), QStringLiteral("设备名称"), QStringLiteral("厂家型号")}));
    EXPECT_GE(frame->lvDev->columnWidth(TfrmeIntf::colDevId), 80);
    EXPECT_GE(frame->lvDev->columnWidth(TfrmeIntf::colDevMf), 140);
    EXPECT_EQ(frame->lvDev->StretchColumn(), TfrmeIntf::colDevName);

    struct SCase {
        const char* name;
        QTreeWidgetItem* node;
        Rows rows;
    };
    const SCase cases[] = {
        {"built-in IP module",
         Root(0),
         {{"11", QStringLiteral("[256] 网络摄像机"), "", "192.168.1.20", QStringLiteral("摄像机"), ""}}},
        {"serial COM1",
         Port(1, 0),
         {{"21", QStringLiteral("[32] 温湿度"), "COM1", "1", QStringLiteral("机房温湿度"), "[11] TH-100"}}},
        {"serial COM3",
         Port(1, 2),
         {{"22", QStringLiteral("[33] UPS"), "COM3", "2", "UPS", "[21] UPS-3K"},
          {"23", QStringLiteral("[32] 温湿度"), "COM3", "01", QStringLiteral("配电温湿度"), ""},
          {"24", "77", "COM3", "3", QStringLiteral("未知设备"), ""}}},
        {"serial COM4", Port(1, 3), {}},
        {"other type",
         Root(2),
         {{"31", QStringLiteral("[29] 模拟量输入"), "A1", "", "AI", ""},
          {"32", QStringLiteral("[30] 开关量输入"), "D4", "", "DI", ""}}},
        {"type 4", Root(3), {{"41", QStringLiteral("[30] 开关量输入"), "", "", QStringLiteral("门磁"), ""}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.node);
        EXPECT_EQ(DevRows(), c.rows);
        for (int i = 0; i < frame->lvDev->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = frame->lvDev->topLevelItem(i);
            const auto* record = frame->RowDev(row);
            ASSERT_NE(record, nullptr);
            EXPECT_GE(record, frame->DevList().data());
            EXPECT_LT(record, frame->DevList().data() + frame->DevList().size());
            EXPECT_EQ(QString::number(record->dev_id), row->text(TfrmeIntf::colDevId));
        }
        EXPECT_EQ(frame->RememberedDevItem(), nullptr);
    }
    EXPECT_TRUE(Numbers().empty()); // selections are served from the frame's list
}

TEST_F(FrameIntfDevTest, PopupEnablesRowCommandsOnlyWithARow)
{
    Select(Port(1, 2));
    frame->lvDevContextPopup();
    EXPECT_TRUE(frame->popAddDev->isEnabled());
    EXPECT_FALSE(frame->popDelDev->isEnabled());
    EXPECT_FALSE(frame->popModDev->isEnabled());
    EXPECT_FALSE(frame->popUiDev->isEnabled());
    SelectDev("23");
    EXPECT_EQ(frame->RememberedDevItem(), DevRow("23"));
    frame->lvDevContextPopup();
    EXPECT_TRUE(frame->popDelDev->isEnabled());
    EXPECT_TRUE(frame->popModDev->isEnabled());
    EXPECT_TRUE(frame->popUiDev->isEnabled());
}

TEST_F(FrameIntfDevTest, AddingUnderASerialPort)
{
    Select(Port(1, 2));
    AddThroughDialog("[32]", "[12]", "5", QStringLiteral("新设备"));
    EXPECT_EQ(LastBody(203),
              "{\"dev_addr\":\"5\",\"dev_id\":0,\"dev_name\":\"" + FakeHost::Gbk("新设备") +
                  "\",\"dev_type\":32,\"intf_id\":2,\"intf_sub\":2,\"mf_id\":12,\"remark\":\"\"}");
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{203, 202}));
    EXPECT_EQ(LastMessage(), QStringLiteral("添加设备完成."));
    ASSERT_NE(DevRow("1000"), nullptr); // the host's new id, from the reloaded list
    EXPECT_EQ(DevRow("1000")->text(TfrmeIntf::colDevMf), QStringLiteral("[12] TH-200"));
}

// "添加设备" and "删除设备" are one operator action each: the change (203
// or 205) and the reload of the list (202) each come within the exchange's
// deadline, but they share one, so the command ends by it, not after two.
// The time the operator spends in the add's dialog is not the command's.
// The change takes a fifth of the 4 s (room for a busy machine), the
// reload most of it.
TEST_F(FrameIntfDevTest, ChangeAndReloadShareOneDeadline)
{
    const Iot::CScopedExchangeDefaults deadlines({.requestDeadlineMs = 4000, .floor = {1, 2000}});
    struct Case {
        const char* name;
        int change;
        std::function<void()> command;
        QString told;
    };
    const Case cases[] = {
        {"添加设备", 203,
         [this] {
             FillNextDialog("[32]", "[12]", "5", QStringLiteral("新设备"));
             frame->popAddDev->trigger();
         },
         QStringLiteral("添加设备完成，但设备列表读取失败：")},
        {"删除设备", 205,
         [this] {
             SelectDev("23");
             frame->lvDevContextPopup();
             frame->popDelDev->trigger();
         },
         QStringLiteral("删除设备完成，但设备列表读取失败：")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(Port(1, 2));
        frame->lvDevContextPopup();
        host->ClearLog();
        prompt.Clear();
        host->Script(c.change, SReply::Trickle(SReply::Ok(), 100), 1); // about 0.8 s
        SReply reload = SReply::Ok("[]");
        reload.delayMs = 3500;
        host->Script(202, reload, 1);
        const auto start = std::chrono::steady_clock::now();
        c.command();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5500));
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_EQ(Numbers(), (std::vector<int32_t>{c.change, 202}));
        // The reload failed at the command's deadline.
        ASSERT_FALSE(prompt.MessageTexts().isEmpty());
        const QString told = prompt.MessageTexts().first();
        EXPECT_TRUE(told.startsWith(c.told) && told.contains(QStringLiteral("<IOT>"))) << told.toStdString();
    }
}

// The change is stored; that the list could not be read afterwards is said
// in one box, not hidden behind "added" or followed by "deleted", and a
// deleted device leaves no row behind.
TEST_F(FrameIntfDevTest, AFailedReloadAfterAChangeSaysTheChangeSucceeded)
{
    struct Case {
        const char* name;
        int change;
        std::function<void()> command;
        QString told;
        QStringList ids; // the rows of COM3 afterwards
    };
    const Case cases[] = {
        {"添加设备",
         203,
         [this] { AddThroughDialog("[32]", "[12]", "5", QStringLiteral("新设备")); },
         QStringLiteral("添加设备完成，但设备列表读取失败：数据库忙"),
         {"22", "23", "24"}},
        {"删除设备",
         205,
         [this] {
             SelectDev("23");
             frame->popDelDevClick();
         },
         QStringLiteral("删除设备完成，但设备列表读取失败：数据库忙"),
         {"22", "24"}},
    };
    Select(Port(1, 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->ClearLog();
        prompt.Clear();
        host->Script(202, SReply::Error(1, 5, FakeHost::Gbk("数据库忙")), 1);
        c.command();
        EXPECT_EQ(Numbers(), (std::vector<int32_t>{c.change, 202}));
        EXPECT_EQ(prompt.MessageTexts(), QStringList{c.told});
        EXPECT_EQ(ColumnTexts(frame->lvDev, TfrmeIntf::colDevId), c.ids);
    }
    // The deleted device's record went with its row; the others still serve theirs.
    EXPECT_EQ(frame->DevList().size(), 8u);
    EXPECT_EQ(frame->RowDev(DevRow("24"))->dev_id, 24);
}

// A host with as many raw devices as the client reads gets none more from
// it: one more would leave a list no window could read back.
TEST_F(FrameIntfDevTest, AnAddAtTheListCapIsRefusedBeforeTheDialog)
{
    frame.reset();
    // The answer made before the frame asks: a text this large made on the
    // host's side could outlast the client's wait for the first byte.
    std::vector<std::string> rows;
    {
        auto lock = host->Lock();
        FakeHost::SRawDevRow row = Lists().devs.front();
        for (const FakeHost::SRawDevRow& dev : Lists().devs)
            rows.push_back(FakeHost::RawDevRowJson(dev));
        row.intf_sub = 3; // on COM4: the list of COM3 stays short
        for (int id = 100000; rows.size() < Iot::kMaxListElements; ++id) {
            row.dev_id = id;
            row.dev_addr = std::to_string(id);
            rows.push_back(FakeHost::RawDevRowJson(row));
        }
    }
    host->Script(202, SReply::Ok(FakeHost::JsonArray(rows)));
    frame = std::make_unique<TfrmeIntf>(nullptr, client.get());
    ASSERT_EQ(frame->DevList().size(), Iot::kMaxListElements);
    host->ClearLog();
    prompt.Clear();
    Select(Port(1, 2));
    bool opened = false;
    ActOnNextModal(
        [&opened](QWidget* widget) {
            opened = true;
            static_cast<QDialog*>(widget)->reject();
        },
        "TfrmInstallDev");
    frame->popAddDevClick();
    CancelModalActions();
    EXPECT_FALSE(opened);
    EXPECT_EQ(Count(203), 0);
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("设备个数已达上限100000，不能再添加.")});
}

// Two installers at a host with one raw device short of the cap. A opens
// "添加设备"; while A's dialog is open, B adds a device; then A confirms.
// The host's list is counted again when A confirms: A's device is refused
// with the limit, and the host holds as many devices as a window reads.
TEST_F(FrameIntfDevTest, TheCountThatDecidesAnAddIsTakenWhenTheDialogIsConfirmed)
{
    const Iot::CScopedSocketFactory patient(PatientSockets()); // lists of megabytes
    frame.reset();
    // The host's answers made before they are asked (see above), before
    // and after B's add.
    std::vector<std::string> rows;
    FakeHost::SRawDevRow row;
    {
        auto lock = host->Lock();
        row = Lists().devs.front();
        for (const FakeHost::SRawDevRow& dev : Lists().devs)
            rows.push_back(FakeHost::RawDevRowJson(dev));
    }
    row.intf_sub = 3; // on COM4: the list of COM3 stays short
    for (int id = 100000; rows.size() < 99999; ++id) {
        row.dev_id = id;
        row.dev_addr = std::to_string(id);
        rows.push_back(FakeHost::RawDevRowJson(row));
    }
    const std::string before = FakeHost::JsonArray(rows);
    row.dev_id = 300000;
    row.dev_addr = "300000";
    rows.push_back(FakeHost::RawDevRowJson(row));
    const std::string after = FakeHost::JsonArray(rows);
    rows.clear();
    host->Script(202, SReply::Ok(before));
    frame = std::make_unique<TfrmeIntf>(nullptr, client.get());
    ASSERT_EQ(frame->DevList().size(), 99999u);
    host->ClearLog();
    prompt.Clear();
    Select(Port(1, 2));
    FillNextDialog("[32]", "[12]", "5", QStringLiteral("新设备"), [&] {
        host->Script(202, SReply::Ok(after)); // B's add: the host's list as B left it
    });
    RunGuarded([&] { frame->popAddDevClick(); });
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(Count(202), 2); // before the dialog and when A confirmed
    EXPECT_EQ(Count(203), 0);
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("设备个数已达上限100000，不能再添加.")});
    host->ClearScript(202);
}

TEST_F(FrameIntfDevTest, DuplicatesAreRefusedBeforeSending)
{
    // Device 23: type 32, address "01", COM3 of module 2.
    struct SCase {
        const char* name;
        int port;
        QString type;
        QString address;
        bool sent;
    };
    const SCase cases[] = {
        {"same type, port and address", 2, "[32]", "01", false},
        {"address compared as text", 2, "[32]", "1", true},
        {"another type", 2, "[33]", "01", true},
        {"another port", 3, "[32]", "01", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        host->ClearLog();
        // Reset the host's devices so each case meets only the fixture's.
        frame.reset();
        {
            auto lock = host->Lock();
            auto& devs = Lists().devs;
            devs.erase(std::remove_if(devs.begin(), devs.end(), [](const auto& d) { return d.dev_id >= 1000; }),
                       devs.end());
        }
        frame = std::make_unique<TfrmeIntf>(nullptr, client.get());
        host->ClearLog();
        Select(Port(1, c.port));
        AddThroughDialog(c.type, QString(), c.address, QStringLiteral("重复"));
        EXPECT_EQ(Count(203), c.sent ? 1 : 0);
        EXPECT_EQ(LastMessage(),
                  c.sent ? QStringLiteral("添加设备完成.")
                         : QStringLiteral("在同接口下的相同地址，已经安装了该种设备类型."));
    }
}

TEST_F(FrameIntfDevTest, AddingUnderTheIpModuleAndUnderTheSerialModuleItself)
{
    Select(Root(0));
    AddThroughDialog("[256]", QString(), "10.0.0.9", QStringLiteral("摄像机2"));
    EXPECT_EQ(LastBody(203),
              "{\"dev_addr\":\"10.0.0.9\",\"dev_id\":0,\"dev_name\":\"" + FakeHost::Gbk("摄像机2") +
                  "\",\"dev_type\":256,\"intf_id\":1,\"intf_sub\":0,\"mf_id\":0,\"remark\":\"\"}");

    // The serial module's own node adds on port index 0.
    Select(Root(1));
    AddThroughDialog("[33]", "[21]", "7", "U2");
    EXPECT_NE(LastBody(203).find("\"intf_id\":2,\"intf_sub\":0,"), std::string::npos) << LastBody(203);
}

TEST_F(FrameIntfDevTest, OtherModuleTypesRefuseAddAndDelete)
{
    for (int root : {2, 3}) {
        SCOPED_TRACE(root);
        prompt.Clear();
        Select(Root(root));
        SelectItem(frame->lvDev, frame->lvDev->topLevelItem(0));
        ASSERT_NE(frame->RememberedDevItem(), nullptr);
        RunGuarded([&] { frame->popAddDevClick(); });
        frame->popDelDevClick();
        EXPECT_EQ(prompt.MessageTexts(),
                  (QStringList{QStringLiteral("只有内置IP模块和RS232/485模块才需要手工添加设备."),
                               QStringLiteral("只能内置IP模块和删除RS232/485模块下的设备.")}));
    }
    EXPECT_TRUE(Numbers().empty());
}

TEST_F(FrameIntfDevTest, CancelledDialogAddsNothing)
{
    Select(Port(1, 0));
    ActOnNextModal([](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); }, "TfrmInstallDev");
    RunGuarded([&] { frame->popAddDevClick(); });
    EXPECT_TRUE(Numbers().empty());
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(FrameIntfDevTest, DeletingADevice)
{
    Select(Port(1, 2));
    frame->popDelDevClick(); // no row: nothing
    EXPECT_TRUE(Numbers().empty());

    SelectDev("23");
    frame->popDelDevClick();
    EXPECT_EQ(LastBody(205),
              "{\"dev_addr\":\"01\",\"dev_id\":23,\"dev_name\":\"" + FakeHost::Gbk("配电温湿度") +
                  "\",\"dev_type\":32,\"intf_id\":2,\"intf_sub\":2,\"mf_id\":99,\"remark\":\"\"}");
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{205, 202}));
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("删除设备完成.")});
    EXPECT_EQ(DevRow("23"), nullptr);
    EXPECT_EQ(frame->lvDev->topLevelItemCount(), 2);
    EXPECT_EQ(frame->RememberedDevItem(), nullptr);

    host->Script(205, SReply::Error(1, 7, FakeHost::Gbk("设备在用")), 1);
    SelectDev("22");
    frame->popDelDevClick();
    EXPECT_EQ(LastMessage(), QStringLiteral("设备在用"));
    EXPECT_NE(DevRow("22"), nullptr);
}

TEST_F(FrameIntfDevTest, Renaming)
{
    Select(Port(1, 0));
    SelectDev("21");
    struct SCase {
        const char* name;
        bool ok;
        QString answer;
        QString message; // empty: none
        bool sent;
    };
    const SCase cases[] = {
        {"cancelled", false, QStringLiteral("X"), QString(), false},
        {"blanks", true, QStringLiteral("  \t "), QStringLiteral("设备名称不能为空."), false},
        {"unchanged with blanks", true, QStringLiteral(" 机房温湿度  "), QStringLiteral("设备名称没有改变."), false},
        {"new name", true, QStringLiteral(" 一号温湿度 "), QString(), true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        host->ClearLog();
        prompt.QueueInput(c.ok, c.answer);
        // The view is told when the row's texts change, so that it draws them.
        QSignalSpy changed(frame->lvDev->model(), &QAbstractItemModel::dataChanged);
        RunGuarded([&] { frame->popModDevClick(); });
        EXPECT_EQ(changed.isEmpty(), !c.sent);
        ASSERT_GE(prompt.Records().size(), 1u);
        EXPECT_EQ(prompt.Records()[0].kind, CScriptedPrompt::Kind::InputQuery);
        EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("修改设备名称"));
        EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("请输入设备的新名称"));
        EXPECT_EQ(prompt.Records()[0].initial, QStringLiteral("机房温湿度"));
        EXPECT_EQ(prompt.MessageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(Count(204), c.sent ? 1 : 0);
        EXPECT_EQ(Count(202), 0);
        if (!c.sent) {
            EXPECT_EQ(DevRow("21")->text(TfrmeIntf::colDevName), QStringLiteral("机房温湿度"));
        }
    }
    EXPECT_EQ(LastBody(204),
              "{\"dev_addr\":\"1\",\"dev_id\":21,\"dev_name\":\"" + FakeHost::Gbk("一号温湿度") +
                  "\",\"dev_type\":32,\"intf_id\":2,\"intf_sub\":0,\"mf_id\":11,\"remark\":\"\"}");
    EXPECT_EQ(DevRow("21")->text(TfrmeIntf::colDevName), QStringLiteral("一号温湿度"));
    EXPECT_EQ(frame->RowDev(DevRow("21"))->dev_name, FakeHost::Gbk("一号温湿度"));

    // A refusal leaves the name.
    prompt.Clear();
    host->Script(204, SReply::Error(1, 2, "locked"), 1);
    prompt.QueueInput(true, QStringLiteral("再改"));
    RunGuarded([&] { frame->popModDevClick(); });
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("locked")});
    EXPECT_EQ(DevRow("21")->text(TfrmeIntf::colDevName), QStringLiteral("一号温湿度"));

    // Under any module type, here type 5.
    prompt.Clear();
    Select(Root(2));
    SelectDev("31");
    prompt.QueueInput(true, QStringLiteral("模拟量"));
    RunGuarded([&] { frame->popModDevClick(); });
    EXPECT_EQ(DevRow("31")->text(TfrmeIntf::colDevName), QStringLiteral("模拟量"));
}

TEST_F(FrameIntfDevTest, FailedReloadKeepsTheRows)
{
    Select(Port(1, 2));
    const Rows before = DevRows();
    host->Script(202, SReply::Error(1, 5, FakeHost::Gbk("数据库忙")), 1);
    frame->LoadDevList();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("数据库忙")});
    EXPECT_EQ(DevRows(), before);
    EXPECT_EQ(frame->DevList().size(), 9u);
}

TEST_F(FrameIntfDevTest, DoubleClickOpensThePropertyDialogOfTheRow)
{
    Select(Port(1, 0));
    frame->lvDevDblClick(); // no row: nothing
    EXPECT_TRUE(Numbers().empty());
    SelectDev("21");
    QString caption;
    int devId = 0;
    ActOnNextModal(
        [&](QWidget* widget) {
            auto* dialog = static_cast<TfrmDevInfo*>(widget);
            caption = dialog->windowTitle();
            devId = dialog->Dev.dev_id;
            dialog->reject();
        },
        "TfrmDevInfo");
    frame->lvDevDblClick();
    EXPECT_EQ(caption, QStringLiteral("设备[机房温湿度]"));
    EXPECT_EQ(devId, 21);
    EXPECT_EQ(Numbers().front(), 206);
}

// From the keyboard, Return or Enter on a row opens its property dialog,
// as a double-click does; a double-click opens it once.
TEST_F(FrameIntfDevTest, ReturnOnARowOpensItsPropertyDialog)
{
    frame->show();
    Select(Port(1, 0));
    SelectDev("21");
    // The list has the focus (again after each dialog: the test platform
    // does not give it back).
    auto focusList = [&] {
        frame->activateWindow();
        const bool active = QTest::qWaitForWindowActive(frame.get());
        frame->lvDev->setFocus();
        return active;
    };
    std::vector<int> opened;
    auto expectDialog = [&] {
        ActOnNextModal(
            [&](QWidget* widget) {
                opened.push_back(static_cast<TfrmDevInfo*>(widget)->Dev.dev_id);
                static_cast<QDialog*>(widget)->reject();
            },
            "TfrmDevInfo");
    };
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        opened.clear();
        ASSERT_TRUE(focusList());
        expectDialog();
        QTest::keyClick(frame->lvDev, key);
        EXPECT_EQ(opened, std::vector<int>{21});
        CancelModalActions();
    }
    opened.clear();
    expectDialog();
    expectDialog();
    const QRect row = frame->lvDev->visualItemRect(DevRow("21"));
    // (A double-click: a click, then the second press as a double-click.)
    QTest::mouseClick(frame->lvDev->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(frame->lvDev->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(opened, std::vector<int>{21});
    CancelModalActions();
}

// Return and Enter open the selected row only from the list: with the
// focus on another control of the frame they open nothing.
TEST_F(FrameIntfDevTest, ReturnElsewhereInTheFrameOpensNothing)
{
    frame->show();
    Select(Port(1, 0));
    SelectDev("21");
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    host->ClearLog();
    const int opened =
        DialogsOpenedByReturnOn({frame->tvIntf, frame->edRemark}, "TfrmDevInfo", [this](QWidget* other, Qt::Key key) {
            SCOPED_TRACE(other->objectName().toStdString() + " " + std::to_string(key));
            EXPECT_EQ(QApplication::focusWidget(), other);
            EXPECT_TRUE(Numbers().empty());
        });
    EXPECT_EQ(opened, 0);
}

TEST_F(FrameIntfDevTest, RelatedApplicationDevicesOfTheRow)
{
    Select(Port(1, 2));
    SelectDev("22");
    int rows = -1;
    ActOnNextModal(
        [&](QWidget* widget) {
            rows = static_cast<TfrmUiDevByDev*>(widget)->lvUiDev->topLevelItemCount();
            static_cast<QDialog*>(widget)->reject();
        },
        "TfrmUiDevByDev");
    frame->popUiDevClick();
    EXPECT_EQ(rows, 0);
    EXPECT_NE(LastBody(327).find(",\"dev_id\":22,"), std::string::npos) << LastBody(327);
}
