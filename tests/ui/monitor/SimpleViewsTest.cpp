// The analog-input, digital-input, digital-output and temperature and
// humidity views against the fake host.
#include <QLabel>
#include <QToolButton>

#include "ViewsFixture.h"
#include "formAI.h"
#include "formDI.h"
#include "formDO.h"
#include "formHT.h"

namespace {

using SimpleViews = ViewFixture;

// The body is compared as raw text, so key order and spacing count as well. The 7 is kDevId.
const char kRead0[] = "{\"params\":\"\",\"ui_dev_id\":7,\"ui_prop_id\":0}";

} // namespace

TEST_F(SimpleViews, AnalogAndDigitalInputsShowTheValueOfProperty0)
{
    struct Case {
        std::string value;
        QString ai;
        QString di;
    };
    // The analog view puts its caption before the value, while the digital view replaces its whole
    // label, so an empty value leaves the first with the bare caption and the second blank. The
    // last case goes in as GBK bytes and must come out as Unicode.
    const Case cases[] = {
        {"23.5", QStringLiteral("实际测量值：23.5"), QStringLiteral("23.5")},
        {"1", QStringLiteral("实际测量值：1"), QStringLiteral("1")},
        {"", QStringLiteral("实际测量值："), QString()},
        {Gbk("18.2℃"), QStringLiteral("实际测量值：18.2℃"), QStringLiteral("18.2℃")},
    };
    for (const Case& c : cases) {
        SetReadValue(0, c.value);
        // New views in each round start from the question mark again, so a text left by the
        // previous case cannot satisfy the checks.
        auto ai = MakeView<TfrmAI>();
        auto di = MakeView<TfrmDI>();
        // Being given a client and a device does not read anything yet; the first value comes with
        // the click.
        EXPECT_EQ(ai->Label1->text(), QStringLiteral("实际测量值：?"));
        EXPECT_EQ(di->Label1->text(), QStringLiteral("状态：?"));
        ai->btnRefresh->click();
        di->btnRefresh->click();
        EXPECT_EQ(ai->Label1->text(), c.ai);
        EXPECT_EQ(di->Label1->text(), c.di);
    }
    for (const std::string& body : Bodies(312))
        EXPECT_EQ(body, kRead0);
    // Four cases, two views and one read per click make eight. Without this count the loop above
    // would also pass on an empty list.
    EXPECT_EQ(Bodies(312).size(), 8u);
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(SimpleViews, AFailedReadShowsOneBoxAndKeepsTheLabel)
{
    {
        auto lock = host->Lock();
        // The scripted error is tied to this device and property. The braces end the lock before
        // the clicks make the host answer.
        Views().readReplies[{kDevId, 0}] = FakeHost::SReply::Error(1, 3, Gbk("读取超时"));
    }
    auto ai = MakeView<TfrmAI>();
    auto di = MakeView<TfrmDI>();
    ai->btnRefresh->click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("读取超时")});
    di->btnRefresh->click();
    // Messages() keeps what earlier clicks showed, so the second failure is seen as a second entry
    // with the same text.
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("读取超时"), QStringLiteral("读取超时")}));
    EXPECT_EQ(ai->Label1->text(), QStringLiteral("实际测量值：?"));
    EXPECT_EQ(di->Label1->text(), QStringLiteral("状态：?"));
    EXPECT_TRUE(OnlyPlainBoxes());

    // A later failure keeps the last value.
    {
        auto lock = host->Lock();
        // The scripted error has to go before the read can return the stored 5, which gives the
        // label a value to keep.
        Views().readReplies.clear();
        Views().values[{kDevId, 0}] = "5";
    }
    ai->btnRefresh->click();
    host->Stop(); // the host goes away: a transport failure
    ai->btnRefresh->click();
    EXPECT_EQ(ai->Label1->text(), QStringLiteral("实际测量值：5"));
    ASSERT_EQ(Messages().size(), 3);
    // A failure without an answer from the host has a text that begins with this tag, whereas an
    // error the host did answer is shown in the host's own words.
    EXPECT_TRUE(Messages()[2].startsWith(QStringLiteral("<IOT>")));
}

TEST_F(SimpleViews, TheOutputIsSwitchedWithoutQuestionAndWithoutReadingIt)
{
    auto view = MakeView<TfrmDO>();
    view->btnOpen->click();
    view->btnClose->click();
    // Pressing the first button again shows that it sends 1 each time, whatever was sent before,
    // rather than toggling.
    view->btnOpen->click();
    EXPECT_EQ(Bodies(313),
              (std::vector<std::string>{
                  "{\"prop_value\":\"1\",\"ui_dev_id\":7,\"ui_prop_id\":0}",
                  "{\"prop_value\":\"0\",\"ui_dev_id\":7,\"ui_prop_id\":0}",
                  "{\"prop_value\":\"1\",\"ui_dev_id\":7,\"ui_prop_id\":0}",
              }));
    // The log of all request numbers holds only the three writes, so no read was sent before,
    // between or after them.
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{313, 313, 313}));
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(SimpleViews, AFailedSwitchShowsTheHostsText)
{
    {
        auto lock = host->Lock();
        Views().writeReplies[{kDevId, 0}] = FakeHost::SReply::Error(1, 9, Gbk("输出故障"));
    }
    auto view = MakeView<TfrmDO>();
    view->btnClose->click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("输出故障")});
    EXPECT_TRUE(OnlyPlainBoxes());
}

TEST_F(SimpleViews, TemperatureAndHumidityTakeProperties0And1InTheirOrder)
{
    struct Case {
        std::vector<FakeHost::SUiPropRow> rows;
        QString t;
        QString h;
    };
    const QString t0 = QStringLiteral("温度：");
    const QString h0 = QStringLiteral("湿度：");
    // The property number picks the label, not the row's position: in the first case row 1 comes
    // first and the alarm texts are ignored. Of two rows for property 0 the later wins, so 20
    // gives way to 21. An empty value still gets its unit, as in "湿度：%RH", while a property that
    // is absent leaves the bare caption.
    const Case cases[] = {
        {{Row(1, "45", Gbk("湿度过高")), Row(0, "23.5", Gbk("高温"))},
         QStringLiteral("温度：23.5℃"),
         QStringLiteral("湿度：45%RH")},
        {{Row(2, "99")}, t0, h0},
        {{Row(0, "20"), Row(0, "21"), Row(5, "x")}, QStringLiteral("温度：21℃"), h0},
        {{Row(1, "")}, t0, QStringLiteral("湿度：%RH")},
        {{}, t0, h0},
    };
    for (const Case& c : cases) {
        SetValueRows(c.rows);
        auto view = MakeView<TfrmHT>();
        view->btnRefresh->click();
        EXPECT_EQ(view->lbT->text(), c.t);
        EXPECT_EQ(view->lbH->text(), c.h);
    }
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(SimpleViews, TemperatureLabelsKeepTheirTextsAfterAFailure)
{
    SetValueRows({Row(0, "22"), Row(1, "40")});
    auto view = MakeView<TfrmHT>();
    view->btnRefresh->click();
    // The scripted error answers the next 314 request although the rows are still in the host's
    // table.
    host->Script(314, FakeHost::SReply::Error(1, 1, Gbk("设备离线")));
    view->btnRefresh->click();
    EXPECT_EQ(view->lbT->text(), QStringLiteral("温度：22℃"));
    EXPECT_EQ(view->lbH->text(), QStringLiteral("湿度：40%RH"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("设备离线")});
}

TEST_F(SimpleViews, TheRefreshButtonOfTemperatureStaysAtTheBottom)
{
    auto view = MakeView<TfrmHT>();
    // Qt holds back the resize events of a hidden widget, so the view is shown before its size is
    // changed and measured.
    view->show();
    view->resize(600, 500);
    EXPECT_EQ(view->pnMain->geometry(), QRect(0, 0, 600, 500));
    // QRect::bottom() is one pixel less than top plus height. Both measurements use the same
    // formula, so this cancels out: from 500 to 360 the button must move up by 140.
    const int gap = view->pnMain->height() - view->btnRefresh->geometry().bottom();
    view->resize(600, 360);
    EXPECT_EQ(view->pnMain->height() - view->btnRefresh->geometry().bottom(), gap);
}
