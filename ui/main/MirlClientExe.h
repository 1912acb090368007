// The main window: the host list from which every other window is reached.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "ImageLists.h"
#include "Lan.h"
#include "StatusBar.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QResizeEvent;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class CPpmHelper;
class TfrmWait;

class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    // Columns of the host list.
    enum THostColumn : int {
        colIp = 0,
        colHostType = 1,
        colVersion = 2,
        colCompileTime = 3,
        colMask = 4,
        colGateway = 5,
        colMac = 6,
        colWorkMode = 7,
    };

    explicit TfrmMain(QWidget* owner = nullptr);
    ~TfrmMain() override;

    // The designed caption; the constructor appends the version.
    static QString DesignedCaption();

    // ---- Layout -----------------------------------------------------------
    QWidget* Panel1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QAction* ToolButton10 = nullptr; // separator
    QToolButton* btSearch = nullptr;
    QToolButton* btAdd = nullptr;
    QAction* ToolButton2 = nullptr; // separator
    QToolButton* tbSetIP = nullptr;
    QToolButton* tbHDTime = nullptr;
    QToolButton* tbTime = nullptr;
    QToolButton* btMac = nullptr;
    QToolButton* tbIntf = nullptr;
    QToolButton* tbResetDS = nullptr;
    QToolButton* btUpdate = nullptr;
    QToolButton* tbnLogin = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QTreeWidget* lvDevServer = nullptr; // rows: one per host record
    TStatusBar* StatusBar1 = nullptr; // panel 0 "准备就绪", panel 1 the clock
    QMenuBar* MainMenu1 = nullptr;
    QMenu* mnFile = nullptr;
    QMenu* mnHelp = nullptr;
    QAction* mnAbout = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* popUpdateMode = nullptr;
    QAction* popNormalMode = nullptr;
    QAction* popModRoomType = nullptr;
    QAction* popDel = nullptr;
    QAction* popSetLogLevel = nullptr;
    QAction* popReboot = nullptr;
    QAction* popCloseRollPolling = nullptr;
    QAction* popOpenRollPolling = nullptr;

    // Image lists that other windows borrow by name.
    TToolImageList ImageListTool; // 48 x 48, this tool bar
    TImageList20 ImageList20; // 20 x 20, host list, module list, module tree, linkage list
    TPopImageList ImageListPop; // 16 x 16, painted popup menus
    TPageImageList ImageListPageMain; // 24 x 24, tabs of the host window
    TAreaImageList ImageListArea; // 20 x 20, area and device trees
    TStsImageList ImageListSts; // 24 x 24

    // ---- Fields -----------------------------------------------------------
    // One record per host of the list, in the rows' order: row i of
    // lvDevServer shows HostRecords[i] (the list is never sorted; a row is
    // only added by a refill and removed together with its record).
    std::vector<std::unique_ptr<Iot::SSearchInfo>> HostRecords;
    std::unique_ptr<CPpmHelper> PopupPainter;
    std::string ClientVersion; // the client's file version, 8-bit

    // ---- Row helpers (for the host commands) --------------------------------
    // The selected row, or null.
    QTreeWidgetItem* SelectedRow() const;
    // The index of the row's record in HostRecords, -1 when none.
    int RowIndex(const QTreeWidgetItem* row) const;
    // The record behind a row / the selected row, or null.
    Iot::SSearchInfo* RowHost(const QTreeWidgetItem* row) const;
    Iot::SSearchInfo* SelectedHost() const;
    // The selected host's dotted address (8-bit), empty when none.
    std::string SelectedHostAddress() const;
    // Rewrite the row's shown work mode / host type and its record alike,
    // so a later FillHostList shows the same.
    void SetRowWorkMode(QTreeWidgetItem* row, int workMode);
    void SetRowHostType(QTreeWidgetItem* row, int roomType);
    // Writes every cell of `row` from `info`.
    void ShowHostRow(QTreeWidgetItem* row, const Iot::SSearchInfo& info) const;

    // Runs one search under the busy window and refills the rows; a failed
    // search shows its text and leaves the rows as they were.
    void RefreshHostList();
    // Rebuilds every row from the host records.
    void FillHostList();

public slots:
    void btSearchClick();
    void btAddClick();
    void tbSetIPClick();
    void btMacClick();
    void tbnLoginClick();
    void lvDevServerDblClick();
    void tbIntfClick();
    void popDelClick();
    void mnAboutClick();
    void Timer1Timer();
    void FormResize();

    // Host commands (MirlClientExeCommands.cpp).
    void popUpdateModeClick();
    void popNormalModeClick();
    void tbResetDSClick();
    void tbHDTimeClick();
    void popRebootClick();
    void popModRoomTypeClick();
    void popSetLogLevelClick();
    void popCloseRollPollingClick();
    void popOpenRollPollingClick();
    void tbTimeClick();
    void btUpdateClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildLayout();
    void BuildImageLists();
};

// The main window (set by its constructor, cleared by its destructor).
extern TfrmMain* frmMain;

// "请先选择要操作的主机." under "操作提示".
void ShowNoHostSelected();

// The busy-window task of the search: fills `found`.
void SearchHostProc(TfrmWait* window, std::vector<Iot::SSearchInfo>& found);
