// The dialog "关联的应用设备" of one raw device (request 327).
#include <QHeaderView>

#include "HostTestSupport.h"
#include "ReportList.h"
#include "formUiDevByDev.h"

using FakeHost::Gbk;
using FakeHost::SReply;
using Rows = std::vector<std::vector<QString>>;

namespace {

// Checks the dialog that lists the application devices tied to one raw device. Constructing the
// dialog is enough: it sends request 327 and fills its list, so host data or a scripted reply has
// to be ready beforehand. The fixture seeds areas and devices and then logs in; the tests read the
// rows, the request body and the messages.
class UiDevByDevTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        if (HasFatalFailure())
            return;
        {
            // The lock covers only the writes to the lists and is released at the end of this
            // block, before Login() needs the host to answer.
            auto lock = host->Lock();
            Lists().areas = {{1, Gbk("总部"), -1}, {7, Gbk("一号机房"), 1}};
            // The last value is the raw device: 51 and 53 belong to 21, while 52 belongs to 22 and
            // must not be listed for 21. The value before it is the area, so 7 shows the second
            // area's name.
            Lists().uiDevs = {
                {51, 1, Gbk("机房温湿度甲"), 7, 21},
                {52, 2, "UPS", 1, 22},
                {53, 1, Gbk("机房温湿度乙"), 7, 21},
            };
        }
        client = Login();
    }
};

} // namespace

TEST_F(UiDevByDevTest, ListsTheApplicationDevicesOfTheRawDevice)
{
    TfrmUiDevByDev dialog(nullptr, client.get(), 21);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("关联的应用设备"));
    EXPECT_EQ(dialog.size(), QSize(604, 188));
    QStringList captions;
    for (int c = 0; c < dialog.lvUiDev->columnCount(); ++c)
        captions << dialog.lvUiDev->headerItem()->text(c);
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("应用设备ID"), QStringLiteral("应用设备名称"), QStringLiteral("应用设备类型"),
                           QStringLiteral("应用设备类型名称"), QStringLiteral("区域ID"), QStringLiteral("区域名称")}));
    EXPECT_EQ(dialog.lvUiDev->StretchColumn(), 1);
    EXPECT_GE(dialog.lvUiDev->columnWidth(3), 110);

    // The request is a whole device record in which only dev_id is filled in.
    EXPECT_EQ(LastBody(327),
              "{\"dev_addr\":\"\",\"dev_id\":21,\"dev_name\":\"\",\"dev_type\":0,\"intf_id\":0,\"intf_sub\":0,"
              "\"mf_id\":0,\"remark\":\"\"}");
    // Two devices in one area, in the host's order; GBK names unaltered.
    EXPECT_EQ(
        RowTexts(dialog.lvUiDev),
        (Rows{{"51", QStringLiteral("机房温湿度甲"), "1", QStringLiteral("温湿度"), "7", QStringLiteral("一号机房")},
              {"53", QStringLiteral("机房温湿度乙"), "1", QStringLiteral("温湿度"), "7", QStringLiteral("一号机房")}}));
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(UiDevByDevTest, HostAnswersWrittenByHandShowAsTheyCame)
{
    // Negative numbers and a host text with a byte GBK lacks.
    host->Script(327,
                 SReply::Ok("[{\"ui_dev_id\":-3,\"ui_dev_name\":\"a\\\"b\",\"ui_dev_type\":0,"
                            "\"ui_dev_type_name\":\"\",\"area_id\":-1,\"area_name\":\"" +
                            Gbk("区") + "\"}]"),
                 1);
    // The scripted reply replaces the seeded lists, so device 5 needs no entry there. The escaped
    // quote arrives as a plain one, and the empty type name stays empty instead of being looked up
    // from the type.
    TfrmUiDevByDev dialog(nullptr, client.get(), 5);
    EXPECT_EQ(RowTexts(dialog.lvUiDev), (Rows{{"-3", "a\"b", "0", "", "-1", QStringLiteral("区")}}));
}

TEST_F(UiDevByDevTest, NoDeviceOrAFailure)
{
    struct SCase {
        const char* name;
        bool fail;
        QStringList messages;
    };
    const SCase cases[] = {
        {"no application device", false, {}},
        {"refused", true, {QStringLiteral("查询失败")}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        if (c.fail)
            host->Script(327, SReply::Error(1, 4, Gbk("查询失败")), 1);
        // No seeded device refers to 99. Both cases end with an empty list, and only the message
        // tells a refusal from a device without entries.
        TfrmUiDevByDev dialog(nullptr, client.get(), 99);
        EXPECT_EQ(prompt.MessageTexts(), c.messages);
        EXPECT_EQ(dialog.lvUiDev->topLevelItemCount(), 0);
    }
}
