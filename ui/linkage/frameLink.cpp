#include "frameLink.h"

TfrmeLink::TfrmeLink(QWidget* owner) : QFrame(owner) {}

TfrmeLink::~TfrmeLink() = default;

void TfrmeLink::SetUiDev(Iot::SResDevUiDB* device) { this->device = device; }
