// The linkage rules of one application device, embedded in the
// application-device frame's page "联动策略".
#pragma once

#include <QFrame>

#include "IotClient.h"

class TfrmeLink : public QFrame {
    Q_OBJECT
public:
    explicit TfrmeLink(QWidget* owner = nullptr);
    ~TfrmeLink() override;

    // Stores the client for the frame's requests; nothing else.
    void SetClient(Iot::CIotClient* client) { this->client = client; }
    // The device whose rules are shown (the tree node's own record, not
    // owned; null: none).
    void SetUiDev(Iot::SResDevUiDB* device);

private:
    Iot::CIotClient* client = nullptr;
    Iot::SResDevUiDB* device = nullptr;
};
