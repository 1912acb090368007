/*
 * Carries the requests and the showing logic that the device views share. Refresh fetches the
 * whole value list and passes it to the virtual ShowValues, while ReadDevProp and WriteDevProp
 * handle one property and report failure by their result. Errors and the views' own texts all go
 * through the virtual ShowMessageDlg, so an override of it changes every such box.
 */
#include "formIotDev.h"

#include <QShowEvent>

#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "ShownText.h"
#include "WireTexts.h"

TfrmIotDev* frmIotDev = nullptr;

TfrmIotDev::TfrmIotDev(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmIotDev"));
    setFont(QFont(QStringLiteral("Tahoma")));
}

TfrmIotDev::~TfrmIotDev() = default;

void TfrmIotDev::Refresh(bool showError)
{
    if (client == nullptr || device == nullptr)
        return;
    Iot::ListUiPropValue values;
    Iot::CErrorMsg error;
    // Zero means success here and in the two requests below.
    if (client->GetUiPropValueList(device, &values, &error) != 0) {
        if (showError)
            ShowRequestError(error);
        return;
    }
    ShowValues(&values);
}

int TfrmIotDev::ShowMessageDlg(const Tarn::GbkString&, const Tarn::GbkString& text, TMsgDlgType, TMsgDlgButtons, int)
{
    ::ShowMessage(ShownHostText(text, kShownMessageChars));
    return mrOk;
}

void TfrmIotDev::ShowValues(Iot::ListUiPropValue*)
{
}

void TfrmIotDev::SetOnShow(std::function<void()> handler, bool everyShowing)
{
    onShow = std::move(handler);
    onEveryShowing = everyShowing;
}

void TfrmIotDev::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window brought back from the task bar is no new showing.
    if (event->spontaneous())
        return;
    const bool first = !shownBefore;
    // Set before the handler runs, so a first-showing handler that fails is not tried again on the
    // next showing.
    shownBefore = true;
    if (onShow && (first || onEveryShowing))
        RunAction(onShow);
}

void TfrmIotDev::ShowOwnMessage(Tarn::GbkChars caption, Tarn::GbkChars text)
{
    ShowMessageDlg(caption, text, mtInformation, mbOK, 0);
}

void TfrmIotDev::ShowRequestError(const Iot::CErrorMsg& error)
{
    ShowMessageDlg(Iot::Detail::kCaptionError, error.GetMsg(), mtInformation, mbOK, 0);
}

bool TfrmIotDev::ReadDevProp(int propId, std::string& value)
{
    // Without a client or device the result is false with no message, so a caller cannot take
    // false to mean that the operator saw an error.
    if (client == nullptr || device == nullptr)
        return false;
    Iot::SReadUiProp read;
    read.SetUiDevId(device->ui_dev_id);
    read.SetUiPropId(propId);
    Iot::SPropValue answer;
    Iot::CErrorMsg error;
    if (client->ReadUiProp(&read, &answer, &error) != 0) {
        ShowRequestError(error);
        return false;
    }
    // Assigned on success only; after a failure the caller's text is unchanged.
    value = answer.prop_value;
    return true;
}

bool TfrmIotDev::WriteDevProp(int propId, std::string value)
{
    if (client == nullptr || device == nullptr)
        return false;
    Iot::SWriteUiProp write;
    write.SetUiDevId(device->ui_dev_id);
    write.SetUiPropId(propId);
    write.SetPropValue(std::move(value));
    Iot::CErrorMsg error;
    if (client->WriteUiProp(&write, &error) != 0) {
        ShowRequestError(error);
        return false;
    }
    return true;
}
