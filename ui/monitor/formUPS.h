// The UPS view: request 314, the values laid out by their position
// (ViewMappings.h): the input table with the fixed frequency, the charge
// readings, three state texts and the low-battery lamp.
#pragma once

#include <QPixmap>
#include <array>

#include "ViewLook.h"
#include "formIotDev.h"

class QGroupBox;
class QLabel;
class QToolButton;
class TReportList;

class TfrmUPS : public TfrmIotDev {
    Q_OBJECT
public:
    // Every lamp starts green.
    explicit TfrmUPS(QWidget* owner = nullptr);
    ~TfrmUPS() override;

    // Fewer than 17 values change nothing.
    void ShowValues(Iot::ListUiPropValue* values) override;

    QLabel* Label1 = nullptr; // title
    QLabel* Label2 = nullptr; // subtitle
    QLabel* Image1 = nullptr; // the device
    QToolButton* btnRefresh = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    // The lamps: beside "输出过载", "输出电压上限告警", "紧急关机",
    // "电池温度过热报警", "低电池报警", "电池接地故障".
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Image5 = nullptr;
    QLabel* Image6 = nullptr;
    QLabel* Image7 = nullptr;
    QLabel* lbHP = nullptr;
    QLabel* lbSideSts = nullptr;
    QLabel* lbUPSSts = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    TReportList* lvOut = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    TReportList* lvPower = nullptr;
    // The green and the red lamp (16 x 16).
    TLampPictures ImageList1;

public slots:
    void btnRefreshClick();
    // OnShow, on every showing: what "刷新" does.
    void FormShow();
};
