/*
 * Offers two buttons that each write a fixed text to the same property through the base class.
 */
#include "formDO.h"

#include <QLabel>
#include <QToolButton>

#include "HandlerGuard.h"
#include "ViewLook.h"

// No OnShow handler is set, so showing the view sends no request and cannot switch the output.
TfrmDO::TfrmDO(QWidget* owner) : TfrmIotDev(owner)
{
    setObjectName(QStringLiteral("frmDO"));
    setWindowTitle(QStringLiteral("IO输出"));
    setFont(TahomaFont(11));
    resize(560, 300);

    lbTitle = MakeTitleLabel(this, QStringLiteral("lbTitle"), QStringLiteral("IO输出"), 24, 16);
    lbSubtitle = MakeSubtitleLabel(this, QStringLiteral("lbSubtitle"), QStringLiteral("IO Output"), 28, 60);

    btnOpen = MakeSpeedButton(this, QStringLiteral("btnOpen"), QStringLiteral("打开"), TViewIcon::Open,
                              QRect(40, 110, 97, 41));
    btnClose = MakeSpeedButton(this, QStringLiteral("btnClose"), QStringLiteral("关闭"), TViewIcon::Close,
                               QRect(150, 110, 97, 41));
    ConnectGuarded(btnOpen, &QToolButton::clicked, this, &TfrmDO::btnOpenClick);
    ConnectGuarded(btnClose, &QToolButton::clicked, this, &TfrmDO::btnCloseClick);
}

TfrmDO::~TfrmDO() = default;

// The result is not needed: WriteDevProp shows a failed request itself, and a success is left
// without a message.
void TfrmDO::btnOpenClick()
{
    WriteDevProp(0, "1");
}

void TfrmDO::btnCloseClick()
{
    WriteDevProp(0, "0");
}
