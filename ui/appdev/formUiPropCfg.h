// The dialog "属性配置": a property's display name, conversion base and
// scale and its own unit. It edits a copy of the property and sends
// nothing; after mrOk the opener reads Prop and stores it on the host.
//
//   TfrmUiPropCfg dlg(frame, prop);
//   if (dlg.ShowModal() == mrOk) { Iot::SUiProp edited = dlg.Prop; ... }
#pragma once

#include <QDialog>

#include "Records.h"

class QPushButton;
class TLabeledEdit;

class TfrmUiPropCfg : public QDialog {
    Q_OBJECT
public:
    // `prop` is only read (copied into Prop).
    TfrmUiPropCfg(QWidget* owner, const Iot::SUiProp* prop);
    ~TfrmUiPropCfg() override;

    // mrOk after "确定" took the four values, else mrCancel.
    int ShowModal();

    // The given property; after mrOk with the name, base, scale and unit as
    // confirmed (those four also marked modified).
    Iot::SUiProp Prop;

    TLabeledEdit* ledUiPropName = nullptr;
    TLabeledEdit* ledUiBase = nullptr;
    TLabeledEdit* ledUiScale = nullptr;
    TLabeledEdit* ledUnits = nullptr;
    QPushButton* btnOk = nullptr;

public slots:
    void btnOkClick();
    void reject() override;
};
