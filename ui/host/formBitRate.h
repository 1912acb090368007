// The dialog "设置波特率" of one serial port of a module (requests 112, 111).
#pragma once

#include <QDialog>

#include "IotClient.h"

class TfrmBitRate : public QDialog {
    Q_OBJECT
public:
    // `port` is 0-based (0 for COM1).
    TfrmBitRate(QWidget* owner, Iot::CIotClient* client, Iot::SResIntfDB intf, int port);
    ~TfrmBitRate() override;

    int ShowModal();

private:
    Iot::CIotClient* client;
    Iot::SResIntfDB intf;
    int port;
};
