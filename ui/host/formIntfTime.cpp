/*
 * Shows and sets the clock of one host module through a pair of date and time pickers. Both
 * buttons start from the same request record, which takes the module's id and address from the
 * copy made at construction, and send it through the caller's client. A failed request shows the
 * host's text in a message, cut to a set length.
 */
#include "formIntfTime.h"

#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "DateTimePickers.h"
#include "DialogPlace.h"
#include "HandlerGuard.h"
#include "GbkQt.h"
#include "ImageLists.h"
#include "Prompt.h"
#include "ShownText.h"

TfrmIntfTime::TfrmIntfTime(QWidget* owner, Iot::CIotClient* client, Iot::SResIntfDB intf)
    : QDialog(owner), client(client), intf(intf)
{
    SetUpDialog(this, {.name = "frmIntfTime", .caption = QStringLiteral("设置时间"), .size = {211, 158}});

    std::tie(Label6, Label7, dtpDate, dtpTime, btnReadTime, btnModTime) = MakeClockControls(this, 118);
    Label6->resize(40, 16);
    Label7->resize(40, 16);
    btnReadTime->setIcon(SharedImageLists().ImageListPop.Icon(PopRead));
    btnModTime->setIcon(SharedImageLists().ImageListPop.Icon(PopClock));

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
    // A failed read returns before the pickers are written, so they keep the time they showed.
    if (client->GetIntfTime(&record, &err) != 0) {
        ShowMessage(ShownHostText(err.GetMsg(), kShownMessageChars));
        return;
    }
    ShowClockTime(dtpDate, dtpTime, record.date_time);
}

void TfrmIntfTime::btnModTimeClick()
{
    Iot::SIntfTimeUi record = ModuleRecord();
    record.SetDateTime(PickedDateTime(dtpDate, dtpTime));
    Iot::CErrorMsg err;
    // Success gives no message and leaves the dialog open, so the operator can read the clock back
    // to check it.
    if (client->SetIntfTime(&record, &err) != 0)
        ShowMessage(ShownHostText(err.GetMsg(), kShownMessageChars));
}
