/*
 * Takes its controls ready-made from MakeValueViewControls and runs the same single read for the
 * button and for the first showing.
 */
#include "formDI.h"

#include <QLabel>
#include <QToolButton>

#include "HandlerGuard.h"
#include "GbkQt.h"
#include "ShownText.h"
#include "ViewLook.h"

TfrmDI::TfrmDI(QWidget* owner) : TfrmIotDev(owner)
{
    const SValueViewControls controls =
        MakeValueViewControls(this, QStringLiteral("frmDI"), QStringLiteral("数字输入"),
                              QStringLiteral("Digital Input"), QStringLiteral("状态：?"));
    lbTitle = controls.title;
    lbSubtitle = controls.subtitle;
    Label1 = controls.value;
    btnRefresh = controls.refresh;
    ConnectGuarded(btnRefresh, &QToolButton::clicked, this, &TfrmDI::btnRefreshClick);
    SetOnShow([this] { FormShow(); }, false);
}

TfrmDI::~TfrmDI() = default;

void TfrmDI::btnRefreshClick()
{
    std::string value;
    // The error has already been shown by ReadDevProp, and the label keeps the last state.
    if (!ReadDevProp(0, value))
        return;
    SetShownText(Label1, ShownHostText(value));
}

void TfrmDI::FormShow()
{
    btnRefreshClick();
}
