// The dialog in which the operator sees the properties of one raw device
// (request 206), picks one, sees the parameters it takes (request 207) and
// reads (208) or writes (209) it.
//
// Read and write always act on the selected row's property: when another
// row is selected, the parameters of the previous one are forgotten before
// the new ones are asked for, and until they have loaded both buttons
// answer "请先选择属性.".
#pragma once

#include <QDialog>

#include "IotClient.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QTreeWidgetItem;
class TLabeledEdit;
class TReportList;

class TfrmDevInfo : public QDialog {
    Q_OBJECT
public:
    // Columns of the property list.
    enum TPropColumn : int {
        colPropId = 0,
        colPropType = 1,
        colPropName = 2,
    };

    // `dev` is copied; the dialog never changes the opener's record.
    TfrmDevInfo(QWidget* owner, Iot::CIotClient* client, const Iot::SResDevDB& dev);
    ~TfrmDevInfo() override;

    // Shows the dialog modally; closed through its close box (mrCancel).
    int ShowModal();

    // Fills lvProp from the host (request 206).
    void LoadPropList();
    // Shows the parameter panel of SelItem, or hides it without one.
    void RefreshParams();
    // Loads and shows the parameter definitions of `propId` (request 207);
    // 0 on success, -1 on failure (a message was shown).
    int LoadPropParams(int propId);
    // The property record of a row of lvProp, or null.
    const Iot::SDefPropDB* RowProp(const QTreeWidgetItem* row) const;

    Iot::CIotClient* Client;
    Iot::SResDevDB Dev;
    Iot::ListDefPropDB Props; // the properties listed; each row carries its index
    QTreeWidgetItem* SelItem = nullptr; // the row the change handler last saw
    int ParamPropId = 0; // the property whose definitions are loaded
    Iot::ListDefPropParamDB ParamList; // its definitions, all of them
    bool ParamsLoaded = false; // ParamList belongs to SelItem

    // ---- Layout -----------------------------------------------------------
    QGroupBox* GroupBox1 = nullptr;
    TReportList* lvProp = nullptr;
    QGroupBox* grpParams = nullptr;
    TLabeledEdit* ledParam1 = nullptr;
    TLabeledEdit* ledParam2 = nullptr;
    TLabeledEdit* ledParam3 = nullptr;
    QLabel* lbUnit1 = nullptr;
    QLabel* lbUnit2 = nullptr;
    QLabel* lbUnit3 = nullptr;
    QPushButton* btnRead = nullptr;
    QPushButton* btnWrite = nullptr;

public slots:
    void FormShow();
    void lvPropChange();
    void lvPropClick();
    void btnReadClick();
    void btnWriteClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The parameter edits and their unit labels, in order.
    TLabeledEdit* ParamEdit(int index) const;
    QLabel* UnitLabel(int index) const;
    // Hides the edits and unit labels and empties the edits.
    void HideParamEdits();
};
