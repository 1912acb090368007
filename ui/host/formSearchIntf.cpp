/*
 * Searches a host's buses for modules and hands the chosen one back in Intf. The search task runs
 * under the busy window and reports its end as an event; RefreshIntf then moves the result into
 * the dialog's own list and builds the rows from it. Each row carries its record's index in that
 * list, which the add button uses to find the record again.
 */
#include "formSearchIntf.h"

#include <QFont>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "ButtonKeys.h"
#include "DialogPlace.h"
#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "GridLines.h"
#include "ImageLists.h"
#include "Prompt.h"
#include "ReportList.h"
#include "TypeCodes.h"
#include "formWait.h"
#include "ShownText.h"

namespace {

} // namespace

// The outcome travels as a wait event: WaitFailed with the host's text, or WaitDone with an empty
// one. Without a window the search still fills `result`, but nothing is reported.
void SearchNewIntfProc(TfrmWait* window, Iot::CIotClient& client, Iot::ListIntfSearch& result)
{
    if (window)
        PostWaitEvent(window, WaitProgress, QStringLiteral("搜索模块中，请稍候..."));
    result.clear();
    Iot::SType type; // "type" 0: registered, never set
    Iot::CErrorMsg err;
    const int code = client.SearchIntf(&type, &result, &err);
    if (!window)
        return;
    if (code != 0)
        PostWaitEvent(window, WaitFailed, ShownHostText(err.GetMsg(), kShownMessageChars));
    else
        PostWaitEvent(window, WaitDone, QString());
}

TfrmSearchIntf::TfrmSearchIntf(QWidget* owner, Iot::CIotClient* client) : QDialog(owner), client(client)
{
    SetUpDialog(this, {.name = "frmSearchIntf", .caption = QStringLiteral("添加新模块"), .size = {409, 253}});

    grpOp = new QGroupBox(QStringLiteral("操作"), this);
    grpOp->setObjectName(QStringLiteral("grpOp"));
    grpOp->setGeometry(0, 253 - 59, 409, 59);
    btnAdd = new QPushButton(QStringLiteral("添加"), grpOp);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setGeometry(311, 20, 75, 25);
    btnAdd->setIcon(SharedImageLists().ImageListPop.Icon(PopAdd));
    SetNoDefaultButton(btnAdd);

    GroupBox1 = new QGroupBox(QStringLiteral("搜索结果"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, 409, 253 - 59);
    lvIntf = new TReportList(GroupBox1,
                             {{QStringLiteral("接口类型"), kStretchColumn, kSampleName},
                              {QStringLiteral("网段"), 60},
                              {QStringLiteral("地址"), 80},
                              {QStringLiteral("设备序列号"), 100, {QStringLiteral("4294967295")}}});
    lvIntf->setObjectName(QStringLiteral("lvIntf"));
    lvIntf->setGeometry(2, 15, 405, 253 - 59 - 17);
    QPalette pal = lvIntf->palette();
    pal.setColor(QPalette::Base, Qt::white);
    lvIntf->setPalette(pal);
    SetGridLines(lvIntf);

    ConnectGuarded(lvIntf, &QTreeWidget::itemSelectionChanged, this, &TfrmSearchIntf::lvIntfChange);
    ConnectGuarded(btnAdd, &QPushButton::clicked, this, &TfrmSearchIntf::btnAddClick);

    // Needed before RefreshIntf below, which looks up the type name of each row here.
    intfTypes.reset(CreateAutoLookup(client->GetIntfTypeList(), &Iot::SDefIntfTypeDB::GetIntfType,
                                     &Iot::SDefIntfTypeDB::GetIntfTypeName));
    RefreshIntf();
}

TfrmSearchIntf::~TfrmSearchIntf() = default;

int TfrmSearchIntf::ShowModal()
{
    return ExecModal(this);
}

void TfrmSearchIntf::RefreshIntf()
{
    // The task shares the list and the client with this call, which
    // outlives the busy window; the list is read only after it closed.
    auto searched = std::make_shared<Iot::ListIntfSearch>();
    // Copied to a local so that the task captures the client and the shared list, not this dialog.
    Iot::CIotClient* searching = client;
    const SWaitEvent result = TfrmWait::Run(
        [searching, searched](TfrmWait* window) { SearchNewIntfProc(window, *searching, *searched); }, nullptr);
    // Nothing has been changed yet, so returning here keeps the earlier rows together with the
    // records they point to.
    if (result.code != WaitDone) {
        ShowMessageDlg(QStringLiteral("错误"), result.text, mtInformation, mbOK, 0);
        return;
    }
    // The old rows carry indexes into the list replaced here, so they are cleared before a record
    // is looked up again.
    found = std::move(*searched);
    lvIntf->setUpdatesEnabled(false);
    lvIntf->clear();
    // The row it pointed to was deleted by clear(), and a new row compared with the stale pointer
    // could pass for the old one.
    lastSelected = nullptr;
    QList<QTreeWidgetItem*> rows;
    for (size_t i = 0; i < found.size(); ++i) {
        const Iot::SIntfSearch& record = found[i];
        if (record.intf_type == Iot::IntfType::Hidden)
            continue;
        auto* row = new QTreeWidgetItem;
        row->setText(0, FromGbk(intfTypes->TextOfKey(record.intf_type)));
        row->setText(1, IntToStr(record.net_id));
        row->setText(2, IntToStr(record.intf_addr));
        row->setText(3, IntToStr(record.intf_sn));
        // The index counts records, not rows, because hidden modules are skipped. If found[1] is
        // hidden, found[2] becomes the second row but still carries 2.
        SetItemIndex(row, static_cast<int>(i));
        rows.append(row);
    }
    lvIntf->addTopLevelItems(rows);
    lvIntf->setUpdatesEnabled(true);
}

void TfrmSearchIntf::UpdateAddButton()
{
    btnAdd->setEnabled(lastSelected != nullptr);
}

void TfrmSearchIntf::lvIntfChange()
{
    QTreeWidgetItem* selected = SelectedItem(lvIntf);
    if (!selected)
        btnAdd->setEnabled(false);
    // Acts when the selection moved to another row or to none; a repeated signal for the same row
    // changes nothing.
    if (selected != lastSelected) {
        lastSelected = selected;
        UpdateAddButton();
    }
}

void TfrmSearchIntf::btnAddClick()
{
    QTreeWidgetItem* selected = SelectedItem(lvIntf);
    // Gives null when no row is selected, which ends in the prompt below.
    const Iot::SIntfSearch* record = ItemRecord(found, selected);
    if (!record) {
        ShowInfo(QStringLiteral("请选择接口模块"));
        return;
    }
    // Copies the three values out of the list, so the caller does not depend on `found` after the
    // dialog closes.
    Intf.SetIntfType(record->intf_type);
    Intf.SetIntfAddr(record->intf_addr);
    Intf.SetIntfSn(record->intf_sn);
    done(QDialog::Accepted);
}
