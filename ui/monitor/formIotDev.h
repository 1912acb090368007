// The base of the live views of application devices: the client and the
// device record (neither owned), Refresh (request 314) feeding ShowValues,
// and the views' message box.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "IotClient.h"
#include "Prompt.h"

class TfrmIotDev : public QWidget {
    Q_OBJECT
public:
    explicit TfrmIotDev(QWidget* owner = nullptr);
    ~TfrmIotDev() override;

    void SetClient(Iot::CIotClient* client) { this->client = client; }
    void SetUiDev(Iot::SResDevUiDB* device) { this->device = device; }
    Iot::CIotClient* Client() const { return client; }
    Iot::SResDevUiDB* UiDev() const { return device; }

    // Request 314 for the device; success feeds ShowValues, a failure is
    // shown with ShowMessageDlg when `showError`.
    void Refresh(bool showError);

    // The views' message box: the GBK text alone in a plain box.
    virtual int ShowMessageDlg(const std::string& caption, const std::string& text, TMsgDlgType type,
                               TMsgDlgButtons buttons, int helpContext);
    virtual void ShowValues(Iot::ListUiPropValue* values);

protected:
    Iot::CIotClient* client = nullptr;
    Iot::SResDevUiDB* device = nullptr;
};

// The hidden base instance made at start-up (null before and after).
extern TfrmIotDev* frmIotDev;
