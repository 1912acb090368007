// The frame of the host window's tab "应用设备": the area tree with the
// host's application devices, the selected device's properties, its live
// view and its linkage rules.
//
// What the property and device settings (frameDevUiInfoSettings.cpp) may
// rely on:
//  - `client`: the host's client (not owned), valid while the frame lives.
//  - `tvDevUi`: the area tree (frameDevUi.h). An area node owns its
//    Iot::SResAreaDB (NodeArea), an application-device node its
//    Iot::SResDevUiDB (NodeUiDev); the record goes with its node.
//    SelectedNode() is the selected node (or null); SelectedUiDev() the
//    record of the selected application-device node, null unless a device
//    node with a record is selected.
//  - `lvProp`: the property list of the selected device, 12 columns
//    (enum TPropColumn). Each row's caption is the property's ui_prop_id
//    and it carries the index of its Iot::SUiProp in `Props` (ItemIndex,
//    ReportList.h): RowProp(row) is that record. SelectedItem(lvProp) is the
//    selected row. The records stay valid until
//    the next device is shown.
//  - `UiDevTypeLookup`: the lookup over a copy of the client's cached
//    application-device types (key ui_dev_type, name ui_dev_type_name); null
//    only while the frame is being built.
//  - The popup items and their enabled states: PopupMenu1 is prepared for
//    the node under the mouse before it opens (popDiTrans and popAiTrans
//    alike), PopupMenu2 for the selected property row.
#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>
#include <memory>

#include "IotClient.h"
#include "Lookup.h"
#include "ScopedSeam.h"
#include "formIotDev.h"

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class CPpmHelper;
class TLabeledEdit;
class TReportList;
class TfrmeLink;

class TfrmeDevUiInfo : public QFrame {
    Q_OBJECT
public:
    // Columns of lvProp.
    enum TPropColumn : int {
        colPropId = 0, // "属性ID" (the row's caption)
        colPropName = 1, // "属性名称"
        colPropType = 2, // "属性类型"
        colPropValue = 3, // "属性值"
        colAlarmInfo = 4, // "告警状态"
        colAlarmCond = 5, // "告警条件"
        colAlarmValue = 6, // "告警条件值"
        colPreTime = 7, // "预警时间"
        colSendTimes = 8, // "发送次数"
        colSendInterval = 9, // "发送间隔"
        colCustomAlarmInfo = 10, // "自定义告警内容"
        colShowLevel = 11, // "显示级别"
    };

    // Reads the host's application devices (request 305) and areas (request
    // 310) and builds the tree. After a failed 305 its message stays and no
    // tree is built (nothing can be added or deleted); the linkage frame
    // gets the client all the same.
    TfrmeDevUiInfo(QWidget* owner, Iot::CIotClient* client);
    ~TfrmeDevUiInfo() override;

    // How the live view of a device is made (CreateDevView by default).
    // Tests install their own (CScopedDevViewFactory); an empty function
    // restores the default. Returns the previous factory.
    using TDevViewFactory =
        std::function<TfrmIotDev*(int devType, Iot::CIotClient*, Iot::SResDevUiDB*, QObject* application)>;
    static TDevViewFactory SetDevViewFactory(TDevViewFactory factory);

    // ---- Layout ------------------------------------------------------------
    QGroupBox* GroupBox1 = nullptr;
    QTreeWidget* tvDevUi = nullptr;
    QTabWidget* pageMain = nullptr;
    QWidget* sheetProp = nullptr;
    QGroupBox* grpProp = nullptr;
    TLabeledEdit* ledUiDevId = nullptr;
    TLabeledEdit* ledUiDevType = nullptr;
    TLabeledEdit* ledDevId = nullptr;
    QGroupBox* grpUiDevInfo = nullptr;
    TReportList* lvProp = nullptr;
    QPushButton* btnRead = nullptr;
    QWidget* sheetInfo = nullptr;
    QWidget* sheetLink = nullptr;
    TfrmeLink* frmeLink1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* popAddArea = nullptr;
    QAction* popModArea = nullptr;
    QAction* popDelArea = nullptr;
    QAction* popAddDevUi = nullptr;
    QAction* popModDevUi = nullptr;
    QAction* popDelDevUi = nullptr;
    QAction* popInstallInfo = nullptr;
    QAction* popDiTrans = nullptr;
    QAction* popAiTrans = nullptr;
    QAction* popPlace = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* popUiPropCfg = nullptr;
    QAction* popModAlarmCond = nullptr;
    QAction* popModShowLevel = nullptr;

    // ---- Fields ------------------------------------------------------------
    Iot::CIotClient* client;
    // Every application device as request 305 gave it when the frame was
    // built, and every area as request 310 gave it to LoadTree; the adds and
    // deletes of the frame keep both in step with the host.
    Iot::ListResDevUiDB UiDevs;
    Iot::ListResAreaDB Areas;
    std::unique_ptr<CPpmHelper> PopupPainter1;
    std::unique_ptr<CPpmHelper> PopupPainter2;
    std::unique_ptr<CBasicLookup<Iot::ListDefUiDevTypeDB>> UiDevTypeLookup;
    // The properties of the device shown; the rows of lvProp point into it.
    Iot::ListUiProp Props;

    // The selected node of tvDevUi, or null.
    QTreeWidgetItem* SelectedNode() const;
    // The record of the selected application-device node, or null.
    Iot::SResDevUiDB* SelectedUiDev() const;
    // True when an area has sub-areas or application devices, by the
    // records (the tree leaves out what lies below its deepest level).
    bool AreaHasChildren(int areaId) const;
    // The property record of a row of lvProp, or null.
    Iot::SUiProp* RowProp(const QTreeWidgetItem* row);
    // The live view docked into sheetInfo, or null.
    TfrmIotDev* DockedView() const { return dockedView; }

    // Builds the tree from request 310 and UiDevs (the constructor's).
    void LoadTree();
    // Shows the device of the selected node, or empties the device side.
    void LoadUiDevInfo();
    // Replaces Props with a copy of `props` and rebuilds the rows of lvProp.
    void FillPropList(const Iot::ListUiProp* props);
    // Writes the cells of a property row from its record (all but the live
    // value): the record is the row's one source, the cells only show it.
    void ShowPropRow(QTreeWidgetItem* row, const Iot::SUiProp& prop);
    // Prepares PopupMenu1 for the node at `mousePos` (viewport coordinates;
    // a position outside the tree finds no node) and selects that node.
    // `handled` is set when no menu may open.
    void tvDevUiContextPopup(QObject* sender, const QPoint& mousePos, bool& handled);

public slots:
    void tvDevUiChange();
    void lvPropContextPopup();
    void btnReadClick();

    // Areas.
    void popAddAreaClick();
    void popModAreaClick();
    void popDelAreaClick();
    // Application devices.
    void popAddDevUiClick();
    void popModDevUiClick();
    void popDelDevUiClick();

    // Property and device settings (frameDevUiInfoSettings.cpp).
    void popUiPropCfgClick();
    void popModAlarmCondClick();
    void popModShowLevelClick();
    void popDiTransClick();
    void popAiTransClick();
    void popPlaceClick();
    void popInstallInfoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void BuildMenus();
    // Removes the docked view, if any.
    void FreeDockedView();
    // The docked view and the linkage frame hold the shown device's node
    // record: both let go of it (before a node record is freed).
    void ReleaseShownDevice();
    // Releases the shown device, forgets the last node and deletes every
    // node with its record.
    void FreeTree();
    void ClearDeviceEdits();
    // Frees a node's record and removes the node; the selection handling
    // then runs for whatever the tree selects afterwards.
    void RemoveNode(QTreeWidgetItem* node);
    // The tree's menu for the node at `viewportPos` (a right click), or for
    // the current node (the Menu key: `fromMouse` false).
    void ShowContextMenu(const QPoint& viewportPos, bool fromMouse);

    // The node last handled by tvDevUiChange.
    QTreeWidgetItem* lastNode = nullptr;
    QPointer<TfrmIotDev> dockedView;
};

using CScopedDevViewFactory = Tarn::CScopedSeam<&TfrmeDevUiInfo::SetDevViewFactory>;
