// The dialog "设置时间" of one module's clock: "读取" reads it (request 110)
// into the pickers, "设置" sets it from them (request 109).
#pragma once

#include <QDialog>

#include "IotClient.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;

class TfrmIntfTime : public QDialog {
    Q_OBJECT
public:
    // Shows the PC's date and time; sends nothing until a button is pressed.
    TfrmIntfTime(QWidget* owner, Iot::CIotClient* client, Iot::SResIntfDB intf);
    ~TfrmIntfTime() override;

    int ShowModal();

    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QDateEdit* dtpDate = nullptr;
    QTimeEdit* dtpTime = nullptr;
    QPushButton* btnReadTime = nullptr;
    QPushButton* btnModTime = nullptr;

public slots:
    void btnReadTimeClick();
    void btnModTimeClick();

private:
    // The request of both buttons, naming the module.
    Iot::SIntfTimeUi ModuleRecord() const;

    Iot::CIotClient* client;
    Iot::SResIntfDB intf;
};
