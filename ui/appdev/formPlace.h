// The dialog "布撤防": the arming schedule of one application device
// (armed always, armed on chosen weekdays within a daily period, or
// disarmed). Reads it with request 502 when made and stores it with
// request 501 on "设置".
#pragma once

#include <QDialog>
#include <string>

#include "IotClient.h"

class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimeEdit;

// The decimal text of an int as a classic-locale output stream writes it:
// a minus sign for a negative value, no plus sign, no leading zeros, no
// padding, no grouping ("6", "-15", "0").
std::string IntToString(int value);

class TfrmPlace : public QDialog {
    Q_OBJECT
public:
    // `client` is borrowed.
    TfrmPlace(QWidget* owner, Iot::CIotClient* client, int uiDevId);
    ~TfrmPlace() override;

    // mrOk after a successful store, else mrCancel.
    int ShowModal();

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* rdbSet = nullptr;
    QRadioButton* rdbSetByTime = nullptr;
    QRadioButton* rdbUnset = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    // Item d is weekday d (0 Sunday .. 6 Saturday), with a check box.
    QListWidget* lvDay = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QTimeEdit* dtpBeginTime = nullptr;
    QTimeEdit* dtpEndTime = nullptr;
    QPushButton* btnSet = nullptr;

public slots:
    void btnSetClick();
    void reject() override;

private:
    void ShowPlace(const Iot::SPlaceUi& place);

    Iot::CIotClient* client;
    int uiDevId;
};
