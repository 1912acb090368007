// The battery view: request 314, fifty cell voltages and six totals laid
// out by their position (ViewMappings.h).
#pragma once

#include "formIotDev.h"

class QGroupBox;
class QLabel;
class QToolButton;
class TReportList;

class TfrmBat : public TfrmIotDev {
    Q_OBJECT
public:
    explicit TfrmBat(QWidget* owner = nullptr);
    ~TfrmBat() override;

    // Fewer than 56 values change nothing; otherwise the row of lv50 holds
    // exactly the 50 cell voltages afterwards.
    void ShowValues(Iot::ListUiPropValue* values) override;

    QLabel* Label1 = nullptr; // title
    QLabel* Label2 = nullptr; // subtitle
    QLabel* Image1 = nullptr; // the device
    QToolButton* btnRefresh = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TReportList* lv50 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    TReportList* lvSum = nullptr;

public slots:
    void btnRefreshClick();
    // OnShow, on every showing: what "刷新" does.
    void FormShow();
};
