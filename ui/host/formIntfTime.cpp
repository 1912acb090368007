#include "formIntfTime.h"

#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "DateTimePickers.h"
#include "DialogPlace.h"
#include "FormUtils.h"
#include "GbkQt.h"
#include "ImageLists.h"
#include "Prompt.h"

TfrmIntfTime::TfrmIntfTime(QWidget* owner, Iot::CIotClient* client, Iot::SResIntfDB intf)
    : QDialog(owner), client(client), intf(intf)
{
    SetUpDialog(this, {.name = "frmIntfTime", .caption = QStringLiteral("设置时间"), .size = {211, 158}});

    Label6 = new QLabel(QStringLiteral("日期："), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(30, 35, 40, 16);
    Label7 = new QLabel(QStringLiteral("时间："), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setGeometry(30, 75, 40, 16);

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
    btnReadTime->setGeometry(30, 118, 75, 25);
    btnReadTime->setIcon(SharedImageLists().ImageListPop.Icon(3));
    btnModTime = new QPushButton(QStringLiteral("设置"), this);
    btnModTime->setObjectName(QStringLiteral("btnModTime"));
    btnModTime->setGeometry(111, 118, 75, 25);
    btnModTime->setIcon(SharedImageLists().ImageListPop.Icon(10));
    btnReadTime->setAutoDefault(false);
    btnModTime->setAutoDefault(false);

    ConnectGuarded(btnReadTime, &QPushButton::clicked, this, &TfrmIntfTime::btnReadTimeClick);
    ConnectGuarded(btnModTime, &QPushButton::clicked, this, &TfrmIntfTime::btnModTimeClick);

    ShowPcClock(dtpDate, dtpTime);
}

TfrmIntfTime::~TfrmIntfTime() = default;

int TfrmIntfTime::ShowModal()
{
    return ExecModal(this);
}

Iot::SIntfTimeUi TfrmIntfTime::ModuleRecord() const
{
    Iot::SIntfTimeUi record;
    record.SetIntfId(intf.intf_id);
    record.SetIntfAddr(intf.intf_addr);
    return record;
}

void TfrmIntfTime::btnReadTimeClick()
{
    Iot::SIntfTimeUi record = ModuleRecord();
    Iot::CErrorMsg err;
    if (client->GetIntfTime(&record, &err) != 0) {
        ShowMessage(FromGbk(err.GetMsg()));
        return;
    }
    ShowClockTime(dtpDate, dtpTime, record.date_time);
}

void TfrmIntfTime::btnModTimeClick()
{
    Iot::SIntfTimeUi record = ModuleRecord();
    record.SetDateTime(PickedDateTime(dtpDate, dtpTime));
    Iot::CErrorMsg err;
    if (client->SetIntfTime(&record, &err) != 0)
        ShowMessage(FromGbk(err.GetMsg()));
}
