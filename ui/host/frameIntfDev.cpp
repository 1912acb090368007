// The module frame's device side: the raw devices of the selected module
// or port, and the device commands.
#include "frameIntf.h"

#include <QList>
#include <QTreeWidget>
#include <memory>

#include "ListRoomPrompt.h"
#include "MessageDlg.h"
#include "GbkQt.h"
#include "HostLists.h"
#include "ItemTypes.h"
#include "ReportList.h"
#include "ShownText.h"
#include "TypeCodes.h"
#include "formDevInfo.h"
#include "formInstallDev.h"
#include "formUiDevByDev.h"

namespace {

// Devices are added and deleted by hand only under these module types.
bool TakesManualDevices(int intfType)
{
    // Asked by both popAddDevClick and popDelDevClick before they send anything, so the two
    // commands accept the same modules.
    return intfType == Iot::IntfType::Ip || intfType == Iot::IntfType::Serial;
}

// The port cell counts from 1 while intf_sub counts from 0. Under a serial module intf_sub 0 reads
// COM1; under a module that falls to the default case, intf_sub 2 reads A3 for an analog input and
// D3 for another device type. Ip and NoPort modules leave the cell empty.
QString PortText(int intfType, const Iot::SResDevDB& dev)
{
    const QString number = QString::number(dev.intf_sub + 1);
    switch (intfType) {
    case Iot::IntfType::Ip:
    case Iot::IntfType::NoPort:
        return QString();
    case Iot::IntfType::Serial:
        return QStringLiteral("COM") + number;
    default:
        return (dev.dev_type == Iot::DevType::AnalogInput ? QStringLiteral("A") : QStringLiteral("D")) + number;
    }
}

} // namespace

// A row of lvDev: the place of its device in the frame's list, the
// device's dev_id (a row whose place no longer holds its device shows
// nothing and has no record) and the type of the module it is shown under.
// Its texts come from its source, made when asked for; every other role is
// kept as by any item.
class TfrmeIntf::TDevRow : public QTreeWidgetItem {
public:
    static constexpr TItemType kItemType = TItemType::DevRow;

    TDevRow(IDevRowSource* source, size_t index, int devId, int intfType)
        : QTreeWidgetItem(static_cast<int>(kItemType)), source(source), index(index), devId(devId), intfType(intfType)
    {
    }

    Iot::SResDevDB* Dev() const { return source->DevAt(index, devId); }

    QVariant data(int column, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QTreeWidgetItem::data(column, role);
        const Iot::SResDevDB* dev = Dev();
        return dev != nullptr ? source->DevCell(*dev, intfType, column) : QVariant();
    }

    // The texts follow the record: the view is told that they changed.
    void Changed() { emitDataChanged(); }

private:
    // Not owned: the frame that made the row, which has to outlive it.
    IDevRowSource* source;
    size_t index;
    int devId;
    int intfType;
};

bool TfrmeIntf::LoadDevList(const TListRead& read)
{
    Iot::SGetDevParam param = Iot::EveryRawDevice();
    Iot::ListResDevDB answer;
    Iot::CErrorMsg error;
    if (client->GetDevList(&param, &answer, &error) != 0) {
        read.ShowFailure(QStringLiteral("设备"), error);
        return false;
    }
    // The rows point into the list: they go before it is replaced.
    devItem = nullptr;
    lvDev->clear();
    devs = std::move(answer);
    FillDevList();
    return true;
}

void TfrmeIntf::FillDevList()
{
    lvDev->setUpdatesEnabled(false);
    // clear() deletes the rows, and RowDev reads through the pointer it is given, so devItem must
    // not keep pointing at one of them.
    devItem = nullptr;
    lvDev->clear();

    Iot::SResIntfDB* intf = nullptr;
    int port = 0;
    // A node with port nodes beneath it lists nothing itself; the devices appear once one of its
    // ports is chosen. ModuleAndPort fills intf and port, which the block relies on.
    if (intfNode != nullptr && intfNode->childCount() == 0 && ModuleAndPort(intfNode, &intf, &port)) {
        const int intfId = intf->intf_id;
        const int intfType = intf->intf_type;
        QList<QTreeWidgetItem*> rows;
        for (size_t i = 0; i < devs.size(); ++i) {
            const Iot::SResDevDB& dev = devs[i];
            if (dev.intf_id != intfId)
                continue;
            // Only a serial module is split by port: for its node COM2, port is 1 and devices with
            // another intf_sub are passed over. Under other types the module's devices are listed
            // whatever their intf_sub.
            if (intfType == Iot::IntfType::Serial && dev.intf_sub != port)
                continue;
            rows.append(new TDevRow(this, i, dev.dev_id, intfType));
        }
        lvDev->addTopLevelItems(rows);
    }

    lvDevChange();
    lvDev->setUpdatesEnabled(true);
}

Iot::SResDevDB* TfrmeIntf::RowDev(const QTreeWidgetItem* row)
{
    // An item outside lvDev is refused before the cast: null, a module node, or a row already
    // taken out of the list.
    if (row == nullptr || row->treeWidget() != lvDev)
        return nullptr;
    const TDevRow* devRow = ItemCast<TDevRow>(row);
    return devRow != nullptr ? devRow->Dev() : nullptr;
}

Iot::SResDevDB* TfrmeIntf::DevAt(size_t index, int devId)
{
    // The bounds test comes first because the list may have become shorter. With ids 5, 8, 9,
    // erasing 8 moves 9 to place 1; the old row for place 2 and id 9 then gets null, not a wrong
    // record. The pointer holds until devs is changed or replaced.
    return index < devs.size() && devs[index].dev_id == devId ? &devs[index] : nullptr;
}

QVariant TfrmeIntf::DevCell(const Iot::SResDevDB& dev, int intfType, int column) const
{
    switch (column) {
    case colDevId:
        return QString::number(dev.dev_id);
    case colDevType:
        return DevTypeText(dev.dev_type);
    case colDevPort:
        return PortText(intfType, dev);
    case colDevAddr:
        if (intfType == Iot::IntfType::Ip || intfType == Iot::IntfType::Serial)
            return ShownHostText(dev.dev_addr);
        return QVariant();
    case colDevName:
        return ShownHostText(dev.dev_name);
    case colDevMf:
        if (intfType == Iot::IntfType::Serial) {
            // mf_id is matched together with dev_type, so the same mf_id under another type is not
            // taken. The first match wins; without one the cell stays empty.
            for (const Iot::SDefDevTypeMfDB& mf : mfs) {
                if (mf.dev_type == dev.dev_type && mf.mf_id == dev.mf_id)
                    return IdItemText(mf.mf_id, ShownHostText(mf.mf_name));
            }
        }
        return QVariant();
    default:
        return QVariant();
    }
}

void TfrmeIntf::ShowDevRow(QTreeWidgetItem* row)
{
    if (TDevRow* devRow = ItemCast<TDevRow>(row))
        devRow->Changed();
}

const QString& TfrmeIntf::DevTypeText(int devType) const
{
    auto it = devTypeTexts.find(devType);
    if (it == devTypeTexts.end())
        it = devTypeTexts.insert(devType, FromGbk(devTypeLookup->TextOfKey(devType)));
    // The reference points into the hash, and a later insertion can move its entries, so callers
    // should copy the text at once, as DevCell does by returning a QVariant.
    return *it;
}

void TfrmeIntf::lvDevChange()
{
    devItem = SelectedItem(lvDev);
}

void TfrmeIntf::lvDevContextPopup()
{
    const bool selected = SelectedItem(lvDev) != nullptr;
    popAddDev->setEnabled(true);
    popDelDev->setEnabled(selected);
    popModDev->setEnabled(selected);
    popUiDev->setEnabled(selected);
}

void TfrmeIntf::popAddDevClick()
{
    if (intfNode == nullptr)
        return;
    Iot::SResIntfDB* intf = nullptr;
    int port = 0;
    if (!ModuleAndPort(intfNode, &intf, &port))
        return;
    // Copied out now: the record is valid only until the module cache changes, and the modal
    // dialog below lets other events run.
    const int intfId = intf->intf_id;
    const int intfType = intf->intf_type;
    if (!TakesManualDevices(intfType)) {
        ShowInfo(QStringLiteral("只有内置IP模块和RS232/485模块才需要手工添加设备."));
        return;
    }
    // One device more than the client reads would leave a host whose
    // devices no window could list.
    if (!ListHasRoom(*client, {Iot::EHostList::RawDevices}))
        return;

    std::unique_ptr<TfrmInstallDev> dialog(new TfrmInstallDev(window(), client, intfType));
    if (dialog->ShowModal() != mrOk)
        return;
    Iot::SResDevDB dev(dialog->Dev);
    // The place comes from the tree node, not from the dialog: the module's id and the port index
    // counted from 0.
    dev.SetIntfId(intfId);
    dev.SetIntfSub(port);

    // All four values must agree to count as a duplicate: the same type and address on COM1 and
    // COM2 is accepted because intf_sub differs. The test uses the list last read and runs before
    // AddDev is sent.
    for (const Iot::SResDevDB& other : devs) {
        if (other.intf_id == dev.intf_id && other.dev_type == dev.dev_type && other.intf_sub == dev.intf_sub &&
            other.dev_addr == dev.dev_addr) {
            ShowInfo(QStringLiteral("在同接口下的相同地址，已经安装了该种设备类型."));
            return;
        }
    }

    Iot::CErrorMsg error;
    if (client->AddDev(&dev, &error) != 0) {
        if (!ShowIfNoRoom(error))
            ShowError(error);
        return;
    }
    if (LoadDevList(TListRead::AfterChange(QStringLiteral("添加设备完成"))))
        ShowInfo(QStringLiteral("添加设备完成."));
}

void TfrmeIntf::popDelDevClick()
{
    if (intfNode == nullptr || devItem == nullptr)
        return;
    const Iot::SResIntfDB* intf = NodeModule(intfNode);
    if (intf == nullptr)
        return;
    if (!TakesManualDevices(intf->intf_type)) {
        ShowInfo(QStringLiteral("只能内置IP模块和删除RS232/485模块下的设备."));
        return;
    }
    const Iot::SResDevDB* record = RowDev(devItem);
    if (record == nullptr)
        return;
    // Copied because record points into devs, and the erase below moves or removes what it points
    // at.
    const int deleted = record->dev_id;
    Iot::SResDevDB dev(*record);
    Iot::CErrorMsg error;
    if (client->DelDev(&dev, &error) != 0) {
        ShowError(error);
        return;
    }
    // The host no longer holds the device: its row goes now, whether or not
    // the list can be read again.
    std::erase_if(devs, [&](const Iot::SResDevDB& each) { return each.dev_id == deleted; });
    // Erasing shifted the places behind the device, so the remaining rows have to be made anew
    // with their current index.
    FillDevList();
    if (LoadDevList(TListRead::AfterChange(QStringLiteral("删除设备完成"))))
        ShowInfo(QStringLiteral("删除设备完成."));
}

void TfrmeIntf::popModDevClick()
{
    QTreeWidgetItem* row = SelectedItem(lvDev);
    if (row == nullptr)
        return;
    Iot::SResDevDB* record = RowDev(row);
    if (record == nullptr)
        return;
    QString typed = FromGbk(record->dev_name);
    if (!InputQuery(QStringLiteral("修改设备名称"), QStringLiteral("请输入设备的新名称"), typed))
        return;
    std::string name;
    if (!ToGbkField(QStringLiteral("设备名称"), TrimText(typed), name))
        return;
    if (name.empty()) {
        ShowInfo(QStringLiteral("设备名称不能为空."));
        return;
    }
    if (name == record->dev_name) {
        ShowInfo(QStringLiteral("设备名称没有改变."));
        return;
    }

    // The request works on a copy; the listed record takes the new name after the host accepted
    // it, so a refusal leaves the row as it was.
    Iot::SResDevDB dev(*record);
    dev.SetDevName(name);
    Iot::CErrorMsg error;
    if (client->ModDev(&dev, &error) != 0) {
        ShowError(error);
        return;
    }
    *record = dev;
    ShowDevRow(row);
}

void TfrmeIntf::lvDevDblClick()
{
    QTreeWidgetItem* row = SelectedItem(lvDev);
    const Iot::SResDevDB* record = RowDev(row);
    // RowDev answers null for a null row too, so a double click with nothing selected ends here.
    if (record == nullptr)
        return;
    std::unique_ptr<TfrmDevInfo> dialog(new TfrmDevInfo(this, client, *record));
    dialog->ShowModal();
}

void TfrmeIntf::popUiDevClick()
{
    QTreeWidgetItem* row = SelectedItem(lvDev);
    const Iot::SResDevDB* record = RowDev(row);
    if (record == nullptr)
        return;
    std::unique_ptr<TfrmUiDevByDev> dialog(new TfrmUiDevByDev(this, client, record->dev_id));
    dialog->ShowModal();
}
