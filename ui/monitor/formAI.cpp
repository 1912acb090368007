/*
 * Shows one measured value in large type, and makes the live view that fits a device type. The
 * analog view reads its value when shown and at each click of the button, both through
 * btnRefreshClick. CreateDevView sets the client and the device before it returns a view, so they
 * are in place before the caller can show it.
 */
#include "formAI.h"

#include <QLabel>
#include <QToolButton>

#include "HandlerGuard.h"
#include "GbkQt.h"
#include "ShownText.h"
#include "TypeCodes.h"
#include "ViewLook.h"
#include "formBat.h"
#include "formCDMA.h"
#include "formDI.h"
#include "formDO.h"
#include "formHT.h"
#include "formUPS.h"
#include "formVolt.h"

TfrmAI::TfrmAI(QWidget* owner) : TfrmIotDev(owner)
{
    const SValueViewControls controls =
        MakeValueViewControls(this, QStringLiteral("frmAI"), QStringLiteral("模拟输入"), QStringLiteral("Analog Input"),
                              QStringLiteral("实际测量值：?"));
    // These are plain copies of pointers; the view owns the controls as their Qt parent.
    lbTitle = controls.title;
    lbSubtitle = controls.subtitle;
    Label1 = controls.value;
    btnRefresh = controls.refresh;
    ConnectGuarded(btnRefresh, &QToolButton::clicked, this, &TfrmAI::btnRefreshClick);
    SetOnShow([this] { FormShow(); }, false);
}

TfrmAI::~TfrmAI() = default;

void TfrmAI::btnRefreshClick()
{
    std::string value;
    // A failed read leaves the label as it was, so the last value, or the initial question mark,
    // stays visible.
    if (!ReadDevProp(0, value))
        return;
    SetShownText(Label1, QStringLiteral("实际测量值：") + ShownHostText(value));
}

void TfrmAI::FormShow()
{
    btnRefreshClick();
}

TfrmIotDev* CreateDevView(int devType, Iot::CIotClient* client, Iot::SResDevUiDB* device, QObject*)
{
    TfrmIotDev* view = nullptr;
    switch (devType) {
    case Iot::DevType::Cdma:
        view = new TfrmCDMA(nullptr);
        break;
    case Iot::DevType::AnalogInput:
        view = new TfrmAI(nullptr);
        break;
    case Iot::DevType::DigitalInput:
        view = new TfrmDI(nullptr);
        break;
    case Iot::DevType::DigitalOutput:
        view = new TfrmDO(nullptr);
        break;
    case Iot::DevType::TempHumidity:
        view = new TfrmHT(nullptr);
        break;
    case Iot::DevType::Ups:
        view = new TfrmUPS(nullptr);
        break;
    case Iot::DevType::PowerMeter:
        view = new TfrmVolt(nullptr);
        break;
    case Iot::DevType::Battery:
        view = new TfrmBat(nullptr);
        break;
    default:
        // Leaves before the calls below, which need a view to act on.
        return nullptr;
    }
    view->SetClient(client);
    view->SetUiDev(device);
    return view;
}
