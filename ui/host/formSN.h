// The dialog "设置序列号": the batch and sequence number from which the
// module list forms a module's serial number.
#pragma once

#include <QDialog>

class QPushButton;
class TLabeledEdit;

class TfrmSN : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSN(QWidget* owner);
    ~TfrmSN() override;

    // mrOk when valid numbers were entered; anything else when closed.
    int ShowModal();

    TLabeledEdit* ledBatch = nullptr;
    TLabeledEdit* ledNO = nullptr;
    QPushButton* btnOK = nullptr;

    // After mrOk: batch 1 .. 999, number 1 .. 9999.
    int batch = 0;
    int number = 0;

public slots:
    void btnOKClick();
};
