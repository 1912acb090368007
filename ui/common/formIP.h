// The dialog in which the operator edits a host's IP address, subnet mask
// and gateway ("主机IP信息").
//
//   TfrmIP dlg(this, ip, mask, gateway);   // values packed first number high
//   if (dlg.ShowModal() == mrOk) { send dlg.ip, dlg.mask, dlg.gateway }
// "确定" without any change gives mrCancel, so the caller sends nothing.
// A blank field keeps the dialog open with its sign.
// An address the host cannot take (Iot::CheckIpConfig) is refused with its
// message and the dialog stays open with what was typed.
#pragma once

#include <QDialog>
#include <QtGlobal>

class QLabel;
class QPushButton;
class CIpAddressEdit;

class TfrmIP : public QDialog {
    Q_OBJECT
public:
    TfrmIP(QWidget* owner, quint32 ip, quint32 mask, quint32 gateway);

    // Returns mrOk (1) when the operator confirmed a change, else mrCancel (2).
    int ShowModal();

    // After mrOk the confirmed values; after mrCancel those given.
    quint32 ip = 0;
    quint32 mask = 0;
    quint32 gateway = 0;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    CIpAddressEdit* edIP = nullptr;
    CIpAddressEdit* edMask = nullptr;
    CIpAddressEdit* edGateway = nullptr;

public slots:
    void btnOKClick();
    void reject() override;

private:
    void CreateIpControls();
};
