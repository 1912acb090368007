#include "formTime.h"

#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "DateTimePickers.h"
#include "DialogPlace.h"
#include "ErrorMsg.h"
#include "IotClient.h"
#include "FormUtils.h"
#include "Prompt.h"
#include "GbkQt.h"

TfrmTime::TfrmTime(QWidget* owner, Iot::CIotClient* client) : QDialog(owner), client(client) {
    SetUpDialog(this, {.name = "frmTime", .caption = QStringLiteral("设置时间"), .size = {211, 152},
                       .font = TDialogFont::Tahoma});

    Label6 = new QLabel(QStringLiteral("日期："), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->move(30, 35);
    Label7 = new QLabel(QStringLiteral("时间："), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->move(30, 75);

    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setGeometry(87, 32, 97, 21);
    SetUpDatePicker(dtpDate);

    dtpTime = new QTimeEdit(this);
    dtpTime->setObjectName(QStringLiteral("dtpTime"));
    dtpTime->setGeometry(87, 72, 97, 21);
    SetUpTimePicker(dtpTime);

    btnReadTime = new QPushButton(QStringLiteral("读取"), this);
    btnReadTime->setObjectName(QStringLiteral("btnReadTime"));
    btnReadTime->setGeometry(30, 115, 75, 25);
    btnModTime = new QPushButton(QStringLiteral("设置"), this);
    btnModTime->setObjectName(QStringLiteral("btnModTime"));
    btnModTime->setGeometry(111, 115, 75, 25);
    btnReadTime->setAutoDefault(false);
    btnModTime->setAutoDefault(false);

    ConnectGuarded(btnReadTime, &QPushButton::clicked, this, &TfrmTime::btnReadTimeClick);
    ConnectGuarded(btnModTime, &QPushButton::clicked, this, &TfrmTime::btnModTimeClick);

    // Until "读取" is pressed the pickers show the PC's clock; nothing is sent.
    ShowPcClock(dtpDate, dtpTime);
}

TfrmTime::~TfrmTime() = default;

void TfrmTime::btnReadTimeClick() {
    Iot::SDateTimeUi record;
    Iot::CErrorMsg err;
    if (client->GetHostTime(&record, &err) != 0) {
        ShowMessage(FromGbk(err.GetMsg()));
        return;
    }
    ShowClockTime(dtpDate, dtpTime, record.date_time);
}

void TfrmTime::btnModTimeClick() {
    Iot::SDateTimeUi record;
    record.SetDateTime(PickedDateTime(dtpDate, dtpTime));
    Iot::CErrorMsg err;
    if (client->SetHostTime(&record, &err) != 0) ShowMessage(FromGbk(err.GetMsg()));
}
