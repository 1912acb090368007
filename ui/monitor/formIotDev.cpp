#include "formIotDev.h"

#include "GbkQt.h"

TfrmIotDev* frmIotDev = nullptr;

TfrmIotDev::TfrmIotDev(QWidget* owner) : QWidget(owner) {}

TfrmIotDev::~TfrmIotDev() = default;

void TfrmIotDev::Refresh(bool showError)
{
    if (client == nullptr || device == nullptr)
        return;
    Iot::ListUiPropValue values;
    Iot::CErrorMsg error;
    if (client->GetUiPropValueList(device, &values, &error) != 0) {
        if (showError)
            ShowMessageDlg("错误", error.GetMsg(), mtError, mbOK, 0);
        return;
    }
    ShowValues(&values);
}

int TfrmIotDev::ShowMessageDlg(const std::string&, const std::string& text, TMsgDlgType, TMsgDlgButtons, int)
{
    ::ShowMessage(FromGbk(text));
    return mrOk;
}

void TfrmIotDev::ShowValues(Iot::ListUiPropValue*) {}
