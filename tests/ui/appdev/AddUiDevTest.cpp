// The dialog "新增应用设备" (requests 202, 302) and the frame's adding of
// an application device (301).
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "AppDevFixture.h"
#include "GbkText.h"
#include "LimitedEdit.h"
#include "ModalAction.h"
#include "ShownText.h"
#include "formAddUiDev.h"
#include "frameDev.h"

using FakeHost::SReply;

namespace {

// Running total of the bytes reported to CountDecoded. It outlives a single test, so whoever
// measures sets it to 0 first.
std::size_t decodedBytes = 0;

void CountDecoded(std::size_t bytes)
{
    decodedBytes += bytes;
}

// Fills the client and the fake host with three free raw devices of two types and one bound
// device. Tests of the dialog alone call MakeDialog; tests of the whole adding call MakeFrame and
// drive the dialog through ActOnNextModal, because the frame opens it modally.
class AddUiDev : public AppDevFixture {
protected:
    void SetUp() override
    {
        AppDevFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would go on with a fixture that is half made.
        if (HasFatalFailure())
            return;
        SetSmallRoom();
        // These names label the type nodes of the raw-device tree, such as "[2] UPS". They are set
        // on the client directly, so no request for them shows up in the log.
        Iot::ListDefDevTypeDB& rawTypes = client->GetDevTypeList();
        rawTypes.emplace_back().dev_type = 1;
        rawTypes.back().dev_type_name = Gbk("温湿度传感器");
        rawTypes.emplace_back().dev_type = 2;
        rawTypes.back().dev_type_name = "UPS";
        // Held until SetUp ends, so both lists are changed under the one lock.
        auto lock = host->Lock();
        Lists().devs = {
            {5, 1, 11, Gbk("温湿度五"), 1, 0, "5", "", false},
            {7, 1, 12, Gbk("温湿度七"), 1, 2, "7", "", false},
            {6, 2, 21, Gbk("UPS六"), 1, 1, "6", "", false},
            {101, 1, 11, "bound", 1, 3, "101", "", false}, // named by device 11: not offered
        };
        // Keyed by dev_type. Type 2 offers two entries so that tests can pick the second one, id
        // 4, and tell a real choice from the preselected first entry.
        Lists().uiDevTypesByDevType = {
            {1, {{1, Gbk("温湿度"), 1, 32, ""}}},
            {2, {{2, "UPS", 2, 34, ""}, {4, Gbk("UPS扩展"), 2, 34, ""}}},
        };
    }

    // Opens the dialog without a frame and without a modal loop, so the test can go on and call
    // its slots directly.
    void MakeDialog()
    {
        dialog = std::make_unique<TfrmAddUiDev>(nullptr, client.get());
        dialog->show();
        // Click needs the place of a node on the screen, and a node under a collapsed parent has
        // none.
        dialog->frmeDev1->tvDev->expandAll();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The dialog was given a bare pointer to the client, so it goes before the base fixture
        // takes its own things down.
        dialog.reset();
        AppDevFixture::TearDown();
    }

    // The raw-device node "[id] name" of the dialog's tree.
    static QTreeWidgetItem* RawNode(TfrmAddUiDev* dlg, const QString& prefix)
    {
        // The first match wins, and nullptr means none. Type nodes and device nodes carry the same
        // "[id] " form, which works because the ids in SetUp do not overlap: "[1] " is a type and
        // "[5] " a device. The closing bracket in the prefix keeps "[1] " from matching "[101] ".
        QTreeWidgetItem* found = nullptr;
        ForEachTreeNode(dlg->frmeDev1->tvDev, [&](QTreeWidgetItem* node) {
            if (!found && node->text(0).startsWith(prefix))
                found = node;
        });
        return found;
    }

    static void Click(TfrmAddUiDev* dlg, QTreeWidgetItem* node)
    {
        // A real mouse press rather than setCurrentItem, so the tree's click handling runs too. It
        // goes to the viewport because visualItemRect counts in viewport coordinates. The node
        // must exist and its parents must be expanded.
        QTreeWidget* tree = dlg->frmeDev1->tvDev;
        const QPoint pos = tree->visualItemRect(node).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pos);
    }

    static QStringList Types(TfrmAddUiDev* dlg)
    {
        QStringList items;
        for (int i = 0; i < dlg->cmbUiDevType->count(); ++i)
            items << dlg->cmbUiDevType->itemText(i);
        return items;
    }

    std::unique_ptr<TfrmAddUiDev> dialog;
};

} // namespace

TEST_F(AddUiDev, LayoutAndFreeRawDevices)
{
    MakeDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("新增应用设备"));
    EXPECT_EQ(dialog->size(), QSize(302, 381));
    EXPECT_EQ(dialog->GroupBox1->title(), QStringLiteral("类型和名称"));
    EXPECT_EQ(dialog->grpOp->title(), QStringLiteral("操作"));
    EXPECT_EQ(dialog->Label1->text(), QStringLiteral("应用设备类型："));
    EXPECT_EQ(dialog->ledUiDevName->EditLabel()->text(), QStringLiteral("应用设备名称："));
    EXPECT_EQ(dialog->btnOk->text(), QStringLiteral("确定"));
    // A push button in a QDialog is autoDefault unless told otherwise, and Return in the name edit
    // would then press it.
    EXPECT_FALSE(dialog->btnOk->isDefault() || dialog->btnOk->autoDefault());
    EXPECT_FALSE(dialog->cmbUiDevType->isEditable());
    EXPECT_EQ(dialog->cmbUiDevType->count(), 0);
    EXPECT_TRUE(dialog->ledUiDevName->text().isEmpty());
    EXPECT_EQ(dialog->ledUiDevName->MaxLength(), 0);
    // The combo, above the name edit, comes before it in the tab order.
    QWidget* next = dialog->cmbUiDevType->nextInFocusChain();
    // Steps over widgets that Tab does not stop at. The focus chain is a ring, so the loop also
    // ends on coming back to the combo, and the check below then fails instead of hanging.
    while (next != dialog->cmbUiDevType && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, dialog->ledUiDevName);

    // Opening costs one request. The types (302) are not asked for until a device is chosen.
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{202}));
    EXPECT_EQ(LastBody(202), "{\"intf_id\":0,\"only_unused\":1}");
    EXPECT_NE(RawNode(dialog.get(), QStringLiteral("[5] ")), nullptr);
    EXPECT_EQ(RawNode(dialog.get(), QStringLiteral("[101] ")), nullptr);
}

TEST_F(AddUiDev, OkChecks)
{
    MakeDialog();
    // Nothing selected, a type node, then a device without types.
    RunGuarded([&] { dialog->btnOKClick(); });
    // "[1] " is a type node: it counts as no device, so the name stays empty, OK gives the same
    // message again and no 302 goes out.
    Click(dialog.get(), RawNode(dialog.get(), QStringLiteral("[1] ")));
    EXPECT_TRUE(dialog->ledUiDevName->text().isEmpty());
    RunGuarded([&] { dialog->btnOKClick(); });
    EXPECT_EQ(prompt.MessageTexts(), (QStringList{"请选择关联的原始设备.", "请选择关联的原始设备."}));
    EXPECT_EQ(Count(302), 0);

    prompt.Clear();
    // One empty answer for the next 302 only; the click after it gets the host's own list again.
    host->Script(302, SReply::Ok("[]"), 1);
    Click(dialog.get(), RawNode(dialog.get(), QStringLiteral("[5] ")));
    EXPECT_EQ(dialog->ledUiDevName->text(), QStringLiteral("温湿度五"));
    EXPECT_EQ(dialog->cmbUiDevType->count(), 0);
    RunGuarded([&] { dialog->btnOKClick(); });
    EXPECT_EQ(prompt.MessageTexts(), QStringList{"可选的应用设备类型为空."});

    // A name of blanks: refused, the focus goes to the name.
    prompt.Clear();
    // The same device once more. Its types now arrive, so the check for an empty type list passes
    // and the name is what gets refused.
    Click(dialog.get(), RawNode(dialog.get(), QStringLiteral("[5] ")));
    EXPECT_EQ(Types(dialog.get()), QStringList{"[1] 温湿度"});
    dialog->ledUiDevName->setText(QStringLiteral("   "));
    // Puts the focus elsewhere first, so that finding it on the name edit below shows that the
    // check moved it.
    dialog->cmbUiDevType->setFocus();
    RunGuarded([&] { dialog->btnOKClick(); });
    EXPECT_EQ(prompt.MessageTexts(), QStringList{"应用设备名称不能为空."});
    EXPECT_EQ(dialog->focusWidget(), dialog->ledUiDevName);
    EXPECT_TRUE(dialog->isVisible());
    // Still 0: the refused OK ended the dialog with no result.
    EXPECT_EQ(dialog->result(), 0);
}

TEST_F(AddUiDev, FailedTypeReadShowsTheErrorAndLeavesNoTypes)
{
    MakeDialog();
    // Starts with a device that has types, so that the empty combo at the end shows the old
    // entries were removed and not merely never loaded.
    Click(dialog.get(), RawNode(dialog.get(), QStringLiteral("[6] ")));
    ASSERT_EQ(Types(dialog.get()), (QStringList{"[2] UPS", "[4] UPS扩展"}));
    EXPECT_EQ(dialog->cmbUiDevType->currentIndex(), 0);
    // The request carries the raw device's whole record from SetUp: id 6, type 2, maker field 21,
    // interface 1 with sub-number 1, address "6". The name travels in GBK.
    EXPECT_EQ(LastBody(302),
              "{\"dev_addr\":\"6\",\"dev_id\":6,\"dev_name\":\"" + Gbk("UPS六") +
                  "\",\"dev_type\":2,\"intf_id\":1,\"intf_sub\":1,\"mf_id\":21,\"remark\":\"\"}");

    host->Script(302, SReply::Error(1, 3, Gbk("类型读取失败")), 1);
    Click(dialog.get(), RawNode(dialog.get(), QStringLiteral("[5] ")));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::make_tuple(QStringLiteral("类型读取失败"), int(mtInformation), TMsgDlgButtons(mbOK)));
    // The name already follows the newly chosen device although its types could not be read.
    EXPECT_EQ(dialog->ledUiDevName->text(), QStringLiteral("温湿度五"));
    EXPECT_EQ(dialog->cmbUiDevType->count(), 0);
}

TEST_F(AddUiDev, AClickOnTheCurrentDeviceReloads)
{
    MakeDialog();
    QTreeWidgetItem* device = RawNode(dialog.get(), QStringLiteral("[5] "));
    Click(dialog.get(), device);
    EXPECT_EQ(Count(302), 1);
    dialog->ledUiDevName->setText(QStringLiteral("机房一"));
    // The current item does not change here, so a reload tied only to a change of current item
    // would miss this click. The typed name is replaced by the device's own.
    Click(dialog.get(), device);
    EXPECT_EQ(Count(302), 2);
    EXPECT_EQ(dialog->ledUiDevName->text(), QStringLiteral("温湿度五"));
}

TEST_F(AddUiDev, KeyboardMovesReloadSoIdAndTypeMatch)
{
    MakeDialog();
    // Device 7 is the last row under type 1, so one Down reaches the type node and the next Down
    // device 6.
    Click(dialog.get(), RawNode(dialog.get(), QStringLiteral("[7] ")));
    ASSERT_EQ(Types(dialog.get()), QStringList{"[1] 温湿度"});
    QTreeWidget* tree = dialog->frmeDev1->tvDev;
    QTest::keyClick(tree, Qt::Key_Down); // the type node "[2] UPS": nothing changes
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("[2] UPS"));
    EXPECT_EQ(dialog->ledUiDevName->text(), QStringLiteral("温湿度七"));
    QTest::keyClick(tree, Qt::Key_Down); // "[6] UPS六"
    EXPECT_EQ(dialog->ledUiDevName->text(), QStringLiteral("UPS六"));
    ASSERT_EQ(Types(dialog.get()), (QStringList{"[2] UPS", "[4] UPS扩展"}));
    // The second entry, id 4, which device 7 does not offer.
    dialog->cmbUiDevType->setCurrentIndex(1);

    RunGuarded([&] { dialog->btnOKClick(); });
    EXPECT_EQ(dialog->result(), int(mrOk));
    Iot::SAddUiDev add;
    dialog->GetAddUiDev(&add);
    // Without a reload on keyboard moves, the id of device 6 could be paired with a type left over
    // from device 7.
    EXPECT_EQ(add.dev_id, 6);
    EXPECT_EQ(add.ui_dev_type, 4);
    EXPECT_EQ(add.ui_dev_name, Gbk("UPS六"));
}

// A type's name is host text: shown cut like a list cell, however long,
// and the type chosen is the item's own id whatever brackets its name holds.
TEST_F(AddUiDev, TypeNamesAreShownBoundedAndTheIdComesWithTheItem)
{
    const std::string huge(7'000'000, 'x');
    {
        auto lock = host->Lock();
        // Replaces the list of type 2 from SetUp. The block gives the lock back before the dialog
        // talks to the host.
        Lists().uiDevTypesByDevType[2] = {
            {2, "UPS]", 2, 34, ""}, {4, "[9] UPS", 2, 34, ""}, {5, huge, 2, 34, ""}, {8, "] [", 2, 34, ""}};
    }
    MakeDialog();
    Click(dialog.get(), RawNode(dialog.get(), QStringLiteral("[6] ")));
    QComboBox* types = dialog->cmbUiDevType;
    ASSERT_EQ(types->count(), 4);
    EXPECT_EQ(types->itemText(0), QStringLiteral("[2] UPS]"));
    EXPECT_EQ(types->itemText(1), QStringLiteral("[4] [9] UPS"));
    EXPECT_EQ(types->itemText(2).size(), kShownFieldChars);
    EXPECT_TRUE(types->itemText(2).startsWith(QStringLiteral("[5] xxx")));
    EXPECT_TRUE(types->itemText(2).endsWith(QChar(0x2026)));
    EXPECT_EQ(types->itemText(3), QStringLiteral("[8] ] ["));
    // The list opens on the bounded texts.
    types->showPopup();
    QTRY_VERIFY(types->view()->isVisible());
    types->hidePopup();

    // The ids in item order. The names invite misreading: "[4] [9] UPS" also holds a 9 in
    // brackets, but the item must yield 4.
    const int ids[] = {2, 4, 5, 8};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(types->itemData(i).toInt(), ids[i]);
        types->setCurrentIndex(i);
        Iot::SAddUiDev add;
        // Reads the current choice directly; the dialog need not be closed with OK for that.
        dialog->GetAddUiDev(&add);
        EXPECT_EQ(add.ui_dev_type, ids[i]);
    }
}

// A type name of seven million characters, Chinese among them, costs what
// is shown:
// choosing the raw device converts a bounded part of it, and the item
// shows it cut like any other.
TEST_F(AddUiDev, AHugeTypeNameIsCutBeforeItIsConverted)
{
    // One Chinese character, then ASCII: no shortcut for a plain ASCII text
    // applies, and the answer stays as large as the ASCII case's.
    std::string huge = Gbk("类") + std::string(6'999'999, 'x');
    {
        auto lock = host->Lock();
        Lists().uiDevTypesByDevType[2] = {{5, std::move(huge), 2, 34, ""}, {8, Gbk("UPS扩展"), 2, 34, ""}};
    }
    MakeDialog();
    decodedBytes = 0;
    {
        // Counts only within this block, so opening the dialog and the checks afterwards add
        // nothing to the total.
        Tarn::CScopedGbkDecodeObserver counting(&CountDecoded);
        Click(dialog.get(), RawNode(dialog.get(), QStringLiteral("[6] ")));
    }
    // Every other text of the answer is short: far below one megabyte.
    EXPECT_LT(decodedBytes, 1'000'000u);
    QComboBox* types = dialog->cmbUiDevType;
    ASSERT_EQ(types->count(), 2);
    // The prefix "[5] " and the Chinese character make 5 characters, then come 250 of x and the
    // ellipsis: 256 in all, the limit checked on the next line.
    EXPECT_EQ(types->itemText(0), QStringLiteral("[5] 类") + QString(250, QLatin1Char('x')) + QChar(0x2026));
    EXPECT_EQ(types->itemText(0).size(), kShownFieldChars);
    EXPECT_EQ(types->itemText(1), QStringLiteral("[8] UPS扩展"));
    EXPECT_EQ(types->itemData(0).toInt(), 5);
}

TEST_F(AddUiDev, ClosingTheDialogAddsNothing)
{
    MakeFrame();
    Select(Node(QStringLiteral("一号机房")));
    // Forgets the requests that built the frame, so that Numbers() below lists just those of the
    // dialog.
    host->ClearLog();
    // Queued before the call that opens the dialog, since that call does not return until the
    // dialog is closed.
    ActOnNextModal([](QWidget* dlg) { dlg->close(); }, "TfrmAddUiDev");
    RunGuarded([&] { frame->popAddDevUiClick(); });
    // 0 shows that the action ran, so the dialog really did open.
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{202}));
    EXPECT_EQ(Outline(), (QStringList{"总部", "  温湿度甲", "  一号机房", "    UPS乙"}));
}

TEST_F(AddUiDev, AddedDeviceComesLastUnderItsArea)
{
    MakeFrame();
    // Leaves just the top area open, so the check near the end can tell whether adding a device
    // expanded the sub-area.
    frame->tvDevUi->collapseAll();
    frame->tvDevUi->expandItem(frame->tvDevUi->topLevelItem(0));
    QTreeWidgetItem* root = Node(QStringLiteral("总部"));
    ASSERT_TRUE(RightClick(root));
    host->ClearLog();
    ActOnNextModal(
        [this](QWidget* w) {
            auto* dlg = static_cast<TfrmAddUiDev*>(w);
            dlg->frmeDev1->tvDev->expandAll();
            // Comes before the type and the name are set, because choosing a device reloads both
            // and would overwrite them.
            Click(dlg, RawNode(dlg, QStringLiteral("[6] ")));
            dlg->cmbUiDevType->setCurrentIndex(1);
            // The blanks around the name must be gone in request 301 and in the tree.
            dlg->ledUiDevName->setText(QStringLiteral("  新UPS "));
            dlg->btnOk->click();
            if (dlg->isVisible())
                dlg->reject(); // a failed check must not hold the test
        },
        "TfrmAddUiDev");
    RunGuarded([&] { frame->popAddDevUiClick(); });
    EXPECT_EQ(PendingModalActions(), 0);
    // 202 when the dialog opens, 302 on the click on the device, 301 once OK was accepted.
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{202, 302, 301}));
    EXPECT_EQ(LastBody(301),
              "{\"area_id\":1,\"dev_id\":6,\"remark\":\"\",\"ui_dev_name\":\"" + Gbk("新UPS") +
                  "\",\"ui_dev_type\":4}");
    // After the sub-area, not selected; the selection stays on the area.
    EXPECT_EQ(Outline(), (QStringList{"总部", "  温湿度甲", "  一号机房", "    UPS乙", "  新UPS"}));
    // Index 2, behind the device at 0 and the sub-area at 1.
    QTreeWidgetItem* added = root->child(2);
    EXPECT_EQ(NodeImageIndex(added), 1);
    auto* record = NodeUiDev(added);
    ASSERT_NE(record, nullptr);
    // The dialog never sets this id: it comes from the host's answer to 301.
    EXPECT_EQ(record->ui_dev_id, 13);
    EXPECT_EQ(record->dev_id, 6);
    EXPECT_EQ(frame->SelectedNode(), root);
    EXPECT_FALSE(Node(QStringLiteral("一号机房"))->isExpanded());
    EXPECT_TRUE(prompt.Records().empty());

    // The new device can be selected and deleted like any other.
    Select(added);
    EXPECT_EQ(frame->ledUiDevId->text(), QStringLiteral("13"));
    // Without a queued Yes, the scripted prompt would answer No to a question that offers it, and
    // the device would stay.
    prompt.QueueResult(mrYes);
    RunGuarded([&] { frame->popDelDevUiClick(); });
    EXPECT_EQ(Outline(), (QStringList{"总部", "  温湿度甲", "  一号机房", "    UPS乙"}));
}

TEST_F(AddUiDev, FailedAddShowsAWarning)
{
    MakeFrame();
    Select(Node(QStringLiteral("一号机房")));
    // The refusal comes from the host, after the dialog has closed with OK, so the frame has to
    // report it.
    host->Script(301, SReply::Error(1, 4, Gbk("设备已绑定")), 1);
    ActOnNextModal(
        [this](QWidget* w) {
            auto* dlg = static_cast<TfrmAddUiDev*>(w);
            dlg->frmeDev1->tvDev->expandAll();
            Click(dlg, RawNode(dlg, QStringLiteral("[5] ")));
            dlg->btnOk->click();
            if (dlg->isVisible())
                dlg->reject(); // a failed check must not hold the test
        },
        "TfrmAddUiDev");
    RunGuarded([&] { frame->popAddDevUiClick(); });
    ASSERT_EQ(Boxes().size(), 1u);
    // A warning, whereas a failed read of the types is shown as information.
    EXPECT_EQ(Boxes()[0], std::make_tuple(QStringLiteral("设备已绑定"), int(mtWarning), TMsgDlgButtons(mbOK)));
    EXPECT_EQ(Outline(), (QStringList{"总部", "  温湿度甲", "  一号机房", "    UPS乙"}));
}

// An answer that names no new device adds no node: a node with id 0 would
// address every later rename or delete to no device.
TEST_F(AddUiDev, AnAnswerWithoutADeviceIdAddsNothing)
{
    // An empty object, and one that has the other fields but lacks ui_dev_id.
    const char* answers[] = {"{}", "{\"area_id\":2,\"dev_id\":5,\"ui_dev_name\":\"x\",\"ui_dev_type\":1}"};
    MakeFrame();
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        Select(Node(QStringLiteral("一号机房")));
        // Boxes() must hold this round's message alone.
        prompt.Clear();
        host->Script(301, SReply::Ok(answer), 1);
        ActOnNextModal(
            [this](QWidget* w) {
                auto* dlg = static_cast<TfrmAddUiDev*>(w);
                dlg->frmeDev1->tvDev->expandAll();
                Click(dlg, RawNode(dlg, QStringLiteral("[5] ")));
                dlg->btnOk->click();
                if (dlg->isVisible())
                    dlg->reject(); // a failed check must not hold the test
            },
            "TfrmAddUiDev");
        frame->popAddDevUiClick();
        EXPECT_EQ(Count(301), 1);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(
            Boxes()[0],
            std::make_tuple(QStringLiteral("主机没有返回新应用设备的编号."), int(mtWarning), TMsgDlgButtons(mbOK)));
        EXPECT_EQ(Outline(), (QStringList{"总部", "  温湿度甲", "  一号机房", "    UPS乙"}));
        // Otherwise the second round would count two requests 301.
        host->ClearLog();
    }
}
