#include "formIP.h"

#include <QLabel>
#include <QPushButton>

#include <optional>
#include <string>

#include "ButtonKeys.h"
#include "DialogPlace.h"
#include "HandlerGuard.h"
#include "IpAddressEdit.h"
#include "Lan.h"
#include "MessageDlg.h"
#include "Prompt.h"

TfrmIP::TfrmIP(QWidget* owner, quint32 ipValue, quint32 maskValue, quint32 gatewayValue)
    : QDialog(owner), ip(ipValue), mask(maskValue), gateway(gatewayValue)
{
    SetUpDialog(this, {.caption = QStringLiteral("主机IP信息"), .size = {248, 178}, .centreOnOwner = true});

    Label1 = new QLabel(QStringLiteral("IP     地址："), this);
    Label1->move(18, 24);
    Label3 = new QLabel(QStringLiteral("子网掩码："), this);
    Label3->move(20, 65);
    Label2 = new QLabel(QStringLiteral("网        关："), this);
    Label2->move(20, 105);

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setGeometry(34, 145, 75, 25);
    // Neither button is a default button: Return in an address field
    // presses nothing; a focused button takes Return as it takes Space.
    SetNoDefaultButton(btnOk);
    ConnectGuarded(btnOk, &QPushButton::clicked, this, &TfrmIP::btnOKClick);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setGeometry(149, 145, 75, 25);
    SetNoDefaultButton(btnCancel);
    ConnectGuarded(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    CreateIpControls();
    edIP->setFocus();
    edIP->SetAddress(ip);
    edMask->SetAddress(mask);
    edGateway->SetAddress(gateway);
}

void TfrmIP::CreateIpControls()
{
    struct SPlace {
        CIpAddressEdit** control;
        int top;
        const char* name;
    };
    // Made from the top down: Tab follows the order of creation.
    const SPlace places[] = {{&edIP, 20, "edIP"}, {&edMask, 60, "edMask"}, {&edGateway, 100, "edGateway"}};
    for (const SPlace& place : places) {
        if (*place.control == nullptr) {
            auto* edit = new CIpAddressEdit(this);
            edit->setObjectName(QLatin1String(place.name));
            edit->setGeometry(100, place.top, 100, 22);
            *place.control = edit;
        }
        // The first number of each value must lie from 1 to 255.
        (*place.control)->SetFieldRange(0, 1, 255);
    }
}

int TfrmIP::ShowModal()
{
    return ExecModal(this);
}

void TfrmIP::btnOKClick()
{
    // A number that an editor pulled into its range as this click or key
    // took the focus was never seen: the dialog stays open with its sign.
    bool unseen = false;
    for (CIpAddressEdit* edit : {edIP, edMask, edGateway})
        unseen = edit->ChangedAsConfirming() || unseen;
    if (unseen)
        return;
    // A field without a number (a blank one is never sent as 0) keeps the
    // dialog open with the sign under the first one.
    for (CIpAddressEdit* edit : {edIP, edMask, edGateway}) {
        if (edit->SignFieldWithoutNumber())
            return;
    }
    // Each editor has its address now.
    const quint32 newIp = *edIP->Address();
    const quint32 newGateway = *edGateway->Address();
    const quint32 newMask = *edMask->Address();
    if (newIp == ip && newMask == mask && newGateway == gateway) {
        done(mrCancel);
        return;
    }
    // An address the host cannot take keeps the dialog open with what was
    // typed.
    std::string fault;
    if (!Iot::CheckIpConfig(newIp, newMask, newGateway, &fault)) {
        ShowMessageDlg(QStringLiteral("错误"), fault, mtInformation, mbOK, 0);
        return;
    }
    ip = newIp;
    mask = newMask;
    gateway = newGateway;
    done(mrOk);
}

void TfrmIP::reject()
{
    // Esc and the close box give mrCancel.
    done(mrCancel);
}
