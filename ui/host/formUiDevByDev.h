// The read-only dialog "关联的应用设备": the application devices built on one
// raw device, with the area of each (request 327, asked while the dialog is
// built).
#pragma once

#include <QDialog>

#include "IotClient.h"

class TReportList;

class TfrmUiDevByDev : public QDialog {
    Q_OBJECT
public:
    TfrmUiDevByDev(QWidget* owner, Iot::CIotClient* client, int devId);
    ~TfrmUiDevByDev() override;

    // Shows the list until the operator closes it (mrCancel).
    int ShowModal();

    TReportList* lvUiDev = nullptr;

private:
    Iot::CIotClient* client;
    int devId;
};
