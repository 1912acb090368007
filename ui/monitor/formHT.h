// The temperature and humidity view: request 314, property 0 the
// temperature and property 1 the humidity.
#pragma once

#include "formIotDev.h"

class QFrame;
class QLabel;
class QResizeEvent;
class QToolButton;

class TfrmHT : public TfrmIotDev {
    Q_OBJECT
public:
    explicit TfrmHT(QWidget* owner = nullptr);
    ~TfrmHT() override;

    // Walks the list in order: id 0 sets lbT, id 1 sets lbH (a later entry
    // wins), other ids are skipped.
    void ShowValues(Iot::ListUiPropValue* values) override;

    QFrame* pnMain = nullptr;
    QLabel* lbTitle = nullptr;
    QLabel* lbSubtitle = nullptr;
    QLabel* lbT = nullptr;
    QLabel* lbH = nullptr;
    QToolButton* btnRefresh = nullptr;

public slots:
    void btnRefreshClick();
    // OnShow, on the first showing: what "刷新" does.
    void FormShow();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceControls();
};
