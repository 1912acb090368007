// The UPS, power-meter and battery views against the fake host: their
// forms, and the host's value lists of every length laid into them.
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

#include "ReportList.h"
#include "ViewsFixture.h"
#include "formBat.h"
#include "formUPS.h"
#include "formVolt.h"

namespace {

using TableViews = ViewFixture;

// Every cell of a list, row by row: "caption|a|b|c".
QStringList Cells(const QTreeWidget* list)
{
    QStringList rows;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        QStringList cells;
        // The item's own column count is used, not the list's, so a row with only a caption gives
        // no bars. An empty last cell does count, as in "频率(HZ)||0.0|".
        for (int c = 0; c < item->columnCount(); ++c)
            cells << item->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

bool Shows(const QLabel* lamp, const QPixmap& picture)
{
    // Two pixmaps cannot be compared directly, so their images are compared pixel by pixel; a copy
    // of the picture counts as the same.
    return lamp->pixmap().toImage() == picture.toImage();
}

// The lamps beside "低电池报警" and the five others.
struct SLamps {
    // Green and red are two flags because a lamp that shows neither picture must fail both checks.
    bool lowGreen;
    bool lowRed;
    bool othersGreen;
};

SLamps Lamps(const TfrmUPS& view)
{
    bool others = true;
    // One lamp that is not green makes the result false for all five.
    for (const QLabel* lamp : {view.Image2, view.Image3, view.Image4, view.Image5, view.Image7})
        others = others && Shows(lamp, view.ImageList1.Picture(TLampPicture::Normal));
    return {Shows(view.Image6, view.ImageList1.Picture(TLampPicture::Normal)),
            Shows(view.Image6, view.ImageList1.Picture(TLampPicture::Alarm)), others};
}

// The frequency row has a value in its middle cell only; the cells on either side stay empty.
const QStringList kUpsOutAtStart{
    QStringLiteral("相电压(V)|0.0|0.0|0.0"),
    QStringLiteral("相电流(A)|0.0|0.0|0.0"),
    QStringLiteral("功率(KW)|0.0|0.0|0.0"),
    QStringLiteral("频率(HZ)||0.0|"),
};
// Each row holds two pairs of caption and value, so the values stand in columns 1 and 3.
const QStringList kUpsPowerAtStart{
    QStringLiteral("剩余时间(Min)|0.0|电流(A)|0.0"),
    QStringLiteral("电压(V)|0.0|温度(℃)|0.0"),
};

} // namespace

// Everything here is the state before any request: the texts come from the form itself, and the
// lamps are green although no value has arrived.
TEST_F(TableViews, TheUpsFormStartsWithItsTextsAndSixGreenLamps)
{
    auto view = MakeView<TfrmUPS>();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("UPS监测"));
    EXPECT_EQ(view->size(), QSize(744, 444));
    EXPECT_EQ(view->Label1->text(), QStringLiteral("UPS监测"));
    EXPECT_EQ(view->Label2->text(), QStringLiteral("UPS Monitoring"));
    EXPECT_EQ(view->Label1->font().pixelSize(), 32);
    EXPECT_TRUE(view->Label1->font().bold() && view->Label1->font().italic());
    EXPECT_EQ(view->Label1->palette().color(QPalette::WindowText), QColor(6, 55, 131));
    EXPECT_EQ(view->Label2->font().pixelSize(), 13);
    EXPECT_EQ(view->Label2->palette().color(QPalette::WindowText), QColor(0, 82, 180));
    EXPECT_EQ(view->Image1->size(), QSize(111, 208));
    EXPECT_EQ(view->GroupBox1->title(), QStringLiteral("告警信息"));
    EXPECT_EQ(view->GroupBox2->title(), QStringLiteral("输入信息"));
    EXPECT_EQ(view->GroupBox3->title(), QStringLiteral("电量信息"));
    EXPECT_EQ(view->lbHP->text(), QStringLiteral("异常"));
    EXPECT_EQ(view->lbSideSts->text(), QStringLiteral("关闭"));
    EXPECT_EQ(view->lbUPSSts->text(), QStringLiteral("关机"));
    EXPECT_EQ(view->lbHP->palette().color(QPalette::WindowText), QColor(0, 128, 128));
    EXPECT_EQ(Cells(view->lvOut), kUpsOutAtStart);
    EXPECT_EQ(Cells(view->lvPower), kUpsPowerAtStart);
    EXPECT_EQ(view->lvOut->headerItem()->text(1), QStringLiteral("A相"));
    EXPECT_FALSE(view->lvOut->header()->isHidden());
    EXPECT_TRUE(view->lvPower->header()->isHidden());
    // This is a lower bound, so a column that has been made wider passes.
    for (int c = 0; c < 4; ++c)
        EXPECT_GE(view->lvOut->columnWidth(c), 120);
    const SLamps lamps = Lamps(*view);
    EXPECT_TRUE(lamps.lowGreen && lamps.othersGreen);
    // If the two pictures were alike, a lamp would count as green and red at once and the lamp
    // checks would prove nothing.
    EXPECT_FALSE(view->ImageList1.Picture(TLampPicture::Normal).toImage() ==
                 view->ImageList1.Picture(TLampPicture::Alarm).toImage());
    EXPECT_EQ(view->ImageList1.Picture(TLampPicture::Normal).size(), QSize(16, 16));
}

TEST_F(TableViews, UpsValuesOfEveryLength)
{
    auto view = MakeView<TfrmUPS>();
    // Sixteen values are one short of what the view needs. It must then change nothing at all,
    // rather than fill the cells it has values for.
    FakeHost::SetLiveValues(*host, kDevId, FakeHost::NumberedValues(16));
    view->btnRefresh->click();
    EXPECT_EQ(Cells(view->lvOut), kUpsOutAtStart);
    EXPECT_EQ(Cells(view->lvPower), kUpsPowerAtStart);
    EXPECT_EQ(view->lbHP->text(), QStringLiteral("异常"));
    EXPECT_TRUE(Lamps(*view).lowGreen);

    // Values 0 to 8 fill the first three rows from left to right, three to a row. The 50 in the
    // frequency row comes from no entry of the list.
    const QStringList out17{
        QStringLiteral("相电压(V)|v0|v1|v2"),
        QStringLiteral("相电流(A)|v3|v4|v5"),
        QStringLiteral("功率(KW)|v6|v7|v8"),
        QStringLiteral("频率(HZ)||50|"),
    };
    // These four are not laid out in list order: values 9 and 11 go to the second row, and 12 and
    // 10 to the first.
    const QStringList power17{
        QStringLiteral("剩余时间(Min)|v12|电流(A)|v10"),
        QStringLiteral("电压(V)|v9|温度(℃)|v11"),
    };
    // 17 is the shortest list that is accepted, and the eight extra values of 25 are ignored. A
    // fresh view for each count keeps the texts of the first round from hiding a failure in the
    // second.
    for (int count : {17, 25}) {
        auto fresh = MakeView<TfrmUPS>();
        FakeHost::SetLiveValues(*host, kDevId, FakeHost::NumberedValues(count));
        fresh->btnRefresh->click();
        EXPECT_EQ(Cells(fresh->lvOut), out17) << count;
        EXPECT_EQ(Cells(fresh->lvPower), power17) << count;
        EXPECT_EQ(fresh->lbHP->text(), QStringLiteral("v13"));
        EXPECT_EQ(fresh->lbSideSts->text(), QStringLiteral("v15"));
        EXPECT_EQ(fresh->lbUPSSts->text(), QStringLiteral("v16"));
        const SLamps lamps = Lamps(*fresh);
        // Value 14 is "v14" here, not the one text that means normal, so the lamp turns red. This
        // value appears in no cell or label.
        EXPECT_TRUE(lamps.lowRed && lamps.othersGreen) << count;
    }
    EXPECT_TRUE(prompt.Records().empty());
}

// One view goes through all the steps, so the lamp has to turn back to green as well as to red.
// The comparison is exact: "正常" with a trailing blank and an empty text both count as an alarm.
TEST_F(TableViews, TheLowBatteryLampFollowsValue14)
{
    auto view = MakeView<TfrmUPS>();
    auto values = FakeHost::NumberedValues(17);
    struct Step {
        std::string value14;
        bool green;
    };
    const Step steps[] = {
        {Gbk("正常"), true}, {Gbk("电池电压低"), false}, {Gbk("正常"), true}, {Gbk("正常") + " ", false},
        {"", false},         {Gbk("正常"), true},
    };
    for (const Step& step : steps) {
        values[14] = step.value14;
        FakeHost::SetLiveValues(*host, kDevId, values);
        view->btnRefresh->click();
        const SLamps lamps = Lamps(*view);
        EXPECT_EQ(lamps.lowGreen, step.green) << step.value14;
        EXPECT_EQ(lamps.lowRed, !step.green) << step.value14;
        // The other five lamps do not react to value 14.
        EXPECT_TRUE(lamps.othersGreen);
        // Repeated refreshes rewrite the middle cell of the frequency row and leave its neighbours
        // empty.
        EXPECT_EQ(view->lvOut->topLevelItem(3)->text(2), QStringLiteral("50"));
        EXPECT_EQ(view->lvOut->topLevelItem(3)->text(1), QString());
        EXPECT_EQ(view->lvOut->topLevelItem(3)->text(3), QString());
    }
}

TEST_F(TableViews, UpsStateTextsAreShownAsReceived)
{
    // No value is parsed as a number, so a unit or a word passes straight into its cell. An empty
    // value replaces the text the form started with instead of leaving it there.
    auto values = FakeHost::NumberedValues(17);
    values[0] = "220.5V";
    values[1] = Gbk("断开");
    values[13] = Gbk("市电正常");
    values[15] = "";
    values[16] = "\xFF"; // not GBK: a replacement character
    FakeHost::SetLiveValues(*host, kDevId, values);
    auto view = MakeView<TfrmUPS>();
    view->btnRefresh->click();
    EXPECT_EQ(view->lvOut->topLevelItem(0)->text(1), QStringLiteral("220.5V"));
    EXPECT_EQ(view->lvOut->topLevelItem(0)->text(2), QStringLiteral("断开"));
    EXPECT_EQ(view->lbHP->text(), QStringLiteral("市电正常"));
    EXPECT_EQ(view->lbSideSts->text(), QString());
    EXPECT_EQ(view->lbUPSSts->text(), QString(QChar(0xFFFD)));
}

TEST_F(TableViews, AFailedRefreshKeepsTheUpsView)
{
    auto view = MakeView<TfrmUPS>();
    FakeHost::SetLiveValues(*host, kDevId, FakeHost::NumberedValues(17));
    view->btnRefresh->click();
    host->Script(314, FakeHost::SReply::Error(1, 1, Gbk("UPS通讯中断")));
    // The table now holds other values as well, so a view that used them in spite of the error
    // would show "x" rather than "v0".
    FakeHost::SetLiveValues(*host, kDevId, std::vector<std::string>(17, "x"));
    view->btnRefresh->click();
    EXPECT_EQ(view->lbHP->text(), QStringLiteral("v13"));
    EXPECT_EQ(view->lvOut->topLevelItem(0)->text(1), QStringLiteral("v0"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("UPS通讯中断")});
    EXPECT_TRUE(OnlyPlainBoxes());
}

TEST_F(TableViews, ThePowerMeterNeedsFifteenValuesAndShowsTwelve)
{
    auto view = MakeView<TfrmVolt>();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("电量仪"));
    EXPECT_EQ(view->size(), QSize(726, 434));
    EXPECT_EQ(view->Label1->text(), QStringLiteral("电量仪监测"));
    EXPECT_EQ(view->Label2->text(), QStringLiteral("Voltameter Monitoring"));
    EXPECT_EQ(view->GroupBox1->title(), QStringLiteral("输出信息"));
    const QStringList start{
        QStringLiteral("相电压(V)|0.0|0.0|0.0"),
        QStringLiteral("线电压(V)|0.0|0.0|0.0"),
        QStringLiteral("相电流(A)|0.0|0.0|0.0"),
        QStringLiteral("相有功功率(KW)|0.0|0.0|0.0"),
        QStringLiteral("频率||0|"),
    };
    EXPECT_EQ(Cells(view->lvOut), start);

    // Fourteen values would be enough for the twelve cells shown, but the view asks for fifteen
    // and leaves the form as it was.
    FakeHost::SetLiveValues(*host, kDevId, FakeHost::NumberedValues(14));
    view->btnRefresh->click();
    EXPECT_EQ(Cells(view->lvOut), start);

    // The list runs phase by phase, four values each, so it fills the table column by column:
    // value i goes to row i % 4 and column i / 4 + 1. Value 6, for example, lands in row 2, column
    // 2. Values 12 to 14 are needed but not shown, and the 50 is again not from the list.
    const QStringList filled{
        QStringLiteral("相电压(V)|v0|v4|v8"),  QStringLiteral("线电压(V)|v1|v5|v9"),
        QStringLiteral("相电流(A)|v2|v6|v10"), QStringLiteral("相有功功率(KW)|v3|v7|v11"),
        QStringLiteral("频率||50|"),
    };
    for (int count : {15, 20}) {
        auto fresh = MakeView<TfrmVolt>();
        FakeHost::SetLiveValues(*host, kDevId, FakeHost::NumberedValues(count));
        fresh->btnRefresh->click();
        EXPECT_EQ(Cells(fresh->lvOut), filled) << count;
    }
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(TableViews, TheBatteryShowsFiftyCellsAndSixTotalsHoweverOftenRefreshed)
{
    auto view = MakeView<TfrmBat>();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("frmBat"));
    EXPECT_EQ(view->size(), QSize(716, 470));
    EXPECT_EQ(view->Label1->text(), QStringLiteral("电池监测"));
    EXPECT_EQ(view->Label2->text(), QStringLiteral("Battery Monitoring"));
    EXPECT_EQ(view->GroupBox1->title(), QStringLiteral("50路信息"));
    EXPECT_EQ(view->GroupBox2->title(), QStringLiteral("总信息"));
    // The caption column and fifty cells make 51. The test stops here on another count, since
    // column 50 is read next.
    ASSERT_EQ(view->lv50->columnCount(), 51);
    EXPECT_EQ(view->lv50->headerItem()->text(0), QString());
    EXPECT_EQ(view->lv50->headerItem()->text(50), QStringLiteral("50"));
    // The row starts with its caption alone, so Cells() gives no bars although the list has 51
    // columns.
    EXPECT_EQ(Cells(view->lv50), QStringList{QStringLiteral("电压(V)")});
    EXPECT_TRUE(view->lvSum->header()->isHidden());
    const QStringList sumStart{
        QStringLiteral("总电压1|0.0|总电压2|0.0"),
        QStringLiteral("总电流1|0.0|总电流2|0.0"),
        QStringLiteral("温度1|0|温度2|0"),
    };
    EXPECT_EQ(Cells(view->lvSum), sumStart);

    // Fifty cells and six totals need 56 values, so 55 must leave both lists untouched, including
    // the fifty cells for which there would be enough.
    FakeHost::SetLiveValues(*host, kDevId, FakeHost::NumberedValues(55));
    view->btnRefresh->click();
    EXPECT_EQ(Cells(view->lv50), QStringList{QStringLiteral("电压(V)")});
    EXPECT_EQ(Cells(view->lvSum), sumStart);

    FakeHost::SetLiveValues(*host, kDevId, FakeHost::NumberedValues(56));
    view->btnRefresh->click();
    // The second refresh with the same values must overwrite the row; adding to it would make the
    // columns or the rows grow.
    view->btnRefresh->click();
    ASSERT_EQ(view->lv50->topLevelItemCount(), 1);
    // This pointer is used again after later refreshes, so the view must keep filling the same
    // item. If it deleted the item and made a new one, the pointer would dangle.
    const QTreeWidgetItem* row = view->lv50->topLevelItem(0);
    EXPECT_EQ(row->columnCount(), 51); // the caption and 50 cells, not 100
    EXPECT_EQ(row->text(0), QStringLiteral("电压(V)"));
    EXPECT_EQ(row->text(1), QStringLiteral("v0"));
    EXPECT_EQ(row->text(50), QStringLiteral("v49"));
    EXPECT_EQ(Cells(view->lvSum),
              (QStringList{
                  QStringLiteral("总电压1|v50|总电压2|v51"),
                  QStringLiteral("总电流1|v52|总电流2|v53"),
                  QStringLiteral("温度1|v54|温度2|v55"),
              }));

    // A longer list shows its first 56 values; a shorter one changes nothing.
    auto longer = FakeHost::NumberedValues(60);
    // The caption shifts the columns by one: value 48 belongs in column 49 and value 49 in column
    // 50, where the empty text must replace the old "v49".
    longer[48] = Gbk("欠压");
    longer[49] = "";
    FakeHost::SetLiveValues(*host, kDevId, longer);
    view->btnRefresh->click();
    EXPECT_EQ(row->text(49), QStringLiteral("欠压"));
    EXPECT_EQ(row->text(50), QString());
    EXPECT_EQ(row->columnCount(), 51);
    FakeHost::SetLiveValues(*host, kDevId, FakeHost::NumberedValues(3));
    view->btnRefresh->click();
    EXPECT_EQ(row->text(1), QStringLiteral("v0"));
    EXPECT_TRUE(prompt.Records().empty());
}
