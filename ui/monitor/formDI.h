// The digital-input view: reads property 0 with request 312 and shows the
// bare value.
#pragma once

#include "formIotDev.h"

class QLabel;
class QToolButton;

class TfrmDI : public TfrmIotDev {
    Q_OBJECT
public:
    explicit TfrmDI(QWidget* owner = nullptr);
    ~TfrmDI() override;

    QLabel* lbTitle = nullptr;
    QLabel* lbSubtitle = nullptr;
    QLabel* Label1 = nullptr; // the state
    QToolButton* btnRefresh = nullptr;

public slots:
    // Reads property 0 and shows its value alone (no prefix).
    void btnRefreshClick();
    // OnShow, on the first showing: what "刷新" does.
    void FormShow();
};
