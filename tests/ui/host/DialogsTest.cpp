// The module dialogs: search ("添加新模块"), bit rate, module clock and serial
// number, against the fake host.
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QTime>
#include <QTimeEdit>
#include <QTreeWidgetItem>

#include "LimitedEdit.h"
#include "ListTexts.h"
#include "ModListFixture.h"
#include "ModalAction.h"
#include "ReportList.h"
#include "formBitRate.h"
#include "formIntfTime.h"
#include "formSN.h"
#include "formSearchIntf.h"

using FakeHost::SReply;

namespace {

// Only the address is set, so intf_id stays 0; the expected bodies of requests 110 and 112 below
// carry "intf_id":0 for that reason.
Iot::SResIntfDB ListModule(int addr)
{
    Iot::SResIntfDB intf;
    intf.SetIntfAddr(addr);
    return intf;
}

} // namespace

// ---- 添加新模块 ---------------------------------------------------------------------

using SearchIntfTest = ModFixture;

// The search runs in the dialog's constructor, so the modules must be set before it is built. Of
// the four, the one of type 65535 gets no row, while 65534 is listed. A type without a known name
// shows as its bare number: 1 gives "[1] RS232/RS485模块", 7 gives "7".
TEST_F(SearchIntfTest, ListsTheFoundModulesButType65535)
{
    SetModules({Module(1, 11, 101, 1), Module(65535, 12, 102, 2), Module(65534, 13, 103, 3), Module(7, 14, 104, 4)});
    TfrmSearchIntf dialog(nullptr, client.get());
    EXPECT_EQ(Bodies(102), std::vector<std::string>{R"({"type":0})"});
    EXPECT_EQ(ColumnTexts(dialog.lvIntf, 0),
              (QStringList{QStringLiteral("[1] RS232/RS485模块"), QStringLiteral("65534"), QStringLiteral("7")}));
    EXPECT_EQ(ColumnTexts(dialog.lvIntf, 1), (QStringList{"1", "1", "1"}));
    EXPECT_EQ(ColumnTexts(dialog.lvIntf, 2), (QStringList{"11", "13", "14"}));
    EXPECT_EQ(ColumnTexts(dialog.lvIntf, 3), (QStringList{"101", "103", "104"}));
    EXPECT_TRUE(prompt.Records().empty());
}

// The chosen row comes back in dialog.Intf, with just the three taken fields marked as modified.
// The caller can thus tell them from intf_id and remark, which keep their defaults.
TEST_F(SearchIntfTest, AddTakesTypeAddressAndSerialNumberOnly)
{
    SetModules({Module(3, 21, 2001, 5), Module(3, 22, 2002, 6)});
    TfrmSearchIntf dialog(nullptr, client.get());
    ASSERT_EQ(dialog.lvIntf->topLevelItemCount(), 2);
    EXPECT_TRUE(dialog.btnAdd->isEnabled());
    // The second row is chosen so that taking the first one regardless of the selection would
    // fail: 22 and 2002 are expected, not 21 and 2001.
    SelectItem(dialog.lvIntf, dialog.lvIntf->topLevelItem(1));
    EXPECT_TRUE(dialog.btnAdd->isEnabled());
    dialog.btnAdd->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Intf.intf_type, 3);
    EXPECT_EQ(dialog.Intf.intf_addr, 22);
    EXPECT_EQ(dialog.Intf.intf_sn, 2002);
    EXPECT_EQ(dialog.Intf.intf_id, 0);
    EXPECT_TRUE(dialog.Intf.IsModified("intf_type"));
    EXPECT_TRUE(dialog.Intf.IsModified("intf_addr"));
    EXPECT_TRUE(dialog.Intf.IsModified("intf_sn"));
    EXPECT_FALSE(dialog.Intf.IsModified("intf_id"));
    EXPECT_FALSE(dialog.Intf.IsModified("remark"));
}

TEST_F(SearchIntfTest, AddWithoutSelectionAsksForOne)
{
    SetModules({Module(3, 21, 2001, 5)});
    TfrmSearchIntf dialog(nullptr, client.get());
    // The mouse click below is aimed at a point in the viewport, so the dialog has to be shown and
    // laid out first. With one row in the list, a point at height 150 falls on empty space.
    dialog.show();
    SelectItem(dialog.lvIntf, dialog.lvIntf->topLevelItem(0));
    EXPECT_TRUE(dialog.btnAdd->isEnabled());
    // A click below the rows clears the selection and disables "添加".
    QTest::mouseClick(dialog.lvIntf->viewport(), Qt::LeftButton, {}, QPoint(20, 150));
    EXPECT_EQ(SelectedItem(dialog.lvIntf), nullptr);
    EXPECT_FALSE(dialog.btnAdd->isEnabled());
    // The handler is called directly because click() on a disabled button does nothing; this
    // reaches the handler's own check for a missing selection.
    dialog.btnAddClick();
    EXPECT_EQ(LastMessage(), QStringLiteral("请选择接口模块"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// The first dialog shows that the host does have a module to list, so the empty list of the second
// one comes from the failed answer. The failure is scripted between the two because each dialog
// searches while it is being built.
TEST_F(SearchIntfTest, FailedSearchShowsItsTextAndAnEmptyList)
{
    SetModules({Module(3, 21, 2001, 5)});
    {
        TfrmSearchIntf first(nullptr, client.get());
        ASSERT_EQ(first.lvIntf->topLevelItemCount(), 1);
    }
    host->Script(102, SReply::Error(1, 9, FakeHost::Gbk("总线忙")));
    TfrmSearchIntf dialog(nullptr, client.get());
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("总线忙")});
    EXPECT_EQ(prompt.Records().back().type, mtInformation);
    EXPECT_EQ(dialog.lvIntf->topLevelItemCount(), 0);
}

// ---- 设置波特率 ---------------------------------------------------------------------

class BitRateTest : public ModFixture {
protected:
    // Shows the dialog, records the rate it selected on showing, closes it.
    QString RateShown(TfrmBitRate& dialog)
    {
        QString shown;
        // The action has to be registered before ShowModal, which returns only once the dialog is
        // closed. Capturing by reference is sound here because the action runs inside that call,
        // while shown and dialog still exist.
        ActOnNextModal(
            [&](QWidget*) {
                shown = dialog.cmbBitRate->currentText();
                dialog.reject();
            },
            "TfrmBitRate");
        dialog.ShowModal();
        return shown;
    }
};

// A rate of 57600 or 57000 is shown as answered. For 38400 and 0 the dialog falls back to 1200
// without a message, and after a failed read it shows the same 1200 but reports the host's text.
TEST_F(BitRateTest, ShowsTheAnsweredRate)
{
    struct Case {
        const char* answer; // the host's answer of 112, or null for a failure
        const char* shown;
        const char* message;
    } cases[] = {
        {R"({"bit_rate":57600,"intf_addr":3,"intf_id":0,"port":2})", "57600", nullptr},
        {R"({"bit_rate":57000,"intf_addr":3,"intf_id":0,"port":2})", "57000", nullptr},
        {R"({"bit_rate":38400,"intf_addr":3,"intf_id":0,"port":2})", "1200", nullptr},
        {R"({"bit_rate":0,"intf_addr":3,"intf_id":0,"port":2})", "1200", nullptr},
        {nullptr, "1200", "端口忙"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        prompt.Clear();
        // The log is emptied for each case because the check of Bodies(112) compares the whole
        // list: exactly one read per dialog, sent with bit_rate 0 and the port given to the
        // constructor.
        host->ClearLog();
        if (c.answer)
            host->Script(112, SReply::Ok(c.answer), 1);
        else
            host->Script(112, SReply::Error(1, 5, FakeHost::Gbk(c.message)), 1);
        TfrmBitRate dialog(nullptr, client.get(), ListModule(3), 2);
        EXPECT_EQ(RateShown(dialog), QString::fromLatin1(c.shown));
        EXPECT_EQ(Bodies(112), std::vector<std::string>{R"({"bit_rate":0,"intf_addr":3,"intf_id":0,"port":2})"});
        if (c.message) {
            // This one is an assertion that stops the test, since the next lines index the first
            // record.
            ASSERT_EQ(prompt.Records().size(), 1u);
            EXPECT_EQ(prompt.Records()[0].kind, CScriptedPrompt::Kind::ShowMessage);
            EXPECT_EQ(prompt.Records()[0].text, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(prompt.Records().empty());
        }
    }
}

// Records whether the dialog was visible when the plain message came.
class CVisibilityPrompt : public CScriptedPrompt {
public:
    QWidget* watched = nullptr;
    std::vector<bool> visible;
    void ShowMessage(const QString& text) override
    {
        // The visibility is noted at the moment of the call, one entry per message. With watched
        // left null the entry is false, so a test must set it for the value to mean anything.
        visible.push_back(watched && watched->isVisible());
        CScriptedPrompt::ShowMessage(text);
    }
};

// The expected order is: send 111, hide the dialog, then show the notice. The single false in
// seen.visible proves that the dialog was already gone when the message came. Unlike ListModule,
// the record here has an intf_id, and the request must carry that 7.
TEST_F(BitRateTest, SetSendsTheChosenRateAndClosesAfterTheNotice)
{
    Iot::SResIntfDB frameModule;
    frameModule.SetIntfId(7);
    frameModule.SetIntfType(3);
    frameModule.SetIntfAddr(3);
    frameModule.SetIntfSn(1003);
    TfrmBitRate dialog(nullptr, client.get(), frameModule, 0);
    CVisibilityPrompt seen;
    seen.watched = &dialog;
    // From here to the end of the test messages go to seen instead of the fixture's prompt. It is
    // declared after seen and so destroyed before it, and never refers to a dead prompt.
    CScopedPrompt use(seen);
    ActOnNextModal(
        [&](QWidget*) {
            // findText gives -1 for a text that is not in the list, and that index would clear the
            // selection, so the expected body also shows that 115200 is on offer.
            dialog.cmbBitRate->setCurrentIndex(dialog.cmbBitRate->findText("115200"));
            dialog.btnSet->click();
        },
        "TfrmBitRate");
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(Bodies(111), std::vector<std::string>{R"({"bit_rate":115200,"intf_addr":3,"intf_id":7,"port":0})"});
    EXPECT_EQ(seen.MessageTexts(), QStringList{QStringLiteral("设置波特率完成.")});
    EXPECT_EQ(seen.visible, std::vector<bool>{false});
    // The fake host's state is read under its lock. Declared last, the lock is released before the
    // prompt and the dialog are destroyed.
    auto lock = host->Lock();
    EXPECT_EQ(FakeHost::Bus(*host).modules[1].bitRates[0], 115200);
}

TEST_F(BitRateTest, FailedSetKeepsTheDialogOpen)
{
    host->Script(111, SReply::Error(1, 5, FakeHost::Gbk("端口忙")));
    TfrmBitRate dialog(nullptr, client.get(), ListModule(3), 1);
    bool stillOpen = false;
    ActOnNextModal(
        [&](QWidget*) {
            dialog.btnSet->click();
            // Visibility has to be sampled inside the action, because ShowModal returns only after
            // the dialog has closed. The reject that follows ends the modal loop, which the failed
            // set left running, and yields mrCancel.
            stillOpen = dialog.isVisible();
            dialog.reject();
        },
        "TfrmBitRate");
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("端口忙")});
}

// ---- 设置时间 -----------------------------------------------------------------------

using IntfTimeTest = ModFixture;

// The cases separate the two checks: 2014 is no leap year, so 29 February fails as a date;
// 24:00:00 fails as a time although its date is valid; an empty body fails at the date. 2012 is a
// leap year, so its 29 February is taken.
TEST_F(IntfTimeTest, ReadTakesOnlyValidDatesAndTimes)
{
    const QDate startDate(2000, 1, 2);
    const QTime startTime(3, 4, 5);
    struct Case {
        std::string body;
        const char* message; // null: taken
    } cases[] = {
        {R"({"date_time":"2014-02-29 10:00:00","intf_addr":3,"intf_id":0})", "日期转化失败."},
        {R"({"date_time":"2014-02-28 24:00:00","intf_addr":3,"intf_id":0})", "时间转化失败."},
        {"", "日期转化失败."},
        {R"({"date_time":"2012-02-29 23:59:59","intf_addr":3,"intf_id":0})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        prompt.Clear();
        host->Script(110, SReply::Ok(c.body), 1);
        TfrmIntfTime dialog(nullptr, client.get(), ListModule(3));
        // Known start values make a partial update visible: with "2014-02-28 24:00:00" the date
        // alone would be valid, yet both pickers must keep 2000-01-02 and 03:04:05.
        dialog.dtpDate->setDate(startDate);
        dialog.dtpTime->setTime(startTime);
        dialog.btnReadTime->click();
        if (c.message) {
            EXPECT_EQ(prompt.MessageTexts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(dialog.dtpDate->date(), startDate);
            EXPECT_EQ(dialog.dtpTime->time(), startTime);
        } else {
            EXPECT_TRUE(prompt.Records().empty());
            EXPECT_EQ(dialog.dtpDate->date(), QDate(2012, 2, 29));
            EXPECT_EQ(dialog.dtpTime->time(), QTime(23, 59, 59));
        }
    }
    // The log is not cleared between the cases, so the first body stands for the read request,
    // whose date_time is sent as all zeros.
    EXPECT_EQ(Bodies(110).front(), R"({"date_time":"0000-00-00 00:00:00","intf_addr":3,"intf_id":0})");
}

TEST_F(IntfTimeTest, ReadFailureShowsTheHostText)
{
    host->Script(110, SReply::Error(1, 1, FakeHost::Gbk("模块无应答")));
    TfrmIntfTime dialog(nullptr, client.get(), ListModule(3));
    dialog.btnReadTime->click();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("模块无应答")});
}

// The 750 ms are cut off, not rounded: 14:48:40.750 is sent as 14:48:40, not 14:48:41. Success
// shows no message, unlike setting the bit rate.
TEST_F(IntfTimeTest, SetSendsThePickersWithoutMillisecondsAndNoNotice)
{
    Iot::SResIntfDB frameModule;
    frameModule.SetIntfId(5);
    frameModule.SetIntfAddr(4);
    TfrmIntfTime dialog(nullptr, client.get(), frameModule);
    dialog.dtpDate->setDate(QDate(2014, 2, 14));
    dialog.dtpTime->setTime(QTime(14, 48, 40, 750));
    dialog.btnModTime->click();
    EXPECT_EQ(Bodies(109),
              std::vector<std::string>{R"({"date_time":"2014-02-14 14:48:40","intf_addr":4,"intf_id":5})"});
    EXPECT_TRUE(prompt.Records().empty());
    // The module's clock now reads back what was set (it runs on from there).
    dialog.btnReadTime->click();
    // The date must match exactly, while the time may have advanced by up to five seconds between
    // the set and the read.
    EXPECT_EQ(dialog.dtpDate->date(), QDate(2014, 2, 14));
    EXPECT_LE(QTime(14, 48, 40).secsTo(dialog.dtpTime->time()), 5);
}

// ---- 设置序列号 ---------------------------------------------------------------------

using SnTest = ModFixture;

// Both fields are checked for being empty before a zero is reported: batch "00" with no number
// asks for the number, not for a batch above 0. Blanks count as empty, and leading zeros are
// dropped on success, so "007" and "0042" give 7 and 42.
TEST_F(SnTest, ChecksBatchThenNumber)
{
    struct Case {
        const char* batch;
        const char* number;
        const char* message; // null: OK
        int batchValue;
        int numberValue;
    } cases[] = {
        {"", "", "请输入批次号.", 0, 0},       {"  ", "5", "请输入批次号.", 0, 0},  {"0", "12", "批次号要大于0.", 0, 0},
        {"000", "12", "批次号要大于0.", 0, 0}, {"00", "", "请输入序号.", 0, 0},     {"1", "0000", "序号要大于0.", 0, 0},
        {"007", "0042", nullptr, 7, 42},       {"999", "9999", nullptr, 999, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.batch) + "/" + c.number);
        prompt.Clear();
        // A new dialog for each case starts with a result other than Accepted, so an earlier
        // success cannot carry over into a case that expects a refusal.
        TfrmSN dialog(nullptr);
        dialog.ledBatch->setText(QString::fromLatin1(c.batch));
        dialog.ledNO->setText(QString::fromLatin1(c.number));
        dialog.btnOK->click();
        if (c.message) {
            EXPECT_EQ(prompt.MessageTexts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_NE(dialog.result(), QDialog::Accepted);
        } else {
            EXPECT_TRUE(prompt.Records().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.batch, c.batchValue);
            EXPECT_EQ(dialog.number, c.numberValue);
        }
    }
}

// Both fields hold valid input, so only the way of closing decides the result. The length limits
// of 3 and 4 digits match the largest accepted values above, 999 and 9999.
TEST_F(SnTest, CloseBoxGivesNoOk)
{
    TfrmSN dialog(nullptr);
    dialog.ledBatch->setText("1");
    dialog.ledNO->setText("1");
    ActOnNextModal([&](QWidget*) { dialog.close(); }, "TfrmSN");
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(dialog.ledBatch->MaxLength(), 3);
    EXPECT_EQ(dialog.ledNO->MaxLength(), 4);
    EXPECT_TRUE(dialog.ledBatch->DigitsOnly());
}
