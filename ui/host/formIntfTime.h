// The dialog "设置时间" of one module's clock (requests 110, 109).
#pragma once

#include <QDialog>

#include "IotClient.h"

class TfrmIntfTime : public QDialog {
    Q_OBJECT
public:
    TfrmIntfTime(QWidget* owner, Iot::CIotClient* client, Iot::SResIntfDB intf);
    ~TfrmIntfTime() override;

    int ShowModal();

private:
    Iot::CIotClient* client;
    Iot::SResIntfDB intf;
};
