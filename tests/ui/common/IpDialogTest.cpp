#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "IpAddressEdit.h"
#include "ModalAction.h"
#include "Prompt.h"
#include "formIP.h"

namespace {

constexpr quint32 kIp = 0xC0A8010Au; // 192.168.1.10
constexpr quint32 kMask = 0xFFFFFF00u; // 255.255.255.0
constexpr quint32 kGateway = 0xC0A80101u; // 192.168.1.1

struct SOutcome {
    int result;
    quint32 ip, mask, gateway;
};

SOutcome RunDialog(const std::function<void(TfrmIP*)>& act)
{
    TfrmIP dialog(nullptr, kIp, kMask, kGateway);
    ActOnNextModal(
        [&](QWidget* modal) {
            // Typing needs the dialog to be the active window.
            modal->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
            act(qobject_cast<TfrmIP*>(modal));
        },
        "TfrmIP");
    const int result = dialog.ShowModal();
    return {result, dialog.ip, dialog.mask, dialog.gateway};
}

void TypeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

TEST(IpDialog, ConfirmingWithoutChangeGivesCancel)
{
    const SOutcome out = RunDialog([](TfrmIP* dlg) { dlg->btnOk->click(); });
    EXPECT_EQ(out.result, mrCancel);
    EXPECT_EQ(out.ip, kIp);
    EXPECT_EQ(out.mask, kMask);
    EXPECT_EQ(out.gateway, kGateway);
}

// Neither button is a default button: Return in an address field closes
// nothing and takes nothing.
TEST(IpDialog, ReturnInAnAddressFieldPressesNothing)
{
    bool openAfterReturn = false;
    const SOutcome out = RunDialog([&](TfrmIP* dlg) {
        TypeInto(dlg->edIP->Field(3), QStringLiteral("11"));
        QTest::keyClick(dlg->edIP->Field(3), Qt::Key_Return);
        openAfterReturn = dlg->isVisible() && dlg->result() == 0;
        EXPECT_FALSE(dlg->btnOk->isDefault());
        EXPECT_FALSE(dlg->btnCancel->isDefault());
        dlg->btnCancel->click();
    });
    EXPECT_TRUE(openAfterReturn);
    EXPECT_EQ(out.result, mrCancel);
    EXPECT_EQ(out.ip, kIp);
}

TEST(IpDialog, GatewayOnlyChange)
{
    const SOutcome out = RunDialog([](TfrmIP* dlg) {
        TypeInto(dlg->edGateway->Field(3), QStringLiteral("254"));
        dlg->btnOk->click();
    });
    EXPECT_EQ(out.result, mrOk);
    EXPECT_EQ(out.ip, kIp);
    EXPECT_EQ(out.mask, kMask);
    EXPECT_EQ(out.gateway, 0xC0A801FEu);
}

TEST(IpDialog, ClearedGatewayReadsZero)
{
    const SOutcome out = RunDialog([](TfrmIP* dlg) {
        dlg->edGateway->ClearAddress();
        dlg->btnOk->click();
    });
    EXPECT_EQ(out.result, mrOk);
    EXPECT_EQ(out.gateway, 0u);
    EXPECT_EQ(out.ip, kIp);
}

TEST(IpDialog, CancelAndCloseKeepTheValues)
{
    const std::function<void(TfrmIP*)> ways[] = {
        [](TfrmIP* dlg) {
            TypeInto(dlg->edIP->Field(3), QStringLiteral("99"));
            dlg->btnCancel->click();
        },
        [](TfrmIP* dlg) {
            TypeInto(dlg->edIP->Field(3), QStringLiteral("99"));
            dlg->close();
        },
        [](TfrmIP* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); },
    };
    for (const auto& way : ways) {
        const SOutcome out = RunDialog(way);
        EXPECT_EQ(out.result, mrCancel);
        EXPECT_EQ(out.ip, kIp);
        EXPECT_EQ(out.mask, kMask);
        EXPECT_EQ(out.gateway, kGateway);
    }
}

TEST(IpDialog, FirstNumberIsHeldFrom1To255)
{
    const SOutcome out = RunDialog([](TfrmIP* dlg) {
        TypeInto(dlg->edIP->Field(0), QStringLiteral("0"));
        dlg->edIP->Field(1)->setFocus(); // leaving the field applies the range
        TypeInto(dlg->edMask->Field(0), QStringLiteral("300"));
        dlg->btnOk->click();
    });
    EXPECT_EQ(out.result, mrOk);
    EXPECT_EQ(out.ip >> 24, 1u);
    EXPECT_EQ(out.mask >> 24, 255u);
}

TEST(IpDialog, EditorPacksFirstNumberHigh)
{
    CIpAddressEdit edit;
    edit.SetAddress(0x0A000001u);
    EXPECT_EQ(edit.Field(0)->text(), QStringLiteral("10"));
    EXPECT_EQ(edit.Field(3)->text(), QStringLiteral("1"));
    EXPECT_EQ(edit.Address(), 0x0A000001u);
    edit.Field(1)->clear();
    EXPECT_EQ(edit.FilledFields(), 3);
    edit.ClearAddress();
    EXPECT_EQ(edit.Address(), 0u);
    // A value set by the program reads back as it is, also 0 in field 0.
    edit.SetFieldRange(0, 1, 255);
    edit.SetAddress(0u);
    EXPECT_EQ(edit.Address(), 0u);
}

TEST(IpDialog, LayoutAsDesigned)
{
    TfrmIP dialog(nullptr, kIp, kMask, kGateway);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("主机IP信息"));
    EXPECT_EQ(dialog.size(), QSize(248, 178));
    EXPECT_EQ(dialog.edIP->geometry(), QRect(100, 20, 100, 22));
    EXPECT_EQ(dialog.edMask->geometry(), QRect(100, 60, 100, 22));
    EXPECT_EQ(dialog.edGateway->geometry(), QRect(100, 100, 100, 22));
    EXPECT_EQ(dialog.btnOk->text(), QStringLiteral("确定"));
    EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("取消"));
}

TEST(IpDialog, ThreeDigitsShowUnscrolledInEveryField)
{
    // The editors keep their designed 100 pixels; each field must still show
    // "255" whole (a line edit keeps 2 pixels either side of its text).
    TfrmIP dialog(nullptr, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    dialog.show();
    QApplication::processEvents();
    for (CIpAddressEdit* edit : {dialog.edIP, dialog.edMask, dialog.edGateway}) {
        for (int i = 0; i < 4; ++i) {
            QLineEdit* field = edit->Field(i);
            const int text = field->fontMetrics().horizontalAdvance(QStringLiteral("255"));
            EXPECT_GE(field->width(), text + 4) << edit->objectName().toStdString() << " field " << i;
            EXPECT_GE(field->font().pixelSize(), 7);
        }
    }
}
