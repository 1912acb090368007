/*
 * Shows one table of electrical readings per phase, with a single frequency in its last row. The
 * button and each showing call Refresh of the base, which passes a successful answer to
 * ShowValues. Rules::MapVoltValues decides there which value belongs in which cell.
 */
#include "formVolt.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include "HandlerGuard.h"
#include "ReportList.h"
#include "ViewLook.h"
#include "ViewMappings.h"

TfrmVolt::TfrmVolt(QWidget* owner) : TfrmIotDev(owner)
{
    setObjectName(QStringLiteral("frmVolt"));
    setWindowTitle(QStringLiteral("电量仪"));
    setFont(TahomaFont(11));
    resize(726, 434);

    Label1 = MakeTitleLabel(this, QStringLiteral("Label1"), QStringLiteral("电量仪监测"), 16, 8);
    Label2 = MakeSubtitleLabel(this, QStringLiteral("Label2"), QStringLiteral("Voltameter Monitoring"), 20, 52);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 84, 111, 160);
    Image1->setPixmap(DevicePicture(TDevicePicture::PowerMeter, 111, 160));
    btnRefresh = MakeSpeedButton(this, QStringLiteral("btnRefresh"), QStringLiteral("刷新"), TViewIcon::Refresh,
                                 QRect(16, 256, 111, 41));

    GroupBox1 = new QGroupBox(QStringLiteral("输出信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(144, 84, 566, 170);
    // The four columns take 4 x 120 = 480 pixels of the group's 566, so they fit side by side.
    lvOut = MakeValueList(
        GroupBox1, QStringLiteral("lvOut"),
        {{QString(), 120}, {QStringLiteral("A相"), 120}, {QStringLiteral("B相"), 120}, {QStringLiteral("C相"), 120}});
    const QString zero = QStringLiteral("0.0");
    AddListRow(lvOut, {QStringLiteral("相电压(V)"), zero, zero, zero});
    AddListRow(lvOut, {QStringLiteral("线电压(V)"), zero, zero, zero});
    AddListRow(lvOut, {QStringLiteral("相电流(A)"), zero, zero, zero});
    AddListRow(lvOut, {QStringLiteral("相有功功率(KW)"), zero, zero, zero});
    // The frequency belongs to no single phase, so it uses the middle column between two empty
    // cells.
    AddListRow(lvOut, {QStringLiteral("频率"), QString(), QStringLiteral("0"), QString()});

    ConnectGuarded(btnRefresh, &QToolButton::clicked, this, &TfrmVolt::btnRefreshClick);
    SetOnShow([this] { FormShow(); }, true);
}

TfrmVolt::~TfrmVolt() = default;

void TfrmVolt::ShowValues(Iot::ListUiPropValue* values)
{
    if (values == nullptr)
        return;
    // An empty result skips the update, and the table keeps the start values or the last good
    // answer.
    if (const auto cells = Rules::MapVoltValues(*values))
        SetCellTexts(lvOut, *cells);
}

void TfrmVolt::btnRefreshClick()
{
    Refresh(true);
}

void TfrmVolt::FormShow()
{
    btnRefreshClick();
}
