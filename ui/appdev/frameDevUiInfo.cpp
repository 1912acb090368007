#include "frameDevUiInfo.h"

TfrmeDevUiInfo::TfrmeDevUiInfo(QWidget* owner, Iot::CIotClient* client) : QFrame(owner), client(client) {}

TfrmeDevUiInfo::~TfrmeDevUiInfo() = default;
