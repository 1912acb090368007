// The dialog "添加设备": the operator describes a new raw device (type, maker
// model, address on the module, name). It sends nothing: the opener reads
// Dev after mrOk and completes it with the module and port.
//
//   TfrmInstallDev dlg(owner, client, intfType);
//   if (dlg.ShowModal() == mrOk) { Iot::SResDevDB dev(dlg.Dev); ... }
//
// Under the built-in IP module (type 1) the maker model is hidden and the
// address is an IP address; under other modules it is a number of at most
// three digits.
#pragma once

#include <QDialog>
#include <memory>

#include "IotClient.h"
#include "Lookup.h"

class QComboBox;
class QLabel;
class QPushButton;
class TLabeledEdit;

class TfrmInstallDev : public QDialog {
    Q_OBJECT
public:
    TfrmInstallDev(QWidget* owner, Iot::CIotClient* client, int intfType);
    ~TfrmInstallDev() override;

    // mrOk after a successful "确定", else mrCancel (closed).
    int ShowModal();

    // The device described, filled by "确定".
    Iot::SResDevDB Dev;

    QLabel* Label2 = nullptr;
    QComboBox* cmbDevType = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbMf = nullptr;
    TLabeledEdit* ledDevAddr = nullptr;
    TLabeledEdit* ledDevName = nullptr;
    QPushButton* btnOK = nullptr;

public slots:
    void cmbDevTypeChange();
    void btnOKClick();

private:
    Iot::CIotClient* client;
    int intfType;
    std::unique_ptr<CBasicLookup<Iot::ListDefDevTypeDB>> devTypeLookup;
};
