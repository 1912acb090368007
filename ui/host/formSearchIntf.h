// The dialog "添加新模块": searches the host's buses for modules (request
// 102, type 0) under the busy window and lets the operator pick one.
#pragma once

#include <QDialog>

#include "IotClient.h"

class TfrmSearchIntf : public QDialog {
    Q_OBJECT
public:
    TfrmSearchIntf(QWidget* owner, Iot::CIotClient* client);
    ~TfrmSearchIntf() override;

    // Shows the dialog modally; mrOk when a module was chosen.
    int ShowModal();

    // The chosen module (intf_type, intf_addr, intf_sn), read after mrOk.
    Iot::SResIntfDB Intf;

private:
    Iot::CIotClient* client;
};
