// The tree's commands: adding, renaming and deleting areas, adding an
// application device, renaming and deleting one. Each works on the
// selected node and patches the tree in place once the host agreed.
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <string>

#include "ListRoomPrompt.h"
#include "MessageDlg.h"
#include "GbkQt.h"
#include "ReportList.h"
#include "TreeNodes.h"
#include "formAddUiDev.h"
#include "frameDevUi.h"
#include "frameDevUiInfo.h"
#include "ShownText.h"

namespace {

// Names of areas and devices: the typed text trimmed and in GBK, not empty
// and at most 30 bytes; otherwise the matching message and false.
constexpr size_t kMaxNameBytes = 30;

bool CheckName(const QString& field, const QString& typed, const QString& emptyText, const QString& longText,
               std::string& name)
{
    if (!ToGbkField(field, TrimText(typed), name))
        return false;
    if (name.empty()) {
        ShowInfo(emptyText);
        return false;
    }
    if (name.size() > kMaxNameBytes) {
        ShowInfo(longText);
        return false;
    }
    return true;
}

bool CheckAreaName(const QString& typed, std::string& name)
{
    return CheckName(QStringLiteral("区域名称"), typed, QStringLiteral("区域名称不能为空."),
                     QStringLiteral("区域名称太长."), name);
}

void ShowFailure(const Iot::CErrorMsg& error)
{
    ShowMessageDlg(QStringLiteral("错误"), error.GetMsg(), mtWarning, mbOK, 0);
}

// The selected node when it is an area node with its record.
Iot::SResAreaDB* AreaRecord(QTreeWidgetItem* node)
{
    return NodeArea(node);
}

} // namespace

bool TfrmeDevUiInfo::AreaHasChildren(int areaId) const
{
    const auto inArea = [areaId](const auto& record) { return record.area_id == areaId; };
    const auto below = [areaId](const Iot::SResAreaDB& each) { return each.parent_area_id == areaId; };
    return std::any_of(Areas.begin(), Areas.end(), below) || std::any_of(UiDevs.begin(), UiDevs.end(), inArea);
}

// ---- Areas -----------------------------------------------------------------------------

void TfrmeDevUiInfo::popAddAreaClick()
{
    QTreeWidgetItem* node = SelectedNode();
    Iot::SResAreaDB* parentArea = AreaRecord(node);
    if (parentArea == nullptr)
        return;
    if (!ListHasRoom(*client, {Iot::EHostList::Areas}))
        return;
    // The tree shows kMaxAreaLevels levels of areas: no sub-area below.
    if (NodeLevel(node) >= kMaxAreaLevels) {
        ShowInfo(QStringLiteral("区域最多%1层，不能在第%1层的区域下增加子区域.").arg(kMaxAreaLevels));
        return;
    }
    QString typed = QStringLiteral("新区域");
    if (!InputQuery(QStringLiteral("区域名称"), QStringLiteral("请输入新区域的名称"), typed))
        return;
    std::string name;
    if (!CheckAreaName(typed, name))
        return;

    Iot::SResAreaDB area;
    area.SetParentAreaId(parentArea->area_id);
    area.SetAreaName(name);
    Iot::CErrorMsg error;
    if (client->AddArea(&area, &error) != 0) {
        if (!ShowIfNoRoom(error))
            ShowFailure(error);
        return;
    }
    // The new area is known to the host only by the id of the answer.
    if (area.area_id == 0) {
        ShowMessageDlg(QStringLiteral("错误"), QStringLiteral("主机没有返回新区域的编号."), mtWarning, mbOK, 0);
        return;
    }

    area.SetAreaName(name);
    Areas.push_back(area);
    QTreeWidgetItem* child = NewAreaNode(area);
    node->addChild(child);
    tvDevUi->expandRecursively(tvDevUi->indexFromItem(node));
    SelectItem(tvDevUi, child);
    tvDevUiChange();
}

void TfrmeDevUiInfo::popModAreaClick()
{
    QTreeWidgetItem* node = SelectedNode();
    Iot::SResAreaDB* record = AreaRecord(node);
    if (record == nullptr)
        return;
    Iot::SResAreaDB area(*record);
    QString typed = FromGbk(area.area_name);
    if (!InputQuery(QStringLiteral("修改区域名称"), QStringLiteral("请输入的新区域名称"), typed))
        return;
    std::string name;
    if (!CheckAreaName(typed, name))
        return;
    if (name == area.area_name) {
        ShowInfo(QStringLiteral("区域名称没有改变."));
        return;
    }
    area.SetAreaName(name);
    Iot::CErrorMsg error;
    if (client->ModArea(&area, &error) != 0) {
        ShowFailure(error);
        return;
    }
    node->setText(0, ShownHostText(name));
    record->SetAreaName(name);
}

void TfrmeDevUiInfo::popDelAreaClick()
{
    QTreeWidgetItem* node = SelectedNode();
    Iot::SResAreaDB* record = AreaRecord(node);
    if (record == nullptr)
        return;
    // Asked of the records, not of the tree: the tree leaves out what
    // lies below its deepest level.
    if (AreaHasChildren(record->area_id)) {
        ShowInfo(QStringLiteral("区域[") + node->text(0) + QStringLiteral("]存在子区域或者设备，不允许删除."));
        return;
    }
    Iot::SResAreaDB area(*record);
    if (!ConfirmRemoval(QStringLiteral("确认"),
                        QStringLiteral("确定删除区域[") + ShownHostText(area.area_name) + QStringLiteral("]么")))
        return;
    area.SetAreaId(area.area_id);
    Iot::CErrorMsg error;
    if (client->DelArea(&area, &error) != 0) {
        ShowFailure(error);
        return;
    }
    std::erase_if(Areas, [&](const Iot::SResAreaDB& each) { return each.area_id == area.area_id; });
    RemoveNode(node);
}

// ---- Application devices -------------------------------------------------------------

void TfrmeDevUiInfo::popAddDevUiClick()
{
    QTreeWidgetItem* node = SelectedNode();
    Iot::SResAreaDB* area = AreaRecord(node);
    if (area == nullptr)
        return;
    if (!ListHasRoom(*client, {Iot::EHostList::AppDevices}))
        return;
    auto dialog = std::make_unique<TfrmAddUiDev>(this, client);
    if (dialog->ShowModal() != mrOk)
        return;
    Iot::SAddUiDev add;
    dialog->GetAddUiDev(&add);
    dialog.reset();
    add.SetAreaId(area->area_id);

    Iot::SResDevUiDB device;
    Iot::CErrorMsg error;
    if (client->AddUiDev(&add, &device, &error) != 0) {
        if (!ShowIfNoRoom(error))
            ShowFailure(error);
        return;
    }
    // The new device is known to the host only by the id of the answer.
    if (device.ui_dev_id == 0) {
        ShowMessageDlg(QStringLiteral("错误"), QStringLiteral("主机没有返回新应用设备的编号."), mtWarning, mbOK, 0);
        return;
    }
    UiDevs.push_back(device);
    // The new device comes after every child the area has; the area
    // keeps its state and the selection stays on it.
    node->addChild(NewDeviceNode(device));
}

void TfrmeDevUiInfo::popModDevUiClick()
{
    QTreeWidgetItem* node = SelectedNode();
    Iot::SResDevUiDB* record = SelectedUiDev();
    if (record == nullptr)
        return;
    Iot::SResDevUiDB device(*record);
    QString typed = FromGbk(device.ui_dev_name);
    if (!InputQuery(QStringLiteral("修改设备名称"), QStringLiteral("请输入的新设备名称"), typed))
        return;
    std::string name;
    if (!CheckName(QStringLiteral("设备名称"), typed, QStringLiteral("设备名称不能为空."),
                   QStringLiteral("设备名称太长."), name))
        return;
    if (name == device.ui_dev_name) {
        ShowInfo(QStringLiteral("设备名称没有改变."));
        return;
    }
    device.SetUiDevName(name);
    Iot::CErrorMsg error;
    if (client->ModUiDev(&device, &error) != 0) {
        ShowFailure(error);
        return;
    }
    node->setText(0, ShownHostText(name));
    record->SetUiDevName(name);
}

void TfrmeDevUiInfo::popDelDevUiClick()
{
    QTreeWidgetItem* node = SelectedNode();
    Iot::SResDevUiDB* record = SelectedUiDev();
    if (record == nullptr)
        return;
    if (!ConfirmRemoval(QStringLiteral("确认"),
                        QStringLiteral("确定删除应用设备[") + ShownHostText(record->ui_dev_name) +
                            QStringLiteral("]么")))
        return;
    Iot::CErrorMsg error;
    if (client->DelUiDev(record, &error) != 0) {
        ShowFailure(error);
        return;
    }
    const int deleted = record->ui_dev_id;
    std::erase_if(UiDevs, [deleted](const Iot::SResDevUiDB& each) { return each.ui_dev_id == deleted; });
    RemoveNode(node);
}
