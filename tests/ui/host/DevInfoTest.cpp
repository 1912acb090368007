// The raw-device property dialog: the property list, the parameter panel,
// and reading and writing a property.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "HandlerGuard.h"
#include "HostTestSupport.h"
#include "LimitedEdit.h"
#include "ReportList.h"
#include "TreeNodes.h"
#include "formDevInfo.h"

using FakeHost::Gbk;
using FakeHost::SReply;

namespace {

// Rows of the property list, in order.
enum : int { rowTemp = 0, rowLimits = 1, rowAddress = 2, rowFour = 3, rowNone = 4 };

// Fixture for the dialog tests: the fake host holds the property tables of device type 32, and the
// dialog under test is opened for device 21. Building the dialog requests the list (206),
// selecting a row requests its parameters (207), and the two buttons read (208) or write (209).
// The tests judge the dialog by its widgets, by the requests the host logged and by the messages
// the prompt recorded.
class DevInfoTest : public HostTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the seeding below needs its host. A fatal failure in it
        // ends only the base's own SetUp(), so it has to be asked about here before going on.
        HostTest::SetUp();
        if (HasFatalFailure())
            return;
        {
            // The tables are changed under the host's lock; the inner block releases it before
            // Login() below turns to the host.
            auto lock = host->Lock();
            FakeHost::SRawDevProps& props = Props();
            // The rows start with device type and property ID; the fourth value holds the access
            // letters. Property 5 has none, and property 9 belongs to type 33, so a device of type
            // 32 must list five rows, not six.
            props.props = {
                {32, 1, Gbk("温度"), "r", 0, 0}, {32, 2, Gbk("上下限"), "rw", 0, 0},
                {32, 3, Gbk("地址"), "w", 0, 0}, {32, 4, Gbk("四参数"), "rw", 0, 0},
                {32, 5, Gbk("保留"), "", 0, 0},  {33, 9, "other type", "rw", 0, 0},
            };
            // Keyed by device type, property ID and parameter number. Properties 1 and 5 have no
            // parameters, 3 has one, 2 has three (as many as the dialog has edits), and 4 has
            // four, one more than the edits can show.
            props.params = {
                {32, 2, 1, Gbk("上限"), "float", "100", "-40", Gbk("℃")},
                {32, 2, 2, Gbk("下限"), "float", "100", "-40", Gbk("℃")},
                {32, 2, 3, Gbk("回差"), "float", "10", "0", ""},
                {32, 3, 1, Gbk("地址"), "int", "255", "1", ""},
                {32, 4, 1, "p1", "int", "", "", "a"},
                {32, 4, 2, "p2", "int", "", "", "b"},
                {32, 4, 3, "p3", "int", "", "", "c"},
                {32, 4, 4, "p4", "int", "", "", "d"},
            };
            // Device ID, property ID and stored value. The value "30" of property 2 is a single
            // part although the property has three parameters; the read test relies on that.
            props.values = {{21, 1, "23.5"}, {21, 2, "30"}, {21, 4, "1"}};
        }
        client = Login();
        Iot::SResDevDB dev;
        dev.SetDevId(21);
        dev.SetDevType(32);
        dev.SetDevName(Gbk("机房温湿度"));
        device = dev;
    }
    void TearDown() override
    {
        // The dialog was given client.get(), a plain pointer, so it is destroyed before the base
        // fixture tears down.
        dialog.reset();
        HostTest::TearDown();
    }
    void Open()
    {
        // The constructor already sends the list request, so the log and the prompt are cleared
        // after it and a test sees just what its own steps cause. Data on the host must be changed
        // before this call to show up in the list.
        dialog = std::make_unique<TfrmDevInfo>(nullptr, client.get(), device);
        host->ClearLog();
        prompt.Clear();
    }
    void SelectRow(int row) { SelectItem(dialog->lvProp, dialog->lvProp->topLevelItem(row)); }
    TLabeledEdit* Edit(int i) const
    {
        // Maps 0 to 2 to the dialog's edits; the index is not checked.
        TLabeledEdit* edits[] = {dialog->ledParam1, dialog->ledParam2, dialog->ledParam3};
        return edits[i];
    }
    QLabel* Unit(int i) const
    {
        QLabel* units[] = {dialog->lbUnit1, dialog->lbUnit2, dialog->lbUnit3};
        return units[i];
    }
    int ShownEdits() const
    {
        // isHidden() tells whether the edit itself was hidden. isVisible() would be false for all
        // three as long as the dialog has not been shown, as in most tests here.
        int n = 0;
        for (int i = 0; i < 3; ++i)
            n += !Edit(i)->isHidden();
        return n;
    }
    std::vector<FakeHost::SPropValueRow> Writes()
    {
        // The result is copied while the lock is held, so the caller can look at it after the lock
        // has gone.
        auto lock = host->Lock();
        return Props().writes;
    }

    Iot::SResDevDB device;
    std::unique_ptr<TfrmDevInfo> dialog;
};

} // namespace

TEST_F(DevInfoTest, ListsEveryPropertyOfTheDevice)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("设备[机房温湿度]"));
    EXPECT_EQ(dialog->size(), QSize(553, 328));
    EXPECT_EQ(RowTexts(dialog->lvProp),
              (std::vector<std::vector<QString>>{{"1", "r", QStringLiteral("温度")},
                                                 {"2", "rw", QStringLiteral("上下限")},
                                                 {"3", "w", QStringLiteral("地址")},
                                                 {"4", "rw", QStringLiteral("四参数")},
                                                 {"5", "", QStringLiteral("保留")}}));
    // Building the dialog selects nothing; the first row is chosen when the dialog is shown. Until
    // then the panel is there, but without edits.
    EXPECT_EQ(SelectedItem(dialog->lvProp), nullptr);
    EXPECT_FALSE(dialog->grpParams->isHidden());
    EXPECT_EQ(ShownEdits(), 0);
    EXPECT_NE(dynamic_cast<CRedSelectionDelegate*>(dialog->lvProp->itemDelegate()), nullptr);
    EXPECT_EQ(dialog->ledParam1->MaxLength(), 80);
    EXPECT_EQ(dialog->ledParam1->geometry().topLeft(), QPoint(73, 57));
}

TEST_F(DevInfoTest, ThePropertyListRequest)
{
    // Built directly and not by Open(), which would clear the 206 from the log.
    dialog = std::make_unique<TfrmDevInfo>(nullptr, client.get(), device);
    EXPECT_EQ(Numbers(), std::vector<int32_t>{206});
    // The device record also has a type and a name, yet the request carries just the ID and leaves
    // the other fields at zero or empty.
    EXPECT_EQ(LastBody(206),
              "{\"dev_addr\":\"\",\"dev_id\":21,\"dev_name\":\"\",\"dev_type\":0,\"intf_id\":0,\"intf_sub\":0,"
              "\"mf_id\":0,\"remark\":\"\"}");
}

TEST_F(DevInfoTest, ShowingSelectsTheFirstPropertyOnce)
{
    Open();
    dialog->show();
    EXPECT_EQ(SelectedItem(dialog->lvProp), dialog->lvProp->topLevelItem(rowTemp));
    // Showing the dialog sends one parameter request, caused by the selection it makes.
    EXPECT_EQ(Numbers(), std::vector<int32_t>{207});
    EXPECT_EQ(LastBody(207), "{\"dev_id\":21,\"params\":\"\",\"prop_id\":1}");
    SelectRow(rowTemp); // the row already selected: nothing
    EXPECT_EQ(Count(207), 1);
    dialog->hide();
}

TEST_F(DevInfoTest, TheParameterPanelFollowsTheDefinitions)
{
    struct SCase {
        int row;
        QStringList labels; // of the shown edits
        QStringList units;
        // Size of ParamList, which may exceed the edits shown: property 4 has 4 definitions but 3
        // labels.
        size_t definitions;
    };
    const SCase cases[] = {
        {rowTemp, {}, {}, 0},
        {rowAddress, {QStringLiteral("地址：")}, {""}, 1},
        {rowLimits,
         {QStringLiteral("上限："), QStringLiteral("下限："), QStringLiteral("回差：")},
         {QStringLiteral("℃"), QStringLiteral("℃"), ""},
         3},
        {rowFour, {"p1：", "p2：", "p3："}, {"a", "b", "c"}, 4},
    };
    Open();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.row);
        host->ClearLog();
        // Text of an earlier row; for the rows with parameters, the loop below checks that
        // selecting them emptied the edit.
        Edit(0)->setText("left over");
        SelectRow(c.row);
        EXPECT_EQ(Numbers(), std::vector<int32_t>{207});
        EXPECT_FALSE(dialog->grpParams->isHidden());
        EXPECT_EQ(ShownEdits(), c.labels.size());
        for (int i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(Edit(i)->EditLabel()->text(), c.labels[i]);
            EXPECT_FALSE(Unit(i)->isHidden()); // shown, even when empty
            EXPECT_EQ(Unit(i)->text(), c.units[i]);
            EXPECT_TRUE(Edit(i)->text().isEmpty());
        }
        for (int i = static_cast<int>(c.labels.size()); i < 3; ++i)
            EXPECT_TRUE(Unit(i)->isHidden());
        EXPECT_EQ(dialog->ParamList.size(), c.definitions);
        // The property ID stands in column 0 and is one above the row here: rowFour is row 3 and
        // gives 4.
        EXPECT_EQ(dialog->ParamPropId, dialog->lvProp->topLevelItem(c.row)->text(0).toInt());
    }
}

TEST_F(DevInfoTest, AnEmptySelectionHidesThePanel)
{
    Open();
    SelectRow(rowLimits);
    SelectItem(dialog->lvProp, nullptr);
    EXPECT_TRUE(dialog->grpParams->isHidden());
    EXPECT_EQ(dialog->SelItem, nullptr);
    SelectRow(rowLimits);
    EXPECT_FALSE(dialog->grpParams->isHidden());
    // Two selections of the row make two requests; clearing the selection in between sends none.
    EXPECT_EQ(Count(207), 2);
}

TEST_F(DevInfoTest, WriteJoinsTheVisibleParameters)
{
    struct SCase {
        const char* name;
        int row;
        QStringList typed;
        std::string sent;
    };
    // The sent value is the shown edits' texts, trimmed and joined by commas: "1", " 2 ", "3"
    // become "1,2,3". A fourth definition has no edit and adds nothing, not even an empty part.
    const SCase cases[] = {
        {"one parameter", rowAddress, {"5"}, "5"},
        {"three trimmed", rowLimits, {"1", " 2 ", "3"}, "1,2,3"},
        {"four definitions, three values", rowFour, {"a", "b", "c"}, "a,b,c"},
    };
    Open();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        SelectRow(c.row);
        for (int i = 0; i < c.typed.size(); ++i)
            Edit(i)->setText(c.typed[i]);
        RunGuarded([&] { dialog->btnWriteClick(); });
        EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("写属性完成.")});
        const std::string propId = dialog->lvProp->topLevelItem(c.row)->text(0).toStdString();
        EXPECT_EQ(LastBody(209), "{\"dev_id\":21,\"prop_id\":" + propId + ",\"prop_value\":\"" + c.sent + "\"}");
        EXPECT_EQ(Edit(0)->text(), c.typed.value(0)); // the edits keep their texts
    }
}

TEST_F(DevInfoTest, WriteWithoutDefinitionsSendsAnEmptyValue)
{
    {
        auto lock = host->Lock();
        // Changed before Open(), since the dialog takes the access letters from the list it loads
        // when built.
        Props().props[0].prop_type = "rw"; // temperature now writable, still without parameters
    }
    Open();
    SelectRow(rowTemp);
    RunGuarded([&] { dialog->btnWriteClick(); });
    // With no edit shown there is nothing to be refused as empty, so the write goes out with an
    // empty value.
    EXPECT_EQ(LastBody(209), "{\"dev_id\":21,\"prop_id\":1,\"prop_value\":\"\"}");
}

TEST_F(DevInfoTest, WriteRefusesEmptyParametersAndCommas)
{
    struct SCase {
        const char* name;
        QStringList typed;
        QString message;
        int focused;
    };
    // The first offending edit is the one reported and focused: with "", "2", "" that is parameter
    // 1, and the third is not mentioned. Messages count from 1, `focused` from 0, so parameter 2
    // goes with index 1.
    const SCase cases[] = {
        {"second empty", {"1", "", "3"}, QStringLiteral("参数2不能为空."), 1},
        {"second blanks only", {"1", "   ", "3"}, QStringLiteral("参数2不能为空."), 1},
        {"first empty, third empty too", {"", "2", ""}, QStringLiteral("参数1不能为空."), 0},
        {"third empty", {"1", "2", " "}, QStringLiteral("参数3不能为空."), 2},
        {"comma in the first", {"1,5", "2", "3"}, QStringLiteral("参数1不能包含逗号\",\"."), 0},
        {"comma in the third", {"1", "2", ",3"}, QStringLiteral("参数3不能包含逗号\",\"."), 2},
    };
    Open();
    dialog->show();
    SelectRow(rowLimits);
    // Showing the dialog and selecting the row have each sent a 207; without this the check after
    // the loop, that the refused writes sent nothing, would fail.
    host->ClearLog();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        for (int i = 0; i < 3; ++i)
            Edit(i)->setText(c.typed[i]);
        RunGuarded([&] { dialog->btnWriteClick(); });
        EXPECT_EQ(prompt.MessageTexts(), QStringList{c.message});
        EXPECT_EQ(dialog->focusWidget(), static_cast<QWidget*>(Edit(c.focused)));
    }
    EXPECT_TRUE(Numbers().empty());
    // A full-width comma is an ordinary character.
    prompt.Clear();
    Edit(0)->setText(QStringLiteral("1，5"));
    Edit(1)->setText("2");
    Edit(2)->setText("3");
    RunGuarded([&] { dialog->btnWriteClick(); });
    // The body is compared in GBK bytes. The two ASCII commas in it are the ones that join the
    // three parts.
    EXPECT_EQ(LastBody(209), "{\"dev_id\":21,\"prop_id\":2,\"prop_value\":\"" + Gbk("1，5") + ",2,3\"}");
    dialog->hide();
}

TEST_F(DevInfoTest, ReadFillsTheFirstEditOrShowsTheValue)
{
    Open();
    SelectRow(rowLimits);
    Edit(0)->setText("typed");
    Edit(1)->setText("kept");
    RunGuarded([&] { dialog->btnReadClick(); });
    EXPECT_EQ(LastBody(208), "{\"dev_id\":21,\"params\":\"\",\"prop_id\":2}");
    // "30" is one part for three edits, so it goes whole into the first, replacing "typed", and
    // the second keeps its text.
    EXPECT_EQ(Edit(0)->text(), QStringLiteral("30"));
    EXPECT_EQ(Edit(1)->text(), QStringLiteral("kept"));
    EXPECT_TRUE(prompt.Records().empty());

    // Without parameter definitions the value is shown in a box, not dropped.
    SelectRow(rowTemp);
    RunGuarded([&] { dialog->btnReadClick(); });
    EXPECT_EQ(LastBody(208), "{\"dev_id\":21,\"params\":\"\",\"prop_id\":1}");
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].type, mtInformation);
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("属性值：23.5"));

    // A failed read leaves the edit.
    prompt.Clear();
    SelectRow(rowLimits);
    // Typed after the row is selected, because selecting a row with parameters empties its edits.
    Edit(0)->setText("mine");
    host->Script(208, SReply::Error(1, 3, Gbk("设备离线")), 1);
    RunGuarded([&] { dialog->btnReadClick(); });
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("设备离线")});
    EXPECT_EQ(Edit(0)->text(), QStringLiteral("mine"));
}

TEST_F(DevInfoTest, ReadSplitsAValueThatFitsTheEditsAndAWriteSendsItBack)
{
    struct SCase {
        const char* name;
        int row;
        std::string stored;
        QStringList shown; // the three edits after the read
        bool writable; // a write right after the read is sent
    };
    // A value is split when it has as many parts as there are edits shown, whatever the number of
    // definitions. "7,8,9" fits the three edits of property 4 although it has four definitions;
    // "1,2,3,4" does not, and lands whole in the first edit while the others stay "kept".
    const SCase cases[] = {
        {"three parameters, three parts", rowLimits, "35,10,2", {"35", "10", "2"}, true},
        {"three parameters, two parts", rowLimits, "35,10", {"35,10", "kept", "kept"}, false},
        {"four definitions, three edits, three parts", rowFour, "7,8,9", {"7", "8", "9"}, true},
        {"four definitions, four parts", rowFour, "1,2,3,4", {"1,2,3,4", "kept", "kept"}, false},
        {"one parameter", rowAddress, "12", {"12", "kept", "kept"}, true},
    };
    {
        auto lock = host->Lock();
        Props().props[2].prop_type = "rw"; // the address may be read too
    }
    Open();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int propId = dialog->lvProp->topLevelItem(c.row)->text(0).toInt();
        {
            auto lock = host->Lock();
            // Replaces the whole value table, so the read gets this case's value.
            Props().values = {{21, propId, c.stored}};
        }
        SelectRow(c.row);
        // Set after the selection, which empties the edits; a "kept" left after the read marks an
        // edit the read did not touch.
        for (int i = 0; i < 3; ++i)
            Edit(i)->setText("kept");
        prompt.Clear();
        RunGuarded([&] { dialog->btnReadClick(); });
        EXPECT_TRUE(prompt.Records().empty());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Edit(i)->text(), c.shown[i]) << i;
        // Leaves just the write's own requests in the log, so that a count of 0 for 209 means this
        // write was refused.
        host->ClearLog();
        RunGuarded([&] { dialog->btnWriteClick(); });
        if (c.writable) {
            EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("写属性完成.")});
            EXPECT_EQ(LastBody(209),
                      "{\"dev_id\":21,\"prop_id\":" + std::to_string(propId) + ",\"prop_value\":\"" + c.stored + "\"}");
        } else {
            // A value that does not fit stays whole in the first edit, and
            // the write refuses its comma.
            EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("参数1不能包含逗号\",\".")});
            EXPECT_EQ(Count(209), 0);
        }
        // Some neighbouring cases use the same row, and selecting a row that is already selected
        // does nothing. Clearing the selection makes the next SelectRow() load the parameters
        // afresh.
        SelectItem(dialog->lvProp, nullptr);
    }
}

TEST_F(DevInfoTest, AccessLettersGuardReadAndWrite)
{
    struct SCase {
        int row;
        bool readable, writable;
    };
    const SCase cases[] = {
        {rowTemp, true, false},
        {rowAddress, false, true},
        {rowNone, false, false},
    };
    Open();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.row);
        SelectRow(c.row);
        // Filled so that the write to the address property is not refused for an empty parameter,
        // which would hide what the access letters decide.
        for (int i = 0; i < 3; ++i)
            Edit(i)->setText("1");
        host->ClearLog();
        prompt.Clear();
        RunGuarded([&] { dialog->btnReadClick(); });
        RunGuarded([&] { dialog->btnWriteClick(); });
        QStringList expected;
        if (!c.readable)
            expected << QStringLiteral("该属性不可读.");
        if (!c.writable)
            expected << QStringLiteral("该属性不可写.");
        QStringList refusals;
        for (const QString& text : prompt.MessageTexts()) {
            // Keeps the access refusals and drops other messages, such as the one after a finished
            // write.
            if (text.startsWith(QStringLiteral("该属性")))
                refusals << text;
        }
        EXPECT_EQ(refusals, expected);
        // A refused read or write sends no request at all; the letters are checked first.
        EXPECT_EQ(Count(208), c.readable ? 1 : 0);
        EXPECT_EQ(Count(209), c.writable ? 1 : 0);
    }
}

// The cells only show a row's property: the property asked for and the
// access letters checked are those of the row's record, whatever its cells
// say.
TEST_F(DevInfoTest, DecisionsFollowTheRowsPropertyNotItsCells)
{
    Open();
    // The cells are made to look like the address property with access "rw", while the record
    // behind the row still says property 1, "r".
    QTreeWidgetItem* row = dialog->lvProp->topLevelItem(rowTemp);
    row->setText(TfrmDevInfo::colPropId, "3");
    row->setText(TfrmDevInfo::colPropType, "rw");
    SelectRow(rowTemp);
    EXPECT_EQ(LastBody(207), "{\"dev_id\":21,\"params\":\"\",\"prop_id\":1}");
    Edit(0)->setText("1");
    prompt.Clear();
    dialog->btnWriteClick();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("该属性不可写.")});
    EXPECT_EQ(Count(209), 0);
}

TEST_F(DevInfoTest, AFailedParameterLoadBlocksReadAndWriteUntilTheRowLoads)
{
    Open();
    SelectRow(rowLimits);
    for (int i = 0; i < 3; ++i)
        Edit(i)->setText("7");

    // The next row's parameters do not load: nothing of the previous row
    // may reach it.
    host->Script(207, SReply::Error(1, 8, Gbk("参数表损坏")), 1);
    prompt.Clear();
    // Cleared before the failing selection, so the later check finds that one 207 and neither a
    // 208 nor a 209.
    host->ClearLog();
    SelectRow(rowFour);
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("参数表损坏")});
    EXPECT_EQ(ShownEdits(), 0);
    EXPECT_TRUE(dialog->ParamList.empty());
    EXPECT_FALSE(dialog->grpParams->isHidden()); // keeps its visibility

    prompt.Clear();
    RunGuarded([&] { dialog->btnReadClick(); });
    RunGuarded([&] { dialog->btnWriteClick(); });
    // A row whose parameters failed to load counts as not selected, though it was just chosen:
    // both buttons give the same refusal as with no selection.
    EXPECT_EQ(prompt.MessageTexts(), (QStringList{QStringLiteral("请先选择属性."), QStringLiteral("请先选择属性.")}));
    EXPECT_EQ(Numbers(), std::vector<int32_t>{207});
    EXPECT_TRUE(Writes().empty());

    // Choosing the row again loads it, and then it is the one written.
    SelectItem(dialog->lvProp, nullptr);
    // The selection had to be cleared first, as choosing the selected row again sends nothing. The
    // scripted error served one request, so this load succeeds.
    SelectRow(rowFour);
    EXPECT_EQ(ShownEdits(), 3);
    for (int i = 0; i < 3; ++i)
        Edit(i)->setText(QString::number(i));
    RunGuarded([&] { dialog->btnWriteClick(); });
    EXPECT_EQ(LastBody(209), "{\"dev_id\":21,\"prop_id\":4,\"prop_value\":\"0,1,2\"}");
}

TEST_F(DevInfoTest, NoPropertiesOrAFailedList)
{
    struct SCase {
        const char* name;
        bool fail;
    };
    // Both ways to an empty list must end in the same dialog; they differ in whether a message is
    // shown.
    for (const SCase c : {SCase{"no properties", false}, SCase{"request refused", true}}) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        if (c.fail) {
            // Scripted before the dialog is built, because its constructor sends the 206.
            host->Script(206, SReply::Error(1, 2, Gbk("设备不存在")), 1);
        } else {
            auto lock = host->Lock();
            Props().props.clear();
        }
        dialog = std::make_unique<TfrmDevInfo>(nullptr, client.get(), device);
        // A refused list request becomes a message and the constructor still completes, leaving a
        // usable dialog with no rows.
        EXPECT_EQ(prompt.MessageTexts(), c.fail ? QStringList{QStringLiteral("设备不存在")} : QStringList());
        EXPECT_EQ(dialog->lvProp->topLevelItemCount(), 0);
        dialog->show();
        // Showing the dialog normally selects the first row; with no rows the selection stays
        // empty.
        EXPECT_EQ(SelectedItem(dialog->lvProp), nullptr);
        EXPECT_TRUE(dialog->grpParams->isVisible());
        EXPECT_TRUE(dialog->btnRead->isVisible());
        EXPECT_EQ(ShownEdits(), 0);
        prompt.Clear();
        // The buttons remain visible without a property, so the handlers themselves have to refuse
        // the click.
        RunGuarded([&] { dialog->btnReadClick(); });
        RunGuarded([&] { dialog->btnWriteClick(); });
        EXPECT_EQ(prompt.MessageTexts(),
                  (QStringList{QStringLiteral("请先选择属性."), QStringLiteral("请先选择属性.")}));
        dialog->hide();
    }
}
