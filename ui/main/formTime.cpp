/*
 * Moves a clock value between two pickers and a host, through a client that the caller owns and
 * must keep alive while the dialog is open. Opening the dialog shows the PC's time; reading
 * replaces it with the host's, and setting sends whatever the pickers hold at that moment.
 */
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
#include "HandlerGuard.h"
#include "Prompt.h"
#include "GbkQt.h"
#include "ShownText.h"

TfrmTime::TfrmTime(QWidget* owner, Iot::CIotClient* client) : QDialog(owner), client(client)
{
    SetUpDialog(
        this,
        {.name = "frmTime", .caption = QStringLiteral("设置时间"), .size = {211, 152}, .font = TDialogFont::Tahoma});

    // The tie assigns by position, so its order must match the tuple that MakeClockControls
    // returns.
    std::tie(Label6, Label7, dtpDate, dtpTime, btnReadTime, btnModTime) = MakeClockControls(this, 115);

    ConnectGuarded(btnReadTime, &QPushButton::clicked, this, &TfrmTime::btnReadTimeClick);
    ConnectGuarded(btnModTime, &QPushButton::clicked, this, &TfrmTime::btnModTimeClick);

    // Until "读取" is pressed the pickers show the PC's clock; nothing is sent.
    ShowPcClock(dtpDate, dtpTime);
}

TfrmTime::~TfrmTime() = default;

void TfrmTime::btnReadTimeClick()
{
    Iot::SDateTimeUi record;
    Iot::CErrorMsg err;
    // A failed read returns before the pickers are touched, so they keep their earlier values.
    if (client->GetHostTime(&record, &err) != 0) {
        ShowMessage(ShownHostText(err.GetMsg(), kShownMessageChars));
        return;
    }
    ShowClockTime(dtpDate, dtpTime, record.date_time);
}

void TfrmTime::btnModTimeClick()
{
    Iot::SDateTimeUi record;
    record.SetDateTime(PickedDateTime(dtpDate, dtpTime));
    Iot::CErrorMsg err;
    if (client->SetHostTime(&record, &err) != 0)
        ShowMessage(ShownHostText(err.GetMsg(), kShownMessageChars));
}
