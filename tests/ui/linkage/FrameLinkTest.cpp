// The linkage frame against the fake host: readable properties, the rules
// of the selected property, adding through the new-rule dialog, deleting.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "LimitedEdit.h"
#include "LinkFixture.h"
#include "ModalAction.h"
#include "PatientSocket.h"
#include "ReportList.h"
#include "formSelectAction.h"
#include "frameLink.h"

using FakeHost::Gbk;
using FakeHost::SReply;

namespace {

constexpr char k306Body[] =
    R"({"area_id":0,"area_x":0,"area_y":0,"dev_id":0,"in_map":0,"offline_sms":0,)"
    R"("place_begin_time":"00:00:00","place_end_time":"00:00:00","place_type":0,"place_week_day":"",)"
    R"("remark":"","ui_dev_id":10,"ui_dev_name":"","ui_dev_type":0})";

FakeHost::SLinkRow Rule(int id, int cond, int desDev, int desProp)
{
    FakeHost::SLinkRow row;
    row.link_id = id;
    row.ui_dev_id = kHtDev;
    row.ui_prop_id = 2;
    row.prop_cond = cond;
    row.prop_value1 = "V1";
    row.prop_value2 = "V2";
    row.des_ui_dev_id = desDev;
    row.des_ui_prop_id = desProp;
    row.des_prop_value = "1";
    row.link_interval = 10;
    return row;
}

// The text of a rule of the host's answer at property 2 of kHtDev whose
// first value has `valueBytes` bytes: rules of known size, to fill an
// answer up to its margin.
std::string RuleText(int id, size_t valueBytes)
{
    return FakeHost::JsonObject()
        .Int("link_id", id)
        .Int("ui_dev_id", kHtDev)
        .Str("ui_dev_name", "")
        .Int("ui_prop_id", 2)
        .Str("ui_prop_name", "")
        .Int("prop_cond", 1)
        .Str("prop_value1", std::string(valueBytes, 'v'))
        .Str("prop_value2", "")
        .Int("des_ui_dev_id", kUpsDev)
        .Str("des_ui_dev_name", "UPS")
        .Int("des_ui_prop_id", 5)
        .Str("des_ui_prop_name", "")
        .Str("des_prop_value", "1")
        .Text();
}

class FrameLink : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        if (HasFatalFailure())
            return;
        frame = std::make_unique<TfrmeLink>(nullptr);
        frame->resize(700, 300);
        frame->SetClient(client.get());
        // The tree node's record as the application-device frame holds it.
        device = std::make_unique<Iot::SResDevUiDB>();
        device->ui_dev_id = kHtDev;
        device->SetUiDevName(Gbk("温湿度1"));
        device->SetAreaId(1);
        device->SetDevId(100);
    }
    void TearDown() override
    {
        frame.reset();
        LinkFixture::TearDown();
    }
    void SelectProp(int row) { SelectItem(frame->lvProp, row < 0 ? nullptr : frame->lvProp->topLevelItem(row)); }

    std::unique_ptr<TfrmeLink> frame;
    std::unique_ptr<Iot::SResDevUiDB> device;
};

} // namespace

TEST_F(FrameLink, Layout)
{
    EXPECT_EQ(frame->grpProp->title(), QStringLiteral("可读属性"));
    EXPECT_EQ(frame->grpLinkDev->title(), QStringLiteral("联动设备"));
    QStringList headers;
    for (int c = 0; c < frame->lvLink->columnCount(); ++c)
        headers << frame->lvLink->headerItem()->text(c);
    EXPECT_EQ(headers, (QStringList{"全局编号", "条件", "条件值1", "条件值2", "目标设备", "目标属性", "目标属性值"}));
    EXPECT_EQ(frame->lvLink->StretchColumn(), TfrmeLink::colDesDev);
    EXPECT_EQ(frame->popAddLink->text(), QStringLiteral("添加联动"));
    EXPECT_EQ(frame->popDelLink->text(), QStringLiteral("删除联动"));
    EXPECT_TRUE(host->Log().empty());
}

TEST_F(FrameLink, ListsOnlyReadablePropertiesWithNothingSelected)
{
    SetProps({Prop(kHtDev, 4, "w only", "w"), Prop(kHtDev, 1, "温度", "r"), Prop(kHtDev, 9, "empty", ""),
              Prop(kHtDev, 2, "湿度", "rw"), Prop(kHtDev, 5, "upper", "R"), Prop(kHtDev, 6, "late", "wr"),
              Prop(kUpsDev, 7, "other device", "r")});
    frame->SetUiDev(device.get());

    EXPECT_EQ(Numbers(), std::vector<int32_t>{306});
    // A fresh record with the device's id: the other values of the node's record stay home.
    EXPECT_EQ(FakeHost::LastBody(*host, 306), k306Body);
    EXPECT_EQ(ColumnTexts(frame->lvProp, 0), (QStringList{"[1] 温度", "[2] 湿度", "[6] late"}));
    EXPECT_EQ(frame->lvProp->topLevelItem(0)->sizeHint(0).height(), 20);
    EXPECT_EQ(SelectedItem(frame->lvProp), nullptr);
    EXPECT_EQ(frame->lvLink->topLevelItemCount(), 0);
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(FrameLink, SelectingAPropertyLoadsItsRulesOnce)
{
    SetLinks({Rule(4, 1, kUpsDev, 5), Rule(9, 7, kAcDev, 8)});
    {
        // A rule of another source property.
        FakeHost::SLinkRow other = Rule(5, 1, kUpsDev, 5);
        other.ui_prop_id = 1;
        auto lock = host->Lock();
        host->State<FakeHost::SLinkTables>().links.push_back(other);
    }
    frame->SetUiDev(device.get());
    SelectProp(1);

    EXPECT_EQ(Numbers(), (std::vector<int32_t>{306, 320}));
    EXPECT_EQ(FakeHost::LastBody(*host, 320),
              R"({"acq_cycle":0,"alarm_cond":0,"alarm_value":"","custom_alarm_info":"","pre_time":0,)"
              R"("prop_type":"","send_interval":0,"send_times":0,"show_level":0,"ui_base":0,"ui_dev_id":10,)"
              R"("ui_prop_id":2,"ui_prop_name":"","ui_scale":0,"units":""})");
    ASSERT_EQ(frame->lvLink->topLevelItemCount(), 2);
    QStringList first;
    for (int c = 0; c < 7; ++c)
        first << frame->lvLink->topLevelItem(0)->text(c);
    EXPECT_EQ(first, (QStringList{"4", "大于", "V1", "", "UPS", "开关", "1"}));
    EXPECT_EQ(ColumnTexts(frame->lvLink, TfrmeLink::colValue2), (QStringList{"", "V2"}));
    EXPECT_EQ(ColumnTexts(frame->lvLink, TfrmeLink::colDesDev), (QStringList{"UPS", "空调"}));
    EXPECT_FALSE(frame->lvLink->topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(SelectedItem(frame->lvLink), nullptr);

    // The same selection again sends nothing.
    SelectItem(frame->lvProp, frame->lvProp->topLevelItem(1));
    EXPECT_EQ(Count(320), 1);

    // Another property: its rules, once.
    SelectProp(0);
    EXPECT_EQ(Count(320), 2);
    EXPECT_EQ(ColumnTexts(frame->lvLink, 0), QStringList{"5"});

    // A click on the empty area below the rows: no selection, no rules, no request.
    frame->show();
    QTest::mouseClick(frame->lvProp->viewport(), Qt::LeftButton, {},
                      QPoint(10, frame->lvProp->viewport()->height() - 3));
    EXPECT_EQ(SelectedItem(frame->lvProp), nullptr);
    EXPECT_EQ(frame->lvLink->topLevelItemCount(), 0);
    EXPECT_EQ(Count(320), 2);
    // Selecting the same property again loads its rules again.
    SelectProp(0);
    EXPECT_EQ(Count(320), 3);
    EXPECT_EQ(frame->lvLink->topLevelItemCount(), 1);
}

TEST_F(FrameLink, ConditionWordsAndTheSecondValue)
{
    const struct {
        int cond;
        const char* word;
        bool second;
    } cases[] = {{1, "大于", false}, {2, "大于等于", false}, {3, "小于", false},  {4, "小于等于", false},
                 {5, "等于", false}, {6, "不等于", false},   {7, "范围内", true}, {8, "范围外", true}};
    std::vector<FakeHost::SLinkRow> rules;
    for (const auto& c : cases)
        rules.push_back(Rule(c.cond, c.cond, kUpsDev, 5));
    // A code without a word still shows the rule's id and target.
    rules.push_back(Rule(20, 9, kAcDev, 8));
    SetLinks(rules);
    frame->SetUiDev(device.get());
    SelectProp(1);

    ASSERT_EQ(frame->lvLink->topLevelItemCount(), 9);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(cases[i].cond);
        QTreeWidgetItem* row = frame->lvLink->topLevelItem(i);
        EXPECT_EQ(row->text(TfrmeLink::colCond), QString::fromUtf8(cases[i].word));
        EXPECT_EQ(row->text(TfrmeLink::colValue1), QStringLiteral("V1"));
        EXPECT_EQ(row->text(TfrmeLink::colValue2), cases[i].second ? QStringLiteral("V2") : QString());
    }
    QTreeWidgetItem* odd = frame->lvLink->topLevelItem(8);
    EXPECT_EQ(odd->text(TfrmeLink::colLinkId), QStringLiteral("20"));
    EXPECT_EQ(odd->text(TfrmeLink::colValue2), QString());
    EXPECT_EQ(odd->text(TfrmeLink::colDesDev), QStringLiteral("空调"));
    EXPECT_EQ(odd->text(TfrmeLink::colDesProp), QStringLiteral("设定温度"));
    EXPECT_EQ(odd->text(TfrmeLink::colDesValue), QStringLiteral("1"));
}

TEST_F(FrameLink, FailedLoadsLeaveEmptyLists)
{
    SetLinks({Rule(4, 1, kUpsDev, 5)});
    frame->SetUiDev(device.get());
    SelectProp(1);
    ASSERT_EQ(frame->lvLink->topLevelItemCount(), 1);

    // 320 fails: the box, and an empty rule list.
    host->Script(320, SReply::Error(1, 7, Gbk("查询失败")), 1);
    SelectProp(0);
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("查询失败"));
    EXPECT_EQ(prompt.Records()[0].type, mtInformation);
    EXPECT_EQ(frame->lvLink->topLevelItemCount(), 0);

    // 306 fails: the box, and an empty property list.
    host->Script(306, SReply::ErrorNoBody(1), 1);
    frame->SetUiDev(device.get());
    ASSERT_EQ(prompt.Records().size(), 2u);
    EXPECT_EQ(prompt.Records()[1].text, QString());
    EXPECT_EQ(frame->lvProp->topLevelItemCount(), 0);
    EXPECT_EQ(frame->lvLink->topLevelItemCount(), 0);
}

TEST_F(FrameLink, WithoutADeviceOrPropertyAddTellsAndDeleteDoesNothing)
{
    SetLinks({Rule(4, 1, kUpsDev, 5)});
    frame->SetUiDev(device.get());
    SelectProp(1);
    ASSERT_EQ(frame->lvLink->topLevelItemCount(), 1);

    frame->SetUiDev(nullptr);
    device.reset(); // the caller may free the record right after
    EXPECT_EQ(frame->lvProp->topLevelItemCount(), 0);
    EXPECT_EQ(frame->lvLink->topLevelItemCount(), 0);
    const size_t sent = host->Log().size();
    frame->popAddLink->trigger();
    frame->popDelLink->trigger();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("请先选择源设备的属性.")});
    EXPECT_EQ(host->Log().size(), sent);

    // Another device: its properties, and no property of the old one remembered.
    Iot::SResDevUiDB ups;
    ups.ui_dev_id = kUpsDev;
    frame->SetUiDev(&ups);
    EXPECT_EQ(ColumnTexts(frame->lvProp, 0), (QStringList{"[6] 电压", "[7] 模式"}));
    frame->popAddLink->trigger();
    EXPECT_EQ(prompt.MessageTexts().size(), 2);
    EXPECT_EQ(Count(320), 1);
    frame->SetUiDev(nullptr);
}

TEST_F(FrameLink, DeleteRemovesEveryRowOfTheIdWithoutAsking)
{
    // A host view can list one rule more than once (one row per target).
    SetLinks({Rule(3, 1, kUpsDev, 5), Rule(5, 2, kUpsDev, 5), Rule(7, 3, kAcDev, 8), Rule(5, 4, kAcDev, 8)});
    frame->SetUiDev(device.get());
    SelectProp(1);
    ASSERT_EQ(ColumnTexts(frame->lvLink, 0), (QStringList{"3", "5", "7", "5"}));

    SelectItem(frame->lvLink, frame->lvLink->topLevelItem(3));
    host->Script(323, SReply::Error(1, 4, "in use"), 1);
    frame->popDelLink->trigger();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{"in use"});
    EXPECT_EQ(ColumnTexts(frame->lvLink, 0), (QStringList{"3", "5", "7", "5"}));

    frame->popDelLink->trigger();
    EXPECT_EQ(FakeHost::LastBody(*host, 323),
              R"({"des_dev_id":0,"des_prop_id":0,"des_prop_value":"","dev_id":0,"is_alarm":0,"link_id":5,)"
              R"("link_interval":0,"prop_cond":0,"prop_id":0,"prop_value1":"","prop_value2":""})");
    EXPECT_EQ(ColumnTexts(frame->lvLink, 0), (QStringList{"3", "7"}));
    EXPECT_EQ(ColumnTexts(frame->lvLink, TfrmeLink::colCond), (QStringList{"大于", "小于"}));
    EXPECT_EQ(prompt.MessageTexts().size(), 1);
    // No reload; the property stays selected.
    EXPECT_EQ(Count(320), 1);
    EXPECT_EQ(SelectedItem(frame->lvProp), frame->lvProp->topLevelItem(1));
    EXPECT_EQ(HostLinks().size(), 2u);
}

// A property whose rules come close to the answer cap gets none more: the
// add is refused, naming the list, once the host's answer is measured
// again, before the dialog opens or anything is added; one more would
// leave rules that no window could read back.
TEST_F(FrameLink, AnAddNearTheAnswerCapIsRefusedBeforeTheDialog)
{
    std::vector<std::string> rows;
    size_t bytes = 2;
    for (int id = 1; bytes + 4400 < Iot::kMaxRequestAnswer; ++id) {
        rows.push_back(RuleText(id, 4000));
        bytes += rows.back().size() + 1;
    }
    host->Script(320, SReply::Ok(FakeHost::JsonArray(rows)));
    frame->SetUiDev(device.get());
    SelectProp(1);
    ASSERT_EQ(frame->lvLink->topLevelItemCount(), static_cast<int>(rows.size()));
    host->ClearLog();
    prompt.Clear();
    ActOnNextModal([](QWidget* dialog) { dialog->close(); }, "TfrmSelectAtion");
    frame->popAddLink->trigger();
    EXPECT_EQ(PendingModalActions(), 1); // the dialog never opened
    CancelModalActions();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("联动列表的数据量已接近上限16MiB，不能再添加.")});
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{320}));
    host->ClearScript(320);
}

// Two installers at a property whose rules' answer still takes one rule
// more. A opens the new-rule dialog; while it is open, B adds a rule that
// takes the answer past the margin; then A confirms. The host's answer is
// measured again inside the dialog, when A confirms: A's rule is refused
// with the limit and nothing is added; the dialog stays as A filled it.
TEST_F(FrameLink, TheCountThatDecidesAnAddIsTakenWhenTheDialogIsConfirmed)
{
    const Iot::CScopedSocketFactory patient(PatientSockets()); // answers of megabytes
    // 2,000 bytes short of the last answer that takes an add (16 MiB less
    // 64 KiB) before B's rule, past it after.
    const size_t target = 16711680 - 2000;
    std::vector<std::string> rows;
    size_t bytes = 1;
    for (int id = 1; bytes + 2 * 4400 < target; ++id) {
        rows.push_back(RuleText(id, 4000));
        bytes += rows.back().size() + 1;
    }
    rows.push_back(RuleText(static_cast<int>(rows.size()) + 1, 4000));
    const size_t missing = target - FakeHost::JsonArray(rows).size();
    rows.back() = RuleText(static_cast<int>(rows.size()), 4000 + missing);
    const std::string before = FakeHost::JsonArray(rows);
    ASSERT_EQ(before.size(), target);
    rows.push_back(RuleText(static_cast<int>(rows.size()) + 1, 4000));
    const std::string after = FakeHost::JsonArray(rows);
    host->Script(320, SReply::Ok(before));
    frame->SetUiDev(device.get());
    SelectProp(1);
    ASSERT_EQ(frame->lvLink->topLevelItemCount(), static_cast<int>(rows.size()) - 1);
    host->ClearLog();
    prompt.Clear();
    bool stayedOpen = false;
    ActOnNextModal(
        [&](QWidget* widget) {
            host->Script(320, SReply::Ok(after)); // B's rule
            auto* dialog = static_cast<TfrmSelectAtion*>(widget);
            dialog->frmeDevUi1->tvDevUi->setCurrentItem(RowWithText(dialog->frmeDevUi1->tvDevUi, "UPS"));
            SelectItem(dialog->lvProp, RowWithText(dialog->lvProp, QStringLiteral("[5] 开关")));
            dialog->lbPropValue1->setText(QStringLiteral("30"));
            dialog->btnOk->click();
            stayedOpen = dialog->isVisible() && dialog->lbPropValue1->text() == QStringLiteral("30");
            dialog->reject();
        },
        "TfrmSelectAtion");
    frame->popAddLink->trigger();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("联动列表的数据量已接近上限16MiB，不能再添加.")});
    // Measured before the dialog and again when A confirmed; nothing added.
    EXPECT_EQ(Count(320), 2);
    EXPECT_EQ(Count(321), 0);
    host->ClearScript(320);
}

TEST_F(FrameLink, AddOpensTheDialogAndReloadsAfterOk)
{
    frame->SetUiDev(device.get());
    SelectProp(1);
    ASSERT_EQ(Count(320), 1);

    // Closed without OK: nothing sent, nothing reloaded.
    ActOnNextModal([](QWidget* dialog) { dialog->close(); }, "TfrmSelectAtion");
    frame->popAddLink->trigger();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(Count(321), 0);
    EXPECT_EQ(Count(320), 1);

    ActOnNextModal(
        [this](QWidget* widget) {
            auto* dialog = static_cast<TfrmSelectAtion*>(widget);
            dialog->frmeDevUi1->tvDevUi->setCurrentItem(RowWithText(dialog->frmeDevUi1->tvDevUi, "UPS"));
            SelectItem(dialog->lvProp, RowWithText(dialog->lvProp, QStringLiteral("[5] 开关")));
            dialog->lbPropValue1->setText(QStringLiteral("30"));
            dialog->btnOk->click();
        },
        "TfrmSelectAtion");
    frame->popAddLink->trigger();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_EQ(FakeHost::LastBody(*host, 321),
              R"({"des_prop_value":"","des_ui_dev_id":11,"des_ui_prop_id":5,"link_interval":0,"prop_cond":1,)"
              R"("prop_value1":"30","prop_value2":"","ui_dev_id":10,"ui_prop_id":2})");
    EXPECT_EQ(Count(320), 2);
    ASSERT_EQ(frame->lvLink->topLevelItemCount(), 1);
    EXPECT_EQ(frame->lvLink->topLevelItem(0)->text(TfrmeLink::colDesDev), QStringLiteral("UPS"));
    EXPECT_EQ(frame->lvLink->topLevelItem(0)->text(TfrmeLink::colValue1), QStringLiteral("30"));

    // Stored, but the rules cannot be read again: said in one box, not as
    // a bare failure that would read as a refused add.
    host->Script(320, SReply::Error(1, 5, "busy"), 1);
    ActOnNextModal(
        [this](QWidget* widget) {
            auto* dialog = static_cast<TfrmSelectAtion*>(widget);
            dialog->frmeDevUi1->tvDevUi->setCurrentItem(RowWithText(dialog->frmeDevUi1->tvDevUi, "UPS"));
            SelectItem(dialog->lvProp, RowWithText(dialog->lvProp, QStringLiteral("[5] 开关")));
            dialog->lbPropValue1->setText(QStringLiteral("40"));
            dialog->btnOk->click();
        },
        "TfrmSelectAtion");
    frame->popAddLink->trigger();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(Count(321), 2);
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("添加联动完成，但联动列表读取失败：busy")});
}
