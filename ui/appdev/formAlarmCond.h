// The dialog "告警条件": when a property of an application device raises an
// alarm and how the alarm is passed on. It works on its own copy of the
// property's settings and stores them with request 325 on "确定"; it
// closes with mrOk only after the host took them.
//
//   TfrmAlarmCond dlg(frame, client, &settings);
//   if (dlg.ShowModal() == mrOk) settings = dlg.Prop;
#pragma once

#include <QDialog>

#include "IotClient.h"

class QComboBox;
class QLabel;
class QPushButton;
class TLabeledEdit;

class TfrmAlarmCond : public QDialog {
    Q_OBJECT
public:
    // `client` is borrowed; `prop` is only read (copied into Prop).
    TfrmAlarmCond(QWidget* owner, Iot::CIotClient* client, const Iot::SResDevUiPropDB* prop);
    ~TfrmAlarmCond() override;

    // mrOk after a successful store, else mrCancel.
    int ShowModal();

    // The given settings; after mrOk with the six alarm fields as stored.
    Iot::SResDevUiPropDB Prop;

    QLabel* Label1 = nullptr;
    QComboBox* cmbAlarmCond = nullptr;
    TLabeledEdit* lbAlarmValue = nullptr;
    TLabeledEdit* lbPreTime = nullptr;
    QLabel* Label2 = nullptr;
    TLabeledEdit* lbSendTimes = nullptr;
    TLabeledEdit* lbSendInterval = nullptr;
    QLabel* Label3 = nullptr;
    TLabeledEdit* ledCustomAlarmInfo = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* btnOk = nullptr;

public slots:
    void btnOkClick();
    void reject() override;

private:
    Iot::CIotClient* client;
};
