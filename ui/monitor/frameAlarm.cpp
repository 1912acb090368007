#include "frameAlarm.h"

TfrmeAlarm::TfrmeAlarm(QWidget* owner, Iot::CIotClient* client) : QFrame(owner), client(client) {}

TfrmeAlarm::~TfrmeAlarm() = default;
