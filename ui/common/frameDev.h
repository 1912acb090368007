// A read-only tree from which the operator picks one raw device that no
// application device uses yet: one top-level node per raw-device type of
// the host (types up to 65500), with the free raw devices of that type
// beneath it.
//
// Reading the choice: tvDev->currentItem(); a node whose NodeImageIndex is
// not 0 is a device, and NodeRecord<Iot::SResDevDB>(node) its record (owned
// by the frame, valid until the next successful LoadTree).
#pragma once

#include <QFrame>

#include "IotClient.h"

class QGroupBox;
class QTreeWidget;

class TfrmeDev : public QFrame {
    Q_OBJECT
public:
    explicit TfrmeDev(QWidget* owner = nullptr);
    ~TfrmeDev() override;

    // Asks the host for the free raw devices (request 202) and rebuilds the
    // tree. A failed request changes nothing and shows nothing.
    void LoadTree(Iot::CIotClient* client);

    QGroupBox* grpMain = nullptr;
    QTreeWidget* tvDev = nullptr;

    const Iot::ListResDevDB& Devices() const { return devices; }

private:
    Iot::ListResDevDB devices;
};
