/*
 * Offers a fixed list of rates, preselects the one the host reports and sends the operator's
 * choice back. Showing the dialog starts the read and the button starts the write; both build
 * their request from the same module and port, so they address the same line. A host error is
 * shown and leaves the dialog open, while a successful write closes it as accepted.
 */
#include "formBitRate.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "ButtonKeys.h"
#include "DialogPlace.h"
#include "HandlerGuard.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "ImageLists.h"
#include "Prompt.h"
#include "ShownText.h"

TfrmBitRate::TfrmBitRate(QWidget* owner, Iot::CIotClient* client, Iot::SResIntfDB intf, int port)
    : QDialog(owner), client(client), intf(intf), port(port)
{
    SetUpDialog(this, {.name = "frmBitRate", .caption = QStringLiteral("设置波特率"), .size = {196, 98}});

    Label2 = new QLabel(QStringLiteral("波特率："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(24, 24, 48, 21);
    cmbBitRate = new QComboBox(this);
    cmbBitRate->setObjectName(QStringLiteral("cmbBitRate"));
    cmbBitRate->setGeometry(76, 22, 97, 21);
    cmbBitRate->setEditable(false);
    // 57000 stands beside 57600: some modules report it.
    cmbBitRate->addItems({QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
                          QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("57000"),
                          QStringLiteral("57600"), QStringLiteral("115200")});
    cmbBitRate->setCurrentIndex(0);
    btnSet = new QPushButton(QStringLiteral("设置"), this);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setGeometry(98, 60, 75, 25);
    btnSet->setIcon(SharedImageLists().ImageListPop.Icon(PopBitRate));
    SetNoDefaultButton(btnSet);

    ConnectGuarded(btnSet, &QPushButton::clicked, this, &TfrmBitRate::btnSetClick);
}

TfrmBitRate::~TfrmBitRate() = default;

int TfrmBitRate::ShowModal()
{
    return ExecModal(this);
}

void TfrmBitRate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimized window sends a spontaneous event; reading again then could replace a
    // rate chosen but not yet set.
    if (!event->spontaneous())
        FormShow();
}

Iot::SBitRateUi TfrmBitRate::PortRecord() const
{
    // The rate is left out here: GetBitRate's answer supplies it on a read, and btnSetClick adds
    // it before a write.
    Iot::SBitRateUi rate;
    rate.SetIntfId(intf.intf_id);
    rate.SetIntfAddr(intf.intf_addr);
    rate.SetPort(port);
    return rate;
}

void TfrmBitRate::FormShow()
{
    Iot::SBitRateUi rate = PortRecord();
    Iot::CErrorMsg err;
    if (client->GetBitRate(&rate, &err) != 0) {
        ShowMessage(ShownHostText(err.GetMsg(), kShownMessageChars));
        return;
    }
    // Compared as text because the items are digit strings: 9600 becomes "9600" and selects index
    // 3. A rate that is not listed, such as 38400, leaves the selection where it was.
    const QString answered = IntToStr(rate.bit_rate);
    for (int i = 0; i < cmbBitRate->count(); ++i) {
        if (cmbBitRate->itemText(i) == answered) {
            cmbBitRate->setCurrentIndex(i);
            break;
        }
    }
}

void TfrmBitRate::btnSetClick()
{
    const int bitRate = StrToInt(cmbBitRate->currentText());
    Iot::SBitRateUi rate = PortRecord();
    rate.SetBitRate(bitRate);
    Iot::CErrorMsg err;
    if (client->SetBitRate(&rate, &err) != 0) {
        ShowMessage(ShownHostText(err.GetMsg(), kShownMessageChars));
        return;
    }
    // Hiding first takes the dialog away before the message appears. Hiding alone sets no result,
    // so done() must still follow to record Accepted.
    hide();
    ShowMessage(QStringLiteral("设置波特率完成."));
    done(QDialog::Accepted);
}
