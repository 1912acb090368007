#include "formAI.h"

#include <QLabel>
#include <QToolButton>

#include "FormUtils.h"
#include "GbkQt.h"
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
    if (!ReadDevProp(0, value))
        return;
    Label1->setText(QStringLiteral("实际测量值：") + FromGbk(value));
}

void TfrmAI::FormShow()
{
    btnRefreshClick();
}

TfrmIotDev* CreateDevView(int devType, Iot::CIotClient* client, Iot::SResDevUiDB* device, QObject*)
{
    TfrmIotDev* view = nullptr;
    switch (devType) {
    case 28: view = new TfrmCDMA(nullptr); break;
    case 29: view = new TfrmAI(nullptr); break;
    case 30: view = new TfrmDI(nullptr); break;
    case 31: view = new TfrmDO(nullptr); break;
    case 32: view = new TfrmHT(nullptr); break;
    case 34: view = new TfrmUPS(nullptr); break;
    case 35: view = new TfrmVolt(nullptr); break;
    case 36: view = new TfrmBat(nullptr); break;
    default: return nullptr;
    }
    view->SetClient(client);
    view->SetUiDev(device);
    return view;
}
