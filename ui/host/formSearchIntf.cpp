#include "formSearchIntf.h"

#include "Prompt.h"

TfrmSearchIntf::TfrmSearchIntf(QWidget* owner, Iot::CIotClient* client) : QDialog(owner), client(client) {}

TfrmSearchIntf::~TfrmSearchIntf() = default;

int TfrmSearchIntf::ShowModal()
{
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}
