// The frame of the host window's tab "应用设备": the area tree with the
// host's application devices, the selected device's properties, its live
// view and its linkage rules.
#pragma once

#include <QFrame>

#include "IotClient.h"

class TfrmeDevUiInfo : public QFrame {
    Q_OBJECT
public:
    TfrmeDevUiInfo(QWidget* owner, Iot::CIotClient* client);
    ~TfrmeDevUiInfo() override;

public slots:
    // Property and device settings (frameDevUiInfoSettings.cpp).
    void popUiPropCfgClick();
    void popModAlarmCondClick();
    void popModShowLevelClick();
    void popDiTransClick();
    void popAiTransClick();
    void popPlaceClick();
    void popInstallInfoClick();

private:
    Iot::CIotClient* client;
};
