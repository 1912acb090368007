/*
 * Shows the linkage rules of one application device and lets the user add and delete them.
 * SetUiDev resets both lists and reads the device's properties; selecting one leads through
 * lvPropChange and ReloadLinkList to LoadLinkList, which reads that property's rules from the
 * host. The add and delete handlers depend on that state: the remembered property row supplies the
 * source of a new rule, and the id kept on each rule row tells which rule to delete. An addition
 * reads the list again, while a deletion just removes the matching rows. The client must be set
 * before the device, or the property list stays empty.
 */
#include "frameLink.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "HandlerGuard.h"
#include "ListRoomPrompt.h"
#include "MessageDlg.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "GridLines.h"
#include "ImageLists.h"
#include "PpmHelper.h"
#include "PropRows.h"
#include "PropRules.h"
#include "Prompt.h"
#include "ReportList.h"
#include "formSelectAction.h"
#include "ShownText.h"

namespace {

// A rule row keeps its rule's link_id under this role.
constexpr int kLinkIdRole = Qt::UserRole + 130;

void SetWhiteBackground(QWidget* list)
{
    // The palette is copied, changed and set back, so the list's other colours stay as they were.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    list->setPalette(palette);
}

} // namespace

QString LinkCondText(int propCond)
{
    switch (propCond) {
    case 1:
        return QStringLiteral("大于");
    case 2:
        return QStringLiteral("大于等于");
    case 3:
        return QStringLiteral("小于");
    case 4:
        return QStringLiteral("小于等于");
    case 5:
        return QStringLiteral("等于");
    case 6:
        return QStringLiteral("不等于");
    case 7:
        return QStringLiteral("范围内");
    case 8:
        return QStringLiteral("范围外");
    default:
        return QString();
    }
}

bool LinkCondHasSecondValue(int propCond)
{
    return propCond == 7 || propCond == 8;
}

TfrmeLink::TfrmeLink(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("frmeLink"));
    const TImageLists& images = SharedImageLists();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    grpProp = new QGroupBox(QStringLiteral("可读属性"), this);
    grpProp->setObjectName(QStringLiteral("grpProp"));
    grpProp->setFixedWidth(145);
    layout->addWidget(grpProp);
    auto* propLayout = new QVBoxLayout(grpProp);
    lvProp =
        new TReportList(grpProp,
                        {{QString(),
                          kStretchColumn,
                          {QStringLiteral("[999] ") + kSampleName[0], QStringLiteral("[999] ") + kSampleName[1]}}});
    lvProp->setObjectName(QStringLiteral("lvProp"));
    lvProp->setHeaderHidden(true);
    SetGridLines(lvProp);
    SetWhiteBackground(lvProp);
    propLayout->addWidget(lvProp);

    grpLinkDev = new QGroupBox(QStringLiteral("联动设备"), this);
    grpLinkDev->setObjectName(QStringLiteral("grpLinkDev"));
    layout->addWidget(grpLinkDev, 1);
    auto* linkLayout = new QVBoxLayout(grpLinkDev);
    // "目标设备" takes the width that the others leave.
    lvLink = new TReportList(grpLinkDev,
                             {{QStringLiteral("全局编号"), 60, {QStringLiteral("999999")}, true},
                              {QStringLiteral("条件"), 60},
                              {QStringLiteral("条件值1"), 60, {QStringLiteral("-12345.67")}},
                              {QStringLiteral("条件值2"), 60, {QStringLiteral("-12345.67")}},
                              {QStringLiteral("目标设备"), kStretchColumn, kSampleName},
                              {QStringLiteral("目标属性"), 90, kSampleName},
                              {QStringLiteral("目标属性值"), 100, {QStringLiteral("-12345.67")}}});
    lvLink->setObjectName(QStringLiteral("lvLink"));
    lvLink->setIconSize(images.ImageList20.size);
    // With this policy Qt emits customContextMenuRequested, on which the popup below depends.
    lvLink->setContextMenuPolicy(Qt::CustomContextMenu);
    SetGridLines(lvLink);
    SetWhiteBackground(lvLink);
    linkLayout->addWidget(lvLink);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    popAddLink = PopupMenu1->addAction(images.ImageListPop.Icon(PopAdd), QStringLiteral("添加联动"));
    popAddLink->setObjectName(QStringLiteral("popAddLink"));
    popDelLink = PopupMenu1->addAction(images.ImageListPop.Icon(PopDelete), QStringLiteral("删除联动"));
    popDelLink->setObjectName(QStringLiteral("popDelLink"));

    ConnectGuarded(lvProp, &QTreeWidget::itemSelectionChanged, this, &TfrmeLink::lvPropChange);
    ConnectGuarded(popAddLink, &QAction::triggered, this, &TfrmeLink::popAddLinkClick);
    ConnectGuarded(popDelLink, &QAction::triggered, this, &TfrmeLink::popDelLinkClick);
    // The position arrives in viewport coordinates, so it is the viewport, not the list with its
    // header, that maps it to the screen.
    ConnectGuarded(lvLink, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& pos) { PopupMenu1->popup(lvLink->viewport()->mapToGlobal(pos)); });

    ppmLink = std::make_unique<CPpmHelper>(PopupMenu1);
}

TfrmeLink::~TfrmeLink()
{
    client = nullptr;
    device = nullptr;
    // The helper was built on PopupMenu1, so it goes while the menu still exists; the menu is a
    // child of the frame and is deleted later, by the base class.
    ppmLink.reset();
}

void TfrmeLink::SetUiDev(Iot::SResDevUiDB* uiDev)
{
    ClearLinkList();
    {
        // Clearing a list with a selected row could otherwise run lvPropChange in the middle of
        // the reset.
        const QSignalBlocker block(lvProp);
        lvProp->clear();
    }
    // clear() has deleted the row this pointed to. A stale pointer could even equal the address of
    // a new row, and lvPropChange would then take that row for the one already shown.
    selectedProp = nullptr;
    // The pointer is kept, not the record's contents: later reads and additions take ui_dev_id
    // through it, so the record has to stay alive until the next SetUiDev.
    device = uiDev;
    if (device != nullptr)
        LoadPropList();
}

void TfrmeLink::ClearLinkList()
{
    const QSignalBlocker block(lvLink);
    lvLink->clear();
}

void TfrmeLink::LoadPropList()
{
    if (client == nullptr || device == nullptr)
        return;
    Iot::SResDevUiDB request;
    request.SetUiDevId(device->ui_dev_id);
    Iot::ListUiProp props;
    Iot::CErrorMsg error;
    if (client->GetUiPropList(&request, &props, &error) != 0) {
        ShowError(error);
        // After a failure the fill below still runs, with no properties, so nothing partly read is
        // shown.
        props.clear();
    }
    FillPropRows(lvProp, props, Rules::IsPropReadable);
    selectedProp = nullptr;
}

void TfrmeLink::lvPropChange()
{
    QTreeWidgetItem* item = SelectedItem(lvProp);
    // A signal that leaves the same row selected costs no further request to the host.
    if (item == selectedProp)
        return;
    selectedProp = item;
    ReloadLinkList();
}

void TfrmeLink::ReloadLinkList()
{
    // No row is selected, for example after the selection was removed, so the rules of the former
    // property must not stay on view.
    if (selectedProp == nullptr) {
        ClearLinkList();
        return;
    }
    LoadLinkList(PropRowId(selectedProp));
}

void TfrmeLink::LoadLinkList(int uiPropId, const TListRead& read)
{
    Iot::ListViewUiLinkDB links;
    Iot::CErrorMsg error;
    // Without a client or a device no request is sent and no message appears; the list simply ends
    // up empty.
    if (client != nullptr && device != nullptr) {
        Iot::SResDevUiPropDB request;
        request.SetUiDevId(device->ui_dev_id);
        request.SetUiPropId(uiPropId);
        if (client->GetLinkList(&request, &links, &error) != 0) {
            read.ShowFailure(QStringLiteral("联动"), error);
            links.clear();
        }
    }
    const QIcon rowIcon = SharedImageLists().ImageList20.Icon(Picture20Rule);
    // Holds back repainting while the rows are replaced. Any new exit from here on must turn
    // updates on again, or the list stays frozen.
    lvLink->setUpdatesEnabled(false);
    {
        const QSignalBlocker block(lvLink);
        lvLink->clear();
        for (const Iot::SViewUiLinkDB& link : links) {
            auto* row = new QTreeWidgetItem(lvLink);
            // A code without a word shows the code itself.
            const QString word = LinkCondText(link.prop_cond);
            row->setText(colCond, word.isEmpty() ? IntToStr(link.prop_cond) : word);
            row->setText(colValue1, ShownHostText(link.prop_value1.c_str()));
            // The second value appears just for range conditions: code 7 shows both values, while
            // code 5 leaves this cell blank even if the host sent one.
            row->setText(colValue2,
                         LinkCondHasSecondValue(link.prop_cond) ? ShownHostText(link.prop_value2.c_str()) : QString());
            row->setText(colDesDev, ShownHostText(link.des_ui_dev_name.c_str()));
            row->setText(colDesProp, ShownHostText(link.des_ui_prop_name.c_str()));
            row->setText(colDesValue, ShownHostText(link.des_prop_value.c_str()));
            row->setText(colLinkId, IntToStr(link.link_id));
            // popDelLinkClick reads the id from here, so deletion does not depend on the displayed
            // text.
            row->setData(0, kLinkIdRole, link.link_id);
            row->setIcon(colLinkId, rowIcon);
        }
    }
    lvLink->setUpdatesEnabled(true);
}

void TfrmeLink::popAddLinkClick()
{
    if (selectedProp == nullptr || device == nullptr) {
        ShowInfo(QStringLiteral("请先选择源设备的属性."));
        return;
    }
    // Taken once, so the room check, the new rule and the reload all refer to the same property.
    const int uiPropId = PropRowId(selectedProp);
    // Checked before the dialog opens, so nobody fills in a rule for a list that has no room.
    if (!ListHasRoom(*client, Iot::LinkRulesOf(device->ui_dev_id, uiPropId)))
        return;
    Iot::SAddLinkUi link;
    link.SetUiDevId(device->ui_dev_id);
    link.SetUiPropId(uiPropId);
    auto dialog = std::make_unique<TfrmSelectAtion>(this, client, &link);
    const int result = dialog->ShowModal();
    dialog.reset();
    // The list is read again because the new rule's id and target names are not known here; any
    // other result leaves it untouched.
    if (result == mrOk)
        LoadLinkList(uiPropId, TListRead::AfterChange(QStringLiteral("添加联动完成")));
}

void TfrmeLink::popDelLinkClick()
{
    const QTreeWidgetItem* row = SelectedItem(lvLink);
    if (row == nullptr || client == nullptr)
        return;
    const int linkId = row->data(0, kLinkIdRole).toInt();
    Iot::SResLinkDB request;
    request.SetLinkId(linkId);
    Iot::CErrorMsg error;
    // The host deletes first; if it refuses, the row stays, since the rule still exists.
    if (client->DelLink(&request, &error) != 0) {
        ShowError(error);
        return;
    }
    // Runs backwards because deleting a row shifts the later ones down: with rows 0 to 2, removing
    // row 1 moves row 2 to index 1, which was already checked. Every row with this id goes.
    for (int i = lvLink->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = lvLink->topLevelItem(i);
        if (item->data(0, kLinkIdRole).toInt() == linkId)
            delete item;
    }
}
