// The raw-device dialog "添加设备": its two variants, its lists and its checks.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "HandlerGuard.h"
#include "HostTestSupport.h"
#include "LimitedEdit.h"
#include "ModalAction.h"
#include "formInstallDev.h"

namespace {

// Checks the dialog by building it with a logged-in client and a module type number, filling its
// fields and running its OK handler. The outcome is read from three places: the dialog's result,
// its Dev record, and the messages collected by the scripted prompt. The lists shown come from
// what the client fetched at login, not from new requests, so a test that needs other tables
// changes them on the host and logs in again before it builds the dialog.
class InstallDevTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        if (HasFatalFailure())
            return;
        client = Login();
    }
    // Keeps the order of the combo box, so comparing with a list checks the order as well as the
    // texts.
    static QStringList Items(const QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
};

} // namespace

TEST_F(InstallDevTest, TheModuleTypeChoosesTypesAndAddressField)
{
    struct SCase {
        int intfType;
        QStringList types;
        QStringList models; // of the first type
        bool modelShown;
        QString addressLabel;
        int maxLength;
        bool digitsOnly;
    };
    // Type 5 mixes the other two: it offers the device types of 1 but has the three-digit address
    // field of 3. Its model row is shown although type 256 has no models, so the list there is
    // visible and empty.
    const SCase cases[] = {
        {3,
         {QStringLiteral("[32] 温湿度"), QStringLiteral("[33] UPS"), QStringLiteral("[255] 末串口类型")},
         {"[11] TH-100", "[12] TH-200"},
         true,
         QStringLiteral("设备地址："),
         3,
         true},
        {1,
         {QStringLiteral("[256] 网络摄像机"), QStringLiteral("[287] 末IP类型")},
         {},
         false,
         QStringLiteral("IP地址："),
         15,
         false},
        {5,
         {QStringLiteral("[256] 网络摄像机"), QStringLiteral("[287] 末IP类型")},
         {},
         true,
         QStringLiteral("设备地址："),
         3,
         true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.intfType);
        TfrmInstallDev dialog(nullptr, client.get(), c.intfType);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("添加设备"));
        // Without the maker's model its row is left out.
        EXPECT_EQ(dialog.size(), c.modelShown ? QSize(250, 226) : QSize(250, 185));
        EXPECT_EQ(Items(dialog.cmbDevType), c.types);
        EXPECT_EQ(dialog.cmbDevType->currentIndex(), 0);
        EXPECT_EQ(Items(dialog.cmbMf), c.models);
        // Asks isHidden rather than isVisible: the dialog is never shown here, so isVisible would
        // be false for every control.
        EXPECT_EQ(!dialog.cmbMf->isHidden(), c.modelShown);
        EXPECT_EQ(!dialog.Label1->isHidden(), c.modelShown);
        EXPECT_EQ(dialog.ledDevAddr->EditLabel()->text(), c.addressLabel);
        EXPECT_EQ(dialog.ledDevAddr->MaxLength(), c.maxLength);
        EXPECT_EQ(dialog.ledDevAddr->DigitsOnly(), c.digitsOnly);
        EXPECT_EQ(dialog.ledDevName->MaxLength(), 28);
        // Qt makes a push button in a dialog autoDefault unless told otherwise, and Return could
        // then press it from another field.
        EXPECT_FALSE(dialog.btnOK->autoDefault());
    }
    // Login left the log empty, so any number in it would have come from the dialogs.
    EXPECT_TRUE(Numbers().empty()); // the dialog sends nothing
}

// Without the maker's model (an IP module) the rows below it close up: no
// empty row between the type and the address, and the dialog fits its
// controls (no empty band under "确定").
TEST_F(InstallDevTest, TheHiddenModelLeavesNoGap)
{
    TfrmInstallDev serial(nullptr, client.get(), 3);
    TfrmInstallDev ip(nullptr, client.get(), 1);
    for (QDialog* dialog : {static_cast<QDialog*>(&serial), static_cast<QDialog*>(&ip)}) {
        // Positions are compared only after both dialogs are on screen, so that any placing done
        // on showing has happened.
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    // The distance from one row to the next, measured where the model row is present. In the IP
    // variant the address must sit exactly this far below the type, in the place of the model.
    const int pitch = serial.cmbMf->y() - serial.cmbDevType->y();
    EXPECT_EQ(ip.ledDevAddr->y() - ip.cmbDevType->y(), pitch);
    // (The label goes with its edit.)
    EXPECT_EQ(ip.ledDevAddr->EditLabel()->y() - ip.ledDevAddr->y(),
              serial.ledDevAddr->EditLabel()->y() - serial.ledDevAddr->y());
    // The rows below keep their spacing, and all stay inside the dialog.
    EXPECT_EQ(ip.ledDevName->y() - ip.ledDevAddr->y(), serial.ledDevName->y() - serial.ledDevAddr->y());
    EXPECT_EQ(ip.btnOK->y() - ip.ledDevName->y(), serial.btnOK->y() - serial.ledDevName->y());
    EXPECT_LE(ip.btnOK->geometry().bottom(), ip.height());
    // Equal margins below the button mean that the dialog became shorter by as much as its rows
    // moved up.
    EXPECT_EQ(ip.height() - ip.btnOK->geometry().bottom(), serial.height() - serial.btnOK->geometry().bottom());
    EXPECT_EQ(ip.width(), serial.width());
}

TEST_F(InstallDevTest, MakerModelsFollowTheChosenType)
{
    TfrmInstallDev dialog(nullptr, client.get(), 3);
    // The index counts within the filtered list, so 1 is type 33 and 2 is type 255.
    dialog.cmbDevType->setCurrentIndex(1); // [33] UPS
    EXPECT_EQ(Items(dialog.cmbMf), QStringList{"[21] UPS-3K"});
    dialog.cmbDevType->setCurrentIndex(2); // [255]: no models
    EXPECT_TRUE(Items(dialog.cmbMf).isEmpty());
    dialog.ledDevAddr->setText("007");
    dialog.ledDevName->setText(QStringLiteral(" 末端 "));
    RunGuarded([&] { dialog.btnOKClick(); });
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(dialog.Dev.dev_type, 255);
    EXPECT_EQ(dialog.Dev.mf_id, 0);
    // The field is marked as modified even though no model could be chosen and its value is 0. The
    // IP variant also ends with 0 but leaves the mark unset, so only IsModified tells the two
    // apart.
    EXPECT_TRUE(dialog.Dev.IsModified("mf_id"));
    EXPECT_EQ(dialog.Dev.dev_addr, "007"); // leading zeros kept
    // The blanks around the name are trimmed, and the text is stored as GBK.
    EXPECT_EQ(dialog.Dev.dev_name, FakeHost::Gbk("末端"));
    EXPECT_EQ(dialog.Dev.dev_id, 0);
    EXPECT_EQ(dialog.Dev.intf_id, 0);
    EXPECT_FALSE(dialog.Dev.IsModified("intf_id"));
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(InstallDevTest, TheIpModuleLeavesTheModelAlone)
{
    TfrmInstallDev dialog(nullptr, client.get(), 1);
    // Exactly 15 characters, the limit of this field, so nothing is cut off; letters pass because
    // the field is not restricted to digits.
    dialog.ledDevAddr->setText(QStringLiteral("anything at all"));
    dialog.ledDevName->setText(QStringLiteral("cam"));
    RunGuarded([&] { dialog.btnOKClick(); });
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(dialog.Dev.dev_type, 256);
    EXPECT_EQ(dialog.Dev.dev_addr, "anything at all"); // not checked
    EXPECT_EQ(dialog.Dev.mf_id, 0);
    EXPECT_FALSE(dialog.Dev.IsModified("mf_id"));
}

TEST_F(InstallDevTest, NoFittingTypes)
{
    {
        // The block releases the lock before Login, whose requests the host has to answer.
        auto lock = host->Lock();
        SetDevTypes({{10, "十号类型"}, {300, "外部类型"}});
    }
    // The client from SetUp still holds the old types; only a new login brings in the two that fit
    // no module type.
    client = Login();
    TfrmInstallDev dialog(nullptr, client.get(), 3);
    EXPECT_EQ(dialog.cmbDevType->count(), 0);
    // With no type chosen the model list holds every cached model.
    EXPECT_EQ(Items(dialog.cmbMf), (QStringList{"[11] TH-100", "[12] TH-200", "[21] UPS-3K"}));
    // Address and name are both filled in, so the message can only be about the missing type.
    dialog.ledDevAddr->setText("1");
    dialog.ledDevName->setText("x");
    RunGuarded([&] { dialog.btnOKClick(); });
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].kind, CScriptedPrompt::Kind::ShowMessage);
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("设备类型为空."));
    EXPECT_NE(dialog.result(), mrOk);
}

TEST_F(InstallDevTest, EmptyAddressOrNameKeepsTheDialogOpen)
{
    TfrmInstallDev dialog(nullptr, client.get(), 3);
    // Shown so that the test can tell a dialog that stays open from one that closes.
    dialog.show();
    // Whitespace alone, a tab included, counts as empty.
    dialog.ledDevAddr->setText(QStringLiteral(" \t "));
    dialog.ledDevName->setText(QStringLiteral("名称"));
    RunGuarded([&] { dialog.btnOKClick(); });
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("设备地址不能为空.")});
    // The dialog's own focusWidget names the child that would get the focus, so this holds even if
    // the window is not active.
    EXPECT_EQ(dialog.focusWidget(), static_cast<QWidget*>(dialog.ledDevAddr));
    EXPECT_TRUE(dialog.isVisible());

    // Drops the first message, so that the next comparison sees only the one about the name.
    prompt.Clear();
    dialog.ledDevAddr->setText("12");
    dialog.ledDevName->setText(QStringLiteral("   "));
    RunGuarded([&] { dialog.btnOKClick(); });
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("设备名称不能为空.")});
    EXPECT_EQ(dialog.focusWidget(), static_cast<QWidget*>(dialog.ledDevName));
    // Dev is filled while the checks run and can be half set after a refusal; its contents count
    // only once the result is mrOk.
    EXPECT_EQ(dialog.Dev.dev_addr, "12"); // taken before the name was checked
    EXPECT_EQ(prompt.Records()[0].kind, CScriptedPrompt::Kind::ShowMessage);

    // The same dialog is used again after two refusals: 13 replaces the 12 taken before, and this
    // time it closes.
    dialog.ledDevAddr->setText("13");
    dialog.ledDevName->setText(QStringLiteral("名称"));
    RunGuarded([&] { dialog.btnOKClick(); });
    EXPECT_EQ(dialog.Dev.dev_addr, "13");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrOk);
}

TEST_F(InstallDevTest, ShowModalResults)
{
    TfrmInstallDev dialog(nullptr, client.get(), 3);
    // Has to be set up before ShowModal, which does not return until the dialog is closed.
    ActOnNextModal([](QWidget* widget) {
        auto* d = static_cast<TfrmInstallDev*>(widget);
        d->ledDevAddr->setText("2");
        d->ledDevName->setText("n");
        d->btnOK->click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    // No model was picked, so this is the first one of the first type: 32, then 11.
    EXPECT_EQ(dialog.Dev.mf_id, 11);

    ActOnNextModal([](QWidget* widget) { widget->close(); });
    // Closing the window gives mrCancel even though the same dialog ended with mrOk before; the
    // earlier result does not carry over.
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}
