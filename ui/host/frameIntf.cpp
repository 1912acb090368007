// The module frame: layout, construction and the module side (tree,
// settings, module commands).
#include "frameIntf.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ButtonKeys.h"
#include "HandlerGuard.h"
#include "IdItemText.h"
#include "ListRoomPrompt.h"
#include "MessageDlg.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "ImageLists.h"
#include "ItemTypes.h"
#include "LimitedEdit.h"
#include "PpmHelper.h"
#include "ReportList.h"
#include "TreeNodes.h"
#include "TypeCodes.h"
#include "formBitRate.h"
#include "formIntfTime.h"
#include "formSearchIntf.h"

namespace {

// A module node keeps its module's intf_id under this role, a port node
// its port index (0 for COM1).
constexpr int kIntfIdRole = Qt::UserRole + 110;
constexpr int kPortRole = Qt::UserRole + 111;
// The address edit takes five digits, so values up to 99999 can be typed; btnModClick compares
// them with this limit.
constexpr int kMaxIntfAddr = 65534;

QAction* AddMenuItem(QMenu* menu, const char* name, const QString& caption, TPopPicture picture)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (picture != PopNone)
        action->setIcon(SharedImageLists().ImageListPop.Icon(picture));
    return action;
}

} // namespace

// The order matters. The loads need the widgets, and the tree's nodes take their type names from
// intfTypeLookup. LoadIntfTree also selects a module, which can already fill the device list, so
// the lookups and the maker list are ready before it.
TfrmeIntf::TfrmeIntf(QWidget* owner, Iot::CIotClient* client) : QFrame(owner), client(client)
{
    BuildLayout();

    intfTypeLookup.reset(CreateAutoLookup(client->GetIntfTypeList(), &Iot::SDefIntfTypeDB::GetIntfType,
                                          &Iot::SDefIntfTypeDB::GetIntfTypeName));
    devTypeLookup.reset(CreateAutoLookup(client->GetDevTypeList(), &Iot::SDefDevTypeDB::GetDevType,
                                         &Iot::SDefDevTypeDB::GetDevTypeName));
    mfs = client->GetDevTypeMfList(0);

    LoadIntfTree();
    LoadDevList();

    ppmDev = std::make_unique<CPpmHelper>(PopupMenuDev);
    ppmIntf = std::make_unique<CPpmHelper>(PopupMenuIntf);
}

TfrmeIntf::~TfrmeIntf()
{
    // The tree's nodes and the device rows ask the frame for their texts:
    // they go first, the tree without telling anyone of its last choice.
    tvIntf->blockSignals(true);
    // Deleted here and not left to QObject, which would delete the child widgets after the frame's
    // own members, such as the type lookup and the cached texts, are gone.
    delete tvIntf;
    tvIntf = nullptr;
    delete lvDev;
    lvDev = nullptr;
}

void TfrmeIntf::BuildLayout()
{
    setObjectName(QStringLiteral("frmeIntf"));
    resize(946, 484);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Left: the module tree.
    GroupBox1 = new QGroupBox(QStringLiteral("接口模块"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedWidth(209);
    layout->addWidget(GroupBox1);
    auto* treeLayout = new QVBoxLayout(GroupBox1);
    treeLayout->setContentsMargins(2, 2, 2, 2);
    tvIntf = new QTreeWidget(GroupBox1);
    tvIntf->setObjectName(QStringLiteral("tvIntf"));
    SetUpFrameTree(tvIntf);
    // Without this policy the view does not emit customContextMenuRequested, on which the popup
    // menu below depends.
    tvIntf->setContextMenuPolicy(Qt::CustomContextMenu);
    treeLayout->addWidget(tvIntf);

    // Right: the module's settings above its raw devices.
    pnRight = new QWidget(this);
    pnRight->setObjectName(QStringLiteral("pnRight"));
    layout->addWidget(pnRight, 1);
    auto* rightLayout = new QVBoxLayout(pnRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);

    grpIntfInfo = new QGroupBox(QStringLiteral("模块信息"), pnRight);
    grpIntfInfo->setObjectName(QStringLiteral("grpIntfInfo"));
    grpIntfInfo->setFixedHeight(65);
    // At the top also while the device list is hidden (an RS232/485 module).
    rightLayout->addWidget(grpIntfInfo, 0, Qt::AlignTop);
    edIntfAddr = new TLabeledEdit(grpIntfInfo, QStringLiteral("模块地址："));
    edIntfAddr->setObjectName(QStringLiteral("edIntfAddr"));
    edIntfAddr->setGeometry(80, 26, 90, 21);
    // Five digits reach past the highest address allowed, so the length limit does not replace the
    // range check made on saving.
    edIntfAddr->SetMaxLength(5);
    edIntfAddr->SetDigitsOnly(true);
    edSN = new TLabeledEdit(grpIntfInfo, QStringLiteral("模块序列号："));
    edSN->setObjectName(QStringLiteral("edSN"));
    edSN->setGeometry(265, 26, 100, 21);
    edSN->setReadOnly(true);
    edSN->setEnabled(false);
    edRemark = new TLabeledEdit(grpIntfInfo, QStringLiteral("备注说明："));
    edRemark->setObjectName(QStringLiteral("edRemark"));
    edRemark->setGeometry(445, 26, 190, 21);
    edRemark->SetMaxLength(128);
    btnMod = new QPushButton(QStringLiteral("修改"), grpIntfInfo);
    btnMod->setObjectName(QStringLiteral("btnMod"));
    btnMod->setGeometry(650, 24, 75, 25);
    SetNoDefaultButton(btnMod);

    grpDev = new QGroupBox(QStringLiteral("设备安装信息"), pnRight);
    grpDev->setObjectName(QStringLiteral("grpDev"));
    rightLayout->addWidget(grpDev, 1);
    auto* devLayout = new QVBoxLayout(grpDev);
    devLayout->setContentsMargins(2, 2, 2, 2);
    lvDev = new TReportList(grpDev,
                            {{QStringLiteral("设备编号"), 80},
                             {QStringLiteral("设备类型"), 160, kSampleName},
                             {QStringLiteral("端口"), 60},
                             {QStringLiteral("设备地址"), 70, kSampleIp},
                             {QStringLiteral("设备名称"), kStretchColumn, kSampleName},
                             {QStringLiteral("厂家型号"), 140, {QStringLiteral("[9999] ") + kSampleName[1]}}});
    lvDev->setObjectName(QStringLiteral("lvDev"));
    lvDev->setContextMenuPolicy(Qt::CustomContextMenu);
    devLayout->addWidget(lvDev);

    // Popup menus.
    PopupMenuIntf = new QMenu(this);
    PopupMenuIntf->setObjectName(QStringLiteral("PopupMenuIntf"));
    popAddIntf = AddMenuItem(PopupMenuIntf, "popAddIntf", QStringLiteral("搜索新模块"), PopAdd);
    popDelIntf = AddMenuItem(PopupMenuIntf, "popDelIntf", QStringLiteral("删除接口模块"), PopDelete);
    popSetTime = AddMenuItem(PopupMenuIntf, "popSetTime", QStringLiteral("设置时间"), PopClock);
    popBitRate = AddMenuItem(PopupMenuIntf, "popBitRate", QStringLiteral("设置波特率"), PopBitRate);

    PopupMenuDev = new QMenu(this);
    PopupMenuDev->setObjectName(QStringLiteral("PopupMenuDev"));
    popAddDev = AddMenuItem(PopupMenuDev, "popAddDev", QStringLiteral("添加设备"), PopAdd);
    popDelDev = AddMenuItem(PopupMenuDev, "popDelDev", QStringLiteral("删除设备"), PopDelete);
    popModDev = AddMenuItem(PopupMenuDev, "popModDev", QStringLiteral("修改设备名称"), PopEdit);
    popUiDev = AddMenuItem(PopupMenuDev, "popUiDev", QStringLiteral("关联的应用设备"), PopNone);

    ConnectGuarded(tvIntf, &QTreeWidget::itemSelectionChanged, this, &TfrmeIntf::tvIntfChange);
    // The node under the pointer is selected and the menu items are enabled for it before the menu
    // opens, so a command acts on the node that was clicked.
    ConnectGuarded(tvIntf, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        tvIntfContextPopup(pos);
        PopupMenuIntf->popup(tvIntf->viewport()->mapToGlobal(pos));
    });
    ConnectGuarded(btnMod, &QPushButton::clicked, this, &TfrmeIntf::btnModClick);
    ConnectGuarded(popAddIntf, &QAction::triggered, this, &TfrmeIntf::popAddIntfClick);
    ConnectGuarded(popDelIntf, &QAction::triggered, this, &TfrmeIntf::popDelIntfClick);
    ConnectGuarded(popSetTime, &QAction::triggered, this, &TfrmeIntf::popSetTimeClick);
    ConnectGuarded(popBitRate, &QAction::triggered, this, &TfrmeIntf::popBitRateClick);

    ConnectGuarded(lvDev, &QTreeWidget::itemSelectionChanged, this, &TfrmeIntf::lvDevChange);
    // The handler runs first, so that the menu opens in a state that fits the device list at that
    // moment.
    ConnectGuarded(lvDev, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        lvDevContextPopup();
        PopupMenuDev->popup(lvDev->viewport()->mapToGlobal(pos));
    });
    ConnectRowOpen(lvDev, this, &TfrmeIntf::lvDevDblClick);
    ConnectGuarded(popAddDev, &QAction::triggered, this, &TfrmeIntf::popAddDevClick);
    ConnectGuarded(popDelDev, &QAction::triggered, this, &TfrmeIntf::popDelDevClick);
    ConnectGuarded(popModDev, &QAction::triggered, this, &TfrmeIntf::popModDevClick);
    ConnectGuarded(popUiDev, &QAction::triggered, this, &TfrmeIntf::popUiDevClick);
}

// ---- Nodes -------------------------------------------------------------------------

int TfrmeIntf::NodeIntfId(const QTreeWidgetItem* node)
{
    // Gives 0 for a port node or null. To get from a port to its module, use NodeModule, which
    // climbs to the root first.
    return IsModuleNode(node) ? node->data(0, kIntfIdRole).toInt() : 0;
}

// Depth alone decides: modules are the top-level nodes and ports are their children. Null counts
// as neither.
bool TfrmeIntf::IsModuleNode(const QTreeWidgetItem* node)
{
    return node != nullptr && node->parent() == nullptr;
}

// Finds the record for a module node or one of its ports: climbs to the root, then searches the
// client's list for its intf_id. The pointer leads into the client's cache and may dangle once the
// list changes, so callers copy the record before a request that can change it. Null means no
// node, or an id that the list does not hold.
Iot::SResIntfDB* TfrmeIntf::NodeModule(const QTreeWidgetItem* node) const
{
    if (node == nullptr)
        return nullptr;
    while (node->parent() != nullptr)
        node = node->parent();
    const int intfId = NodeIntfId(node);
    for (Iot::SResIntfDB& intf : client->GetIntfList()) {
        if (intf.intf_id == intfId)
            return &intf;
    }
    return nullptr;
}

// The port is the node's position among its siblings, so COM3 gives 2. A module node gives 0, the
// same as COM1; the caller must tell them apart by the node if it matters. On false, *intf is null
// and *port is left unwritten.
bool TfrmeIntf::ModuleAndPort(const QTreeWidgetItem* node, Iot::SResIntfDB** intf, int* port) const
{
    *intf = NodeModule(node);
    if (*intf == nullptr)
        return false;
    *port = IsModuleNode(node) ? 0 : node->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(node));
    return true;
}

QString TfrmeIntf::ModuleText(int intfAddr, int intfType) const
{
    // The view asks for node texts again and again while painting, so each type's name is looked
    // up and converted from GBK once and then kept by type.
    auto it = intfTypeTexts.find(intfType);
    if (it == intfTypeTexts.end())
        it = intfTypeTexts.insert(intfType, FromGbk(intfTypeLookup->NameOfKey(intfType)));
    return IdItemText(intfAddr, *it);
}

// A module node (its intf_id, address and type) or one of an RS232/485
// module's four port nodes ("COM1" to "COM4"). Its text, picture and ids
// are made when asked for (a module's text by its source); every other role
// is kept as by any item.
class TfrmeIntf::TIntfNode : public QTreeWidgetItem {
public:
    // Lets ItemCast recognise these nodes, as btnModClick needs before it calls SetAddress.
    static constexpr TItemType kItemType = TItemType::IntfNode;

    // Copies the id, address and type and keeps no pointer to the record, because the client's
    // cached records can move. The source is not owned and must outlive the node.
    TIntfNode(const IModuleNodeSource* source, const Iot::SResIntfDB& intf)
        : QTreeWidgetItem(static_cast<int>(kItemType)), source(source), intfId(intf.intf_id), intfAddr(intf.intf_addr),
          intfType(intf.intf_type)
    {
    }
    // Passing `module` to the base constructor appends the port as its last child and makes the
    // module node its owner.
    TIntfNode(TIntfNode* module, int port)
        : QTreeWidgetItem(module, static_cast<int>(kItemType)), source(module->source), port(port)
    {
    }

    QVariant data(int column, int role) const override
    {
        // A port below 0 marks a module node. Port 2, for example, shows "COM3".
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return port < 0 ? source->ModuleText(intfAddr, intfType) : QStringLiteral("COM%1").arg(port + 1);
            case Qt::DecorationRole:
                return SharedImageLists().ImageList20.Icon(port < 0 ? Picture20Module : Picture20Port);
            case kIntfIdRole:
                // A port answers with an invalid value, as a module does for the port role, so a
                // reader can tell "not this kind of node" from a stored 0.
                return port < 0 ? QVariant(intfId) : QVariant();
            case kPortRole:
                return port >= 0 ? QVariant(port) : QVariant();
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    // A module's new address: the view is told that its text changed.
    void SetAddress(int address)
    {
        // The text is built from this field on request, so there is no stored text to replace; the
        // signal makes the view ask again.
        intfAddr = address;
        emitDataChanged();
    }

private:
    const IModuleNodeSource* source;
    int intfId = 0;
    int intfAddr = 0;
    int intfType = 0;
    int port = -1; // 0 for COM1; -1 for a module
};

// ---- Tree --------------------------------------------------------------------------

void TfrmeIntf::LoadIntfTree()
{
    tvIntf->setUpdatesEnabled(false);
    {
        // The selection made while building is applied once, at the end.
        const QSignalBlocker blocker(tvIntf);
        // Cleared before the nodes are deleted. It also makes the closing tvIntfChange treat the
        // new selection as a change, even if a new node happens to get an old node's address.
        intfNode = nullptr;
        tvIntf->clear();
        // Built apart from the view and handed over at once; the last
        // module is selected once, at the end.
        QList<QTreeWidgetItem*> roots;
        roots.reserve(static_cast<qsizetype>(client->GetIntfList().size()));
        for (const Iot::SResIntfDB& intf : client->GetIntfList()) {
            auto* root = new TIntfNode(this, intf);
            // Ports are created in the order 0 to 3, so a child's position equals its port number;
            // ModuleAndPort relies on that.
            if (intf.intf_type == Iot::IntfType::Serial) {
                for (int port = 0; port < 4; ++port)
                    new TIntfNode(root, port);
            }
            roots.append(root);
        }
        tvIntf->addTopLevelItems(roots);
        if (!roots.isEmpty())
            SelectItem(tvIntf, roots.last());
    }
    tvIntf->setUpdatesEnabled(true);
    // The blocker held back the selection signal, so the handler is called by hand. The blocker's
    // scope has ended by then, and the tree is complete.
    tvIntfChange();
}

void TfrmeIntf::tvIntfChange()
{
    QTreeWidgetItem* selected = SelectedItem(tvIntf);
    // The handler is also called directly, after a selection whose signal may have run it already;
    // this test keeps the panels from being filled twice.
    if (selected == intfNode)
        return;
    intfNode = selected;
    ShowSelectedIntf();
}

void TfrmeIntf::ShowSelectedIntf()
{
    if (intfNode == nullptr)
        return;
    // A node without children, either a plain module or a single port, shows its devices. An
    // RS232/485 module has four ports, so its device list is hidden until one of them is selected.
    if (intfNode->childCount() == 0) {
        FillDevList();
        grpDev->show();
    } else {
        grpDev->hide();
    }
    ShowIntfInfo();
}

void TfrmeIntf::ShowIntfInfo()
{
    // For a port node this is the record of its module, so all four ports show the same address,
    // serial number and remark.
    const Iot::SResIntfDB* intf = NodeModule(intfNode);
    if (intf == nullptr)
        return;
    edIntfAddr->setText(QString::number(intf->intf_addr));
    edSN->setText(QString::number(intf->intf_sn));
    edRemark->setText(FromGbk(intf->remark));
}

void TfrmeIntf::tvIntfContextPopup(const QPoint& pos)
{
    // Starts with the node commands off, so a click on the empty area of the tree offers the
    // search for new modules but none of these three.
    popDelIntf->setEnabled(false);
    popBitRate->setEnabled(false);
    popSetTime->setEnabled(false);
    QTreeWidgetItem* node = tvIntf->itemAt(pos);
    if (node == nullptr)
        return;
    // The commands work on intfNode, not on the clicked position, so the selection must follow the
    // pointer. The direct call below covers a node that was already current.
    tvIntf->setCurrentItem(node);
    tvIntfChange();
    if (IsModuleNode(node)) {
        popDelIntf->setEnabled(true);
        popSetTime->setEnabled(true);
    } else {
        popBitRate->setEnabled(true);
    }
}

// ---- Module commands ---------------------------------------------------------------

void TfrmeIntf::btnModClick()
{
    if (intfNode == nullptr)
        return;
    // A selected port edits its module, so the change is made on the root node.
    QTreeWidgetItem* root = intfNode;
    while (root->parent() != nullptr)
        root = root->parent();
    const Iot::SResIntfDB* cached = NodeModule(root);
    if (cached == nullptr)
        return;
    // The edits go into a copy; if a check or the request fails, the cached record keeps its old
    // values.
    Iot::SResIntfDB intf(*cached);

    std::string remark;
    // A remark that cannot be put into the GBK field stops here, before anything is sent.
    if (!ToGbkField(QStringLiteral("备注说明"), TrimText(edRemark->text()), remark))
        return;
    intf.SetRemark(remark);

    const int address = StrToInt(edIntfAddr->text());
    if (address > kMaxIntfAddr) {
        ShowInfo(QStringLiteral("模块地址不能超过65534"));
        return;
    }
    // Compared before SetIntfAddr, after which the two would be equal. The node's text shows the
    // address but not the remark, so a change of remark alone needs no update in the tree.
    const bool addressChanged = address != intf.intf_addr;
    if (addressChanged)
        intf.SetIntfAddr(address);

    Iot::CErrorMsg error;
    if (client->ModIntf(&intf, &error) != 0) {
        ShowError(error);
        return;
    }
    // The client has taken the values into its cache.
    if (TIntfNode* node = ItemCast<TIntfNode>(root); node != nullptr && addressChanged)
        node->SetAddress(intf.intf_addr);
    ShowInfo(QStringLiteral("修改模块信息完成"));
}

void TfrmeIntf::popAddIntfClick()
{
    // Asked before the dialog is made, because its constructor already runs the bus search, which
    // would be wasted on a full list.
    if (!ListHasRoom(*client, {Iot::EHostList::Modules}))
        return;
    // The frame is the dialog's parent, but the unique_ptr deletes it on return, so dialogs do not
    // pile up until the frame goes.
    std::unique_ptr<TfrmSearchIntf> dialog(new TfrmSearchIntf(this, client));
    if (dialog->ShowModal() != mrOk)
        return;
    Iot::SResIntfDB intf(dialog->Intf);
    Iot::CErrorMsg error;
    if (client->AddIntf(&intf, &error) != 0) {
        // ShowIfNoRoom handles the error of a full list itself; other errors fall through to the
        // general message, so the operator sees one message.
        if (!ShowIfNoRoom(error))
            ShowError(error);
        return;
    }
    // The client appended the module to its cache, which may have moved
    // every cached record: the tree is rebuilt before any node is used.
    LoadIntfTree();
    LoadDevList(TListRead::AfterChange(QStringLiteral("添加模块完成")));
}

void TfrmeIntf::popDelIntfClick()
{
    // Ports are refused here as well as in the menu, so this command cannot delete a module
    // through one of its ports.
    if (!IsModuleNode(intfNode))
        return;
    const Iot::SResIntfDB* cached = NodeModule(intfNode);
    if (cached == nullptr)
        return;
    // A copy, because the request can take the cached record out of the list while `intf` is still
    // in use.
    Iot::SResIntfDB intf(*cached);
    Iot::CErrorMsg error;
    if (client->DelIntf(&intf, &error) != 0) {
        ShowError(error);
        return;
    }
    // Rebuilds the nodes from the client's list before the message opens, so the deleted module is
    // no longer on show behind it.
    LoadIntfTree();
    ShowInfo(QStringLiteral("删除模块完成"));
}

void TfrmeIntf::popSetTimeClick()
{
    if (!IsModuleNode(intfNode))
        return;
    const Iot::SResIntfDB* cached = NodeModule(intfNode);
    if (cached == nullptr)
        return;
    // The dialog takes the record by value, so it does not depend on the cache while it is open.
    std::unique_ptr<TfrmIntfTime> dialog(new TfrmIntfTime(this, client, *cached));
    dialog->ShowModal();
}

void TfrmeIntf::popBitRateClick()
{
    // The opposite test to the module commands: a bit rate belongs to one port, so a module node
    // is refused.
    if (intfNode == nullptr || IsModuleNode(intfNode))
        return;
    const Iot::SResIntfDB* cached = NodeModule(intfNode);
    if (cached == nullptr)
        return;
    bool ok = false;
    // Port 0 is COM1 and valid, so the flag, not the number, tells whether the node has a port.
    const int port = intfNode->data(0, kPortRole).toInt(&ok);
    if (!ok)
        return;
    std::unique_ptr<TfrmBitRate> dialog(new TfrmBitRate(this, client, *cached, port));
    dialog->ShowModal();
}
