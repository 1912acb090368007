// The analog-input view (reads property 0 with request 312) and the
// factory of live views.
#pragma once

#include <QObject>

#include "formIotDev.h"

class QLabel;
class QToolButton;

class TfrmAI : public TfrmIotDev {
    Q_OBJECT
public:
    explicit TfrmAI(QWidget* owner = nullptr);
    ~TfrmAI() override;

    QLabel* lbTitle = nullptr;
    QLabel* lbSubtitle = nullptr;
    QLabel* Label1 = nullptr; // the measured value
    QToolButton* btnRefresh = nullptr;

public slots:
    // Reads property 0 and shows it after "实际测量值：".
    void btnRefreshClick();
    // OnShow, on the first showing: what "刷新" does.
    void FormShow();
};

// The live view for an application device whose type has `devType`:
// 28 TfrmCDMA, 29 TfrmAI, 30 TfrmDI, 31 TfrmDO, 32 TfrmHT, 34 TfrmUPS,
// 35 TfrmVolt, 36 TfrmBat; null for any other type, and then nothing is
// made. The view comes hidden and without a parent, with the client and
// the device set; it owns neither. The caller owns the view (the frame
// docks it into its sheet, which then frees it with itself, or deletes it
// when the selection changes). `application` is accepted for the callers'
// sake: a Qt widget cannot be owned by the application object.
TfrmIotDev* CreateDevView(int devType, Iot::CIotClient* client, Iot::SResDevUiDB* device,
                          QObject* application = nullptr);
