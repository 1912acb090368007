// The power-meter view: request 314, the first twelve of at least fifteen
// values laid out by their position in the phase table (ViewMappings.h),
// with the fixed frequency.
#pragma once

#include "formIotDev.h"

class QGroupBox;
class QLabel;
class QToolButton;
class TReportList;

class TfrmVolt : public TfrmIotDev {
    Q_OBJECT
public:
    explicit TfrmVolt(QWidget* owner = nullptr);
    ~TfrmVolt() override;

    // Fewer than 15 values change nothing.
    void ShowValues(Iot::ListUiPropValue* values) override;

    QLabel* Label1 = nullptr; // title
    QLabel* Label2 = nullptr; // subtitle
    QLabel* Image1 = nullptr; // the device
    QToolButton* btnRefresh = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TReportList* lvOut = nullptr;

public slots:
    void btnRefreshClick();
    // OnShow, on every showing: what "刷新" does.
    void FormShow();
};
