// The analog-input view and the factory of live views.
#pragma once

#include <QObject>

#include "formIotDev.h"

// The live view for an application device whose type has `devType`
// (28 .. 36 without 33), hidden, with the client and the device set; null
// for any other type. The caller owns the view.
TfrmIotDev* CreateDevView(int devType, Iot::CIotClient* client, Iot::SResDevUiDB* device,
                          QObject* application = nullptr);
