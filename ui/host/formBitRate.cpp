#include "formBitRate.h"

#include "Prompt.h"

TfrmBitRate::TfrmBitRate(QWidget* owner, Iot::CIotClient* client, Iot::SResIntfDB intf, int port)
    : QDialog(owner), client(client), intf(intf), port(port)
{
}

TfrmBitRate::~TfrmBitRate() = default;

int TfrmBitRate::ShowModal()
{
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}
