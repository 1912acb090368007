// The dialog "设置波特率" of one serial port of a module: reads the port's
// bit rate when shown (request 112) and sets the chosen one (request 111).
#pragma once

#include <QDialog>

#include "IotClient.h"

class QComboBox;
class QLabel;
class QPushButton;
class QShowEvent;

class TfrmBitRate : public QDialog {
    Q_OBJECT
public:
    // `port` is 0-based (0 for COM1). Sends nothing until shown.
    TfrmBitRate(QWidget* owner, Iot::CIotClient* client, Iot::SResIntfDB intf, int port);
    ~TfrmBitRate() override;

    int ShowModal();

    QLabel* Label2 = nullptr;
    QComboBox* cmbBitRate = nullptr;
    QPushButton* btnSet = nullptr;

public slots:
    void FormShow();
    void btnSetClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The request of both directions, naming the module and the port.
    Iot::SBitRateUi PortRecord() const;

    Iot::CIotClient* client;
    Iot::SResIntfDB intf;
    int port;
};
