// The dialog "新增应用设备": the operator picks a raw device that no
// application device uses yet, one of the application-device types that
// this raw device can carry (request 302) and a name. It sends nothing
// else; the opener sends request 301 after OK.
//
//   TfrmAddUiDev dlg(frame, client);
//   if (dlg.ShowModal() == mrOk) { Iot::SAddUiDev add; dlg.GetAddUiDev(&add); ... }
#pragma once

#include <QDialog>

#include "IotClient.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TLabeledEdit;
class TfrmeDev;

class TfrmAddUiDev : public QDialog {
    Q_OBJECT
public:
    // `client` is borrowed. Fills the raw-device tree (request 202).
    TfrmAddUiDev(QWidget* owner, Iot::CIotClient* client);
    ~TfrmAddUiDev() override;

    // mrOk after "确定" passed its checks; mrCancel when closed otherwise.
    int ShowModal();

    // After mrOk: dev_id and ui_dev_type of the chosen raw device and type,
    // the trimmed name in GBK (each marked modified). Nothing without a
    // raw device.
    void GetAddUiDev(Iot::SAddUiDev* record) const;

    // The selected raw-device node (image index not 0), or null.
    QTreeWidgetItem* SelectedRawDevice() const;

    TfrmeDev* frmeDev1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbUiDevType = nullptr;
    TLabeledEdit* ledUiDevName = nullptr;
    QGroupBox* grpOp = nullptr;
    QPushButton* btnOk = nullptr;

public slots:
    // Takes the current raw device's name and its type list (request 302).
    void frmeDev1tvDevClick();
    void btnOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Iot::CIotClient* client;
    // The selected raw device when the mouse went down in the tree: a click
    // on it changes no selection, so the click itself reloads.
    QTreeWidgetItem* selectedAtPress = nullptr;
};
