#include "formDI.h"

#include <QLabel>
#include <QToolButton>

#include "FormUtils.h"
#include "GbkQt.h"
#include "ViewLook.h"

TfrmDI::TfrmDI(QWidget* owner) : TfrmIotDev(owner)
{
    setObjectName(QStringLiteral("frmDI"));
    setWindowTitle(QStringLiteral("数字输入"));
    setFont(TahomaFont(11));
    resize(560, 300);

    lbTitle = MakeTitleLabel(this, QStringLiteral("lbTitle"), QStringLiteral("数字输入"), 24, 16);
    lbSubtitle = MakeSubtitleLabel(this, QStringLiteral("lbSubtitle"), QStringLiteral("Digital Input"), 28, 60);

    Label1 = new QLabel(QStringLiteral("状态：?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(TahomaCellFont(32));
    Label1->setGeometry(40, 110, 500, 40);

    btnRefresh = MakeSpeedButton(this, QStringLiteral("btnRefresh"), QStringLiteral("刷新"), TViewIcon::Refresh,
                                 QRect(40, 176, 111, 41));
    connect(btnRefresh, &QToolButton::clicked, this, [this] { RunGuarded([this] { btnRefreshClick(); }); });
    SetOnShow([this] { FormShow(); }, false);
}

TfrmDI::~TfrmDI() = default;

void TfrmDI::btnRefreshClick()
{
    std::string value;
    if (!ReadDevProp(0, value))
        return;
    Label1->setText(FromGbk(value));
}

void TfrmDI::FormShow()
{
    btnRefreshClick();
}
