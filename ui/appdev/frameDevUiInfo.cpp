// The frame's layout, its construction and destruction, the area tree, its
// context menu and the selected device's side (properties, identity, live
// view, linkage frame).
#include "frameDevUiInfo.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ButtonKeys.h"
#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "ImageLists.h"
#include "LimitedEdit.h"
#include "PpmHelper.h"
#include "ReportList.h"
#include "TreeNodes.h"
#include "TreeScroll.h"
#include "formAI.h"
#include "formIotDev.h"
#include "frameDevUi.h"
#include "frameLink.h"
#include "ShownText.h"

namespace {

// One factory serves every frame of the process. It starts as an empty function, which
// LoadUiDevInfo takes as the sign to call CreateDevView.
TfrmeDevUiInfo::TDevViewFactory& ViewFactory()
{
    static TfrmeDevUiInfo::TDevViewFactory factory;
    return factory;
}

} // namespace

// Swaps the factory and hands the old one back, so that a caller can put it in again later. Only
// views made after the call are affected; a view already docked stays.
TfrmeDevUiInfo::TDevViewFactory TfrmeDevUiInfo::SetDevViewFactory(TDevViewFactory factory)
{
    TDevViewFactory previous = std::move(ViewFactory());
    ViewFactory() = std::move(factory);
    return previous;
}

TfrmeDevUiInfo::TfrmeDevUiInfo(QWidget* owner, Iot::CIotClient* client) : QFrame(owner), client(client)
{
    setObjectName(QStringLiteral("frmeDevUiInfo"));
    // The layout has to come first: LoadTree clears tvDevUi and, through ReleaseShownDevice, calls
    // frmeLink1, so both must exist by then.
    BuildLayout();

    if (client != nullptr) {
        // Without the devices no tree is built: areas that hold devices
        // would look empty and could be deleted. The message stays and
        // nothing can be added or deleted.
        Iot::CErrorMsg error;
        if (client->GetUiDevList(&UiDevs, &error) != 0) {
            // Whatever a failed request may have put into the list is dropped, so UiDevs is either
            // the full answer or empty.
            UiDevs.clear();
            ShowError(error);
        } else {
            LoadTree();
        }
        frmeLink1->SetClient(client);
    }
    PopupPainter1 = std::make_unique<CPpmHelper>(PopupMenu1);
    PopupPainter2 = std::make_unique<CPpmHelper>(PopupMenu2);
    // Stands in for the type list when there is no client, so the lookup object exists in either
    // case. LoadUiDevInfo uses UiDevTypeLookup without a null check, so no device may be shown
    // before the lookup is set.
    static const Iot::ListDefUiDevTypeDB noTypes;
    UiDevTypeLookup.reset(CreateAutoLookup(client ? client->GetUiDevTypeList() : noTypes,
                                           &Iot::SDefUiDevTypeDB::GetUiDevType,
                                           &Iot::SDefUiDevTypeDB::GetUiDevTypeName));
    pageMain->setCurrentWidget(sheetProp);
}

TfrmeDevUiInfo::~TfrmeDevUiInfo()
{
    // Nothing may react to the tree or the lists while they go.
    tvDevUi->blockSignals(true);
    // The child widgets are deleted by the QWidget base destructor, after this body has run and
    // the members are gone. Signals and event filters are therefore cut here, while the handlers
    // still have a whole object to work on.
    lvProp->blockSignals(true);
    tvDevUi->removeEventFilter(this);
    tvDevUi->viewport()->removeEventFilter(this);
    lvProp->removeEventFilter(this);
    lvProp->viewport()->removeEventFilter(this);

    // FreeTree calls into frmeLink1 and tvDevUi, so it has to run here, where both children still
    // exist. The rows of lvProp go before Props because they carry indexes into it.
    FreeTree();
    lvProp->clear();
    Props.clear();
    UiDevTypeLookup.reset();
    // The painters were built on the two menus, which are children of the frame and so still exist
    // at this point.
    PopupPainter2.reset();
    PopupPainter1.reset();
}

// ---- Layout -----------------------------------------------------------------------

void TfrmeDevUiInfo::BuildLayout()
{
    resize(960, 520);
    auto* frameLayout = new QHBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);

    GroupBox1 = new QGroupBox(QStringLiteral("区域设备"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The tree keeps its 200 pixels and pageMain, added with stretch 1, takes the rest: 760 of the
    // initial 960.
    GroupBox1->setFixedWidth(200);
    frameLayout->addWidget(GroupBox1);
    auto* treeLayout = new QVBoxLayout(GroupBox1);
    treeLayout->setContentsMargins(2, 2, 2, 2);
    tvDevUi = new QTreeWidget(GroupBox1);
    tvDevUi->setObjectName(QStringLiteral("tvDevUi"));
    SetUpFrameTree(tvDevUi);
    tvDevUi->setContextMenuPolicy(Qt::DefaultContextMenu);
    treeLayout->addWidget(tvDevUi);

    pageMain = new QTabWidget(this);
    pageMain->setObjectName(QStringLiteral("pageMain"));
    frameLayout->addWidget(pageMain, 1);

    // "属性列表": the identity above the property list.
    sheetProp = new QWidget;
    sheetProp->setObjectName(QStringLiteral("sheetProp"));
    pageMain->addTab(sheetProp, QStringLiteral("属性列表"));
    auto* propLayout = new QVBoxLayout(sheetProp);
    propLayout->setContentsMargins(0, 0, 0, 0);
    propLayout->setSpacing(0);

    grpProp = new QGroupBox(QStringLiteral("应用设备信息"), sheetProp);
    grpProp->setObjectName(QStringLiteral("grpProp"));
    grpProp->setFixedHeight(57);
    propLayout->addWidget(grpProp);
    // Makes a read-only edit at a fixed place, as grpProp has no layout of its own. The edits sit
    // at top 22 and end at 22 + 21 = 43, inside the group's fixed height of 57.
    auto identityEdit = [this](const QString& label, const char* name, const QRect& place) {
        auto* edit = new TLabeledEdit(grpProp, label);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        edit->setGeometry(place);
        return edit;
    };
    ledUiDevId = identityEdit(QStringLiteral("应用设备编号："), "ledUiDevId", QRect(96, 22, 100, 21));
    ledUiDevType = identityEdit(QStringLiteral("应用设备类型："), "ledUiDevType", QRect(302, 22, 170, 21));
    ledDevId = identityEdit(QStringLiteral("原始设备编号："), "ledDevId", QRect(578, 22, 100, 21));

    grpUiDevInfo = new QGroupBox(QStringLiteral("属性信息"), sheetProp);
    grpUiDevInfo->setObjectName(QStringLiteral("grpUiDevInfo"));
    propLayout->addWidget(grpUiDevInfo, 1);
    auto* listLayout = new QVBoxLayout(grpUiDevInfo);
    listLayout->setContentsMargins(2, 2, 2, 2);
    // The order of these columns must match TPropColumn, because ShowPropRow writes the cells by
    // those numbers. A column inserted here without a new enum value would shift every cell after
    // it.
    lvProp = new TReportList(grpUiDevInfo,
                             {{QStringLiteral("属性ID"), 50},
                              {QStringLiteral("属性名称"), 60, kSampleName},
                              {QStringLiteral("属性类型"), 60},
                              {QStringLiteral("属性值"), 50, {QStringLiteral("-12345.67")}},
                              {QStringLiteral("告警状态"), kStretchColumn},
                              {QStringLiteral("告警条件"), 60},
                              {QStringLiteral("告警条件值"), 72, {QStringLiteral("-12345.67")}},
                              {QStringLiteral("预警时间"), 60},
                              {QStringLiteral("发送次数"), 60},
                              {QStringLiteral("发送间隔"), 60},
                              {QStringLiteral("自定义告警内容"), 100, kSampleName},
                              {QStringLiteral("显示级别"), 60}});
    lvProp->setObjectName(QStringLiteral("lvProp"));
    lvProp->setFixedHeight(346);
    listLayout->addWidget(lvProp);
    btnRead = new QPushButton(QStringLiteral("读取"), grpUiDevInfo);
    btnRead->setObjectName(QStringLiteral("btnRead"));
    btnRead->setFixedSize(75, 25);
    SetNoDefaultButton(btnRead);
    listLayout->addWidget(btnRead, 0, Qt::AlignLeft);
    listLayout->addStretch(1);

    // "设备信息": the docked live view fills it.
    sheetInfo = new QWidget;
    sheetInfo->setObjectName(QStringLiteral("sheetInfo"));
    pageMain->addTab(sheetInfo, QStringLiteral("设备信息"));
    // LoadUiDevInfo adds the live view through sheetInfo->layout(), so this layout must be in
    // place although it stays empty until a device is shown.
    auto* infoLayout = new QVBoxLayout(sheetInfo);
    infoLayout->setContentsMargins(0, 0, 0, 0);

    // "联动策略": the linkage frame fills it.
    sheetLink = new QWidget;
    sheetLink->setObjectName(QStringLiteral("sheetLink"));
    pageMain->addTab(sheetLink, QStringLiteral("联动策略"));
    auto* linkLayout = new QVBoxLayout(sheetLink);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    frmeLink1 = new TfrmeLink(sheetLink);
    frmeLink1->setObjectName(QStringLiteral("frmeLink1"));
    linkLayout->addWidget(frmeLink1);

    BuildMenus();

    // Every change of selection, by mouse, keyboard or code, ends in tvDevUiChange unless the
    // tree's signals are blocked.
    ConnectGuarded(tvDevUi, &QTreeWidget::itemSelectionChanged, this, &TfrmeDevUiInfo::tvDevUiChange);
    ConnectGuarded(btnRead, &QPushButton::clicked, this, &TfrmeDevUiInfo::btnReadClick);
    // Context menus: the tree's and the list's own handlers decide.
    tvDevUi->installEventFilter(this);
    // Tree and viewport are both watched: mouse events arrive at the viewport, while a menu asked
    // for by key goes to the widget with the focus. eventFilter tells the two apart by `watched`.
    tvDevUi->viewport()->installEventFilter(this);
    lvProp->installEventFilter(this);
    lvProp->viewport()->installEventFilter(this);
}

void TfrmeDevUiInfo::BuildMenus()
{
    const TPopImageList& pictures = SharedImageLists().ImageListPop;
    // Adds one entry to a menu and connects it to a handler of this frame. The menu owns the
    // action, so the pointers kept in the members are not to be deleted; PopNone leaves the entry
    // without an icon.
    auto item = [&](QMenu* menu, const char* name, const QString& caption, TPopPicture picture,
                    void (TfrmeDevUiInfo::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        if (picture != PopNone)
            action->setIcon(pictures.Icon(picture));
        ConnectGuarded(action, &QAction::triggered, this, handler);
        return action;
    };

    // The entries are created once and stay in the menu for all kinds of node. tvDevUiContextPopup
    // enables the fitting ones before each opening.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    popAddArea = item(PopupMenu1, "popAddArea", QStringLiteral("增加子区域"), PopAdd, &TfrmeDevUiInfo::popAddAreaClick);
    popModArea =
        item(PopupMenu1, "popModArea", QStringLiteral("修改区域名称"), PopEdit, &TfrmeDevUiInfo::popModAreaClick);
    popDelArea =
        item(PopupMenu1, "popDelArea", QStringLiteral("删除区域"), PopDelete, &TfrmeDevUiInfo::popDelAreaClick);
    popAddDevUi =
        item(PopupMenu1, "popAddDevUi", QStringLiteral("添加应用设备"), PopAdd, &TfrmeDevUiInfo::popAddDevUiClick);
    popModDevUi =
        item(PopupMenu1, "popModDevUi", QStringLiteral("修改设备名称"), PopEdit, &TfrmeDevUiInfo::popModDevUiClick);
    popDelDevUi =
        item(PopupMenu1, "popDelDevUi", QStringLiteral("删除应用设备"), PopDelete, &TfrmeDevUiInfo::popDelDevUiClick);
    popInstallInfo = item(PopupMenu1, "popInstallInfo", QStringLiteral("设备安装信息"), PopNone,
                          &TfrmeDevUiInfo::popInstallInfoClick);
    popDiTrans = item(PopupMenu1, "popDiTrans", QStringLiteral("DI含义"), PopNone, &TfrmeDevUiInfo::popDiTransClick);
    popAiTrans = item(PopupMenu1, "popAiTrans", QStringLiteral("AI转换"), PopNone, &TfrmeDevUiInfo::popAiTransClick);
    popPlace = item(PopupMenu1, "popPlace", QStringLiteral("布撤防"), PopNone, &TfrmeDevUiInfo::popPlaceClick);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    popUiPropCfg =
        item(PopupMenu2, "popUiPropCfg", QStringLiteral("修改属性配置"), PopEdit, &TfrmeDevUiInfo::popUiPropCfgClick);
    popModAlarmCond = item(PopupMenu2, "popModAlarmCond", QStringLiteral("修改告警条件"), PopEdit,
                           &TfrmeDevUiInfo::popModAlarmCondClick);
    popModShowLevel = item(PopupMenu2, "popModShowLevel", QStringLiteral("修改显示级别"), PopEdit,
                           &TfrmeDevUiInfo::popModShowLevelClick);
}

bool TfrmeDevUiInfo::eventFilter(QObject* watched, QEvent* event)
{
    // A right click on the empty space of the tree leaves the selection alone.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        watched == tvDevUi->viewport()) {
        // The event was sent to the viewport, so its position is already in the coordinates itemAt
        // expects. Returning true swallows the press before the tree can act on it.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && tvDevUi->itemAt(mouse->position().toPoint()) == nullptr)
            return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (watched == tvDevUi || watched == tvDevUi->viewport()) {
            // The position is relative to the watched widget. For an event sent to the tree itself
            // it is mapped to the viewport, since a frame or header offsets the two.
            QPoint pos = menuEvent->pos();
            if (watched == tvDevUi)
                pos = tvDevUi->viewport()->mapFrom(tvDevUi, pos);
            // Only a menu asked for by mouse uses the position; any other reason takes the current
            // node. The event counts as handled even if no menu opens, so it does not travel on to
            // a parent.
            ShowContextMenu(pos, menuEvent->reason() == QContextMenuEvent::Mouse);
            return true;
        }
        if (watched == lvProp || watched == lvProp->viewport()) {
            // The entries are set for the selected row just before the menu opens. With no row
            // selected the menu still opens, with its entries disabled.
            lvPropContextPopup();
            PopupMenu2->popup(menuEvent->globalPos());
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// ---- The area tree ------------------------------------------------------------------

void TfrmeDevUiInfo::LoadTree()
{
    if (client == nullptr)
        return;
    // The answer goes into a local list first, so a failed request leaves Areas and the tree as
    // they were. UiDevs is not read again here and must be filled before the call.
    Iot::ListResAreaDB areas;
    Iot::CErrorMsg error;
    if (client->GetAreaList(&areas, &error) != 0) {
        ShowError(error);
        return;
    }
    Areas = std::move(areas);

    tvDevUi->setUpdatesEnabled(false);
    {
        // Keeps tvDevUiChange from running for nodes that are being deleted. The inner block ends
        // the silence before the new nodes are added.
        const QSignalBlocker blocker(tvDevUi);
        FreeTree();
    }

    const SAreaTreeCut cut = AddAreaTree(tvDevUi, Areas, UiDevs);
    // Painting is switched on again before ShowAreaTreeCut reports, so the finished tree can be
    // drawn by then.
    tvDevUi->setUpdatesEnabled(true);
    ShowAreaTreeCut(cut);
}

void TfrmeDevUiInfo::ShowContextMenu(const QPoint& viewportPos, bool fromMouse)
{
    QPoint pos = viewportPos;
    // A menu asked for from the keyboard (the Menu key) is the current
    // node's, shown at the node as if it had been right-clicked there.
    if (!fromMouse) {
        QTreeWidgetItem* node = tvDevUi->currentItem();
        if (node == nullptr)
            return;
        // The node may be scrolled out of sight, and tvDevUiContextPopup finds no node at a
        // position outside the viewport. So the node is revealed first and its rectangle cut to
        // the visible part. A node at x -30, y 40, 100 wide and 20 high gives the position (0,
        // 49).
        RevealTreeIndex(tvDevUi, tvDevUi->indexFromItem(node));
        const QRect shown = tvDevUi->visualItemRect(node).intersected(tvDevUi->viewport()->rect());
        if (shown.isEmpty())
            return;
        pos = QPoint(shown.left(), shown.center().y());
    }
    // Set by tvDevUiContextPopup when there is no node at the position; the menu then stays
    // closed.
    bool handled = false;
    tvDevUiContextPopup(tvDevUi, pos, handled);
    if (!handled)
        PopupMenu1->popup(tvDevUi->viewport()->mapToGlobal(pos));
}

void TfrmeDevUiInfo::tvDevUiContextPopup(QObject* sender, const QPoint& mousePos, bool& handled)
{
    auto* tree = qobject_cast<QTreeWidget*>(sender);
    if (tree == nullptr)
        return;
    QTreeWidgetItem* node = tree->viewport()->rect().contains(mousePos) ? tree->itemAt(mousePos) : nullptr;
    if (node == nullptr) {
        handled = true;
        return;
    }
    // Everything is switched off first, then each kind of node switches on its own entries. This
    // way nothing stays enabled from the node of the previous opening.
    for (QAction* action : PopupMenu1->actions())
        action->setEnabled(false);
    popAddArea->setEnabled(true);
    // A top-level node can take sub-areas and devices, but cannot be renamed or deleted. A device
    // node gets the device entries only, and any other node the area entries.
    if (node->parent() == nullptr) {
        popAddDevUi->setEnabled(true);
    } else if (NodeUiDev(node) != nullptr) {
        popAddArea->setEnabled(false);
        popModDevUi->setEnabled(true);
        popDelDevUi->setEnabled(true);
        popInstallInfo->setEnabled(true);
        popDiTrans->setEnabled(true);
        popAiTrans->setEnabled(true);
        popPlace->setEnabled(true);
    } else {
        popModArea->setEnabled(true);
        popDelArea->setEnabled(true);
        popAddDevUi->setEnabled(true);
    }
    // The menu commands work on the selected node, so the clicked node must be selected before the
    // menu opens. If the selection signal has already run tvDevUiChange, the direct call finds
    // lastNode equal and does nothing.
    SelectItem(tree, node);
    tvDevUiChange();
}

QTreeWidgetItem* TfrmeDevUiInfo::SelectedNode() const
{
    return SelectedItem(tvDevUi);
}

Iot::SResDevUiDB* TfrmeDevUiInfo::SelectedUiDev() const
{
    return NodeUiDev(SelectedNode());
}

// Turns the index carried by the row into a record of Props. The pointer leads to the frame's own
// copy, so a change made through it shows only after ShowPropRow.
Iot::SUiProp* TfrmeDevUiInfo::RowProp(const QTreeWidgetItem* row)
{
    return ItemRecord(Props, row);
}

void TfrmeDevUiInfo::RemoveNode(QTreeWidgetItem* node)
{
    if (node == nullptr)
        return;
    // The live view and the linkage frame hold a pointer to the node's record, so they let go
    // before DeleteNodeTree frees it.
    ReleaseShownDevice();
    {
        // The tree picks another node while this one goes; the selection
        // handling runs once the node is gone, not while it goes.
        const QSignalBlocker blocker(tvDevUi);
        // tvDevUiChange compares node addresses, so the address of a deleted node must not be
        // kept: a later node could get the same one and be taken for already shown.
        if (lastNode == node)
            lastNode = nullptr;
        DeleteNodeTree(node);
    }
    // No signal came through while the node went, so the new selection is recorded and loaded
    // directly. Going through tvDevUiChange would skip the load if the selected node equals
    // lastNode, although the device side has just been released.
    lastNode = SelectedNode();
    LoadUiDevInfo();
}

// ---- The selected device --------------------------------------------------------------

void TfrmeDevUiInfo::tvDevUiChange()
{
    QTreeWidgetItem* node = SelectedNode();
    // Loading a device asks the host for its properties and builds a new live view, so a repeated
    // call for the same node stops here. lastNode is set before the load, which also stops a
    // nested call for that node.
    if (node == lastNode)
        return;
    lastNode = node;
    LoadUiDevInfo();
}

void TfrmeDevUiInfo::FreeDockedView()
{
    // dockedView is a QPointer and turns null by itself if the view was destroyed elsewhere, so
    // this cannot delete it twice. The view is deleted at once, not later, because its device
    // record may be freed right after.
    if (dockedView)
        delete dockedView.data();
    dockedView = nullptr;
}

void TfrmeDevUiInfo::ReleaseShownDevice()
{
    FreeDockedView();
    frmeLink1->SetUiDev(nullptr);
}

// Both callers, LoadTree and the destructor, block the tree's signals first. The shown device is
// released before the nodes go, as their records go with them.
void TfrmeDevUiInfo::FreeTree()
{
    ReleaseShownDevice();
    lastNode = nullptr;
    // Each record goes with its node.
    DeleteTreeNodes(tvDevUi);
}

void TfrmeDevUiInfo::ClearDeviceEdits()
{
    ledUiDevId->clear();
    ledUiDevType->clear();
    ledDevId->clear();
}

// Rebuilds the whole device side for the selected node: the old view goes first, then come
// properties, identity, linkage and the new view. A device node exists only if LoadTree ran with a
// client, so `client` is not checked here.
void TfrmeDevUiInfo::LoadUiDevInfo()
{
    FreeDockedView();

    Iot::SResDevUiDB* device = SelectedUiDev();
    // An area node or no selection at all: the linkage frame, list and edits are emptied, and no
    // view is docked.
    if (device == nullptr) {
        frmeLink1->SetUiDev(nullptr);
        lvProp->clear();
        ClearDeviceEdits();
        return;
    }

    Iot::ListUiProp props;
    Iot::CErrorMsg error;
    if (client->GetUiPropList(device, &props, &error) != 0) {
        // A failed request costs only the list: it is shown empty, and the identity, linkage and
        // live view are still set up below.
        props.clear();
        ShowError(error);
    }
    FillPropList(&props);

    ledUiDevId->setText(IntToStr(device->ui_dev_id));
    ledUiDevType->setText(FromGbk(UiDevTypeLookup->TextOfKey(static_cast<int64_t>(device->ui_dev_type))));
    ledDevId->setText(IntToStr(device->dev_id));

    frmeLink1->SetUiDev(device);

    // The kind of view depends on the device type behind the application-device type, not on
    // ui_dev_type itself.
    const int devType = client->GetUiDevTypeDevType(device->ui_dev_type);
    const TDevViewFactory& factory = ViewFactory();
    TfrmIotDev* view = factory ? factory(devType, client, device, qApp) : CreateDevView(devType, client, device, qApp);
    // Remembered at once so that FreeDockedView can find it. A null view is allowed and leaves the
    // sheet empty.
    dockedView = view;
    if (view != nullptr) {
        // setParent with a new parent turns the window into a plain child of the sheet and hides
        // it, hence the show() at the end. The window state is reset so that a maximized or
        // minimized form follows the layout.
        view->setParent(sheetInfo);
        view->setWindowState(Qt::WindowNoState);
        sheetInfo->layout()->addWidget(view);
        view->show();
    }
}

void TfrmeDevUiInfo::FillPropList(const Iot::ListUiProp* props)
{
    lvProp->setUpdatesEnabled(false);
    // The old rows go before Props changes, because their indexes refer to the old list. Props
    // takes a copy, so the caller may pass a local list, as LoadUiDevInfo does.
    lvProp->clear();
    if (props != nullptr)
        Props = *props;
    else
        Props.clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(Props.size()));
    for (size_t i = 0; i < Props.size(); ++i) {
        auto* row = new QTreeWidgetItem;
        ShowPropRow(row, Props[i]);
        // The property list brings no live value for this column; it stays empty until
        // btnReadClick fills it.
        row->setText(colPropValue, QString());
        // The row made from Props[2] carries 2, and RowProp leads back to that record. The link
        // holds as long as the records of Props keep their places.
        SetItemIndex(row, static_cast<int>(i));
        rows.append(row);
    }
    lvProp->addTopLevelItems(rows);
    lvProp->setUpdatesEnabled(true);
}

// Column colPropValue is left untouched, so a row written again after its record changed keeps the
// value last read.
void TfrmeDevUiInfo::ShowPropRow(QTreeWidgetItem* row, const Iot::SUiProp& prop)
{
    row->setText(colPropId, IntToStr(prop.ui_prop_id));
    row->setText(colPropName, ShownHostText(prop.ui_prop_name));
    row->setText(colPropType, ShownHostText(prop.prop_type));
    row->setText(colAlarmInfo, ShownHostText(prop.alarm_info));
    row->setText(colAlarmCond, IntToStr(prop.alarm_cond));
    row->setText(colAlarmValue, ShownHostText(prop.alarm_value));
    row->setText(colPreTime, IntToStr(prop.pre_time));
    row->setText(colSendTimes, IntToStr(prop.send_times));
    row->setText(colSendInterval, IntToStr(prop.send_interval));
    row->setText(colCustomAlarmInfo, ShownHostText(prop.custom_alarm_info));
    row->setText(colShowLevel, IntToStr(prop.show_level));
}

// All three entries act on one property, so they need a selected row.
void TfrmeDevUiInfo::lvPropContextPopup()
{
    const bool selected = SelectedItem(lvProp) != nullptr;
    popUiPropCfg->setEnabled(selected);
    popModAlarmCond->setEnabled(selected);
    popModShowLevel->setEnabled(selected);
}

void TfrmeDevUiInfo::btnReadClick()
{
    Iot::SResDevUiDB* device = SelectedUiDev();
    if (device == nullptr)
        return;
    // The request carries only the device id, not the whole record of the node. If it fails, the
    // values already in the list stay.
    Iot::SResDevUiDB request;
    request.SetUiDevId(device->ui_dev_id);
    Iot::ListUiPropValue values;
    Iot::CErrorMsg error;
    if (client->GetUiPropValueList(&request, &values, &error) != 0) {
        ShowError(error);
        return;
    }
    for (const Iot::SUiPropValue& value : values) {
        // Values are matched to rows by ui_prop_id, not by position. With rows 5, 7 and 9, a value
        // for 7 lands in the row at i = 1 and the search ends. A value without a row is passed
        // over, and a row without a value keeps its text.
        for (int i = 0; i < lvProp->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = lvProp->topLevelItem(i);
            Iot::SUiProp* prop = RowProp(row);
            if (prop == nullptr || prop->ui_prop_id != value.ui_prop_id)
                continue;
            // The alarm text goes into the record first, since ShowPropRow fills the cells from
            // there. The live value has its place only in the cell and is written separately.
            prop->alarm_info = value.alarm_info;
            ShowPropRow(row, *prop);
            row->setText(colPropValue, ShownHostText(value.prop_value));
            break;
        }
    }
}
