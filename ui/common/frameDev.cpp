/*
 * Joins two host lists in one tree: the type list gives the top-level nodes, and each free device
 * goes beneath a type whose number it carries. Device nodes hold no record, just a position in the
 * frame's own device list, so LoadTree replaces nodes and list together, and NodeDevice turns a
 * position back into a record.
 */
#include "frameDev.h"

#include <QGroupBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "GbkQt.h"
#include "Lookup.h"
#include "TreeNodes.h"
#include "ShownText.h"

namespace {
constexpr int kMaxShownDevType = 65500;
}

TfrmeDev::TfrmeDev(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("frmeDev"));
    resize(257, 320);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grpMain = new QGroupBox(QStringLiteral("原始设备"), this);
    grpMain->setObjectName(QStringLiteral("grpMain"));
    layout->addWidget(grpMain);
    auto* inner = new QVBoxLayout(grpMain);
    tvDev = new QTreeWidget(grpMain);
    tvDev->setObjectName(QStringLiteral("tvDev"));
    SetUpFrameTree(tvDev);
    inner->addWidget(tvDev);
}

TfrmeDev::~TfrmeDev() = default;

void TfrmeDev::LoadTree(Iot::CIotClient* client)
{
    if (client == nullptr)
        return;
    Iot::SGetDevParam param;
    param.SetIntfId(0);
    param.SetOnlyUnused(1);
    // Filled apart from `devices`, so a failed request leaves the records behind the present nodes
    // intact.
    Iot::ListResDevDB answer;
    Iot::CErrorMsg error;
    if (client->GetDevList(&param, &answer, &error) != 0)
        return; // the tree stays as it was; nothing is shown

    // The tree's nodes index the old list: clear them first.
    tvDev->clear();
    devices = answer;

    const Iot::ListDefDevTypeDB& types = client->GetDevTypeList();
    std::unique_ptr<CBasicLookup<Iot::ListDefDevTypeDB>> lookup(
        CreateAutoLookup(types, &Iot::SDefDevTypeDB::GetDevType, &Iot::SDefDevTypeDB::GetDevTypeName));

    tvDev->setUpdatesEnabled(false);
    // Type 65500 is still shown, 65501 is not. A type without free devices keeps an empty node; a
    // device whose type gets no node stays in `devices` but not in the tree.
    for (const Iot::SDefDevTypeDB& type : types) {
        if (type.dev_type > kMaxShownDevType)
            continue;
        auto* typeNode = new QTreeWidgetItem(tvDev);
        typeNode->setText(0, ShownHostText(lookup->TextOfKey(type.dev_type)));
        SetNodeImageIndex(typeNode, AreaPictureArea);
        for (size_t i = 0; i < devices.size(); ++i) {
            const Iot::SResDevDB& device = devices[i];
            if (device.dev_type != type.dev_type)
                continue;
            auto* deviceNode = new QTreeWidgetItem(typeNode);
            deviceNode->setText(0, IdItemText(device.dev_id, ShownHostText(device.dev_name)));
            // The position in the whole list, not among the type's own devices: if devices 0 and 2
            // have type 7 and device 1 has type 9, the nodes under type 7 carry 0 and 2.
            SetNodeIndex(deviceNode, static_cast<int>(i));
            SetNodeImageIndex(deviceNode, AreaPictureDevice);
        }
    }
    tvDev->setUpdatesEnabled(true);
}

const Iot::SResDevDB* TfrmeDev::NodeDevice(const QTreeWidgetItem* node) const
{
    const int index = NodeIndex(node);
    if (index < 0 || static_cast<size_t>(index) >= devices.size())
        return nullptr;
    return &devices[static_cast<size_t>(index)];
}
