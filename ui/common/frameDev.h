// A read-only tree from which the operator picks one raw device that no
// application device uses yet: one top-level node per raw-device type of
// the host (types up to 65500), with the free raw devices of that type
// beneath it.
//
// Reading the choice: NodeDevice(tvDev->currentItem()) is the record of a
// device node (null for a type node), owned by the frame and valid until
// the next successful LoadTree. A device node carries the index of its
// record in Devices().
#pragma once

#include <QFrame>

#include "IotClient.h"

class QGroupBox;
class QTreeWidget;
class QTreeWidgetItem;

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
    // The record of a device node of tvDev; null for a type node or null.
    const Iot::SResDevDB* NodeDevice(const QTreeWidgetItem* node) const;

private:
    Iot::ListResDevDB devices;
};
