// The module list of a host ("附属模块"), opened from the host list: the
// modules that the host finds on its buses (request 102, type 1, under the
// busy window), and for the selected one its bus address (105), a port's
// bit rate, its serial number (106), its clock, its normal/upgrade mode
// (118) and a firmware upload over HTTP.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "ImageLists.h"
#include "IotClient.h"
#include "Lookup.h"

class CPpmHelper;
class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class TfrmWait;
class TReportList;
class TStatusBar;
namespace Iot {
class CIntfFirmwareFile;
}

// The pictures of the module dialog's own tool bar, by the command of the
// button that shows each.
enum TIntfToolPicture : int {
    IntfToolSearch, // "搜" on blue
    IntfToolAddress, // "址" on green
    IntfToolBitRate, // "波"
    IntfToolSerial, // "序"
    IntfToolClock, // "时"
    IntfToolUpgrade, // "升" on red
};

class TfrmIntf : public QDialog {
    Q_OBJECT
public:
    // Columns of lvIntf.
    enum TIntfColumn : int {
        colIntfType = 0,
        colNetId = 1,
        colIntfAddr = 2,
        colIntfRand = 3,
        colIntfSn = 4,
        colIntfVer = 5,
    };

    // Runs the first search (under the busy window) before it returns. The
    // client stays the caller's.
    TfrmIntf(QWidget* owner, Iot::CIotClient* client);
    ~TfrmIntf() override;

    int ShowModal();

    // Searches the buses and refills the list; a failed search shows its
    // text and leaves the rows and the status bar as they were.
    void RefreshIntf();
    // Switches the selected module between normal and upgrade mode.
    void SwitchMode();

    // ---- Layout -----------------------------------------------------------
    QWidget* pnTop = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* tbSearch = nullptr;
    QToolButton* tbIntfAddr = nullptr;
    QToolButton* tbBitRate = nullptr;
    QToolButton* tbSetSn = nullptr;
    QToolButton* tbSetTime = nullptr;
    QToolButton* tbUpdateInf = nullptr;
    QWidget* pnBottom = nullptr;
    TReportList* lvIntf = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* popUpdateMode = nullptr;
    QAction* popNormalMode = nullptr;
    TImageList<TIntfToolPicture> ImageListTool; // 48 x 48, this tool bar

public slots:
    void tbSearchClick();
    void tbIntfAddrClick();
    void tbBitRateClick();
    void tbSetSnClick();
    void tbSetTimeClick();
    void tbUpdateInfClick();
    void lvIntfContextPopup();
    void popUpdateModeClick();
    void popNormalModeClick();

private:
    // The selected row's record, or null after "请先选择要操作的模块.".
    Iot::SIntfSearch* SelectedModule(QTreeWidgetItem** row = nullptr);

    Iot::CIotClient* client;
    // The record behind a row (row i shows modules[i]: the rows are only
    // made by a refill, never sorted or removed one by one), or null.
    Iot::SIntfSearch* RowModule(const QTreeWidgetItem* row);
    // Writes every cell of `row` from `record`.
    void ShowModuleRow(QTreeWidgetItem* row, const Iot::SIntfSearch& record) const;

    // The result of the last successful search, in the rows' order.
    Iot::ListIntfSearch modules;
    std::unique_ptr<CBasicLookup<Iot::ListDefIntfTypeDB>> intfTypes;
    std::unique_ptr<CPpmHelper> ppmPopup;
};

// Asks for the access code; true when it matches.
bool CheckAuthCode();

// The busy window's tasks: the bus search into `found`, and the firmware
// upload of `file` to `url` under the multipart file name `name`, within
// the upload limits `limits` (those of the host's client).
void SearchIntfProc(TfrmWait* window, Iot::CIotClient& client, Iot::ListIntfSearch& found);
void UpdateIntfProc(TfrmWait* window, const std::string& url, Iot::CIntfFirmwareFile& file, const std::string& name,
                    const Iot::SUploadLimits& limits);
