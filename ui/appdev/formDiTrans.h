// The dialog "DI含义设置": what the values 0 and 1 of a digital-input
// application device mean. Reads them with request 330 when made and
// stores them with request 331 on "设置".
#pragma once

#include <QDialog>

#include "IotClient.h"

class QPushButton;
class TLabeledEdit;

class TfrmDiTrans : public QDialog {
    Q_OBJECT
public:
    // `client` is borrowed.
    TfrmDiTrans(QWidget* owner, Iot::CIotClient* client, int uiDevId);
    ~TfrmDiTrans() override;

    // mrOk after a successful store, else mrCancel.
    int ShowModal();

    TLabeledEdit* ledZeroValue = nullptr;
    TLabeledEdit* ledOneValue = nullptr;
    QPushButton* btnSet = nullptr;

public slots:
    void btnSetClick();
    void reject() override;

private:
    Iot::CIotClient* client;
    int uiDevId;
};
