/*
 * Lists the application devices that belong to one raw device. The constructor does all the work:
 * it lays out the list, asks the host once with the device id as key, and adds one row for each
 * record returned. ShowModal then just shows what was loaded, with no later refresh.
 */
#include "formUiDevByDev.h"

#include <QFont>
#include <QList>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "DialogPlace.h"
#include "MessageDlg.h"
#include "GbkQt.h"
#include "GridLines.h"
#include "ReportList.h"
#include "ShownText.h"

TfrmUiDevByDev::TfrmUiDevByDev(QWidget* owner, Iot::CIotClient* client, int devId)
    : QDialog(owner), client(client), devId(devId)
{
    SetUpDialog(this,
                {.name = "frmUiDevByDev",
                 .caption = QStringLiteral("关联的应用设备"),
                 .size = {604, 188},
                 .centreOnOwner = true});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lvUiDev = new TReportList(this,
                              {{QStringLiteral("应用设备ID"), 80},
                               {QStringLiteral("应用设备名称"), kStretchColumn, kSampleName},
                               {QStringLiteral("应用设备类型"), 90},
                               {QStringLiteral("应用设备类型名称"), 110, kSampleName},
                               {QStringLiteral("区域ID"), 80},
                               {QStringLiteral("区域名称"), 120, kSampleName}});
    lvUiDev->setObjectName(QStringLiteral("lvUiDev"));
    SetGridLines(lvUiDev);
    layout->addWidget(lvUiDev);

    Iot::SResDevDB dev;
    dev.SetDevId(devId);
    Iot::ListUiDevByDevRet uiDevs;
    Iot::CErrorMsg error;
    // On failure the error is shown while the dialog is still being built; construction goes on,
    // and the list stays empty.
    if (client->GetUiDevByDev(&dev, &uiDevs, &error) != 0) {
        ShowError(error);
    } else {
        // The rows are made apart from the view and added in one call, so the view is updated once
        // and not for each row.
        QList<QTreeWidgetItem*> rows;
        for (const Iot::SUiDevByDevRet& uiDev : uiDevs) {
            auto* row = new QTreeWidgetItem;
            // Names come from the host as text and pass through ShownHostText; ids and types are
            // plain numbers.
            row->setText(1, ShownHostText(uiDev.ui_dev_name));
            row->setText(2, QString::number(uiDev.ui_dev_type));
            row->setText(3, ShownHostText(uiDev.ui_dev_type_name));
            row->setText(4, QString::number(uiDev.area_id));
            row->setText(5, ShownHostText(uiDev.area_name));
            row->setText(0, QString::number(uiDev.ui_dev_id));
            rows.append(row);
        }
        lvUiDev->addTopLevelItems(rows);
    }
}

TfrmUiDevByDev::~TfrmUiDevByDev() = default;

int TfrmUiDevByDev::ShowModal()
{
    return ExecModal(this);
}
