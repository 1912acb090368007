/*
 * Shows two large readings on a panel that fills the view. The button and the first showing both
 * go through Refresh of the base, which calls back into ShowValues with the list it received. The
 * layout is fixed except for the button, which follows the bottom edge on every resize.
 */
#include "formHT.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>

#include "HandlerGuard.h"
#include "GbkQt.h"
#include "ShownText.h"
#include "ViewLook.h"

namespace {
// The button keeps this distance to the bottom edge of the panel.
constexpr int kButtonBottomGap = 24;
} // namespace

TfrmHT::TfrmHT(QWidget* owner) : TfrmIotDev(owner)
{
    setObjectName(QStringLiteral("frmHT"));
    setWindowTitle(QStringLiteral("温湿度监测"));
    setFont(TahomaFont(11));

    pnMain = new QFrame(this);
    pnMain->setObjectName(QStringLiteral("pnMain"));
    pnMain->setFrameShape(QFrame::NoFrame);

    lbTitle = MakeTitleLabel(pnMain, QStringLiteral("lbTitle"), QStringLiteral("温湿度监测"), 24, 16);
    lbSubtitle = MakeSubtitleLabel(pnMain, QStringLiteral("lbSubtitle"),
                                   QStringLiteral("Temperature  Humidity Monitoring"), 28, 60);

    lbT = PlainLabel(new QLabel(QStringLiteral("温度："), pnMain));
    lbT->setObjectName(QStringLiteral("lbT"));
    lbT->setFont(TahomaCellFont(32));
    lbT->setGeometry(40, 100, 500, 40);
    lbH = PlainLabel(new QLabel(QStringLiteral("湿度："), pnMain));
    lbH->setObjectName(QStringLiteral("lbH"));
    lbH->setFont(TahomaCellFont(32));
    lbH->setGeometry(40, 150, 500, 40);

    // The y of 0 is provisional; PlaceControls sets the real one.
    btnRefresh = MakeSpeedButton(pnMain, QStringLiteral("btnRefresh"), QStringLiteral("刷新"), TViewIcon::Refresh,
                                 QRect(40, 0, 111, 41));
    ConnectGuarded(btnRefresh, &QToolButton::clicked, this, &TfrmHT::btnRefreshClick);
    SetOnShow([this] { FormShow(); }, false);

    resize(560, 300);
    // Qt holds back the resize event of a hidden widget until it is shown, so the first placing is
    // done directly. It must come after pnMain and btnRefresh are made.
    PlaceControls();
}

TfrmHT::~TfrmHT() = default;

void TfrmHT::PlaceControls()
{
    // The panel is sized first because the button is measured from its new height: 300 - 41 - 24
    // puts the button at y 235.
    pnMain->setGeometry(rect());
    btnRefresh->move(btnRefresh->x(), pnMain->height() - btnRefresh->height() - kButtonBottomGap);
}

void TfrmHT::resizeEvent(QResizeEvent* event)
{
    TfrmIotDev::resizeEvent(event);
    PlaceControls();
}

void TfrmHT::ShowValues(Iot::ListUiPropValue* values)
{
    if (values == nullptr)
        return;
    // A reading whose id is missing from the list keeps its former text.
    for (const Iot::SUiPropValue& value : *values) {
        if (value.ui_prop_id == 0)
            SetShownText(lbT, QStringLiteral("温度：") + ShownHostText(value.prop_value) + QStringLiteral("℃"));
        else if (value.ui_prop_id == 1)
            SetShownText(lbH, QStringLiteral("湿度：") + ShownHostText(value.prop_value) + QStringLiteral("%RH"));
    }
}

void TfrmHT::btnRefreshClick()
{
    Refresh(true);
}

void TfrmHT::FormShow()
{
    btnRefreshClick();
}
