// The frame of the host window's tab "原始设备": on the left the tree of the
// host's modules (the four serial ports of each RS232/485 module beneath
// it), on the right the selected module's settings and the raw devices that
// hang on the selected module or port.
//
// Module nodes carry the module's intf_id, never a pointer: adding or
// deleting a module moves the records of the client's module cache, so a
// node looks its module up in the cache each time it is used.
//
// The device side (request 202 and the device commands) lives in
// frameIntfDev.cpp.
#pragma once

#include <QFrame>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

#include "IotClient.h"
#include "Lookup.h"
#include "MessageDlg.h"

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class CPpmHelper;
class TLabeledEdit;
class TReportList;

// What a device row of the module frame reads: its device, by the place in
// the device list and the dev_id it was made for, and the texts of its
// cells. A row reaches its record only through it.
class IDevRowSource {
public:
    // The device at `index` of the list while it still is `devId`; null
    // once the place holds another device or none.
    virtual Iot::SResDevDB* DevAt(size_t index, int devId) = 0;
    // A cell of a row shown under a module of type `intfType`: its text, or
    // no value for a cell that shows nothing.
    virtual QVariant DevCell(const Iot::SResDevDB& dev, int intfType, int column) const = 0;

protected:
    ~IDevRowSource() = default;
};

// What a module node of the module tree reads: the text of its module.
class IModuleNodeSource {
public:
    // "[addr] type name".
    virtual QString ModuleText(int intfAddr, int intfType) const = 0;

protected:
    ~IModuleNodeSource() = default;
};

class TfrmeIntf : public QFrame, private IDevRowSource, private IModuleNodeSource {
    Q_OBJECT
public:
    // Columns of the device list.
    enum TDevColumn : int {
        colDevId = 0,
        colDevType = 1,
        colDevPort = 2,
        colDevAddr = 3,
        colDevName = 4,
        colDevMf = 5,
    };

    TfrmeIntf(QWidget* owner, Iot::CIotClient* client);
    ~TfrmeIntf() override;

    // ---- Module side -------------------------------------------------------
    // Rebuilds the tree from the client's cached modules; the last module
    // ends selected and applied.
    void LoadIntfTree();
    void ShowSelectedIntf();
    void ShowIntfInfo();

    // ---- Device side -------------------------------------------------------
    // Request 202 (every raw device of the host), then FillDevList; a failed
    // request shows its text and changes nothing, and false comes back.
    // After a change that succeeded, `read` names it ("添加设备完成"): a
    // failed reload then says that the change succeeded and the list could
    // not be read.
    bool LoadDevList(const TListRead& read = TListRead());
    // Refills lvDev with the devices of the remembered module or port.
    void FillDevList();

    // The intf_id a module node carries; 0 for a port node or null.
    static int NodeIntfId(const QTreeWidgetItem* node);
    // True for a module node (a root), false for a port node or null.
    static bool IsModuleNode(const QTreeWidgetItem* node);
    // The cached record of the node's module (a port node's parent), or null.
    // Valid until the client's module cache changes.
    Iot::SResIntfDB* NodeModule(const QTreeWidgetItem* node) const;

    QTreeWidgetItem* RememberedNode() const { return intfNode; }
    QTreeWidgetItem* RememberedDevItem() const { return devItem; }
    // The record of a device row (the row knows its place in the device
    // list and its dev_id), or null.
    Iot::SResDevDB* RowDev(const QTreeWidgetItem* row);
    const Iot::ListResDevDB& DevList() const { return devs; }

    // ---- Layout -------------------------------------------------------------
    QGroupBox* GroupBox1 = nullptr;
    QTreeWidget* tvIntf = nullptr;
    QWidget* pnRight = nullptr;
    QGroupBox* grpIntfInfo = nullptr;
    TLabeledEdit* edIntfAddr = nullptr;
    TLabeledEdit* edSN = nullptr;
    TLabeledEdit* edRemark = nullptr;
    QPushButton* btnMod = nullptr;
    QGroupBox* grpDev = nullptr;
    TReportList* lvDev = nullptr;

    QMenu* PopupMenuIntf = nullptr;
    QAction* popAddIntf = nullptr;
    QAction* popDelIntf = nullptr;
    QAction* popSetTime = nullptr;
    QAction* popBitRate = nullptr;

    QMenu* PopupMenuDev = nullptr;
    QAction* popAddDev = nullptr;
    QAction* popDelDev = nullptr;
    QAction* popModDev = nullptr;
    QAction* popUiDev = nullptr;

public slots:
    void tvIntfChange();
    // Prepares PopupMenuIntf for a right click at `pos` (viewport
    // coordinates): selects the node there and enables what fits it.
    void tvIntfContextPopup(const QPoint& pos);
    void btnModClick();
    void popAddIntfClick();
    void popDelIntfClick();
    void popSetTimeClick();
    void popBitRateClick();

    void lvDevChange();
    // Prepares PopupMenuDev (enables what needs a selected row).
    void lvDevContextPopup();
    void lvDevDblClick();
    void popAddDevClick();
    void popDelDevClick();
    void popModDevClick();
    void popUiDevClick();

private:
    void BuildLayout();
    // The module text of a tree root: "[addr] type name".
    QString ModuleText(int intfAddr, int intfType) const override;
    // A node of the module tree keeps no text or picture of its own: it
    // makes them when asked, so a tree of a hundred thousand modules is
    // built and freed in two allocations per node.
    class TIntfNode;
    // The module and port index of a node: a module node gives port 0, a
    // port node its position under its module (0 for COM1). False when the
    // node has no module record.
    bool ModuleAndPort(const QTreeWidgetItem* node, Iot::SResIntfDB** intf, int* port) const;
    // A device row keeps no texts of its own: it asks its source (this
    // frame as an IDevRowSource) for each cell as it is drawn or read, so a
    // list of half a host's devices is built and freed in two allocations
    // per row (the item and Qt's part of it), not one for every cell's text
    // and value.
    class TDevRow;
    // IDevRowSource, over `devs`.
    Iot::SResDevDB* DevAt(size_t index, int devId) override;
    QVariant DevCell(const Iot::SResDevDB& dev, int intfType, int column) const override;
    // Shows the row's device again after its record changed.
    static void ShowDevRow(QTreeWidgetItem* row);
    // The type cell of a device row: "[type] name" of the host's type list,
    // converted once per type (the list is read once per frame).
    const QString& DevTypeText(int devType) const;

    Iot::CIotClient* client;
    QTreeWidgetItem* intfNode = nullptr; // the node whose module is shown
    QTreeWidgetItem* devItem = nullptr; // the device row last reported
    Iot::ListResDevDB devs; // every raw device of the host
    std::unique_ptr<CBasicLookup<Iot::ListDefIntfTypeDB>> intfTypeLookup;
    std::unique_ptr<CBasicLookup<Iot::ListDefDevTypeDB>> devTypeLookup;
    Iot::ListDefDevTypeMfDB mfs; // every maker model
    mutable QHash<int, QString> devTypeTexts; // DevTypeText's
    mutable QHash<int, QString> intfTypeTexts; // ModuleText's type names
    std::unique_ptr<CPpmHelper> ppmDev;
    std::unique_ptr<CPpmHelper> ppmIntf;
};
