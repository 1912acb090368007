#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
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

std::string IpText(quint32 ip)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(ip >> 24)
        .arg((ip >> 16) & 0xFF)
        .arg((ip >> 8) & 0xFF)
        .arg(ip & 0xFF)
        .toStdString();
}

void TypeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Types `text` key by key wherever the focus is, as the operator does: the
// editor moves the focus between its fields while the keys come.
void TypeAtFocus(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, c.toLatin1());
    }
}

// The address as the operator may type it: with every dot, or without the
// dots that follow a full field of three digits.
QString Keys(const QString& address, bool allDots)
{
    if (allDots)
        return address;
    QString keys;
    const QStringList parts = address.split(QLatin1Char('.'));
    for (int i = 0; i < parts.size(); ++i) {
        keys += parts[i];
        if (i < 3 && parts[i].size() < 3)
            keys += QLatin1Char('.');
    }
    return keys;
}

quint32 Packed(const QString& address)
{
    quint32 value = 0;
    for (const QString& part : address.split(QLatin1Char('.')))
        value = (value << 8) | part.toUInt();
    return value;
}

} // namespace

// Whatever the fields held and whether the dot after a full field is typed
// or not, the address typed is the address read.
TEST(IpDialog, TypedAddressIsExactlyWhatWasTyped)
{
    const char* addresses[] = {"192.168.1.10",    "192.168.100.200", "127.0.1.23", "1.2.3.4",     "10.20.30.40",
                               "255.255.255.255", "0.0.0.0",         "1.22.255.3", "100.10.1.100"};
    const struct {
        const char* name;
        quint32 held; // 0: the editor starts empty
    } starts[] = {{"empty", 0}, {"holding 192.168.1.10", 0xC0A8010Au}, {"holding 255.255.255.255", 0xFFFFFFFFu}};
    CIpAddressEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    for (const auto& start : starts) {
        for (const char* address : addresses) {
            for (const bool allDots : {true, false}) {
                const QString keys = Keys(QString::fromLatin1(address), allDots);
                SCOPED_TRACE(std::string(start.name) + ", typed " + keys.toStdString());
                if (start.held != 0)
                    edit.SetAddress(start.held);
                else
                    edit.ClearAddress();
                // The first field with its text selected, as Tab gives it.
                edit.Field(0)->setFocus(Qt::TabFocusReason);
                edit.Field(0)->selectAll();
                TypeAtFocus(keys);
                EXPECT_EQ(edit.Address(), Packed(QString::fromLatin1(address)));
                EXPECT_EQ(edit.FilledFields(), 4);
            }
        }
    }
}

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

// The dialog shows the current address; the operator types a new one over
// it from the first field.
TEST(IpDialog, NewAddressTypedOverTheShownOne)
{
    for (const char* address : {"192.168.100.200", "127.0.1.23", "10.0.0.1"}) {
        SCOPED_TRACE(address);
        const SOutcome out = RunDialog([&](TfrmIP* dlg) {
            dlg->edIP->Field(0)->setFocus(Qt::TabFocusReason);
            dlg->edIP->Field(0)->selectAll();
            TypeAtFocus(QString::fromLatin1(address));
            dlg->btnOk->click();
        });
        EXPECT_EQ(out.result, mrOk);
        EXPECT_EQ(IpText(out.ip), address);
        EXPECT_EQ(out.mask, kMask);
        EXPECT_EQ(out.gateway, kGateway);
    }
}

// The dialog opens with the first field of the address selected: a whole
// address pasted there is the address confirmed; a text that is no address
// changes nothing, so "确定" sends nothing.
TEST(IpDialog, AddressPastedIntoTheOpenedDialog)
{
    const struct {
        const char* pasted;
        int result;
        const char* ip;
    } cases[] = {
        {"10.0.0.1", mrOk, "10.0.0.1"},
        {"192.168.100.200\n", mrOk, "192.168.100.200"},
        {"172.16.5.4", mrOk, "172.16.5.4"},
        {"abc", mrCancel, "192.168.1.10"},
        {"10.0.0", mrCancel, "192.168.1.10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        int refusals = -1;
        const SOutcome out = RunDialog([&](TfrmIP* dlg) {
            QLineEdit* first = dlg->edIP->Field(0);
            EXPECT_EQ(QApplication::focusWidget(), first);
            EXPECT_EQ(first->selectedText(), first->text());
            QSignalSpy refused(dlg->edIP, &CIpAddressEdit::inputRefused);
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            refusals = static_cast<int>(refused.size());
            dlg->btnOk->click();
        });
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(IpText(out.ip), c.ip);
        EXPECT_EQ(out.mask, kMask);
        EXPECT_EQ(out.gateway, kGateway);
        EXPECT_EQ(refusals, c.result == mrOk ? 0 : 1);
    }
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
