#include "formIntfTime.h"

#include "Prompt.h"

TfrmIntfTime::TfrmIntfTime(QWidget* owner, Iot::CIotClient* client, Iot::SResIntfDB intf)
    : QDialog(owner), client(client), intf(intf)
{
}

TfrmIntfTime::~TfrmIntfTime() = default;

int TfrmIntfTime::ShowModal()
{
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}
