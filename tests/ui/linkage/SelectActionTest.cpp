// The new-rule dialog against the fake host: the target device and
// property, the parameter edits, the checks of "确定" and request 321.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "LimitedEdit.h"
#include "LinkFixture.h"
#include "ModalAction.h"
#include "ReportList.h"
#include "TreeNodes.h"
#include "formSelectAction.h"

using FakeHost::Gbk;
using FakeHost::SReply;

namespace {

class SelectAction : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The rule's source is property 2 of device 10, which later shows up as ui_dev_id 10 and
        // ui_prop_id 2 in request 321. This object ends with SetUp, while the dialog lives on
        // until TearDown.
        Iot::SAddLinkUi link;
        link.SetUiDevId(kHtDev);
        link.SetUiPropId(2);
        dialog = std::make_unique<TfrmSelectAtion>(nullptr, client.get(), &link);
        // Building the dialog already asks the host for devices and areas. Clearing the log here
        // lets the tests count just the requests their own steps cause.
        host->ClearLog();
    }
    void TearDown() override
    {
        // The dialog was given the client's raw pointer, so it goes before the base fixture takes
        // its objects down.
        dialog.reset();
        LinkFixture::TearDown();
    }

    QTreeWidget* Tree() const { return dialog->frmeDevUi1->tvDevUi; }
    void PickNode(const QString& text)
    {
        QTreeWidgetItem* node = RowWithText(Tree(), text);
        // ASSERT_NE leaves this helper alone, not the calling test; it also requires the helper to
        // return void.
        ASSERT_NE(node, nullptr) << text.toStdString();
        Tree()->setCurrentItem(node);
    }
    void PickProp(const QString& caption)
    {
        QTreeWidgetItem* item = RowWithText(dialog->lvProp, caption);
        ASSERT_NE(item, nullptr) << caption.toStdString();
        SelectItem(dialog->lvProp, item);
    }
    // Target UPS, property 5 "开关", with the given parameter definitions.
    void PickSwitch(std::vector<FakeHost::SUiPropParamRow> params)
    {
        // The definitions must be on the host before the property is picked, because selecting it
        // sends request 311 and fills the edits from the answer. This replaces the whole parameter
        // table.
        SetParams(std::move(params));
        PickNode(QStringLiteral("UPS"));
        PickProp(QStringLiteral("[5] 开关"));
    }
    // Most tests do not show the dialog, and isVisible is false for a child of an unshown window.
    // isHidden reports the child's own state instead.
    static bool Shown(const QWidget* w) { return !w->isHidden(); }

    std::unique_ptr<TfrmSelectAtion> dialog;
};

} // namespace

// A plain TEST without the fixture: the dialog gets a null client and an empty rule, so this
// covers what it looks like before a host is involved.
TEST(SelectActionForm, LayoutAndStart)
{
    Iot::SAddLinkUi link;
    TfrmSelectAtion dialog(nullptr, nullptr, &link);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("选择动作"));
    EXPECT_EQ(dialog.size(), QSize(685, 467));
    EXPECT_EQ(dialog.GroupBox3->title(), QStringLiteral("联动条件"));
    EXPECT_EQ(dialog.GroupBox1->title(), QStringLiteral("可选属性"));
    EXPECT_EQ(dialog.GroupBox2->title(), QStringLiteral("参数"));
    EXPECT_EQ(dialog.grpOp->title(), QStringLiteral("操作"));
    EXPECT_EQ(dialog.pnLeft->width(), 225);
    EXPECT_TRUE(dialog.ckbCondValue->isChecked());
    EXPECT_FALSE(dialog.ckbCondValue->isEnabled());
    QStringList items;
    // The entries are in code order, so index i stands for condition i + 1: index 0 is "[1] 大于"
    // and index 7 is "[8] 范围外". Later tests select by index and expect the code in prop_cond.
    for (int i = 0; i < dialog.cmbPropCond->count(); ++i)
        items << dialog.cmbPropCond->itemText(i);
    EXPECT_EQ(items,
              (QStringList{"[1] 大于", "[2] 大于等于", "[3] 小于", "[4] 小于等于", "[5] 等于", "[6] 不等于",
                           "[7] 范围内", "[8] 范围外"}));
    EXPECT_EQ(dialog.cmbPropCond->currentIndex(), 0);
    EXPECT_EQ(dialog.lbPropValue1->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.lbPropValue1->EditLabel()->text(), QStringLiteral("条件值："));
    EXPECT_EQ(dialog.lbPropValue2->EditLabel()->text(), QStringLiteral("条件值2："));
    EXPECT_EQ(dialog.LedInterval->EditLabel()->text(), QStringLiteral("联动间隔："));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("秒"));
    EXPECT_EQ(dialog.lbPropValue1->MaxLength(), 5);
    EXPECT_EQ(dialog.lbPropValue2->MaxLength(), 5);
    EXPECT_EQ(dialog.LedInterval->MaxLength(), 5);
    EXPECT_TRUE(dialog.LedInterval->DigitsOnly());
    EXPECT_EQ(dialog.ledParam1->MaxLength(), 28);
    EXPECT_EQ(dialog.ledParam2->MaxLength(), 28);
    EXPECT_TRUE(dialog.lbPropValue2->isHidden());
    for (QWidget* w : {static_cast<QWidget*>(dialog.ledParam1), static_cast<QWidget*>(dialog.ledParam2),
                       static_cast<QWidget*>(dialog.lbUnit1), static_cast<QWidget*>(dialog.lbUnit2)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(dialog.btnOk->text(), QStringLiteral("确定"));
    EXPECT_TRUE(dialog.btnOk->isEnabled());
    // With neither default nor autoDefault set, Enter in one of the edits does not press the
    // button and send a half-filled rule.
    EXPECT_FALSE(dialog.btnOk->isDefault());
    EXPECT_FALSE(dialog.btnOk->autoDefault());
    // Centred with integer division: a button 75 wide would start at (685 - 75) / 2 = 305.
    EXPECT_EQ(dialog.btnOk->x(), (685 - dialog.btnOk->width()) / 2);
}

// Without the devices the shared area tree builds nothing: the host's
// areas would show empty.
TEST_F(SelectAction, AFailedDeviceListBuildsNoAreaTree)
{
    // Shows that a normal start fills the tree, so the zero further down can be put down to the
    // failed device list.
    ASSERT_GT(Tree()->topLevelItemCount(), 0); // the host has areas
    dialog.reset();
    prompt.Clear();
    // The final 1 limits the error to one answer. It has to be scripted before the dialog is built
    // again, since the constructor sends the request.
    host->Script(305, SReply::Error(1, 7, Gbk("设备读取失败")), 1);
    Iot::SAddLinkUi link;
    link.SetUiDevId(kHtDev);
    link.SetUiPropId(2);
    dialog = std::make_unique<TfrmSelectAtion>(nullptr, client.get(), &link);
    // The log was cleared in SetUp, so this counts the second dialog alone: the areas were
    // requested, yet the tree stays empty.
    EXPECT_EQ(Count(310), 1);
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("设备读取失败")});
}

TEST_F(SelectAction, OkAtOnceDoesNothing)
{
    dialog->btnOk->click();
    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_TRUE(host->Log().empty());
    // 0 is the value a QDialog starts with, so the click did not finish the dialog.
    EXPECT_EQ(dialog->result(), 0);
}

TEST_F(SelectAction, TheTreeShowsAreasAndDevicesAndAnAreaAsksNothing)
{
    // One root, because area 2 hangs below area 1.
    ASSERT_EQ(Tree()->topLevelItemCount(), 1);
    PickNode(QStringLiteral("机房"));
    EXPECT_EQ(dialog->lvProp->topLevelItemCount(), 0);
    EXPECT_TRUE(host->Log().empty());

    // A device: its record as the tree got it from request 305.
    PickNode(QStringLiteral("温湿度1"));
    EXPECT_EQ(Numbers(), std::vector<int32_t>{306});
    // The name travels as GBK bytes, so it is spliced in through Gbk between two raw literals
    // instead of being written inside them.
    EXPECT_EQ(FakeHost::LastBody(*host, 306),
              R"({"area_id":1,"area_x":0,"area_y":0,"dev_id":100,"in_map":0,"offline_sms":0,)"
              R"("place_begin_time":"00:00:00","place_end_time":"00:00:00","place_type":0,"place_week_day":"",)"
              R"("remark":"","ui_dev_id":10,"ui_dev_name":")" +
                  Gbk("温湿度1") + R"(","ui_dev_type":1})");
    // The source device itself may be the target: its writable properties.
    EXPECT_EQ(ColumnTexts(dialog->lvProp, 0), (QStringList{"[2] 湿度", "[3] 告警输出"}));
    // Filling the list selects nothing, which is also why no request 311 follows the 306 above.
    EXPECT_EQ(SelectedItem(dialog->lvProp), nullptr);

    // Back to an area: the list empties without a request.
    PickNode(QStringLiteral("配电间"));
    EXPECT_EQ(dialog->lvProp->topLevelItemCount(), 0);
    EXPECT_EQ(Numbers(), std::vector<int32_t>{306});
}

TEST_F(SelectAction, OnlyWritablePropertiesAreListed)
{
    // The letter is matched in lower case at either position: "rw" and "wr" pass, "W" and the
    // empty type do not.
    SetProps({Prop(kUpsDev, 1, "r", "r"), Prop(kUpsDev, 2, "rw", "rw"), Prop(kUpsDev, 3, "w", "w"),
              Prop(kUpsDev, 4, "empty", ""), Prop(kUpsDev, 5, "upper", "W"), Prop(kUpsDev, 6, "wr", "wr")});
    PickNode(QStringLiteral("UPS"));
    EXPECT_EQ(ColumnTexts(dialog->lvProp, 0), (QStringList{"[2] rw", "[3] w", "[6] wr"}));
    EXPECT_EQ(dialog->lvProp->topLevelItem(0)->sizeHint(0).height(), 20);
}

TEST_F(SelectAction, ParameterEditsFollowTheDefinitions)
{
    // No parameter: both edits hidden, OK enabled.
    PickSwitch({});
    // One request per step of PickSwitch: 306 when the device node becomes current, 311 when the
    // property is selected.
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{306, 311}));
    EXPECT_EQ(FakeHost::LastBody(*host, 311),
              R"({"acq_cycle":0,"alarm_cond":0,"alarm_value":"","custom_alarm_info":"","pre_time":0,)"
              R"("prop_type":"","send_interval":0,"send_times":0,"show_level":0,"ui_base":0,"ui_dev_id":11,)"
              R"("ui_prop_id":5,"ui_prop_name":"","ui_scale":0,"units":""})");
    EXPECT_TRUE(dialog->btnOk->isEnabled());
    EXPECT_TRUE(dialog->ledParam1->isHidden());
    EXPECT_TRUE(dialog->ledParam2->isHidden());
    EXPECT_TRUE(dialog->lbUnit1->isHidden());

    // One parameter without a unit.
    SetParams({Param(kUpsDev, 7, "延时", "int", "0", "100", "")});
    PickProp(QStringLiteral("[7] 模式"));
    EXPECT_TRUE(Shown(dialog->ledParam1));
    EXPECT_EQ(dialog->ledParam1->EditLabel()->text(), QStringLiteral("延时："));
    // The unit label appears together with its edit even when the unit is an empty text.
    EXPECT_TRUE(Shown(dialog->lbUnit1));
    EXPECT_EQ(dialog->lbUnit1->text(), QString());
    EXPECT_TRUE(dialog->ledParam2->isHidden());
    EXPECT_TRUE(dialog->lbUnit2->isHidden());

    // Three parameters: two edits.
    SetParams({Param(kUpsDev, 5, "电压", "int", "0", "400", "V"), Param(kUpsDev, 5, "时间", "int", "0", "60", "秒"),
               Param(kUpsDev, 5, "次数", "int", "0", "9", "")});
    // Leftover text that the next selection must clear; otherwise a value typed for one property
    // could be sent for another.
    dialog->ledParam1->setText(QStringLiteral("old"));
    PickProp(QStringLiteral("[5] 开关"));
    EXPECT_TRUE(Shown(dialog->ledParam1));
    EXPECT_TRUE(Shown(dialog->ledParam2));
    EXPECT_EQ(dialog->ledParam1->text(), QString());
    EXPECT_EQ(dialog->lbUnit1->text(), QStringLiteral("V"));
    EXPECT_EQ(dialog->ledParam2->EditLabel()->text(), QStringLiteral("时间："));
    EXPECT_EQ(dialog->lbUnit2->text(), QStringLiteral("秒"));
    // The definitions are kept in full although there are just two edits, so the check at "确定" can
    // still see that a value is missing.
    EXPECT_EQ(dialog->ParamDefs().size(), 3u);

    // With two values CheckPropParams wants the third.
    dialog->ledParam1->setText(QStringLiteral("220"));
    // The two edits are joined to "220,5", two values against three definitions, so the rule is
    // refused before request 321 goes out.
    dialog->ledParam2->setText(QStringLiteral("5"));
    dialog->btnOk->click();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("该属性需要3个参数")});
    EXPECT_EQ(Count(321), 0);
}

TEST_F(SelectAction, OkButtonStates)
{
    SetParams({Param(kUpsDev, 5, "电压", "int", "0", "400", "V")});
    PickNode(QStringLiteral("UPS"));
    EXPECT_TRUE(dialog->btnOk->isEnabled());

    // 311 fails: disabled, the edits as they were.
    host->Script(311, SReply::Error(1, 2, Gbk("无定义")), 1);
    PickProp(QStringLiteral("[5] 开关"));
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("无定义")});
    // The button was enabled a moment ago, so the failed load itself disabled it: without
    // definitions the values could not be checked.
    EXPECT_FALSE(dialog->btnOk->isEnabled());
    EXPECT_TRUE(dialog->ledParam1->isHidden());

    // Loaded: enabled.
    PickProp(QStringLiteral("[7] 模式"));
    EXPECT_TRUE(dialog->btnOk->isEnabled());

    // Selection removed: disabled without a request.
    const size_t sent = host->Log().size();
    SelectItem(dialog->lvProp, nullptr);
    EXPECT_FALSE(dialog->btnOk->isEnabled());
    EXPECT_EQ(host->Log().size(), sent);

    // A change of the target device alone leaves it as it is.
    PickProp(QStringLiteral("[5] 开关"));
    ASSERT_TRUE(dialog->btnOk->isEnabled());
    ASSERT_TRUE(Shown(dialog->ledParam1));
    // The new device's list arrives with nothing selected, but the button and edits keep the state
    // of the UPS's property. A click must therefore check the selection and not rely on the button
    // being disabled.
    PickNode(QStringLiteral("空调"));
    EXPECT_TRUE(dialog->btnOk->isEnabled());
    EXPECT_EQ(ColumnTexts(dialog->lvProp, 0), QStringList{"[8] 设定温度"});
    EXPECT_TRUE(Shown(dialog->ledParam1));
    // ... but with no property selected "确定" does nothing.
    dialog->btnOk->click();
    EXPECT_EQ(Count(321), 0);
    // The one message is still the failed 311 from above; the click added no box.
    EXPECT_EQ(prompt.MessageTexts().size(), 1);
}

TEST_F(SelectAction, AFailedPropertyListForgetsTheTarget)
{
    SetParams({Param(kUpsDev, 5, "电压", "int", "0", "400", "V")});
    PickSwitch({Param(kUpsDev, 5, "电压", "int", "0", "400", "V")});
    // OK enabled and an edit shown are the state the failure has to undo, so both are confirmed
    // first.
    ASSERT_TRUE(dialog->btnOk->isEnabled());
    ASSERT_TRUE(Shown(dialog->ledParam1));

    host->Script(306, SReply::Error(1, 6, Gbk("设备离线")), 1);
    PickNode(QStringLiteral("空调"));
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("设备离线")});
    // None of the UPS's properties can now pass for the air conditioner's.
    EXPECT_EQ(dialog->lvProp->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->btnOk->isEnabled());
    EXPECT_TRUE(dialog->ledParam1->isHidden());
    EXPECT_TRUE(dialog->lbUnit1->isHidden());
    // Both target ids fall back to 0, and the definitions below are emptied, so nothing of the UPS
    // is left to build a rule from.
    EXPECT_EQ(dialog->TargetDevId(), 0);
    EXPECT_EQ(dialog->TargetPropId(), 0);
    EXPECT_TRUE(dialog->ParamDefs().empty());
    dialog->btnOk->click();
    EXPECT_EQ(Count(321), 0);

    // Picking the device again lists it and a property makes OK usable again.
    PickNode(QStringLiteral("UPS"));
    PickNode(QStringLiteral("空调"));
    PickProp(QStringLiteral("[8] 设定温度"));
    EXPECT_TRUE(dialog->btnOk->isEnabled());
    EXPECT_EQ(dialog->TargetDevId(), kAcDev);
}

TEST_F(SelectAction, AddSendsTheNineKeysAndCloses)
{
    SetParams({Param(kUpsDev, 5, "电压", "int", "0", "400", "V"), Param(kUpsDev, 5, "时间", "int", "0", "60", "")});
    PickSwitch({Param(kUpsDev, 5, "电压", "int", "0", "400", "V"), Param(kUpsDev, 5, "时间", "int", "0", "60", "")});
    // "[8] 范围外" with a second value, then "[2] 大于等于": the hidden value still goes.
    dialog->cmbPropCond->setCurrentIndex(7);
    EXPECT_TRUE(Shown(dialog->lbPropValue2));
    // The blanks test trimming: " 10 " is sent as "10", and " 3" below joins "12" as "12,3".
    dialog->lbPropValue1->setText(QStringLiteral(" 10 "));
    dialog->lbPropValue2->setText(QStringLiteral("20"));
    dialog->cmbPropCond->setCurrentIndex(1);
    EXPECT_TRUE(dialog->lbPropValue2->isHidden());
    EXPECT_EQ(dialog->lbPropValue2->text(), QStringLiteral("20"));
    // Five digits, the longest text the edit takes. It is sent as the number 30, not as text with
    // leading zeros.
    dialog->LedInterval->setText(QStringLiteral("00030"));
    dialog->ledParam1->setText(QStringLiteral("12"));
    dialog->ledParam2->setText(QStringLiteral(" 3"));
    dialog->btnOk->click();

    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_EQ(FakeHost::LastBody(*host, 321),
              R"({"des_prop_value":"12,3","des_ui_dev_id":11,"des_ui_prop_id":5,"link_interval":30,)"
              R"("prop_cond":2,"prop_value1":"10","prop_value2":"20","ui_dev_id":10,"ui_prop_id":2})");
    EXPECT_EQ(dialog->result(), static_cast<int>(mrOk));
    ASSERT_EQ(HostLinks().size(), 1u);
    // The host numbers the stored rule itself; the dialog sends no link_id.
    EXPECT_EQ(HostLinks()[0].link_id, 1);
    // Every field of the rule is marked.
    Iot::SAddLinkUi sent = dialog->Link();
    // (1 << 9) - 1 is 511, nine low bits, one for each of the nine keys in the request body above.
    // A tenth field or an unset one would change the mask.
    EXPECT_EQ(sent.GetModifiedMask(), (uint64_t{1} << 9) - 1);
}

TEST_F(SelectAction, OneParameterAndAnEmptyIntervalAndTheSameDevice)
{
    SetParams({Param(kHtDev, 3, "输出", "int", "0", "1", "")});
    PickNode(QStringLiteral("温湿度1"));
    PickProp(QStringLiteral("[3] 告警输出"));
    // Index 5 is code 6, which is not a range condition, so the second value stays hidden and is
    // not required.
    dialog->cmbPropCond->setCurrentIndex(5); // "[6] 不等于": the empty second value passes
    dialog->ledParam1->setText(QStringLiteral("1"));
    dialog->btnOk->click();
    EXPECT_TRUE(prompt.Records().empty());
    // Untouched edits go out with their starting state: prop_value1 is the "1" the dialog opens
    // with, and the empty interval becomes 0.
    EXPECT_EQ(FakeHost::LastBody(*host, 321),
              R"({"des_prop_value":"1","des_ui_dev_id":10,"des_ui_prop_id":3,"link_interval":0,)"
              R"("prop_cond":6,"prop_value1":"1","prop_value2":"","ui_dev_id":10,"ui_prop_id":2})");
}

TEST_F(SelectAction, RefusalsKeepTheDialogOpen)
{
    SetParams({Param(kUpsDev, 5, "电压", "int", "0", "400", "V"), Param(kUpsDev, 5, "时间", "float", "0", "60", "")});
    PickSwitch({Param(kUpsDev, 5, "电压", "int", "0", "400", "V"), Param(kUpsDev, 5, "时间", "float", "0", "60", "")});
    // Needed for the isVisible checks below, which would fail for a dialog that was never shown.
    dialog->show();

    // cond is the index in the combo box, one less than the condition code. A null focus means the
    // case makes no claim about where the focus goes.
    struct Case {
        const char* name;
        int cond;
        QString value1, value2, interval, param1, param2;
        QString message;
        QWidget* focus;
    };
    // Each row breaks one check and keeps the other values valid, so the message identifies that
    // check. Parameters are numbered from 0 in the range messages: "401" against a maximum of 400
    // is 第0个. In the comma row "1," and "2" join to "1,,2", which no longer counts as two values.
    const Case cases[] = {
        {"value1 blanks",
         2,
         QStringLiteral("  "),
         {},
         {},
         "1",
         "2",
         QStringLiteral("条件值1不能为空"),
         dialog->lbPropValue1},
        {"value2 shown and empty",
         6,
         "1",
         QStringLiteral(" "),
         {},
         "1",
         "2",
         QStringLiteral("条件值2不能为空"),
         dialog->lbPropValue2},
        {"param1 empty", 0, "1", {}, {}, QStringLiteral(" "), "2", QStringLiteral("电压不能为空."), dialog->ledParam1},
        {"param2 empty", 0, "1", {}, {}, "1", {}, QStringLiteral("时间不能为空."), dialog->ledParam2},
        {"int above max", 0, "1", {}, {}, "401", "2", QStringLiteral("第0个参数的值401，超过最大值400"), nullptr},
        {"float below min",
         0,
         "1",
         {},
         {},
         "1",
         "-1.5",
         QStringLiteral("第1个参数的值-1.500000，小于最小值0.000000"),
         nullptr},
        {"a value with a comma", 0, "1", {}, {}, "1,", "2", QStringLiteral("该属性需要2个参数"), nullptr},
        {"interval not a number",
         0,
         "1",
         {},
         QStringLiteral("1x"),
         "1",
         "2",
         QStringLiteral("联动间隔必须是整数"),
         dialog->LedInterval},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        // Moves the focus off the edits, so a focus left by the previous row cannot satisfy the
        // check of this one.
        dialog->btnOk->setFocus();
        // The condition decides whether the second value is shown and required: index 6 is "[7]
        // 范围内", the one row here that needs it.
        dialog->cmbPropCond->setCurrentIndex(c.cond);
        dialog->lbPropValue1->setText(c.value1);
        dialog->lbPropValue2->setText(c.value2);
        dialog->LedInterval->setText(c.interval);
        dialog->ledParam1->setText(c.param1);
        dialog->ledParam2->setText(c.param2);
        dialog->btnOk->click();
        // A fatal check, because the next lines read the first record and an empty list must not
        // be indexed.
        ASSERT_EQ(prompt.Records().size(), 1u);
        EXPECT_EQ(prompt.Records()[0].text, c.message);
        EXPECT_EQ(prompt.Records()[0].type, mtInformation);
        if (c.focus) {
            EXPECT_EQ(dialog->focusWidget(), c.focus);
        }
        EXPECT_EQ(Count(321), 0);
        EXPECT_TRUE(dialog->isVisible());
        // A refusal leaves what was typed in place, so the user can correct one value instead of
        // starting again.
        EXPECT_EQ(dialog->ledParam1->text(), c.param1);
    }

    // The host refuses: the box, the dialog stays; "确定" again sends the whole rule again.
    prompt.Clear();
    dialog->cmbPropCond->setCurrentIndex(0);
    dialog->lbPropValue1->setText("5");
    // The last row left "1x" here, which would be refused again before the host is asked.
    dialog->LedInterval->clear();
    dialog->ledParam1->setText("1");
    dialog->ledParam2->setText("2.5");
    host->Script(321, SReply::Error(1, 8, Gbk("规则重复")), 1);
    dialog->btnOk->click();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("规则重复")});
    EXPECT_TRUE(dialog->isVisible());
    // Copied before the second click, since LastBody then returns the newer request. Equal bodies
    // show that the refusal did not drop or alter a field.
    const std::string first = FakeHost::LastBody(*host, 321);
    dialog->btnOk->click();
    EXPECT_EQ(Count(321), 2);
    EXPECT_EQ(FakeHost::LastBody(*host, 321), first);
    EXPECT_EQ(dialog->result(), static_cast<int>(mrOk));
    // Two requests but one rule: the scripted error stored nothing, and the second click was
    // answered normally.
    EXPECT_EQ(HostLinks().size(), 1u);
}

TEST_F(SelectAction, ATransportFailureKeepsTheDialogOpen)
{
    PickSwitch({});
    // The connection is reset instead of answered, so there is no host message to show. The text
    // then starts with "<IOT>", and just that prefix is compared.
    host->Script(321, SReply::Reset(), 1);
    dialog->btnOk->click();
    ASSERT_EQ(prompt.MessageTexts().size(), 1);
    EXPECT_TRUE(prompt.MessageTexts()[0].startsWith(QStringLiteral("<IOT>")));
    EXPECT_NE(dialog->result(), static_cast<int>(mrOk));
}

// Esc neither closes the dialog nor drops what was typed; the close box
// still ends it without adding anything.
TEST_F(SelectAction, EscapeKeepsTheRuleBeingTyped)
{
    PickSwitch({Param(kUpsDev, 5, "电压", "int", "0", "400", "V")});
    // Picking the target sent 306 and 311. Clearing them lets the empty log at the end cover the
    // modal phase alone.
    host->ClearLog();
    bool openAfterEscape = false;
    QStringList kept;
    // Queued before ShowModal, which does not return until the dialog ends; the steps inside have
    // to run while it is open.
    ActOnNextModal(
        [&](QWidget* modal) {
            ASSERT_EQ(modal, dialog.get());
            dialog->lbPropValue1->setText(QStringLiteral("35"));
            dialog->LedInterval->setText(QStringLiteral("60"));
            dialog->ledParam1->setText(QStringLiteral("220"));
            dialog->ledParam1->setFocus();
            // Esc is tried from an edit, from the property list and on the dialog itself, because
            // a key a child does not take travels up to the dialog, where QDialog would normally
            // reject.
            for (QWidget* target : {static_cast<QWidget*>(dialog->ledParam1), static_cast<QWidget*>(dialog->lvProp),
                                    static_cast<QWidget*>(dialog.get())})
                QTest::keyClick(target, Qt::Key_Escape);
            // Lets a close that was merely posted take effect before the visibility is read.
            QCoreApplication::processEvents();
            openAfterEscape = dialog->isVisible();
            // Read while the dialog is still open, so the later comparison shows what Esc left and
            // not what closing might do.
            kept = {dialog->lbPropValue1->text(), dialog->LedInterval->text(), dialog->ledParam1->text()};
            dialog->close();
        },
        "TfrmSelectAtion");
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    // Zero pending shows that the steps above really ran, so the result comes from the close call
    // in them.
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(kept, (QStringList{"35", "60", "220"}));
    EXPECT_TRUE(host->Log().empty()); // nothing added
}
