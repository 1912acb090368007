// The digital-output view: "打开" writes "1" and "关闭" writes "0" to
// property 0 (request 313), without a question and without reading the
// output's state.
#pragma once

#include "formIotDev.h"

class QLabel;
class QToolButton;

class TfrmDO : public TfrmIotDev {
    Q_OBJECT
public:
    explicit TfrmDO(QWidget* owner = nullptr);
    ~TfrmDO() override;

    QLabel* lbTitle = nullptr;
    QLabel* lbSubtitle = nullptr;
    QToolButton* btnOpen = nullptr;
    QToolButton* btnClose = nullptr;

public slots:
    void btnOpenClick();
    void btnCloseClick();
};
