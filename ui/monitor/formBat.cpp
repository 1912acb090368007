/*
 * Shows a battery string: one row of cell voltages and a small table of totals, beside a drawn
 * picture. The constructor lays out both lists with placeholder rows, and ShowValues later
 * overwrites their cells by position. The rows and columns made there must therefore stay in step
 * with what MapBatValues produces.
 */
#include "formBat.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "HandlerGuard.h"
#include "GbkQt.h"
#include "ReportList.h"
#include "ViewLook.h"
#include "ViewMappings.h"
#include "ShownText.h"

TfrmBat::TfrmBat(QWidget* owner) : TfrmIotDev(owner)
{
    setObjectName(QStringLiteral("frmBat"));
    setWindowTitle(QStringLiteral("frmBat"));
    setFont(TahomaFont(11));
    resize(716, 470);

    Label1 = MakeTitleLabel(this, QStringLiteral("Label1"), QStringLiteral("电池监测"), 16, 8);
    Label2 = MakeSubtitleLabel(this, QStringLiteral("Label2"), QStringLiteral("Battery Monitoring"), 20, 52);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 84, 111, 160);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setScaledContents(true);
    // Drawn at exactly the label's size, so the scaling set above does not stretch it; change both
    // sizes together.
    Image1->setPixmap(DevicePicture(TDevicePicture::Battery, 111, 160));
    btnRefresh = MakeSpeedButton(this, QStringLiteral("btnRefresh"), QStringLiteral("刷新"), TViewIcon::Refresh,
                                 QRect(16, 256, 111, 41));

    GroupBox1 = new QGroupBox(QStringLiteral("50路信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(144, 84, 556, 110);
    // Column 0 is the row's caption and has no heading; the column headed i then belongs to cell
    // i, counted from 1.
    std::vector<TReportColumn> columns{{QString(), 50}};
    for (int i = 1; i <= Rules::kBatCellCount; ++i)
        columns.push_back({QString::number(i), 50});
    lv50 = MakeValueList(GroupBox1, QStringLiteral("lv50"), columns);
    AddListRow(lv50, {QStringLiteral("电压(V)")});

    GroupBox2 = new QGroupBox(QStringLiteral("总信息"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(144, 202, 556, 100);
    lvSum = MakeValueList(
        GroupBox2, QStringLiteral("lvSum"),
        {{QString(), 120}, {QStringLiteral("A相"), 110}, {QStringLiteral("B相"), 110}, {QStringLiteral("C相"), 110}});
    // Each row holds two caption and value pairs, so the column headings would not describe what
    // stands below them.
    lvSum->header()->hide();
    // Placeholders that stay until ShowValues gets values it can map.
    const QString zero = QStringLiteral("0.0");
    AddListRow(lvSum, {QStringLiteral("总电压1"), zero, QStringLiteral("总电压2"), zero});
    AddListRow(lvSum, {QStringLiteral("总电流1"), zero, QStringLiteral("总电流2"), zero});
    AddListRow(lvSum, {QStringLiteral("温度1"), QStringLiteral("0"), QStringLiteral("温度2"), QStringLiteral("0")});

    ConnectGuarded(btnRefresh, &QToolButton::clicked, this, &TfrmBat::btnRefreshClick);
    SetOnShow([this] { FormShow(); }, true);
}

TfrmBat::~TfrmBat() = default;

void TfrmBat::ShowValues(Iot::ListUiPropValue* values)
{
    if (values == nullptr)
        return;
    const std::optional<Rules::SBatTexts> texts = Rules::MapBatValues(*values);
    // Without a mapping neither list is touched, so the previous values stay on view together.
    if (!texts)
        return;
    // The row's cells are replaced as a whole: its caption stays, and it
    // holds exactly the fifty values afterwards, however often it is filled.
    QTreeWidgetItem* row = lv50->topLevelItem(0);
    if (row != nullptr) {
        // Cells count from 0 and column 0 is the caption, so cell 0 goes to column 1.
        for (int i = 0; i < Rules::kBatCellCount; ++i)
            row->setText(i + 1, ShownHostText(texts->cells[i]));
    }
    SetCellTexts(lvSum, texts->sumCells);
}

void TfrmBat::btnRefreshClick()
{
    // Writes nothing to the lists itself; that is left to ShowValues.
    Refresh(true);
}

void TfrmBat::FormShow()
{
    btnRefreshClick();
}
