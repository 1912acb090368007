/*
 * Runs the dialog that adds one linkage rule: a condition at the top, a target device from the
 * tree on the left, one of its writable properties and up to two parameter values. Picking a
 * device requests its properties, and picking a property requests its parameter definitions and
 * then enables OK. A click on OK checks the texts, fills link from them and sends it to the host;
 * mrOk comes back after the host accepts. selectedProp points at a list row, so it must be reset
 * whenever the rows are deleted.
 */
#include "formSelectAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ButtonKeys.h"
#include "CheckPropParams.h"
#include "DialogPlace.h"
#include "FormFields.h"
#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "LimitedEdit.h"
#include "ListRoomPrompt.h"
#include "PropRows.h"
#include "PropRules.h"
#include "Prompt.h"
#include "ReportList.h"
#include "RequestForms.h"
#include "ShownText.h"
#include "TreeNodes.h"
#include "frameDevUi.h"

namespace {

constexpr int kClientWidth = 685;
constexpr int kClientHeight = 467;
constexpr int kCondHeight = 73; // GroupBox3, top
constexpr int kOpHeight = 59; // grpOp, bottom
constexpr int kLeftWidth = 225; // pnLeft
constexpr int kParamHeight = 86; // GroupBox2, bottom of the centre

} // namespace

TfrmSelectAtion::TfrmSelectAtion(QWidget* owner, Iot::CIotClient* client, Iot::SAddLinkUi* source)
    : QDialog(owner), client(client)
{
    // link is a copy, so what btnOkClick fills in does not reach the caller's source.
    if (source != nullptr)
        link = *source;
    CreateControls();

    frmeDevUi1->LoadTree(client);
    // Only now: filling the tree selects nothing on the operator's behalf.
    ConnectGuarded(frmeDevUi1->tvDevUi, &QTreeWidget::currentItemChanged, this,
                   &TfrmSelectAtion::frmeDevUi1tvDevUiChange);

    // grpOp is 685 wide and btnOk 75, so x becomes (685 - 75) / 2 = 305, while y stays as it was.
    btnOk->move((grpOp->width() - btnOk->width()) / 2, btnOk->y());
}

TfrmSelectAtion::~TfrmSelectAtion() = default;

void TfrmSelectAtion::CreateControls()
{
    SetUpDialog(this,
                {.name = "frmSelectAtion",
                 .caption = QStringLiteral("选择动作"),
                 .size = {kClientWidth, kClientHeight},
                 .centreOnOwner = true});

    // Top: the condition.
    GroupBox3 = new QGroupBox(QStringLiteral("联动条件"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(0, 0, kClientWidth, kCondHeight);
    ckbCondValue = new QCheckBox(QStringLiteral("条件"), GroupBox3);
    ckbCondValue->setObjectName(QStringLiteral("ckbCondValue"));
    ckbCondValue->setGeometry(16, 30, 50, 17);
    ckbCondValue->setChecked(true);
    ckbCondValue->setEnabled(false);
    cmbPropCond = new QComboBox(GroupBox3);
    cmbPropCond->setObjectName(QStringLiteral("cmbPropCond"));
    cmbPropCond->setGeometry(70, 28, 110, 21);
    const QString conditions[] = {QStringLiteral("大于"),     QStringLiteral("大于等于"), QStringLiteral("小于"),
                                  QStringLiteral("小于等于"), QStringLiteral("等于"),     QStringLiteral("不等于"),
                                  QStringLiteral("范围内"),   QStringLiteral("范围外")};
    // The ids 1 to 8 follow the array order and go into the rule through ComboId, and
    // cmbPropCondChange relies on 7 and 8 being the two ranges, so the order must stay.
    for (int id = 1; id <= 8; ++id)
        AddComboItem(cmbPropCond, id, conditions[id - 1]);
    cmbPropCond->setCurrentIndex(0);
    lbPropValue1 = new TLabeledEdit(GroupBox3, QStringLiteral("条件值："));
    lbPropValue1->setObjectName(QStringLiteral("lbPropValue1"));
    lbPropValue1->setGeometry(256, 28, 60, 21);
    lbPropValue1->SetMaxLength(5);
    lbPropValue1->setText(QStringLiteral("1"));
    lbPropValue2 = new TLabeledEdit(GroupBox3, QStringLiteral("条件值2："));
    lbPropValue2->setObjectName(QStringLiteral("lbPropValue2"));
    lbPropValue2->setGeometry(400, 28, 60, 21);
    lbPropValue2->SetMaxLength(5);
    // Hidden by hand, since item 1 was chosen above before cmbPropCondChange is connected.
    lbPropValue2->setVisible(false);
    LedInterval = new TLabeledEdit(GroupBox3, QStringLiteral("联动间隔："));
    LedInterval->setObjectName(QStringLiteral("LedInterval"));
    LedInterval->setGeometry(545, 28, 60, 21);
    LedInterval->SetMaxLength(5);
    LedInterval->SetDigitsOnly(true);
    Label1 = new QLabel(QStringLiteral("秒"), GroupBox3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(610, 31);

    // Bottom: the OK button.
    grpOp = new QGroupBox(QStringLiteral("操作"), this);
    grpOp->setObjectName(QStringLiteral("grpOp"));
    grpOp->setGeometry(0, kClientHeight - kOpHeight, kClientWidth, kOpHeight);
    btnOk = new QPushButton(QStringLiteral("确定"), grpOp);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(0, 20, 75, 25);
    SetNoDefaultButton(btnOk);

    // Left: the area tree, where the target device is picked.
    const int middleTop = kCondHeight;
    // 467 - 73 - 59 leaves 335 for the middle band. On its right side GroupBox1 gets 335 - 86 =
    // 249 and GroupBox2 starts at 73 + 249 = 322, so it ends at 408, where grpOp begins.
    const int middleHeight = kClientHeight - kCondHeight - kOpHeight;
    pnLeft = new QWidget(this);
    pnLeft->setObjectName(QStringLiteral("pnLeft"));
    pnLeft->setGeometry(0, middleTop, kLeftWidth, middleHeight);
    auto* leftLayout = new QVBoxLayout(pnLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    frmeDevUi1 = new TfrmeDevUi(pnLeft);
    frmeDevUi1->setObjectName(QStringLiteral("frmeDevUi1"));
    leftLayout->addWidget(frmeDevUi1);

    // Centre: the target device's writable properties, and their parameters below.
    const int centreWidth = kClientWidth - kLeftWidth;
    GroupBox1 = new QGroupBox(QStringLiteral("可选属性"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(kLeftWidth, middleTop, centreWidth, middleHeight - kParamHeight);
    auto* propLayout = new QVBoxLayout(GroupBox1);
    lvProp =
        new TReportList(GroupBox1,
                        {{QString(),
                          kStretchColumn,
                          {QStringLiteral("[999] ") + kSampleName[0], QStringLiteral("[999] ") + kSampleName[1]}}});
    lvProp->setObjectName(QStringLiteral("lvProp"));
    lvProp->setHeaderHidden(true);
    QPalette white = lvProp->palette();
    white.setColor(QPalette::Base, Qt::white);
    lvProp->setPalette(white);
    propLayout->addWidget(lvProp);

    GroupBox2 = new QGroupBox(QStringLiteral("参数"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(kLeftWidth, middleTop + middleHeight - kParamHeight, centreWidth, kParamHeight);
    ledParam1 = new TLabeledEdit(GroupBox2, QStringLiteral("参数1："));
    ledParam1->setObjectName(QStringLiteral("ledParam1"));
    ledParam1->setGeometry(160, 22, 180, 21);
    ledParam1->SetMaxLength(28);
    lbUnit1 = PlainLabel(new QLabel(QStringLiteral("单位1"), GroupBox2));
    lbUnit1->setObjectName(QStringLiteral("lbUnit1"));
    lbUnit1->move(346, 25);
    ledParam2 = new TLabeledEdit(GroupBox2, QStringLiteral("参数2："));
    ledParam2->setObjectName(QStringLiteral("ledParam2"));
    ledParam2->setGeometry(160, 52, 180, 21);
    ledParam2->SetMaxLength(28);
    lbUnit2 = PlainLabel(new QLabel(QStringLiteral("单位2"), GroupBox2));
    lbUnit2->setObjectName(QStringLiteral("lbUnit2"));
    lbUnit2->move(346, 55);
    // Hidden until LoadTargetParams knows how many parameters the chosen property has.
    ledParam1->setVisible(false);
    lbUnit1->setVisible(false);
    ledParam2->setVisible(false);
    lbUnit2->setVisible(false);

    // Each call puts the second widget right after the first, so the pairs have to be chained in
    // this order.
    setTabOrder(cmbPropCond, lbPropValue1);
    setTabOrder(lbPropValue1, lbPropValue2);
    setTabOrder(lbPropValue2, LedInterval);
    setTabOrder(LedInterval, frmeDevUi1->tvDevUi);
    setTabOrder(frmeDevUi1->tvDevUi, lvProp);
    setTabOrder(lvProp, ledParam1);
    setTabOrder(ledParam1, ledParam2);
    setTabOrder(ledParam2, btnOk);

    ConnectGuarded(cmbPropCond, &QComboBox::currentIndexChanged, this, &TfrmSelectAtion::cmbPropCondChange);
    ConnectGuarded(lvProp, &QTreeWidget::itemSelectionChanged, this, &TfrmSelectAtion::lvPropChange);
    ConnectGuarded(btnOk, &QPushButton::clicked, this, &TfrmSelectAtion::btnOkClick);
}

int TfrmSelectAtion::ShowModal()
{
    return ExecModal(this);
}

// Qt calls this for the close box; the override ends the dialog with mrCancel instead of QDialog's
// own result.
void TfrmSelectAtion::reject()
{
    // The close box adds nothing.
    done(mrCancel);
}

void TfrmSelectAtion::keyPressEvent(QKeyEvent* event)
{
    // QDialog would call reject() on Escape; taking the key here keeps the dialog open with what
    // was typed.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- The target device -------------------------------------------------------------

void TfrmSelectAtion::frmeDevUi1tvDevUiChange()
{
    QTreeWidgetItem* node = frmeDevUi1->tvDevUi->currentItem();
    if (node == selectedNode)
        return;
    selectedNode = node;
    LoadTargetPropList();
}

void TfrmSelectAtion::ClearPropList()
{
    lvProp->setUpdatesEnabled(false);
    {
        const QSignalBlocker block(lvProp);
        lvProp->clear();
    }
    lvProp->setUpdatesEnabled(true);
    // The blocked list sent no signal, so the pointer is reset by hand. Left alone it would point
    // at a deleted row, and a new row made at the same address would pass for the old one in
    // lvPropChange and be ignored.
    selectedProp = nullptr;
}

void TfrmSelectAtion::LoadTargetPropList()
{
    Iot::SResDevUiDB* device = NodeUiDev(selectedNode);
    // A node without a device has no properties to offer, so the list is emptied and no request is
    // sent.
    if (device == nullptr) {
        ClearPropList();
        return;
    }
    Iot::ListUiProp props;
    Iot::CErrorMsg error;
    if (client->GetUiPropList(device, &props, &error) != 0) {
        ShowError(error);
        // The rows shown belong to another device: none of them may become
        // the target of this one.
        ForgetTarget();
        return;
    }
    FillTargetPropList(&props);
}

void TfrmSelectAtion::FillTargetPropList(Iot::ListUiProp* props)
{
    FillPropRows(lvProp, *props, Rules::IsPropWritable);
    // FillPropRows blocks the list's signals too, so the reset is needed here for the same reason
    // as in ClearPropList.
    selectedProp = nullptr;
}

// Returns the dialog to the state without a target: zero ids, no definitions, no parameter edits
// and OK disabled, until a property is chosen and its parameters are read.
void TfrmSelectAtion::ForgetTarget()
{
    ClearPropList();
    targetDevId = 0;
    targetPropId = 0;
    paramDefs.clear();
    HideParamEdits();
    btnOk->setEnabled(false);
}

void TfrmSelectAtion::HideParamEdits()
{
    lbUnit1->setVisible(false);
    lbUnit2->setVisible(false);
    ledParam1->setVisible(false);
    ledParam2->setVisible(false);
    // The texts go as well, so a value typed for one property is not offered for the next.
    ledParam1->clear();
    ledParam2->clear();
}

// ---- The target property -----------------------------------------------------------

void TfrmSelectAtion::lvPropChange()
{
    QTreeWidgetItem* item = SelectedItem(lvProp);
    if (item == selectedProp)
        return;
    selectedProp = item;
    SelectTargetProp();
}

void TfrmSelectAtion::SelectTargetProp()
{
    // Disabled first, so each early return and a failed request leave it that way.
    btnOk->setEnabled(false);
    if (selectedProp == nullptr)
        return;
    const Iot::SResDevUiDB* device = NodeUiDev(selectedNode);
    if (device == nullptr)
        return;
    // Both ids must be set before LoadTargetParams, which builds its request from them.
    targetDevId = device->ui_dev_id;
    targetPropId = PropRowId(selectedProp);
    if (LoadTargetParams() == 0)
        btnOk->setEnabled(true);
}

// Returns 0 on success and -1 after showing the error. The request comes before anything is
// hidden, so a failure leaves the edits and paramDefs as they were, and the caller keeps OK
// disabled.
int TfrmSelectAtion::LoadTargetParams()
{
    Iot::SResDevUiPropDB request;
    request.SetUiDevId(targetDevId);
    request.SetUiPropId(targetPropId);
    Iot::ListDefPropParamDB defs;
    Iot::CErrorMsg error;
    if (client->GetUiPropParamList(&request, &defs, &error) != 0) {
        ShowError(error);
        return -1;
    }
    HideParamEdits();
    // At most two parameters get an edit.
    if (defs.size() >= 1) {
        ledParam1->SetLabelText(ShownHostText(defs[0].param_name.c_str()) + QStringLiteral("："));
        ledParam1->setVisible(true);
        SetShownText(lbUnit1, ShownHostText(defs[0].unit.c_str()));
        // No layout holds the label, so it has to be sized to its new text by hand.
        lbUnit1->adjustSize();
        lbUnit1->setVisible(true);
    }
    if (defs.size() >= 2) {
        ledParam2->SetLabelText(ShownHostText(defs[1].param_name.c_str()) + QStringLiteral("："));
        ledParam2->setVisible(true);
        SetShownText(lbUnit2, ShownHostText(defs[1].unit.c_str()));
        lbUnit2->adjustSize();
        lbUnit2->setVisible(true);
    }
    paramDefs = defs;
    return 0;
}

// ---- The condition -----------------------------------------------------------------

void TfrmSelectAtion::cmbPropCondChange()
{
    // "[7] 范围内" and "[8] 范围外" use the second value; its text stays.
    lbPropValue2->setVisible(ComboId(cmbPropCond) >= 7);
}

// ---- Adding the rule ---------------------------------------------------------------

void TfrmSelectAtion::btnOkClick()
{
    // OK can be enabled with nothing chosen, for instance before the first selection, so the click
    // checks for a device and a property itself.
    if (NodeUiDev(selectedNode) == nullptr || SelectedItem(lvProp) == nullptr)
        return;

    std::string value1;
    if (!ToGbkField(QStringLiteral("条件值1"), TrimText(lbPropValue1->text()), value1))
        return;
    if (value1.empty()) {
        ShowInfo(QStringLiteral("条件值1不能为空"));
        FocusIfPossible(lbPropValue1);
        return;
    }
    std::string value2;
    // Converted even while the edit is hidden, because value2 goes into FillLinkRule in either
    // case; an empty text is refused when the chosen condition shows the edit.
    if (!ToGbkField(QStringLiteral("条件值2"), TrimText(lbPropValue2->text()), value2))
        return;
    if (lbPropValue2->isVisibleTo(this) && value2.empty()) {
        ShowInfo(QStringLiteral("条件值2不能为空"));
        FocusIfPossible(lbPropValue2);
        return;
    }
    // The interval: empty is 0 seconds; a text that is no whole number
    // (pasted past the digit filter) is refused, never sent as 0.
    const QString intervalText = TrimText(LedInterval->text());
    int interval = 0;
    if (!intervalText.isEmpty()) {
        try {
            interval = StrToInt(intervalText);
        } catch (const EConvertError&) {
            ShowInfo(QStringLiteral("联动间隔必须是整数"));
            FocusIfPossible(LedInterval);
            return;
        }
    }

    std::vector<std::string> params;
    TLabeledEdit* const edits[] = {ledParam1, ledParam2};
    for (int i = 0; i < 2; ++i) {
        TLabeledEdit* edit = edits[i];
        // Edit i was shown for definition i, so the positions match. A hidden edit is skipped, and
        // a property without parameters ends with an empty params.
        if (!edit->isVisibleTo(this))
            continue;
        const QString name = static_cast<int>(paramDefs.size()) > i ? ShownHostText(paramDefs[i].param_name.c_str())
                                                                    : edit->EditLabel()->text();
        std::string value;
        if (!ToGbkField(name, TrimText(edit->text()), value))
            return;
        if (value.empty()) {
            ShowInfo(name + QStringLiteral("不能为空."));
            FocusIfPossible(edit);
            return;
        }
        params.push_back(value);
    }

    Iot::CErrorMsg checkError;
    // Each shown edit has a text by now; this step checks the values together against the
    // definitions, before link is changed.
    if (!Rules::CheckPropParams(&paramDefs, Rules::JoinParamTexts(params), &checkError)) {
        ShowError(checkError);
        return;
    }
    Rules::FillLinkRule(link, ComboId(cmbPropCond), value1, value2, targetDevId, targetPropId, params, interval);

    Iot::CErrorMsg error;
    // A refusal leaves the dialog open with its input, so the operator can correct it and click
    // again.
    if (client->AddLink(&link, &error) != 0) {
        if (!ShowIfNoRoom(error))
            ShowError(error);
        return;
    }
    done(mrOk);
}
