#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QLabel>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <vector>

#include "FieldInput.h"
#include "IpAddressEdit.h"
#include "ModalAction.h"
#include "NotePlace.h"
#include "PasteGuard.h"
#include "Prompt.h"
#include "ScriptedPrompt.h"
#include "formIP.h"

namespace {

constexpr quint32 kIp = 0xC0A8010Au; // 192.168.1.10
constexpr quint32 kMask = 0xFFFFFF00u; // 255.255.255.0
constexpr quint32 kGateway = 0xC0A80101u; // 192.168.1.1

struct SOutcome {
    int result;
    quint32 ip, mask, gateway;
};

SOutcome RunDialog(const std::function<void(TfrmIP*)>& act, quint32 mask = kMask)
{
    TfrmIP dialog(nullptr, kIp, mask, kGateway);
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

// The editor as the operator uses it: real paste events (the paste keys,
// the field's context menu, a drop), mouse clicks and typing.

// The four field texts as shown, "|" between them.
std::string Fields(const CIpAddressEdit& edit)
{
    QStringList texts;
    for (int i = 0; i < 4; ++i)
        texts << edit.Field(i)->text();
    return texts.join(QLatin1Char('|')).toStdString();
}

enum class TPlace { Selected, ClickEnd, ClickStart, DoubleClick, BeforeLast };

// Puts the focus and the cursor into a field as the operator does.
void Place(QLineEdit* field, TPlace place)
{
    const int middle = field->height() / 2;
    switch (place) {
    case TPlace::Selected:
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        break;
    case TPlace::ClickEnd:
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 1, middle));
        ASSERT_EQ(field->cursorPosition(), field->text().size());
        break;
    case TPlace::ClickStart:
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(0, middle));
        ASSERT_EQ(field->cursorPosition(), 0);
        break;
    case TPlace::DoubleClick:
        QTest::mouseDClick(field, Qt::LeftButton, {}, QPoint(field->width() / 2, middle));
        break;
    case TPlace::BeforeLast:
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 1, middle));
        QTest::keyClick(field, Qt::Key_Left);
        ASSERT_EQ(field->cursorPosition(), field->text().size() - 1);
        break;
    }
}

// Opens the field's context menu as a right click does; the menu shown.
QMenu* OpenMenu(QLineEdit* field)
{
    return OpenContextMenu(field, QPoint(2, field->height() / 2));
}

// Waits until the menu has gone and its window is active again (the
// offscreen platform leaves no window active when a popup closes; a
// desktop gives the activation back).
void MenuClosed(QWidget* window)
{
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Clicks the paste entry of the field's context menu.
void PasteFromMenu(QLineEdit* field)
{
    QMenu* menu = OpenMenu(field);
    ASSERT_NE(menu, nullptr);
    QAction* paste = MenuEntry(menu, kPasteEntry);
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isEnabled());
    ASSERT_TRUE(ClickMenuEntry(menu, paste));
    MenuClosed(field->window());
}

void DropOn(QLineEdit* field, const QString& text, TPlace place)
{
    const QPoint at(place == TPlace::ClickStart ? 0 : field->width() - 1, field->height() / 2);
    // A drag enters the field and moves over it; it is dropped only where
    // the field accepted it (elsewhere the display sends no drop).
    DragText(field, text, at, {at}, TDragEnd::DropWhereAccepted);
}

class IpAddressEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(240, 120);
        edit = new CIpAddressEdit(&window);
        edit->setGeometry(10, 10, 100, 22);
        // As the address dialog holds every editor's first number.
        edit->SetFieldRange(0, 1, 255);
        other = new QLineEdit(&window);
        other->setGeometry(10, 50, 100, 22);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void Start(const char* address)
    {
        other->setFocus();
        edit->SetAddress(Packed(QString::fromLatin1(address)));
        if (edit->Sign() != nullptr)
            edit->Sign()->hide();
        // Shown as the operator sees it: a click finds its place in the
        // text as painted.
        QApplication::processEvents();
    }

    QWidget window;
    CIpAddressEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

enum class TRoute { PasteKeys, Menu, MiddleButton, Drop, Type };

struct SInputCase {
    const char* start;
    int field;
    TPlace place;
    const char* text; // pasted, dropped or typed
    const char* fields; // the four fields after
    bool refused; // refused or changed: the editor gave its sign
    std::vector<TRoute> routes;
    const char* after = ""; // keys typed after it
};

const std::vector<TRoute> kPastes = {TRoute::PasteKeys, TRoute::Menu};

std::string RouteName(TRoute route)
{
    switch (route) {
    case TRoute::PasteKeys:
        return "Ctrl+V";
    case TRoute::Menu:
        return "context menu";
    case TRoute::MiddleButton:
        return "middle button";
    case TRoute::Drop:
        return "drop";
    case TRoute::Type:
        return "typed";
    }
    return {};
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
    // No mask: any address but the gateway's is one the host can take.
    for (const char* address : {"192.168.100.200", "126.0.1.23", "10.0.0.1"}) {
        SCOPED_TRACE(address);
        const SOutcome out = RunDialog(
            [&](TfrmIP* dlg) {
                dlg->edIP->Field(0)->setFocus(Qt::TabFocusReason);
                dlg->edIP->Field(0)->selectAll();
                TypeAtFocus(QString::fromLatin1(address));
                dlg->btnOk->click();
            },
            0);
        EXPECT_EQ(out.result, mrOk);
        EXPECT_EQ(IpText(out.ip), address);
        EXPECT_EQ(out.mask, 0u);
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
        {"10.0.0.1", mrOk, "10.0.0.1"},       {"192.168.100.200\n", mrOk, "192.168.100.200"},
        {"172.16.5.4", mrOk, "172.16.5.4"},   {"abc", mrCancel, "192.168.1.10"},
        {"10.0.0", mrCancel, "192.168.1.10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        int refusals = -1;
        const SOutcome out = RunDialog(
            [&](TfrmIP* dlg) {
                QLineEdit* first = dlg->edIP->Field(0);
                EXPECT_EQ(QApplication::focusWidget(), first);
                EXPECT_EQ(first->selectedText(), first->text());
                QSignalSpy refused(dlg->edIP, &CIpAddressEdit::inputRefused);
                QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
                refusals = static_cast<int>(refused.size());
                dlg->btnOk->click();
            },
            0);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(IpText(out.ip), c.ip);
        EXPECT_EQ(out.mask, 0u);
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

// "0" typed into the first field and confirmed at once: the confirming
// click (or a press on "确定" and then its key) takes the focus, and the
// editor pulls the number up to 1 with its sign. That confirm closes
// nothing; the next one takes the address as now shown.
TEST(IpDialog, NumberChangedAsConfirmingKeepsTheDialogOpen)
{
    enum class TWay { Click, PressThenSpace, PressThenReturn };
    const struct {
        const char* name;
        TWay way;
    } ways[] = {
        {"click", TWay::Click},
        {"press, then Space", TWay::PressThenSpace},
        {"press, then Return", TWay::PressThenReturn},
    };
    auto confirm = [](TfrmIP* dlg, TWay way) {
        if (way == TWay::Click) {
            QTest::mouseClick(dlg->btnOk, Qt::LeftButton);
            return;
        }
        // Pressed on the button, let go beside it: the focus moved, nothing
        // was clicked; then the focused button's key.
        QTest::mousePress(dlg->btnOk, Qt::LeftButton);
        QTest::mouseRelease(dlg->btnOk, Qt::LeftButton, {}, QPoint(-20, -20));
        QTest::keyClick(dlg->btnOk, way == TWay::PressThenSpace ? Qt::Key_Space : Qt::Key_Return);
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        bool openAfterFirst = false;
        QString shown;
        QString sign;
        const SOutcome out = RunDialog(
            [&](TfrmIP* dlg) {
                TypeInto(dlg->edIP->Field(0), QStringLiteral("0"));
                ASSERT_EQ(dlg->edIP->Field(0)->text(), QStringLiteral("0"));
                confirm(dlg, w.way);
                openAfterFirst = dlg->isVisible() && dlg->result() == 0;
                shown = dlg->edIP->Field(0)->text();
                const QLabel* note = dlg->edIP->Sign();
                sign = note != nullptr && note->isVisible() ? note->text() : QString();
                if (openAfterFirst)
                    confirm(dlg, w.way);
                if (dlg->isVisible())
                    dlg->btnCancel->click();
            },
            0);
        EXPECT_TRUE(openAfterFirst);
        EXPECT_EQ(shown, QStringLiteral("1"));
        EXPECT_EQ(sign, QStringLiteral("第1段应在1到255之间"));
        EXPECT_EQ(out.result, mrOk);
        EXPECT_EQ(IpText(out.ip), "1.168.1.10");
    }
}

// A number pulled into its range while the operator was still in the
// dialog (he left the field, the sign showed) is confirmed at the first
// click.
TEST(IpDialog, NumberChangedBeforeConfirmingIsConfirmedAtOnce)
{
    const SOutcome out = RunDialog(
        [](TfrmIP* dlg) {
            TypeInto(dlg->edIP->Field(0), QStringLiteral("0"));
            QTest::keyClick(dlg->edIP->Field(0), Qt::Key_Tab);
            EXPECT_EQ(dlg->edIP->Field(0)->text(), QStringLiteral("1"));
            QTest::mouseClick(dlg->btnOk, Qt::LeftButton);
            if (dlg->isVisible())
                dlg->btnCancel->click();
        },
        0);
    EXPECT_EQ(out.result, mrOk);
    EXPECT_EQ(IpText(out.ip), "1.168.1.10");
}

// Once the focus has left the control that it went to as a number was
// changed (the operator went on elsewhere, the sign showed), or the
// operator has edited the address again, the next confirm takes the
// address as shown.
TEST(IpDialog, NumberChangedAsConfirmingIsSeenOnceTheOperatorGoesOn)
{
    const struct {
        const char* name;
        std::function<void(TfrmIP*)> goOn;
        std::function<void(TfrmIP*)> confirm;
        const char* ip;
    } cases[] = {
        {"another field clicked and typed into, then a click on 确定",
         [](TfrmIP* dlg) {
             Place(dlg->edMask->Field(3), TPlace::DoubleClick);
             TypeAtFocus(QStringLiteral("0"));
         },
         [](TfrmIP* dlg) { QTest::mouseClick(dlg->btnOk, Qt::LeftButton); }, "1.168.1.10"},
        {"digits dropped into the same address, then Space on 确定",
         [](TfrmIP* dlg) { DropOn(dlg->edIP->Field(3), QStringLiteral("5"), TPlace::ClickEnd); },
         [](TfrmIP* dlg) { QTest::keyClick(dlg->btnOk, Qt::Key_Space); }, "1.168.1.105"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool held = false;
        const SOutcome out = RunDialog(
            [&](TfrmIP* dlg) {
                TypeInto(dlg->edIP->Field(0), QStringLiteral("0"));
                // Pressed on "确定" and let go beside it: the number is
                // pulled up to 1 with its sign as the button takes the focus.
                QTest::mousePress(dlg->btnOk, Qt::LeftButton);
                QTest::mouseRelease(dlg->btnOk, Qt::LeftButton, {}, QPoint(-20, -20));
                ASSERT_EQ(dlg->edIP->Field(0)->text(), QStringLiteral("1"));
                c.goOn(dlg);
                c.confirm(dlg);
                held = dlg->isVisible();
                if (held)
                    dlg->btnCancel->click();
            },
            0);
        EXPECT_FALSE(held);
        EXPECT_EQ(out.result, mrOk);
        EXPECT_EQ(IpText(out.ip), c.ip);
    }
}

// A blank field is never sent as 0: "确定", by any of its keys or a click,
// keeps the dialog open with the sign under the first blank field, which
// takes the focus; nothing typed is lost. Filled in, the address goes.
TEST(IpDialog, BlankFieldKeepsTheDialogOpenWithItsSign)
{
    enum class TWay { Click, Space, Return, Enter };
    const struct {
        const char* name;
        TWay way;
    } ways[] = {
        {"click", TWay::Click}, {"Space", TWay::Space}, {"Return", TWay::Return}, {"keypad Enter", TWay::Enter}};
    auto confirm = [](TfrmIP* dlg, TWay way) {
        if (way == TWay::Click) {
            QTest::mouseClick(dlg->btnOk, Qt::LeftButton);
            return;
        }
        dlg->btnOk->setFocus(Qt::TabFocusReason);
        if (way == TWay::Space)
            QTest::keyClick(dlg->btnOk, Qt::Key_Space);
        else if (way == TWay::Return)
            QTest::keyClick(dlg->btnOk, Qt::Key_Return);
        else
            QTest::keyClick(dlg->btnOk, Qt::Key_Enter, Qt::KeypadModifier);
    };
    // The operator deletes the selected text of a field.
    auto blank = [](CIpAddressEdit* edit, int field) {
        Place(edit->Field(field), TPlace::Selected);
        QTest::keyClick(edit->Field(field), Qt::Key_Delete);
    };
    struct SBlank {
        CIpAddressEdit* TfrmIP::*editor;
        int field;
        const char* shown; // the editor's fields as the dialog holds them
        const char* filled; // then typed into the blank field
    };
    const struct {
        const char* name;
        std::function<void(TfrmIP*)> edit;
        std::vector<SBlank> blanks; // in the order the dialog points at them
        int result;
        const char* ip;
        const char* mask;
        const char* gateway;
    } cases[] = {
        {"the gateway's last field deleted",
         [&](TfrmIP* dlg) { blank(dlg->edGateway, 3); },
         {{&TfrmIP::edGateway, 3, "192|168|1|", "254"}},
         mrOk,
         "192.168.1.10",
         "255.255.255.0",
         "192.168.1.254"},
        {"the mask shown as 255..255.0",
         [&](TfrmIP* dlg) { blank(dlg->edMask, 1); },
         {{&TfrmIP::edMask, 1, "255||255|0", "255"}},
         mrCancel,
         "192.168.1.10",
         "255.255.255.0",
         "192.168.1.1"},
        {"the gateway's last field and the address's first deleted",
         [&](TfrmIP* dlg) {
             blank(dlg->edGateway, 3);
             blank(dlg->edIP, 0);
         },
         {{&TfrmIP::edIP, 0, "|168|1|10", "192"}, {&TfrmIP::edGateway, 3, "192|168|1|", "1"}},
         mrCancel,
         "192.168.1.10",
         "255.255.255.0",
         "192.168.1.1"},
    };
    for (const auto& w : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            CScriptedPrompt script;
            CScopedPrompt use(script);
            const SOutcome out = RunDialog([&](TfrmIP* dlg) {
                c.edit(dlg);
                for (const SBlank& b : c.blanks) {
                    CIpAddressEdit* editor = dlg->*b.editor;
                    confirm(dlg, w.way);
                    ASSERT_TRUE(dlg->isVisible() && dlg->result() == 0) << "closed with a blank field";
                    EXPECT_EQ(Fields(*editor), b.shown);
                    EXPECT_EQ(QApplication::focusWidget(), editor->Field(b.field));
                    const QLabel* note = editor->Sign();
                    ASSERT_NE(note, nullptr);
                    EXPECT_TRUE(note->isVisible());
                    EXPECT_EQ(note->text(), QStringLiteral("第%1段不能为空").arg(b.field + 1));
                    TypeAtFocus(QString::fromLatin1(b.filled));
                }
                confirm(dlg, w.way);
                if (dlg->isVisible())
                    dlg->btnCancel->click();
            });
            EXPECT_TRUE(script.Records().empty());
            EXPECT_EQ(out.result, c.result);
            EXPECT_EQ(IpText(out.ip), c.ip);
            EXPECT_EQ(IpText(out.mask), c.mask);
            EXPECT_EQ(IpText(out.gateway), c.gateway);
        }
    }
}

// A field that holds no number from 0 to 255 (only the program can put
// such a text there) keeps the dialog open with the sign under it, as a
// blank field does.
TEST(IpDialog, FieldWithoutANumberKeepsTheDialogOpenWithItsSign)
{
    CScriptedPrompt script;
    CScopedPrompt use(script);
    const SOutcome out = RunDialog([](TfrmIP* dlg) {
        dlg->edMask->Field(2)->setText(QStringLiteral("300"));
        QTest::mouseClick(dlg->btnOk, Qt::LeftButton);
        ASSERT_TRUE(dlg->isVisible() && dlg->result() == 0) << "closed with no address";
        EXPECT_EQ(QApplication::focusWidget(), dlg->edMask->Field(2));
        const QLabel* note = dlg->edMask->Sign();
        EXPECT_TRUE(note != nullptr && note->isVisible());
        if (note != nullptr) {
            EXPECT_EQ(note->text(), QStringLiteral("第3段应在0到255之间"));
        }
        dlg->btnCancel->click();
    });
    EXPECT_TRUE(script.Records().empty());
    EXPECT_EQ(out.result, mrCancel);
}

// An address that the host cannot take is refused with its message; the
// dialog stays open with everything typed, and a mended address goes.
TEST(IpDialog, AddressTheHostCannotTakeKeepsWhatWasTyped)
{
    const struct {
        const char* ip;
        const char* mask;
        const char* gateway;
        const char* message;
    } cases[] = {
        {"127.0.0.5", "255.255.255.0", "127.0.0.1", "IP地址不合法"},
        {"192.168.1.10", "255.255.255.0", "0.0.0.0", "网关地址不合法"},
        {"192.168.1.0", "255.255.255.0", "192.168.1.1", "IP和子网掩码的组合不符合规范"},
        {"192.168.1.20", "255.255.255.0", "192.168.2.1", "IP和网关需在同一网段上"},
        {"192.168.1.20", "255.255.255.0", "192.168.1.20", "IP地址不能等于网关"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " " + c.mask + " " + c.gateway);
        CScriptedPrompt script;
        CScopedPrompt use(script);
        bool openAfterMessage = false;
        std::string kept[3];
        const SOutcome out = RunDialog([&](TfrmIP* dlg) {
            dlg->edIP->SetAddress(Packed(QString::fromLatin1(c.ip)));
            dlg->edMask->SetAddress(Packed(QString::fromLatin1(c.mask)));
            dlg->edGateway->SetAddress(Packed(QString::fromLatin1(c.gateway)));
            QTest::mouseClick(dlg->btnOk, Qt::LeftButton);
            openAfterMessage = dlg->isVisible() && dlg->result() == 0;
            kept[0] = IpText(dlg->edIP->Address().value_or(0));
            kept[1] = IpText(dlg->edMask->Address().value_or(0));
            kept[2] = IpText(dlg->edGateway->Address().value_or(0));
            // Mended, it goes.
            dlg->edGateway->SetAddress(Packed(QStringLiteral("192.168.1.1")));
            dlg->edIP->SetAddress(Packed(QStringLiteral("192.168.1.20")));
            dlg->edMask->SetAddress(Packed(QStringLiteral("255.255.255.0")));
            QTest::mouseClick(dlg->btnOk, Qt::LeftButton);
            if (dlg->isVisible())
                dlg->btnCancel->click();
        });
        EXPECT_TRUE(openAfterMessage);
        EXPECT_EQ(kept[0], c.ip);
        EXPECT_EQ(kept[1], c.mask);
        EXPECT_EQ(kept[2], c.gateway);
        ASSERT_EQ(script.Records().size(), 1u);
        EXPECT_EQ(script.Records()[0].caption, QStringLiteral("错误"));
        EXPECT_EQ(script.Records()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(out.result, mrOk);
        EXPECT_EQ(IpText(out.ip), "192.168.1.20");
        EXPECT_EQ(IpText(out.gateway), "192.168.1.1");
    }
}

// "abc" pasted into the second field of the subnet mask, and "机房abc"
// dragged onto it: the note beside the field covers no row of the dialog
// (the gateway's label and fields below it included), though its text is
// wider than the 248-pixel dialog. A click into the gateway's third field
// and a typed "9" take the note away, and the change is in sight. Also run
// on a real X display (CTest's "on_x_display" entry).
TEST(IpDialog, NoteBesideTheMaskCoversNoRowOfTheDialog)
{
    const struct {
        const char* name;
        bool drag;
    } ways[] = {{"paste of abc", false}, {"drag of 机房abc", true}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        std::string covered = "not shown";
        bool whole = false;
        bool shownAfterClick = true;
        std::string gateway;
        RunDialog([&](TfrmIP* dlg) {
            QLineEdit* field = dlg->edMask->Field(1);
            field->setFocus();
            field->end(false);
            if (w.drag) {
                EXPECT_FALSE(DragText(field, QStringLiteral("机房abc"), {field->width() - 1, field->height() / 2}, {},
                                      TDragEnd::DropWhereAccepted)
                                 .entered);
            } else {
                QApplication::clipboard()->setText(QStringLiteral("abc"));
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            }
            const QLabel* note = dlg->edMask->Sign();
            ASSERT_NE(note, nullptr);
            ASSERT_TRUE(note->isVisible());
            EXPECT_EQ(note->text(), QStringLiteral("粘贴的内容不是IP地址，也不是本段能容纳的数字"));
            // On a real display: what the display sends as the note shows
            // (a window of its own beyond the dialog's edge) leaves it there;
            // it is watched for a second.
            if (QGuiApplication::platformName() == QLatin1String("xcb")) {
                EXPECT_FALSE(QTest::qWaitFor([&] { return !note->isVisible(); }, 1000));
            }
            covered = CoveredControls(*note).toStdString();
            whole = WholeOnScreen(*note);
            QLineEdit* target = dlg->edGateway->Field(2);
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(1, target->height() / 2));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
            shownAfterClick = note->isVisible();
            gateway = Fields(*dlg->edGateway);
            dlg->btnCancel->click();
        });
        EXPECT_EQ(covered, "");
        EXPECT_TRUE(whole);
        EXPECT_FALSE(shownAfterClick);
        EXPECT_EQ(gateway, "192|168|91|1");
    }
}

// The operator types "0" into the first field of the address and leaves
// it by a click into the gateway's second field, as the display delivers
// the click (the focus moves before the press reaches the field): the
// field becomes "1" and its note stays, as when the field is left by Tab;
// the next press in the gateway takes it away. Also run on a real X
// display (CTest's "on_x_display" entry).
TEST(IpDialog, NumberCorrectedAsAClickLeavesItsFieldIsSeen)
{
    std::string first;
    bool shown = false;
    bool shownOnceOver = false;
    bool shownAfterNextPress = true;
    QString text;
    RunDialog([&](TfrmIP* dlg) {
        QLineEdit* field = dlg->edIP->Field(0);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("0"));
        QLineEdit* target = dlg->edGateway->Field(1);
        const QPoint at = target->mapTo(dlg, QPoint(2, target->height() / 2));
        QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(target->hasFocus());
        first = field->text().toStdString();
        const QLabel* note = dlg->edIP->Sign();
        shown = note != nullptr && note->isVisible();
        text = note != nullptr ? note->text() : QString();
        // What the display sends after the click leaves it.
        QTest::qWait(200);
        shownOnceOver = note != nullptr && note->isVisible();
        QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {}, at + QPoint(4, 0));
        shownAfterNextPress = note != nullptr && note->isVisible();
        dlg->btnCancel->click();
    });
    EXPECT_EQ(first, "1");
    EXPECT_TRUE(shown) << "the press that left the field took its note away";
    EXPECT_EQ(text, QStringLiteral("第1段应在1到255之间"));
    EXPECT_TRUE(shownOnceOver);
    EXPECT_FALSE(shownAfterNextPress);
}

TEST(IpDialog, FirstNumberIsHeldFrom1To255)
{
    const SOutcome out = RunDialog(
        [](TfrmIP* dlg) {
            TypeInto(dlg->edIP->Field(0), QStringLiteral("0"));
            dlg->edIP->Field(1)->setFocus(); // leaving the field applies the range
            TypeInto(dlg->edMask->Field(0), QStringLiteral("300"));
            TypeInto(dlg->edGateway->Field(0), QStringLiteral("1"));
            dlg->btnOk->click();
        },
        0);
    EXPECT_EQ(out.result, mrOk);
    EXPECT_EQ(out.ip >> 24, 1u);
    EXPECT_EQ(out.mask >> 24, 255u);
    EXPECT_EQ(out.gateway >> 24, 1u);
}

TEST(IpDialog, EditorPacksFirstNumberHigh)
{
    CIpAddressEdit edit;
    edit.SetAddress(0x0A050001u);
    EXPECT_EQ(edit.Field(0)->text(), QStringLiteral("10"));
    EXPECT_EQ(edit.Field(1)->text(), QStringLiteral("5"));
    EXPECT_EQ(edit.Field(3)->text(), QStringLiteral("1"));
    EXPECT_EQ(edit.Address(), 0x0A050001u);
    // A blank field is no 0: there is no address.
    edit.Field(1)->clear();
    EXPECT_EQ(edit.FilledFields(), 3);
    EXPECT_EQ(edit.Address(), std::nullopt);
    edit.ClearAddress();
    EXPECT_EQ(edit.Address(), std::nullopt);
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

// What a paste, a drop or keys typed after a click leave in the four fields,
// and whether the editor refused or changed the input with its sign (beep,
// note under the field, inputRefused), still shown once the focus has
// moved on or the menu has closed.
TEST_F(IpAddressEditTest, PastedAndClickedThenTypedInput)
{
    using P = TPlace;
    const SInputCase cases[] = {
        // A whole address fills all four fields, whichever field it goes to.
        {"192.0.2.1", 0, P::Selected, "192.168.1.10", "192|168|1|10", false, kPastes},
        {"192.0.2.1", 0, P::Selected, "10.0.0.1", "10|0|0|1", false, kPastes},
        {"192.0.2.1", 0, P::ClickEnd, "10.0.0.1", "10|0|0|1", false, kPastes},
        {"192.0.2.1", 1, P::ClickStart, "10.0.0.1", "10|0|0|1", false, kPastes},
        {"192.0.2.1", 2, P::Selected, "10.0.0.1", "10|0|0|1", false, kPastes},
        {"192.0.2.1", 3, P::ClickEnd, "10.0.0.1", "10|0|0|1", false, kPastes},
        {"192.0.2.1", 3, P::Selected, "255.255.255.255", "255|255|255|255", false, kPastes},
        {"192.0.2.1", 1, P::Selected, "192.168.001.010", "192|168|1|10", false, kPastes},
        // Blanks and line breaks around it are trimmed.
        {"192.0.2.1", 0, P::Selected, "  10.1.2.3 \n", "10|1|2|3", false, kPastes},
        {"192.0.2.1", 2, P::ClickEnd, "10.1.2.3\r\n", "10|1|2|3", false, kPastes},
        {"192.0.2.1", 0, P::Selected, "\t127.0.0.9\t", "127|0|0|9", false, kPastes},
        // Anything else that is no address is refused and changes nothing.
        {"192.0.2.1", 0, P::Selected, "abc", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 0, P::Selected, "1.2.3", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 1, P::ClickEnd, "256.1.1.1", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 0, P::Selected, "1.2.3.4.5", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 0, P::Selected, "+1.2.3.4", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 0, P::Selected, "1.2.3.-4", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 0, P::Selected, "1. 2.3.4", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 0, P::Selected, "1.2.3.4x", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 0, P::Selected, "1.2.3.1000", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 0, P::Selected, "192.168.1.10 192.168.1.11", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 0, P::Selected, "１.２.３.４", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 0, P::Selected, "   ", "192|0|2|1", true, kPastes},
        // The first number of this editor lies from 1 to 255.
        {"192.0.2.1", 0, P::Selected, "0.1.2.3", "192|0|2|1", true, kPastes},
        // Digits that the field can hold go in as typed ones; more do not.
        {"192.0.2.1", 1, P::Selected, "12", "192|12|2|1", false, kPastes},
        {"192.0.2.1", 3, P::ClickEnd, " 25\n", "192|0|2|125", false, kPastes},
        {"192.0.2.1", 3, P::ClickStart, "7", "192|0|2|71", false, kPastes},
        {"192.0.2.1", 1, P::Selected, "1234", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 0, P::ClickEnd, "5", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 3, P::ClickEnd, "999", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 3, P::ClickEnd, "99", "192|0|2|199", false, kPastes},
        {"192.0.2.1", 1, P::Selected, "300", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 1, P::Selected, "-5", "192|0|2|1", true, kPastes},
        // Exactly the field's maximum is taken.
        {"192.0.2.1", 2, P::ClickEnd, "55", "192|0|255|1", false, kPastes},
        // Below the field's range: a full field is refused; a start that
        // more digits could mend is taken, and pulled into the range with
        // the sign when the field is left.
        {"192.0.2.1", 0, P::Selected, "000", "192|0|2|1", true, kPastes},
        {"192.0.2.1", 0, P::Selected, "0", "0|0|2|1", false, kPastes},
        {"192.0.2.1", 0, P::Selected, "0", "1|0|2|1", true, kPastes, "\t"},
        // The selection pasted with the middle button goes where the button
        // is let go.
        {"192.0.2.1", 3, P::ClickEnd, "10.0.0.1", "10|0|0|1", false, {TRoute::MiddleButton}},
        {"192.0.2.1", 3, P::ClickStart, "7", "192|0|2|71", false, {TRoute::MiddleButton}},
        {"192.0.2.1", 1, P::ClickEnd, "abc", "192|0|2|1", true, {TRoute::MiddleButton}},
        {"192.0.2.1", 3, P::ClickEnd, "999", "192|0|2|1", true, {TRoute::MiddleButton}},
        // A dropped text is taken as a pasted one.
        {"192.0.2.1", 2, P::ClickEnd, "10.0.0.1", "10|0|0|1", false, {TRoute::Drop}},
        {"192.0.2.1", 3, P::ClickStart, "7", "192|0|2|71", false, {TRoute::Drop}},
        {"192.0.2.1", 1, P::ClickEnd, "abc", "192|0|2|1", true, {TRoute::Drop}},
        // Typing after a click: a digit at the end of a full field starts
        // the next one; nothing is dropped.
        {"192.0.2.1", 0, P::ClickEnd, "10.0.0", "192|10|0|0", false, {TRoute::Type}},
        // The last field has no field after it for a dot to move on to.
        {"192.0.2.1", 3, P::ClickEnd, ".", "192|0|2|1", true, {TRoute::Type}},
        {"192.0.2.1", 3, P::Selected, " ", "192|0|2|1", true, {TRoute::Type}},
        {"192.168.1.10", 1, P::ClickEnd, "7", "192|168|7|10", false, {TRoute::Type}},
        {"1.2.255.255", 2, P::ClickEnd, "7", "1|2|255|7", false, {TRoute::Type}},
        {"192.0.2.1", 0, P::ClickEnd, "1234", "192|123|4|1", false, {TRoute::Type}},
        // A typed selection is replaced.
        {"192.0.2.1", 0, P::DoubleClick, "10", "10|0|2|1", false, {TRoute::Type}},
        {"192.0.2.1", 0, P::Selected, "10.0.0.1", "10|0|0|1", false, {TRoute::Type}},
        // Anything but a digit or a dot typed is refused, not dropped
        // silently.
        {"192.0.2.1", 1, P::ClickEnd, "a", "192|0|2|1", true, {TRoute::Type}},
        {"192.0.2.1", 3, P::Selected, ",", "192|0|2|1", true, {TRoute::Type}},
        {"192.0.2.1", 2, P::ClickEnd, "-", "192|0|2|1", true, {TRoute::Type}},
        // Nowhere for a digit to go: refused, not dropped silently.
        {"192.0.2.1", 0, P::ClickStart, "5", "192|0|2|1", true, {TRoute::Type}},
        {"10.20.30.255", 3, P::ClickEnd, "5", "10|20|30|255", true, {TRoute::Type}},
        {"192.0.2.1", 3, P::ClickEnd, "2", "192|0|2|12", false, {TRoute::Type}},
        {"192.0.2.1", 0, P::BeforeLast, "5", "192|0|2|1", true, {TRoute::Type}},
        {"10.20.255.1", 2, P::BeforeLast, "5", "10|20|255|1", true, {TRoute::Type}},
        // A typed number outside the field's range is pulled into it, with
        // the sign.
        {"192.0.2.1", 1, P::Selected, "300", "192|255|2|1", true, {TRoute::Type}},
        {"192.0.2.1", 0, P::Selected, "0\t", "1|0|2|1", true, {TRoute::Type}},
        {"192.0.2.1", 0, P::Selected, "0.", "1|0|2|1", true, {TRoute::Type}},
        {"192.0.2.1", 0, P::Selected, "000", "1|0|2|1", true, {TRoute::Type}},
        {"192.0.2.1", 1, P::Selected, "010\t", "192|10|2|1", false, {TRoute::Type}},
    };
    QSignalSpy refusals(edit, &CIpAddressEdit::inputRefused);
    for (const SInputCase& c : cases) {
        for (const TRoute route : c.routes) {
            SCOPED_TRACE(RouteName(route) + " \"" + c.text + "\" into field " + std::to_string(c.field) + " of " +
                         c.start);
            Start(c.start);
            refusals.clear();
            QLineEdit* field = edit->Field(c.field);
            const QString text = QString::fromUtf8(c.text);
            if (route != TRoute::Drop)
                Place(field, c.place);
            switch (route) {
            case TRoute::PasteKeys:
                QGuiApplication::clipboard()->setText(text);
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
                break;
            case TRoute::Menu:
                QGuiApplication::clipboard()->setText(text);
                PasteFromMenu(field);
                break;
            case TRoute::MiddleButton: {
                // The selection, on any platform.
                const CScopedSelectionText selection([text] { return std::optional<QString>(text); });
                const QPoint at(c.place == TPlace::ClickStart ? 0 : field->width() - 1, field->height() / 2);
                QTest::mouseClick(field, Qt::MiddleButton, {}, at);
                break;
            }
            case TRoute::Drop:
                DropOn(field, text, c.place);
                break;
            case TRoute::Type:
                TypeAtFocus(text);
                break;
            }
            TypeAtFocus(QString::fromLatin1(c.after));
            EXPECT_EQ(Fields(*edit), c.fields);
            EXPECT_EQ(refusals.size(), c.refused ? 1 : 0);
            if (c.refused && !refusals.empty()) {
                ASSERT_NE(edit->Sign(), nullptr);
                EXPECT_TRUE(edit->Sign()->isVisible());
                EXPECT_EQ(edit->Sign()->text(), refusals.front().front().toString());
            } else {
                EXPECT_TRUE(edit->Sign() == nullptr || !edit->Sign()->isVisible());
            }
        }
    }
}

// A drag whose text the field would refuse is refused as it enters and as
// it moves over the field, with the sign, so its source keeps its text;
// one the field takes is accepted there.
TEST_F(IpAddressEditTest, RefusedDragIsRefusedAsItEnters)
{
    const struct {
        const char* dragged;
        int field;
        bool atStart;
        const char* reason; // empty: accepted
    } cases[] = {
        {"abc", 1, false, "粘贴的内容不是IP地址，也不是本段能容纳的数字"},
        {"机房abc", 0, false, "粘贴的内容不是IP地址，也不是本段能容纳的数字"},
        {"1.2.3", 2, true, "粘贴的内容不是IP地址，也不是本段能容纳的数字"},
        {"99", 2, false, "第3段应在0到255之间"},
        {"0.1.2.3", 3, false, "第1段应在1到255之间"},
        {"10.0.0.1", 2, false, ""},
        {"7", 3, true, ""},
    };
    QSignalSpy refusals(edit, &CIpAddressEdit::inputRefused);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dragged) + " onto field " + std::to_string(c.field));
        Start("192.0.2.1");
        refusals.clear();
        QLineEdit* field = edit->Field(c.field);
        const bool accepted = *c.reason == 0;
        const QPoint at(c.atStart ? 0 : field->width() - 1, field->height() / 2);
        const SDragOutcome drag = DragText(field, QString::fromUtf8(c.dragged), at, {at}, TDragEnd::Leave);
        EXPECT_EQ(drag.entered, accepted);
        EXPECT_EQ(drag.moved.at(0), accepted);
        EXPECT_EQ(Fields(*edit), "192|0|2|1");
        EXPECT_EQ(refusals.size(), accepted ? 0 : 1);
        if (!accepted && !refusals.empty()) {
            EXPECT_EQ(refusals.front().front().toString(), QString::fromUtf8(c.reason));
            ASSERT_NE(edit->Sign(), nullptr);
            EXPECT_TRUE(edit->Sign()->isVisible());
        }
    }
}

// Undo and redo in a field bring back a text the field had: never refused
// nor signed, and the focus stays in the field (a number of three digits
// brought back does not move on as a typed third digit does).
TEST_F(IpAddressEditTest, UndoAndRedoBringBackTheFieldsText)
{
    const struct {
        const char* start;
        int field;
        TPlace place;
        const char* typed;
        const char* typedFields; // after the typing (and after redo)
        const char* startFields; // after undo
    } cases[] = {
        {"192.0.2.1", 3, TPlace::ClickEnd, "5", "192|0|2|15", "192|0|2|1"},
        {"192.0.2.1", 0, TPlace::Selected, "7", "7|0|2|1", "192|0|2|1"},
        {"192.1.2.1", 1, TPlace::ClickStart, "5", "192|51|2|1", "192|1|2|1"},
        // Below the first field's range, as the program may set it.
        {"0.0.2.1", 0, TPlace::Selected, "5", "5|0|2|1", "0|0|2|1"},
    };
    QSignalSpy refusals(edit, &CIpAddressEdit::inputRefused);
    for (const TUndoWay way : {TUndoWay::Keys, TUndoWay::Menu}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way == TUndoWay::Keys ? "keys, " : "context menu, ") + c.typed + " into field " +
                         std::to_string(c.field) + " of " + c.start);
            Start(c.start);
            QLineEdit* field = edit->Field(c.field);
            Place(field, c.place);
            TypeAtFocus(QString::fromLatin1(c.typed));
            ASSERT_EQ(Fields(*edit), c.typedFields);
            refusals.clear();
            for (const bool redo : {false, true}) {
                SCOPED_TRACE(redo ? "redo" : "undo");
                ASSERT_TRUE(UndoInField(field, way, redo));
                if (way == TUndoWay::Menu)
                    MenuClosed(&window);
                EXPECT_EQ(Fields(*edit), redo ? c.typedFields : c.startFields);
                EXPECT_EQ(refusals.size(), 0);
                EXPECT_TRUE(edit->Sign() == nullptr || !edit->Sign()->isVisible());
                EXPECT_EQ(QApplication::focusWidget(), field);
            }
        }
    }
}

// The input method's text goes into a field as typed digits do; any other
// character is refused with the sign.
TEST_F(IpAddressEditTest, InputMethodTextIsTakenAsTypedDigits)
{
    const struct {
        const char* committed;
        const char* fields;
        bool refused;
    } cases[] = {
        {"7", "192|0|2|17", false},
        {"二", "192|0|2|1", true},
        {"7号", "192|0|2|1", true},
        {"999", "192|0|2|1", true},
    };
    QSignalSpy refusals(edit, &CIpAddressEdit::inputRefused);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.committed);
        Start("192.0.2.1");
        Place(edit->Field(3), TPlace::ClickEnd);
        refusals.clear();
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(c.committed));
        QApplication::sendEvent(edit->Field(3), &commit);
        EXPECT_EQ(Fields(*edit), c.fields);
        EXPECT_EQ(refusals.size(), c.refused ? 1 : 0);
    }
}

// Right after the automatic jump a "." belongs to the full field and does
// nothing, and the next field's text is selected. Once the focus has left
// the field and come back, that state is over: "." moves on; a digit
// replaces a selection only where the way back selected the text.
TEST_F(IpAddressEditTest, StateAfterTheFocusLeavesAndReturns)
{
    struct SLeave {
        const char* name;
        std::function<void(CIpAddressEdit*, QLineEdit*)> leaveAndReturn;
        const char* afterDotAndDigit; // the fields after ".5"
        const char* afterDigit; // the fields after "5"
    };
    const SLeave leaves[] = {
        // The state itself.
        {"no focus change", [](CIpAddressEdit*, QLineEdit*) {}, "192|5|2|1", "192|5|2|1"},
        {"click another widget, click back at the field's end",
         [](CIpAddressEdit* e, QLineEdit* o) {
             QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(2, o->height() / 2));
             Place(e->Field(1), TPlace::ClickEnd);
         },
         "192|0|5|1", "192|05|2|1"},
        {"Tab to the next field, Shift+Tab back (selects the text)",
         [](CIpAddressEdit* e, QLineEdit*) {
             QTest::keyClick(e->Field(1), Qt::Key_Tab);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
         },
         "192|0|5|1", "192|5|2|1"},
        {"the field's context menu opened and closed (keeps the selection)",
         [](CIpAddressEdit* e, QLineEdit*) {
             QMenu* menu = OpenMenu(e->Field(1));
             ASSERT_NE(menu, nullptr);
             QTest::keyClick(menu, Qt::Key_Escape);
             MenuClosed(e->window());
         },
         "192|0|5|1", "192|5|2|1"},
        {"another window active for a while (keeps the selection)",
         [](CIpAddressEdit* e, QLineEdit*) {
             QWidget another;
             another.show();
             another.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&another));
             e->window()->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(e->window()));
         },
         "192|0|5|1", "192|5|2|1"},
        {"the program moves the focus away and back",
         [](CIpAddressEdit* e, QLineEdit* o) {
             o->setFocus();
             e->Field(1)->setFocus(Qt::OtherFocusReason);
             e->Field(1)->end(false);
         },
         "192|0|5|1", "192|05|2|1"},
    };
    for (const SLeave& leave : leaves) {
        for (const bool dot : {true, false}) {
            SCOPED_TRACE(std::string(leave.name) + (dot ? ", then \".5\"" : ", then \"5\""));
            Start("192.0.2.1");
            Place(edit->Field(0), TPlace::Selected);
            TypeAtFocus(QStringLiteral("192"));
            ASSERT_EQ(QApplication::focusWidget(), edit->Field(1));
            leave.leaveAndReturn(edit, other);
            ASSERT_EQ(QApplication::focusWidget(), edit->Field(1));
            TypeAtFocus(dot ? QStringLiteral(".5") : QStringLiteral("5"));
            EXPECT_EQ(Fields(*edit), dot ? leave.afterDotAndDigit : leave.afterDigit);
        }
    }
}

// The sign goes when the operator mends the field it is about, or when the
// editor goes (its dialog closed); it never lingers on the screen.
TEST_F(IpAddressEditTest, SignGoesWithTheFieldsNextEditOrTheEditor)
{
    const struct {
        const char* name;
        std::function<void(CIpAddressEdit*)> after;
        bool stays;
    } cases[] = {
        {"another field edited", [](CIpAddressEdit* e) { TypeInto(e->Field(2), QStringLiteral("7")); }, true},
        {"the field edited", [](CIpAddressEdit* e) { TypeInto(e->Field(0), QStringLiteral("7")); }, false},
        {"the window hidden", [](CIpAddressEdit* e) { e->window()->hide(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.show();
        Start("192.0.2.1");
        Place(edit->Field(0), TPlace::BeforeLast);
        TypeAtFocus(QStringLiteral("5"));
        ASSERT_NE(edit->Sign(), nullptr);
        ASSERT_TRUE(edit->Sign()->isVisible());
        c.after(edit);
        EXPECT_EQ(edit->Sign()->isVisible(), c.stays);
    }
}
