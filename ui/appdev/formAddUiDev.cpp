/*
 * Lets the operator pick a raw device and takes the name and the possible types for a new
 * application device from it. The constructor loads the tree before it connects the tree's
 * signals, so loading does not run the selection handler. After that, a new selection or a click
 * on the selected device runs frmeDev1tvDevClick. The OK handler only checks the input and closes;
 * GetAddUiDev then reads the widgets themselves, so it must be called while the dialog still
 * exists.
 */
#include "formAddUiDev.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "ButtonKeys.h"
#include "DialogPlace.h"
#include "FormFields.h"
#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "GbkQt.h"
#include "ImageLists.h"
#include "LimitedEdit.h"
#include "Prompt.h"
#include "ReportList.h"
#include "ShownText.h"
#include "TreeNodes.h"
#include "frameDev.h"

TfrmAddUiDev::TfrmAddUiDev(QWidget* owner, Iot::CIotClient* client) : QDialog(owner), client(client)
{
    SetUpDialog(
        this,
        {.name = "frmAddUiDev", .caption = QStringLiteral("新增应用设备"), .size = {302, 381}, .centreOnOwner = true});

    frmeDev1 = new TfrmeDev(this);
    frmeDev1->setObjectName(QStringLiteral("frmeDev1"));
    frmeDev1->setGeometry(0, 0, 302, 230);

    GroupBox1 = new QGroupBox(QStringLiteral("类型和名称"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 230, 302, 92);
    Label1 = new QLabel(QStringLiteral("应用设备类型："), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(22, 22);
    // Made in the order of the screen, which Tab follows.
    cmbUiDevType = new QComboBox(GroupBox1);
    cmbUiDevType->setObjectName(QStringLiteral("cmbUiDevType"));
    cmbUiDevType->setEditable(false);
    cmbUiDevType->setGeometry(112, 19, 162, 21);
    ledUiDevName = new TLabeledEdit(GroupBox1, QStringLiteral("应用设备名称："));
    ledUiDevName->setObjectName(QStringLiteral("ledUiDevName"));
    ledUiDevName->setGeometry(112, 54, 162, 21);

    grpOp = new QGroupBox(QStringLiteral("操作"), this);
    grpOp->setObjectName(QStringLiteral("grpOp"));
    grpOp->setGeometry(0, 322, 302, 59);
    btnOk = new QPushButton(QStringLiteral("确定"), grpOp);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(112, 18, 75, 25);
    btnOk->setIcon(SmallIcon(16, QColor(40, 150, 90), QStringLiteral("√")));
    SetNoDefaultButton(btnOk);
    ConnectGuarded(btnOk, &QPushButton::clicked, this, &TfrmAddUiDev::btnOKClick);

    frmeDev1->LoadTree(client);

    // Every change of the selected raw device, by mouse or keyboard, takes
    // that device's name and types; a click on the selected one does too.
    QTreeWidget* tree = frmeDev1->tvDev;
    ConnectGuarded(tree, &QTreeWidget::itemSelectionChanged, this, &TfrmAddUiDev::frmeDev1tvDevClick);
    // A click that moves the selection has already reloaded through itemSelectionChanged, so it
    // must not reload again here. With A selected, pressing on B records A and the click on B is
    // skipped; the next click on B records B and reloads.
    ConnectGuarded(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item != nullptr && item == selectedAtPress)
            frmeDev1tvDevClick();
    });
    // Mouse events of an item view arrive at its viewport, not at the tree widget itself.
    tree->viewport()->installEventFilter(this);
}

TfrmAddUiDev::~TfrmAddUiDev()
{
    // The child widgets are deleted by the base class after this body has run. Without these two
    // calls, an event or a selection change during that teardown could still reach handlers of a
    // dialog that is already partly destroyed.
    frmeDev1->tvDev->viewport()->removeEventFilter(this);
    frmeDev1->tvDev->blockSignals(true);
}

int TfrmAddUiDev::ShowModal()
{
    return ExecModal(this);
}

bool TfrmAddUiDev::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the tree handles the press, so this is still the old selection. The
    // event is passed on, and the tree selects as usual.
    if (watched == frmeDev1->tvDev->viewport() && event->type() == QEvent::MouseButtonPress)
        selectedAtPress = SelectedRawDevice();
    return QDialog::eventFilter(watched, event);
}

QTreeWidgetItem* TfrmAddUiDev::SelectedRawDevice() const
{
    // A selected node without a device record counts as no selection, so callers need to test only
    // for null.
    QTreeWidgetItem* node = SelectedItem(frmeDev1->tvDev);
    return frmeDev1->NodeDevice(node) == nullptr ? nullptr : node;
}

void TfrmAddUiDev::frmeDev1tvDevClick()
{
    const Iot::SResDevDB* selected = frmeDev1->NodeDevice(SelectedRawDevice());
    if (selected == nullptr)
        return;
    // The client gets a pointer to a local copy, so nothing the call does to it reaches the tree's
    // record.
    Iot::SResDevDB chosen(*selected);
    Iot::SResDevDB* device = &chosen;
    ledUiDevName->setText(FromGbk(device->dev_name));
    // Cleared before the request: if that fails, the list stays empty and btnOKClick refuses, so a
    // type of the previous device cannot be paired with this one.
    cmbUiDevType->clear();
    Iot::ListDefUiDevTypeDB types;
    Iot::CErrorMsg error;
    if (client->GetUiDevTypeListByDev(device, &types, &error) != 0) {
        ShowMessageDlg(QStringLiteral("提示"), error.GetMsg(), mtInformation, mbOK, 0);
        return;
    }
    for (const Iot::SDefUiDevTypeDB& type : types)
        AddComboItem(cmbUiDevType, type.ui_dev_type, ShownHostText(type.ui_dev_type_name));
    if (cmbUiDevType->count() > 0)
        cmbUiDevType->setCurrentIndex(0);
}

void TfrmAddUiDev::btnOKClick()
{
    if (SelectedRawDevice() == nullptr) {
        ShowInfo(QStringLiteral("请选择关联的原始设备."));
        return;
    }
    // The converted name is dropped here; GetAddUiDev converts the edit's text again after the
    // dialog has closed.
    std::string name;
    if (!RequiredText(ledUiDevName, QStringLiteral("应用设备名称"), QStringLiteral("应用设备名称不能为空."), name))
        return;
    if (cmbUiDevType->count() == 0) {
        ShowInfo(QStringLiteral("可选的应用设备类型为空."));
        return;
    }
    done(mrOk);
}

void TfrmAddUiDev::GetAddUiDev(Iot::SAddUiDev* record) const
{
    const Iot::SResDevDB* device = frmeDev1->NodeDevice(SelectedRawDevice());
    if (record == nullptr || device == nullptr)
        return;
    record->SetDevId(device->dev_id);
    record->SetUiDevType(ComboId(cmbUiDevType));
    std::string name;
    ToGbk(TrimText(ledUiDevName->text()), name);
    record->SetUiDevName(name);
}
