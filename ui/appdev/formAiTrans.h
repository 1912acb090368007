// The dialog "AI设备配置": the scaling of an analog-input application
// device (input range, the values measured at its ends, the unit). Reads it
// with request 328 when made and stores it with request 329 on "设置".
#pragma once

#include <QDialog>

#include "IotClient.h"

class QPushButton;
class TLabeledEdit;

class TfrmAiTrans : public QDialog {
    Q_OBJECT
public:
    // `client` is borrowed.
    TfrmAiTrans(QWidget* owner, Iot::CIotClient* client, int uiDevId);
    ~TfrmAiTrans() override;

    // mrOk after a successful store, else mrCancel.
    int ShowModal();

    TLabeledEdit* ledInputMin = nullptr;
    TLabeledEdit* ledInputMax = nullptr;
    TLabeledEdit* ledMMin = nullptr;
    TLabeledEdit* ledMMax = nullptr;
    TLabeledEdit* ledUnit = nullptr;
    QPushButton* btnSet = nullptr;

public slots:
    void btnSetClick();
    void reject() override;

private:
    Iot::CIotClient* client;
    int uiDevId;
};
