// The base of the live views of application devices: the client and the
// device record (neither owned), Refresh (request 314) feeding ShowValues,
// and the views' message box.
//
// A view is made hidden and without a parent (CreateDevView, formAI.h); the
// application-device frame then docks it into a sheet and shows it. A view
// that loads its values when it appears does so from its OnShow handler,
// which the base runs when the view becomes visible (see SetOnShow).
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "GbkText.h"
#include "IotClient.h"
#include "Prompt.h"

class QShowEvent;

class TfrmIotDev : public QWidget {
    Q_OBJECT
public:
    explicit TfrmIotDev(QWidget* owner = nullptr);
    ~TfrmIotDev() override;

    // The caller keeps the client and the record alive as long as the view.
    void SetClient(Iot::CIotClient* client) { this->client = client; }
    void SetUiDev(Iot::SResDevUiDB* device) { this->device = device; }
    Iot::CIotClient* Client() const { return client; }
    Iot::SResDevUiDB* UiDev() const { return device; }

    // Request 314 with the device record as it is; success feeds
    // ShowValues, a failure is shown with ShowMessageDlg when `showError`
    // (and ShowValues is not called). Does nothing without a client or a
    // device.
    void Refresh(bool showError);

    // The views' message box. The texts are GBK; the base shows `text`
    // alone in the plain box under the application's title and ignores
    // the rest. Returns mrOk.
    virtual int ShowMessageDlg(const Tarn::GbkString& caption, const Tarn::GbkString& text, TMsgDlgType type,
                               TMsgDlgButtons buttons, int helpContext);
    // Shows the values of a successful request 314. The list belongs to the
    // caller and lives only for the call. The base does nothing.
    virtual void ShowValues(Iot::ListUiPropValue* values);

protected:
    // The view's OnShow handler: run when the view becomes visible, on its
    // first showing only, or on every showing when `everyShowing`. The
    // handler runs as one operator action (RunAction: an exception shows
    // its text and stops it).
    void SetOnShow(std::function<void()> handler, bool everyShowing);
    void showEvent(QShowEvent* event) override;

    // ShowMessageDlg with one of the view's own texts: rows of the wire
    // table (WireTexts.h), GBK as the box takes them.
    void ShowOwnMessage(Tarn::GbkChars caption, Tarn::GbkChars text);
    // ShowMessageDlg("错误", the error text, ...) after a failed request.
    void ShowRequestError(const Iot::CErrorMsg& error);

    // Request 312 for one property of the device (params empty, every key
    // sent): true with the answer's prop_value, or false after showing the
    // error.
    bool ReadDevProp(int propId, std::string& value);
    // Request 313 writing `value` to one property of the device (every key
    // sent): true, or false after showing the error.
    bool WriteDevProp(int propId, std::string value);

    Iot::CIotClient* client = nullptr;
    Iot::SResDevUiDB* device = nullptr;

private:
    std::function<void()> onShow;
    bool onEveryShowing = false;
    bool shownBefore = false;
};

// The hidden base instance that the program makes after its main window
// and frees at exit; nothing shows or uses it (null before and after).
extern TfrmIotDev* frmIotDev;
