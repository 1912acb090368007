// The frame's commands on a property's settings and the launchers of the
// device dialogs, against the fake host.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include "HandlerGuard.h"
#include "GbkQt.h"
#include "LimitedEdit.h"
#include "ModalAction.h"
#include "ReportList.h"
#include "SettingsFixture.h"
#include "TreeNodes.h"
#include "formAiTrans.h"
#include "formAlarmCond.h"
#include "formDiTrans.h"
#include "formPlace.h"
#include "formUiPropCfg.h"
#include "frameDevUi.h"
#include "frameDevUiInfo.h"

using FakeHost::JsonArray;
using FakeHost::JsonObject;
using FakeHost::SReply;

namespace {

// Builds one row of the host's device-type table. The name is given in UTF-8 and converted to GBK
// for the row.
std::string UiDevType(int uiDevType, const char* utf8Name, int devType)
{
    return JsonObject()
        .Int("ui_dev_type", uiDevType)
        .Str("ui_dev_type_name", G(utf8Name))
        .Int("system_class", 1)
        .Int("dev_type", devType)
        .Str("file_path", "")
        .Text();
}

// Drives the frame's settings commands and its device dialogs against the fake host. SetUp stores
// three device types, one area, four devices and two properties before the client is initialised
// and the frame built. A test calls Select to load a device and, where needed, a property row,
// which also empties the log and the prompts. It then runs a command through WithDialog or with
// queued input. Afterwards the request body, the row's cells, the record behind the row and the
// host's stored row are compared, since each could go out of step with the others.
class FrameSettingsTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        if (HasFatalFailure())
            return;
        {
            // The lock covers the direct table changes only and is released before the AddUiDev
            // calls and Init.
            auto lock = host->Lock();
            host->Tables().uiDevTypes =
                JsonArray({UiDevType(1, "温湿度", 32), UiDevType(3, "模拟量输入", 29), UiDevType(4, "开关量输入", 30)});
            auto& lists = host->State<FakeHost::SUiLists>();
            lists.areas = {{1, G("机房"), -1}};
            // The fields get telling values, such as condition 1, value "30" and scale 2, so that
            // a command overwriting a setting it doesn't own is noticed.
            FakeHost::SUiPropRow temperature;
            temperature.ui_dev_id = 11;
            temperature.ui_prop_id = 1;
            temperature.ui_prop_name = G("温度");
            temperature.prop_type = "rw";
            temperature.show_level = 0;
            temperature.alarm_cond = 1;
            temperature.alarm_value = "30";
            temperature.pre_time = 10;
            temperature.send_times = 3;
            temperature.send_interval = 5;
            temperature.custom_alarm_info = G("过热");
            temperature.ui_base = 0.1f;
            temperature.ui_scale = 2.0f;
            temperature.units = G("℃");
            // A copy that differs in id and name alone, used by the tests that need a second row.
            FakeHost::SUiPropRow humidity = temperature;
            humidity.ui_prop_id = 2;
            humidity.ui_prop_name = G("湿度");
            lists.uiProps = {temperature, humidity};
        }
        AddUiDev(11, 3, G("模拟量"));
        AddUiDev(12, 4, G("门磁"));
        AddUiDev(13, 1, G("温湿度"));
        // Type 99 has no entry in the type table above; it stands for a device whose kind the
        // frame cannot look up.
        AddUiDev(14, 99, G("未知"));

        Iot::CErrorMsg error;
        // The frame is built on this client, so a failed Init has to stop the set-up here, with
        // the client's message in the report.
        ASSERT_EQ(client->Init("1.0.0.1", &error), 0) << error.GetMsg();
        frame = std::make_unique<TfrmeDevUiInfo>(nullptr, client.get());
    }
    void TearDown() override
    {
        // The frame holds a plain pointer to the client, so it goes before the base fixture clears
        // up.
        frame.reset();
        SettingsFixture::TearDown();
    }

    // Selects the device node named `utf8Name` (and loads its properties),
    // then property row `row` when given; clears the log and the prompts.
    void Select(const char* utf8Name, int row = -1)
    {
        // The search goes through all levels and compares whole names, so "温湿度" can only match a
        // node with exactly that text. The assertion below insists on a single hit.
        const QList<QTreeWidgetItem*> nodes =
            frame->tvDevUi->findItems(QString::fromUtf8(utf8Name), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(nodes.size(), 1) << utf8Name;
        SelectItem(frame->tvDevUi, nodes[0]);
        // The change handler is called explicitly, so the properties are loaded by the time a row
        // is picked.
        frame->tvDevUiChange();
        if (row >= 0) {
            ASSERT_GT(frame->lvProp->topLevelItemCount(), row);
            SelectItem(frame->lvProp, frame->lvProp->topLevelItem(row));
        }
        // Loading the device has sent requests of its own; after this the log holds only what the
        // test causes.
        host->ClearLog();
        prompt.Clear();
    }
    QTreeWidgetItem* Row() const { return SelectedItem(frame->lvProp); }
    QStringList Cells(QTreeWidgetItem* row) const
    {
        // A copy of the whole row's texts lets a test show that no other column changed.
        QStringList cells;
        for (int column = 0; column < frame->lvProp->columnCount(); ++column)
            cells << row->text(column);
        return cells;
    }
    // Runs a command whose dialog `action` answers; the command must open it.
    template <class Dialog>
    void WithDialog(void (TfrmeDevUiInfo::*command)(), std::function<void(Dialog*)> action, const char* type)
    {
        // The action must be set up first, because the command doesn't return while its dialog is
        // open. For the same reason the action itself has to close the dialog. The cast is
        // unchecked, so `type` must name the class given as `Dialog`.
        ActOnNextModal([action](QWidget* w) { action(static_cast<Dialog*>(w)); }, type);
        RunGuarded([&] { (frame.get()->*command)(); });
        // An action still pending means the dialog never appeared, and its expectations never ran.
        EXPECT_EQ(PendingModalActions(), 0) << type << " was not opened";
    }

    // No live views here: they would ask the host for values.
    CScopedDevViewFactory noViews{
        [](int, Iot::CIotClient*, Iot::SResDevUiDB*, QObject*) { return static_cast<TfrmIotDev*>(nullptr); }};
    // Declared after `noViews`, so the frame is destroyed while the factory is still in place.
    std::unique_ptr<TfrmeDevUiInfo> frame;
};

} // namespace

// ---- "修改告警条件" ------------------------------------------------------------------------

TEST_F(FrameSettingsTest, AlarmConditionIsBuiltFromTheRowAndWrittenBackOnSuccess)
{
    Select("模拟量", 0);
    QTreeWidgetItem* row = Row();
    // The record behind the row is what counts; the cells only show it.
    Iot::SUiProp* prop = frame->RowProp(row);
    // Record and cell are set apart, 0 against "7". The dialog opening on "[0] 无" proves that it
    // reads the record.
    prop->alarm_cond = 0;
    row->setText(TfrmeDevUiInfo::colAlarmCond, QStringLiteral("7"));
    const QStringList before = Cells(row);

    WithDialog<TfrmAlarmCond>(
        &TfrmeDevUiInfo::popModAlarmCondClick,
        [](TfrmAlarmCond* dialog) {
            EXPECT_EQ(dialog->cmbAlarmCond->currentText(), QStringLiteral("[0] 无"));
            EXPECT_EQ(dialog->lbAlarmValue->text(), QStringLiteral("30"));
            EXPECT_EQ(dialog->ledCustomAlarmInfo->text(), QStringLiteral("过热"));
            dialog->cmbAlarmCond->setCurrentIndex(5);
            dialog->lbAlarmValue->setText(QStringLiteral("35"));
            dialog->lbSendTimes->setText(QStringLiteral("0"));
            // An empty alarm text is allowed and must clear the old one on both sides.
            dialog->ledCustomAlarmInfo->setText(QString());
            dialog->btnOk->click();
        },
        "TfrmAlarmCond");

    // The display settings travel as defaults here, with scale 0 and empty units, and not as the
    // row's real values. The host is expected to pass over them.
    EXPECT_EQ(OnlyBody(325),
              R"({"acq_cycle":0,"alarm_cond":5,"alarm_value":"35","custom_alarm_info":"","pre_time":10,)"
              R"("prop_type":"","send_interval":5,"send_times":0,"show_level":0,"ui_base":0,"ui_dev_id":11,)"
              R"("ui_prop_id":1,"ui_prop_name":")" +
                  G("温度") + R"(","ui_scale":0,"units":""})");
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("修改告警条件信息完成")});
    // Only the four edited columns may differ from the copy taken before the command.
    QStringList expected = before;
    expected[TfrmeDevUiInfo::colAlarmCond] = QStringLiteral("5");
    expected[TfrmeDevUiInfo::colAlarmValue] = QStringLiteral("35");
    expected[TfrmeDevUiInfo::colSendTimes] = QStringLiteral("0");
    expected[TfrmeDevUiInfo::colCustomAlarmInfo] = QString();
    EXPECT_EQ(Cells(row), expected);
    // The row's record takes what was sent.
    EXPECT_EQ(prop->alarm_cond, 5);
    EXPECT_EQ(prop->alarm_value, "35");
    EXPECT_EQ(prop->send_times, 0);
    EXPECT_EQ(prop->custom_alarm_info, "");

    // The host took the alarm settings and kept the display settings.
    const FakeHost::SUiPropRow stored = PropRow(11, 1);
    EXPECT_EQ(stored.alarm_cond, 5);
    EXPECT_EQ(stored.send_times, 0);
    EXPECT_EQ(stored.ui_base, 0.1f);
    EXPECT_EQ(stored.ui_scale, 2.0f);
    EXPECT_EQ(stored.units, G("℃"));
    EXPECT_EQ(stored.show_level, 0);
}

TEST_F(FrameSettingsTest, AlarmConditionClosedOrFailedLeavesTheRow)
{
    Select("模拟量", 1);
    QTreeWidgetItem* row = Row();
    const QStringList before = Cells(row);

    WithDialog<TfrmAlarmCond>(
        &TfrmeDevUiInfo::popModAlarmCondClick, [](TfrmAlarmCond* d) { d->reject(); }, "TfrmAlarmCond");
    EXPECT_TRUE(Bodies(325).empty());
    EXPECT_EQ(Cells(row), before);

    host->Script(325, SReply::Error(1, 2, G("拒绝修改")), 1);
    WithDialog<TfrmAlarmCond>(
        &TfrmeDevUiInfo::popModAlarmCondClick,
        [](TfrmAlarmCond* d) {
            d->lbAlarmValue->setText(QStringLiteral("99"));
            d->btnOk->click();
            // The dialog sends the request itself and stays open when it is refused. The action
            // therefore has to reject it, or the command would never return.
            EXPECT_TRUE(d->isVisible());
            d->reject();
        },
        "TfrmAlarmCond");
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("拒绝修改")});
    EXPECT_EQ(prompt.Records()[0].type, mtWarning);
    EXPECT_EQ(Cells(row), before);
    EXPECT_EQ(PropRow(11, 2).alarm_value, "30");
}

// ---- "修改显示级别" ------------------------------------------------------------------------

TEST_F(FrameSettingsTest, DisplayLevelTakesIntegerTextWithHex)
{
    // Hexadecimal is accepted with "$" or "0x": $1F is 16 + 15 = 31. A leading blank or plus sign
    // passes, but a trailing blank does not.
    struct Case {
        QString typed;
        bool ok;
        int level;
    } cases[] = {
        {QStringLiteral(" 5"), true, 5},    {QStringLiteral("$1F"), true, 31},
        {QStringLiteral("0x1f"), true, 31}, {QStringLiteral("+1"), true, 1},
        {QStringLiteral("-1"), true, -1},   {QStringLiteral("1.5"), false, 0},
        {QStringLiteral("5a"), false, 0},   {QString(), false, 0},
        {QStringLiteral("5 "), false, 0},
    };
    Select("模拟量", 0);
    QTreeWidgetItem* row = Row();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        host->ClearLog();
        prompt.Clear();
        // Read anew for each case, because an accepted level stays in the cell and becomes the
        // next prompt's initial text.
        const QString shown = row->text(TfrmeDevUiInfo::colShowLevel);
        prompt.QueueInput(true, c.typed);
        RunGuarded([&] { frame->popModShowLevelClick(); });
        ASSERT_FALSE(prompt.Records().empty());
        const CScriptedPrompt::SRecord& ask = prompt.Records()[0];
        EXPECT_EQ(ask.kind, CScriptedPrompt::Kind::InputQuery);
        EXPECT_EQ(ask.caption, QStringLiteral("显示级别"));
        EXPECT_EQ(ask.text, QStringLiteral("-1:不采集(不显示); 0:普通级别; 1:主要级别"));
        EXPECT_EQ(ask.initial, shown);
        if (!c.ok) {
            EXPECT_EQ(Messages(), QStringList{QStringLiteral("请输入有效的数字")});
            EXPECT_TRUE(Bodies(325).empty());
            EXPECT_EQ(row->text(TfrmeDevUiInfo::colShowLevel), shown);
            // Refused text sends nothing, so the checks on the request don't apply.
            continue;
        }
        // Here alarm_cond is -1 and the other alarm fields are empty or 0. The host row keeping
        // condition 1 and value "30" shows that a level change leaves the alarm settings alone.
        const std::string body =
            R"({"acq_cycle":0,"alarm_cond":-1,"alarm_value":"","custom_alarm_info":"","pre_time":0,)"
            R"("prop_type":"","send_interval":0,"send_times":0,"show_level":)" +
            std::to_string(c.level) + R"(,"ui_base":0,"ui_dev_id":11,"ui_prop_id":1,"ui_prop_name":")" + G("温度") +
            R"(","ui_scale":0,"units":""})";
        EXPECT_EQ(OnlyBody(325), body);
        EXPECT_EQ(row->text(TfrmeDevUiInfo::colShowLevel), QString::number(c.level));
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("修改显示级别完成")});
        // The host took the level and kept the alarm condition.
        const FakeHost::SUiPropRow stored = PropRow(11, 1);
        EXPECT_EQ(stored.show_level, c.level);
        EXPECT_EQ(stored.alarm_cond, 1);
        EXPECT_EQ(stored.alarm_value, "30");
    }

    // Cancel sends nothing; a refusal keeps the cell.
    host->ClearLog();
    prompt.Clear();
    prompt.QueueInput(false);
    RunGuarded([&] { frame->popModShowLevelClick(); });
    EXPECT_TRUE(Bodies(325).empty());
    EXPECT_TRUE(Messages().isEmpty());

    host->Script(325, SReply::Error(1, 2, G("拒绝修改")), 1);
    prompt.QueueInput(true, QStringLiteral("7"));
    RunGuarded([&] { frame->popModShowLevelClick(); });
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("拒绝修改")});
    EXPECT_EQ(prompt.Records().back().type, mtWarning);
    // The last accepted level in the table was -1. The refused texts, the cancel and the refused 7
    // have all left it there.
    EXPECT_EQ(row->text(TfrmeDevUiInfo::colShowLevel), QStringLiteral("-1"));
}

// ---- "修改属性配置" ------------------------------------------------------------------------

TEST_F(FrameSettingsTest, DisplaySettingsSendSixKeysAndUpdateTheRowOnSuccess)
{
    Select("模拟量", 0);
    QTreeWidgetItem* row = Row();
    const QStringList before = Cells(row);

    WithDialog<TfrmUiPropCfg>(
        &TfrmeDevUiInfo::popUiPropCfgClick,
        [](TfrmUiPropCfg* dialog) {
            dialog->ledUiPropName->setText(QStringLiteral(" 机房温度 "));
            // Exponent notation is accepted; 1e3 goes out as 1000. The blanks around the name
            // above are trimmed.
            dialog->ledUiBase->setText(QStringLiteral("1e3"));
            dialog->ledUnits->setText(QStringLiteral("摄氏度"));
            dialog->btnOk->click();
        },
        "TfrmUiPropCfg");

    // This command sends just its own settings and the two ids, where the alarm and level commands
    // send the full set of keys.
    EXPECT_EQ(OnlyBody(325),
              R"({"ui_base":1000,"ui_dev_id":11,"ui_prop_id":1,"ui_prop_name":")" + G("机房温度") +
                  R"(","ui_scale":2,"units":")" + G("摄氏度") + R"("})");
    // Success is silent here, unlike with the alarm condition and the display level.
    EXPECT_TRUE(Messages().isEmpty());
    QStringList expected = before;
    // Of the edited settings only the name appears in the row's cells; base and units are checked
    // on the record below.
    expected[TfrmeDevUiInfo::colPropName] = QStringLiteral("机房温度");
    EXPECT_EQ(Cells(row), expected);
    const Iot::SUiProp* record = frame->RowProp(row);
    EXPECT_EQ(record->ui_prop_name, G("机房温度"));
    EXPECT_EQ(record->ui_base, 1000.0f);
    EXPECT_EQ(record->ui_scale, 2.0f);
    EXPECT_EQ(record->units, G("摄氏度"));
    EXPECT_EQ(record->alarm_cond, 1);

    // The next opening shows the new values.
    WithDialog<TfrmUiPropCfg>(
        &TfrmeDevUiInfo::popUiPropCfgClick,
        [](TfrmUiPropCfg* dialog) {
            EXPECT_EQ(dialog->ledUiBase->text(), QStringLiteral("1000"));
            EXPECT_EQ(dialog->ledUnits->text(), QStringLiteral("摄氏度"));
            dialog->reject();
        },
        "TfrmUiPropCfg");
    // The second opening was rejected, so the count stays at one.
    EXPECT_EQ(Bodies(325).size(), 1u);

    // The host took the four settings and kept the alarm condition.
    const FakeHost::SUiPropRow stored = PropRow(11, 1);
    EXPECT_EQ(stored.ui_prop_name, G("机房温度"));
    EXPECT_EQ(stored.ui_base, 1000.0f);
    EXPECT_EQ(stored.units, G("摄氏度"));
    EXPECT_EQ(stored.alarm_cond, 1);
    EXPECT_EQ(stored.custom_alarm_info, G("过热"));
}

TEST_F(FrameSettingsTest, DisplaySettingsRefusedKeepTheRowAndItsRecord)
{
    Select("模拟量", 1);
    QTreeWidgetItem* row = Row();
    const QStringList before = Cells(row);
    host->Script(325, SReply::Error(1, 2, G("拒绝修改")), 1);
    WithDialog<TfrmUiPropCfg>(
        &TfrmeDevUiInfo::popUiPropCfgClick,
        [](TfrmUiPropCfg* dialog) {
            dialog->ledUiPropName->setText(QStringLiteral("新名称"));
            // OK alone ends this action: the dialog closes, and a refusal is reported afterwards.
            // The frame must then leave the row and its record unchanged.
            dialog->btnOk->click();
        },
        "TfrmUiPropCfg");
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("拒绝修改")});
    EXPECT_EQ(prompt.Records()[0].type, mtWarning);
    EXPECT_EQ(Cells(row), before);
    EXPECT_EQ(frame->RowProp(row)->ui_prop_name, G("湿度"));

    WithDialog<TfrmUiPropCfg>(
        &TfrmeDevUiInfo::popUiPropCfgClick, [](TfrmUiPropCfg* d) { d->reject(); }, "TfrmUiPropCfg");
    // The single body is the refused one; reopening and closing the dialog adds none.
    EXPECT_EQ(Bodies(325).size(), 1u);
}

TEST_F(FrameSettingsTest, TheThreeFormsKeepEachOthersSettings)
{
    Select("模拟量", 0);
    WithDialog<TfrmUiPropCfg>(
        &TfrmeDevUiInfo::popUiPropCfgClick,
        [](TfrmUiPropCfg* d) {
            // Name and base stay untouched, so their shown values must survive the trip through
            // the edits.
            d->ledUiScale->setText(QStringLiteral("4"));
            d->ledUnits->setText(QStringLiteral("V"));
            d->btnOk->click();
        },
        "TfrmUiPropCfg");
    WithDialog<TfrmAlarmCond>(
        &TfrmeDevUiInfo::popModAlarmCondClick,
        [](TfrmAlarmCond* d) {
            d->lbAlarmValue->setText(QStringLiteral("42"));
            d->btnOk->click();
        },
        "TfrmAlarmCond");
    prompt.QueueInput(true, QStringLiteral("1"));
    RunGuarded([&] { frame->popModShowLevelClick(); });
    const std::vector<std::string> bodies = Bodies(325);
    // One request for each form, in the order they were used.
    ASSERT_EQ(bodies.size(), 3u);
    // The base was shown as 0.100000001490116 and goes back as the same float.
    EXPECT_EQ(bodies[0],
              R"({"ui_base":0.1,"ui_dev_id":11,"ui_prop_id":1,"ui_prop_name":")" + G("温度") +
                  R"(","ui_scale":4,"units":"V"})");

    // The scale and units from the first form survive the two requests after it, although the
    // alarm request carries its own defaults for them.
    const FakeHost::SUiPropRow stored = PropRow(11, 1);
    EXPECT_EQ(stored.ui_scale, 4.0f);
    EXPECT_EQ(stored.units, "V");
    EXPECT_EQ(stored.ui_base, 0.1f);
    EXPECT_EQ(stored.alarm_value, "42");
    EXPECT_EQ(stored.custom_alarm_info, G("过热"));
    EXPECT_EQ(stored.show_level, 1);

    // Selected again, the device shows what the host now holds.
    Select("门磁");
    // Moving to another device and back reloads the rows, so these checks read the host's data and
    // not the record kept from the commands.
    Select("模拟量", 0);
    EXPECT_EQ(Row()->text(TfrmeDevUiInfo::colAlarmValue), QStringLiteral("42"));
    EXPECT_EQ(Row()->text(TfrmeDevUiInfo::colShowLevel), QStringLiteral("1"));
    EXPECT_EQ(frame->RowProp(Row())->units, "V");
}

TEST_F(FrameSettingsTest, EachSettingsDialogOpensOnWhatTheOthersSent)
{
    Select("模拟量", 0);
    QTreeWidgetItem* row = Row();
    // Each command works on the same record behind the row. If one didn't store what it sent, the
    // next dialog would open on old values.
    WithDialog<TfrmAlarmCond>(
        &TfrmeDevUiInfo::popModAlarmCondClick,
        [](TfrmAlarmCond* d) {
            d->lbAlarmValue->setText(QStringLiteral("42"));
            d->ledCustomAlarmInfo->setText(QStringLiteral("太热"));
            d->btnOk->click();
        },
        "TfrmAlarmCond");
    prompt.QueueInput(true, QStringLiteral("1"));
    RunGuarded([&] { frame->popModShowLevelClick(); });
    // The display settings keep the record's alarm values with their own.
    WithDialog<TfrmUiPropCfg>(
        &TfrmeDevUiInfo::popUiPropCfgClick,
        [](TfrmUiPropCfg* d) {
            // This dialog has no fields for the alarm value or the level, but its copy of the
            // record must carry the current ones.
            EXPECT_EQ(d->Prop.alarm_value, "42");
            EXPECT_EQ(d->Prop.show_level, 1);
            d->ledUiPropName->setText(QStringLiteral("机房温度"));
            d->btnOk->click();
        },
        "TfrmUiPropCfg");
    const Iot::SUiProp* prop = frame->RowProp(row);
    EXPECT_EQ(prop->alarm_value, "42");
    EXPECT_EQ(prop->custom_alarm_info, G("太热"));
    EXPECT_EQ(prop->show_level, 1);
    EXPECT_EQ(prop->ui_prop_name, G("机房温度"));

    // The alarm dialog opens on the new values and sends the new name.
    host->ClearLog();
    WithDialog<TfrmAlarmCond>(
        &TfrmeDevUiInfo::popModAlarmCondClick,
        [](TfrmAlarmCond* d) {
            EXPECT_EQ(d->Prop.ui_prop_name, G("机房温度"));
            EXPECT_EQ(d->lbAlarmValue->text(), QStringLiteral("42"));
            EXPECT_EQ(d->ledCustomAlarmInfo->text(), QStringLiteral("太热"));
            d->reject();
        },
        "TfrmAlarmCond");
    // The input is cancelled because only the offered initial text matters, and the log must stay
    // empty.
    prompt.QueueInput(false);
    RunGuarded([&] { frame->popModShowLevelClick(); });
    EXPECT_EQ(prompt.Records().back().initial, QStringLiteral("1"));
    EXPECT_TRUE(Bodies(325).empty());
}

TEST_F(FrameSettingsTest, PropertyCommandsNeedADeviceAndARow)
{
    // Selects the device without a row, so the property commands have nothing to work on.
    Select("模拟量");
    // No row selected: nothing opens, nothing is asked or sent.
    RunGuarded([&] { frame->popUiPropCfgClick(); });
    RunGuarded([&] { frame->popModAlarmCondClick(); });
    RunGuarded([&] { frame->popModShowLevelClick(); });
    // An area node has no device record, which is the other way the level command can lack its
    // target.
    Select("机房");
    RunGuarded([&] { frame->popModShowLevelClick(); });
    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_TRUE(host->Log().empty());
}

// ---- Device dialogs ----------------------------------------------------------------------

TEST_F(FrameSettingsTest, DeviceDialogsOpenForTheirDeviceKinds)
{
    // DI accepts "门磁" (type 4) and AI accepts "模拟量" (type 3). The device of unknown type is
    // refused by the DI command, while the arming command takes it like any other.
    struct Case {
        const char* device;
        void (TfrmeDevUiInfo::*command)();
        const char* dialog; // null: the message instead
        QString message;
        int request;
    } cases[] = {
        {"门磁", &TfrmeDevUiInfo::popDiTransClick, "TfrmDiTrans", {}, 330},
        {"模拟量", &TfrmeDevUiInfo::popDiTransClick, nullptr, QStringLiteral("该设备不属于DI类型的设备"), 330},
        {"未知", &TfrmeDevUiInfo::popDiTransClick, nullptr, QStringLiteral("该设备不属于DI类型的设备"), 330},
        {"模拟量", &TfrmeDevUiInfo::popAiTransClick, "TfrmAiTrans", {}, 328},
        {"门磁", &TfrmeDevUiInfo::popAiTransClick, nullptr, QStringLiteral("该设备不属于AI类型的设备"), 328},
        {"温湿度", &TfrmeDevUiInfo::popAiTransClick, nullptr, QStringLiteral("该设备不属于AI类型的设备"), 328},
        {"温湿度", &TfrmeDevUiInfo::popPlaceClick, "TfrmPlace", {}, 502},
        {"未知", &TfrmeDevUiInfo::popPlaceClick, "TfrmPlace", {}, 502},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + (c.dialog ? c.dialog : c.message.toStdString()));
        Select(c.device);
        if (c.dialog) {
            // The base class is enough here, since the action only rejects; the name string still
            // checks which dialog opened.
            WithDialog<QDialog>(
                c.command, [](QDialog* d) { d->reject(); }, c.dialog);
            EXPECT_TRUE(Messages().isEmpty());
            ASSERT_EQ(Bodies(c.request).size(), 1u);
            // The constructor's read must ask for the selected device, for example id 12 for "门磁".
            EXPECT_NE(Bodies(c.request)[0].find("\"ui_dev_id\":" +
                                                std::to_string(NodeUiDev(frame->SelectedNode())->ui_dev_id)),
                      std::string::npos);
        } else {
            RunGuarded([&] { (frame.get()->*c.command)(); });
            EXPECT_EQ(Messages(), QStringList{c.message});
            EXPECT_EQ(prompt.Records()[0].type, mtInformation);
            // The kind is checked before the dialog is built, so not even its read request goes
            // out.
            EXPECT_TRUE(host->Log().empty());
        }
    }
}

TEST_F(FrameSettingsTest, TheAiItemStandsBesideTheDiItem)
{
    ASSERT_NE(frame->popAiTrans, nullptr);
    EXPECT_EQ(frame->popAiTrans->text(), QStringLiteral("AI转换"));
    Select("门磁");
    // Triggering the menu action instead of calling the handler shows that the two are connected.
    frame->popAiTrans->trigger();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("该设备不属于AI类型的设备")});
}

TEST_F(FrameSettingsTest, InstallInfoAndAreaNodesDoNothing)
{
    Select("温湿度");
    frame->popInstallInfoClick();
    // On an area the three device commands must end without a message, unlike on a device of the
    // wrong kind.
    Select("机房");
    frame->popInstallInfoClick();
    RunGuarded([&] { frame->popDiTransClick(); });
    RunGuarded([&] { frame->popAiTransClick(); });
    RunGuarded([&] { frame->popPlaceClick(); });
    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_TRUE(host->Log().empty());
}
