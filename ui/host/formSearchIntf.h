// The dialog "添加新模块": searches the host's buses for modules (request
// 102, type 0) under the busy window and lets the operator pick one.
#pragma once

#include <QDialog>
#include <memory>

#include "IotClient.h"
#include "Lookup.h"

class QGroupBox;
class QPushButton;
class QTreeWidgetItem;
class TfrmWait;
class TReportList;

class TfrmSearchIntf : public QDialog {
    Q_OBJECT
public:
    // Runs the search (under the busy window) before it returns.
    TfrmSearchIntf(QWidget* owner, Iot::CIotClient* client);
    ~TfrmSearchIntf() override;

    // Shows the dialog modally; mrOk when a module was chosen.
    int ShowModal();

    // Searches and refills the list; a failed search shows its text and
    // leaves the list as it was.
    void RefreshIntf();
    void UpdateAddButton();

    // The chosen module (intf_type, intf_addr, intf_sn), read after mrOk.
    Iot::SResIntfDB Intf;

    QGroupBox* GroupBox1 = nullptr;
    TReportList* lvIntf = nullptr;
    QGroupBox* grpOp = nullptr;
    QPushButton* btnAdd = nullptr;

public slots:
    void lvIntfChange();
    void btnAddClick();

private:
    Iot::CIotClient* client;
    QTreeWidgetItem* lastSelected = nullptr;
    std::unique_ptr<CBasicLookup<Iot::ListDefIntfTypeDB>> intfTypes;
    Iot::ListIntfSearch found; // the rows carry their index in this copy
};

// The busy window's task: request 102 with type 0 into `result`.
void SearchNewIntfProc(TfrmWait* window, Iot::CIotClient& client, Iot::ListIntfSearch& result);
