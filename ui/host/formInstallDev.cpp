/*
 * Collects the description of a new raw device and hands it over in Dev. The constructor offers
 * the device types that fit the module type and loads the maker models of the first selection;
 * later selections reload the models through cmbDevTypeChange. For an IP module it then removes
 * the model row and turns the address field into one for an IP address. btnOKClick checks the
 * fields in turn and closes with mrOk only when all of them pass, so Dev is complete only after
 * that result.
 */
#include "formInstallDev.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>

#include "ButtonKeys.h"
#include "DialogPlace.h"
#include "HandlerGuard.h"
#include "Prompt.h"
#include "GbkQt.h"
#include "LimitedEdit.h"
#include "ShownText.h"
#include "TypeCodes.h"
#include "frameIntf.h"

namespace {

// Raw-device types offered under a serial module, and under every other.
constexpr int kSerialTypeFirst = 32;
// Both bounds are inclusive and the two ranges meet without overlapping: type 255 is offered under
// a serial module, 256 under the others. Types below 32 or above 287 are not offered at all.
constexpr int kSerialTypeLast = 255;
constexpr int kOtherTypeFirst = 256;
constexpr int kOtherTypeLast = 287;

} // namespace

TfrmInstallDev::TfrmInstallDev(QWidget* owner, Iot::CIotClient* client, int intfType)
    : QDialog(owner), client(client), intfType(intfType)
{
    SetUpDialog(
        this,
        {.name = "frmInstallDev", .caption = QStringLiteral("添加设备"), .size = {250, 226}, .centreOnOwner = true});

    Label2 = new QLabel(QStringLiteral("设备类型："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 24, 64, 16);
    cmbDevType = new QComboBox(this);
    cmbDevType->setObjectName(QStringLiteral("cmbDevType"));
    cmbDevType->setGeometry(83, 21, 150, 22);
    Label1 = new QLabel(QStringLiteral("厂家型号："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 64, 64, 16);
    cmbMf = new QComboBox(this);
    cmbMf->setObjectName(QStringLiteral("cmbMf"));
    cmbMf->setGeometry(83, 61, 150, 22);
    ledDevAddr = new TLabeledEdit(this, QStringLiteral("设备地址："));
    ledDevAddr->setObjectName(QStringLiteral("ledDevAddr"));
    ledDevAddr->setGeometry(83, 102, 150, 21);
    ledDevAddr->SetMaxLength(3);
    ledDevAddr->SetDigitsOnly(true);
    ledDevName = new TLabeledEdit(this, QStringLiteral("设备名称："));
    ledDevName->setObjectName(QStringLiteral("ledDevName"));
    ledDevName->setGeometry(83, 142, 150, 21);
    ledDevName->SetMaxLength(28);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(88, 184, 75, 25);
    SetNoDefaultButton(btnOK);

    // The device types that fit the module.
    const bool serial = intfType == Iot::IntfType::Serial;
    const int first = serial ? kSerialTypeFirst : kOtherTypeFirst;
    const int last = serial ? kSerialTypeLast : kOtherTypeLast;
    Iot::ListDefDevTypeDB offered;
    // The client is used without a null check, here and in cmbDevTypeChange.
    for (const Iot::SDefDevTypeDB& type : client->GetDevTypeList()) {
        if (type.dev_type >= first && type.dev_type <= last)
            offered.push_back(type);
    }
    devTypeLookup.reset(
        CreateAutoLookup(offered, &Iot::SDefDevTypeDB::GetDevType, &Iot::SDefDevTypeDB::GetDevTypeName));
    devTypeLookup->FillComboBox(cmbDevType);
    // The change signal is not connected yet, so filling the type box loaded no models. This call
    // does it for the initial selection.
    RunGuarded([this] { cmbDevTypeChange(); });

    if (intfType == Iot::IntfType::Ip) {
        Label1->hide();
        cmbMf->hide();
        // The rows below close up over the hidden one.
        const int gap = ledDevAddr->y() - cmbMf->y();
        // The gap is 102 - 61 = 41, so the address moves from 102 to 61, the name from 142 to 101
        // and the button from 184 to 143. The dialog loses the same 41 pixels of height.
        for (QWidget* below :
             {static_cast<QWidget*>(ledDevAddr), static_cast<QWidget*>(ledDevName), static_cast<QWidget*>(btnOK)})
            below->move(below->x(), below->y() - gap);
        // And the dialog fits them.
        setFixedSize(width(), height() - gap);
        // The height has changed since SetUpDialog centred the dialog, so it is centred again.
        CentreOnOwnerForm(this, parentWidget());
        ledDevAddr->SetLabelText(QStringLiteral("IP地址："));
        ledDevAddr->SetDigitsOnly(false);
        // Fifteen characters hold the longest dotted address, such as 255.255.255.255.
        ledDevAddr->SetMaxLength(15);
    }

    ConnectGuarded(cmbDevType, &QComboBox::currentIndexChanged, this, &TfrmInstallDev::cmbDevTypeChange);
    ConnectGuarded(btnOK, &QPushButton::clicked, this, &TfrmInstallDev::btnOKClick);
}

TfrmInstallDev::~TfrmInstallDev() = default;

int TfrmInstallDev::ShowModal()
{
    return ExecModal(this);
}

void TfrmInstallDev::cmbDevTypeChange()
{
    // Emptied before the request, so models of the previous type cannot stay selectable.
    cmbMf->clear();
    const int devType = ComboId(cmbDevType);
    const Iot::ListDefDevTypeMfDB models = client->GetDevTypeMfList(devType);
    std::unique_ptr<CBasicLookup<Iot::ListDefDevTypeMfDB>> lookup(
        CreateAutoLookup(models, &Iot::SDefDevTypeMfDB::GetMfId, &Iot::SDefDevTypeMfDB::GetMfName));
    // The lookup is needed only for filling; btnOKClick later reads the chosen id back from the
    // combo box.
    lookup->FillComboBox(cmbMf);
}

void TfrmInstallDev::btnOKClick()
{
    // Without an offered type there is no id to store, so this is checked before the text fields.
    if (cmbDevType->count() == 0) {
        ShowMessage(QStringLiteral("设备类型为空."));
        return;
    }
    std::string address;
    const QString field = intfType == Iot::IntfType::Ip ? QStringLiteral("IP地址") : QStringLiteral("设备地址");
    // A failed conversion leaves the dialog open with the input intact.
    if (!ToGbkField(field, TrimText(ledDevAddr->text()), address))
        return;
    if (address.empty()) {
        ShowMessage(QStringLiteral("设备地址不能为空."));
        ledDevAddr->setFocus();
        return;
    }
    // Stored before the name is checked. If the name is refused the dialog stays open, and the
    // next attempt overwrites this address.
    Dev.SetDevAddr(address);

    std::string name;
    if (!ToGbkField(QStringLiteral("设备名称"), TrimText(ledDevName->text()), name))
        return;
    if (name.empty()) {
        ShowMessage(QStringLiteral("设备名称不能为空."));
        ledDevName->setFocus();
        return;
    }
    Dev.SetDevType(ComboId(cmbDevType));
    // Under an IP module the model box is hidden, so its selection is ignored and the model id of
    // Dev keeps its initial value.
    if (intfType != Iot::IntfType::Ip)
        Dev.SetMfId(ComboId(cmbMf));
    Dev.SetDevName(name);
    done(mrOk);
}
