// The dialog "选择动作" that builds one new linkage rule: a condition on the
// source property that the linkage frame chose, and a value for a writable
// property of a target application device picked in the area tree. "确定"
// checks the entries and adds the rule on the host (request 321); the
// dialog ends with mrOk exactly when the host took it.
//
//   Iot::SAddLinkUi link;                 // ui_dev_id and ui_prop_id set
//   auto dialog = std::make_unique<TfrmSelectAtion>(this, client, &link);
//   if (dialog->ShowModal() == mrOk) { reload the rules }
#pragma once

#include <QDialog>

#include "IotClient.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TLabeledEdit;
class TReportList;
class TfrmeDevUi;

class TfrmSelectAtion : public QDialog {
    Q_OBJECT
public:
    // `link` is copied (values and marks); the dialog keeps no pointer to
    // it. `client` is kept, not owned. Loads the area tree (310, 305).
    TfrmSelectAtion(QWidget* owner, Iot::CIotClient* client, Iot::SAddLinkUi* link);
    ~TfrmSelectAtion() override;

    // mrOk once the rule was added; mrCancel when the window was closed.
    int ShowModal();

    // The rule as last filled by "确定".
    const Iot::SAddLinkUi& Link() const { return link; }
    int TargetDevId() const { return targetDevId; }
    int TargetPropId() const { return targetPropId; }
    const Iot::ListDefPropParamDB& ParamDefs() const { return paramDefs; }

    QWidget* pnLeft = nullptr;
    TfrmeDevUi* frmeDevUi1 = nullptr;
    TLabeledEdit* lbPropValue1 = nullptr;
    TLabeledEdit* lbPropValue2 = nullptr;
    TLabeledEdit* LedInterval = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lbUnit1 = nullptr;
    QLabel* lbUnit2 = nullptr;
    TLabeledEdit* ledParam1 = nullptr;
    TLabeledEdit* ledParam2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    TReportList* lvProp = nullptr;
    QGroupBox* grpOp = nullptr;
    QPushButton* btnOk = nullptr;
    QCheckBox* ckbCondValue = nullptr;
    QComboBox* cmbPropCond = nullptr;
    QGroupBox* GroupBox3 = nullptr;

public slots:
    void frmeDevUi1tvDevUiChange();
    void lvPropChange();
    void cmbPropCondChange();
    void btnOkClick();
    void reject() override;

protected:
    // Esc does not end the dialog: only its close box does, so the rule
    // being typed is never thrown away by a stray key.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void LoadTargetPropList();
    void FillTargetPropList(Iot::ListUiProp* props);
    void SelectTargetProp();
    int LoadTargetParams();
    // After the target device's properties could not be listed: no target,
    // no parameters, OK disabled.
    void ForgetTarget();
    void ClearPropList();
    void HideParamEdits();

    Iot::CIotClient* client;
    QTreeWidgetItem* selectedNode = nullptr; // the tree node last seen selected
    QTreeWidgetItem* selectedProp = nullptr; // the lvProp row last seen selected
    Iot::SAddLinkUi link;
    int targetDevId = 0;
    int targetPropId = 0;
    Iot::ListDefPropParamDB paramDefs;
};
