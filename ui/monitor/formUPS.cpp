/*
 * Builds a fixed layout of alarm lamps, state texts and two tables, then fills it from one list of
 * values. The button and each showing call Refresh of the base, which hands a successful answer to
 * ShowValues. There Rules::MapUpsValues turns the list into finished cell texts and a lamp state,
 * so the view itself knows nothing of value positions. The constructor puts in start values that
 * stay visible until the first usable answer.
 */
#include "formUPS.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "HandlerGuard.h"
#include "GbkQt.h"
#include "ReportList.h"
#include "ShownText.h"
#include "ViewLook.h"
#include "ViewMappings.h"

namespace {

constexpr int kLampSize = 16;

// No layout manages these labels, so adjustSize has to give each one its size once the text is
// set.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y)
{
    auto* label = PlainLabel(new QLabel(text, parent));
    label->setObjectName(name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLabel* MakeLamp(QWidget* parent, const QString& name, int x, int y)
{
    auto* lamp = new QLabel(parent);
    lamp->setObjectName(name);
    // The label has exactly the size of a lamp picture, so the pixmap needs no scaling.
    lamp->setGeometry(x, y, kLampSize, kLampSize);
    lamp->setAttribute(Qt::WA_TranslucentBackground);
    return lamp;
}

QLabel* MakeStateLabel(QWidget* parent, const QString& name, const QString& text, int x, int y)
{
    QLabel* label = MakeLabel(parent, name, text, x, y);
    // The palette is changed on a copy and set back on this label alone, so the captions beside it
    // keep their colour.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, StateColor());
    label->setPalette(palette);
    // The width is fixed because ShowValues later puts in texts of another length without
    // resizing. At x 386 + 96 = 482 the 90 pixels end at 572, inside the group's width of 576.
    label->resize(90, label->height());
    return label;
}

} // namespace

TfrmUPS::TfrmUPS(QWidget* owner) : TfrmIotDev(owner)
{
    setObjectName(QStringLiteral("frmUPS"));
    setWindowTitle(QStringLiteral("UPS监测"));
    setFont(TahomaFont(11));
    resize(744, 444);

    // The pictures must be drawn before the loop further down gives each lamp its first one.
    ImageList1 = TLampPictures::Drawn();

    Label1 =
        MakeTitleLabel(this, QStringLiteral("Label1"), QStringLiteral("UPS监测"), 8, 8); // clear of the alarm group
    Label2 = MakeSubtitleLabel(this, QStringLiteral("Label2"), QStringLiteral("UPS Monitoring"), 20, 52);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 84, 111, 208);
    Image1->setPixmap(DevicePicture(TDevicePicture::Ups, 111, 208));
    btnRefresh = MakeSpeedButton(this, QStringLiteral("btnRefresh"), QStringLiteral("刷新"), TViewIcon::Refresh,
                                 QRect(16, 304, 111, 41));

    GroupBox1 = new QGroupBox(QStringLiteral("告警信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(160, 8, 576, 112);
    // Three rows, 28 pixels apart, are shared by captions, lamps and states. The last lamp ends at
    // 82 + 16 = 98, inside the group's height of 112.
    const int rows[3] = {26, 54, 82};
    const int col1 = 14, col2 = 196, col3 = 386;
    Label3 = MakeLabel(GroupBox1, QStringLiteral("Label3"), QStringLiteral("输出过载"), col1, rows[0]);
    Label4 = MakeLabel(GroupBox1, QStringLiteral("Label4"), QStringLiteral("输出电压上限告警"), col1, rows[1]);
    Label5 = MakeLabel(GroupBox1, QStringLiteral("Label5"), QStringLiteral("紧急关机"), col1, rows[2]);
    Image2 = MakeLamp(GroupBox1, QStringLiteral("Image2"), col1 + 130, rows[0]);
    Image3 = MakeLamp(GroupBox1, QStringLiteral("Image3"), col1 + 130, rows[1]);
    Image4 = MakeLamp(GroupBox1, QStringLiteral("Image4"), col1 + 130, rows[2]);
    Label6 = MakeLabel(GroupBox1, QStringLiteral("Label6"), QStringLiteral("电池温度过热报警"), col2, rows[0]);
    Label7 = MakeLabel(GroupBox1, QStringLiteral("Label7"), QStringLiteral("低电池报警"), col2, rows[1]);
    Label8 = MakeLabel(GroupBox1, QStringLiteral("Label8"), QStringLiteral("电池接地故障"), col2, rows[2]);
    Image5 = MakeLamp(GroupBox1, QStringLiteral("Image5"), col2 + 130, rows[0]);
    Image6 = MakeLamp(GroupBox1, QStringLiteral("Image6"), col2 + 130, rows[1]);
    Image7 = MakeLamp(GroupBox1, QStringLiteral("Image7"), col2 + 130, rows[2]);
    Label9 = MakeLabel(GroupBox1, QStringLiteral("Label9"), QStringLiteral("市电状态"), col3, rows[0]);
    Label10 = MakeLabel(GroupBox1, QStringLiteral("Label10"), QStringLiteral("旁路断路器状态"), col3, rows[1]);
    Label11 = MakeLabel(GroupBox1, QStringLiteral("Label11"), QStringLiteral("UPS状态"), col3, rows[2]);
    lbHP = MakeStateLabel(GroupBox1, QStringLiteral("lbHP"), QStringLiteral("异常"), col3 + 96, rows[0]);
    lbSideSts = MakeStateLabel(GroupBox1, QStringLiteral("lbSideSts"), QStringLiteral("关闭"), col3 + 96, rows[1]);
    lbUPSSts = MakeStateLabel(GroupBox1, QStringLiteral("lbUPSSts"), QStringLiteral("关机"), col3 + 96, rows[2]);

    GroupBox2 = new QGroupBox(QStringLiteral("输入信息"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(160, 128, 576, 150);
    lvOut = MakeValueList(
        GroupBox2, QStringLiteral("lvOut"),
        {{QString(), 120}, {QStringLiteral("A相"), 120}, {QStringLiteral("B相"), 120}, {QStringLiteral("C相"), 120}});
    const QString zero = QStringLiteral("0.0");
    AddListRow(lvOut, {QStringLiteral("相电压(V)"), zero, zero, zero});
    AddListRow(lvOut, {QStringLiteral("相电流(A)"), zero, zero, zero});
    AddListRow(lvOut, {QStringLiteral("功率(KW)"), zero, zero, zero});
    // The frequency is one value for all phases, so it stands in the middle column and the outer
    // two stay empty.
    AddListRow(lvOut, {QStringLiteral("频率(HZ)"), QString(), zero, QString()});

    GroupBox3 = new QGroupBox(QStringLiteral("电量信息"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(160, 286, 576, 82);
    lvPower = MakeValueList(
        GroupBox3, QStringLiteral("lvPower"),
        {{QString(), 120}, {QStringLiteral("A相"), 120}, {QStringLiteral("B相"), 120}, {QStringLiteral("C相"), 120}});
    // Each row here holds two pairs of caption and value, so the phase names given as column
    // titles would be wrong and are hidden.
    lvPower->header()->hide();
    AddListRow(lvPower, {QStringLiteral("剩余时间(Min)"), zero, QStringLiteral("电流(A)"), zero});
    AddListRow(lvPower, {QStringLiteral("电压(V)"), zero, QStringLiteral("温度(℃)"), zero});

    // Runs after all six lamps exist, since it uses their pointers.
    for (QLabel* lamp : {Image2, Image3, Image4, Image5, Image6, Image7})
        lamp->setPixmap(ImageList1.Picture(TLampPicture::Normal));

    ConnectGuarded(btnRefresh, &QToolButton::clicked, this, &TfrmUPS::btnRefreshClick);
    SetOnShow([this] { FormShow(); }, true);
}

TfrmUPS::~TfrmUPS() = default;

void TfrmUPS::ShowValues(Iot::ListUiPropValue* values)
{
    if (values == nullptr)
        return;
    // The mapping gives either the full set of texts or nothing, so the tables, states and lamp
    // are never updated in part.
    const std::optional<Rules::SUpsTexts> texts = Rules::MapUpsValues(*values);
    if (!texts)
        return;
    SetCellTexts(lvOut, texts->outCells);
    SetCellTexts(lvPower, texts->powerCells);
    SetShownText(lbHP, ShownHostText(texts->hp));
    // Any value other than 0 turns the lamp to the alarm picture; a later answer with 0 turns it
    // back.
    Image6->setPixmap(ImageList1.Picture(texts->lowBatteryLamp == 0 ? TLampPicture::Normal : TLampPicture::Alarm));
    SetShownText(lbSideSts, ShownHostText(texts->sideSts));
    SetShownText(lbUPSSts, ShownHostText(texts->upsSts));
}

void TfrmUPS::btnRefreshClick()
{
    Refresh(true);
}

void TfrmUPS::FormShow()
{
    btnRefreshClick();
}
