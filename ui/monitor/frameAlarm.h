// The frame of the host window's tab "告警管理": current alarms and the
// alarm phone numbers.
#pragma once

#include <QFrame>

#include "IotClient.h"

class TfrmeAlarm : public QFrame {
    Q_OBJECT
public:
    TfrmeAlarm(QWidget* owner, Iot::CIotClient* client);
    ~TfrmeAlarm() override;

private:
    Iot::CIotClient* client;
};
