// Windows whose headers cannot share a translation unit with the others
// (their column enumerations have the same names).
#pragma once

#include <QWidget>
#include <memory>

namespace Iot {
class CIotClient;
}

// The property dialog of raw device `devId` of type `devType`.
std::unique_ptr<QWidget> OpenDevInfo(Iot::CIotClient* client, int devId, int devType);
