#include "frameDevUi.h"

#include <QGroupBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "FormUtils.h"
#include "GbkQt.h"
#include "TreeNodes.h"

void ForEachChildNode(QTreeWidgetItem* node, const TNodeFunction& function)
{
    if (node == nullptr)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        function(child);
        ForEachChildNode(child, function);
    }
}

void ForEachTreeNode(QTreeWidget* tree, const TNodeFunction& function)
{
    if (tree == nullptr)
        return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tree->topLevelItem(i);
        function(node);
        ForEachChildNode(node, function);
    }
}

void FreeNodeData(QTreeWidgetItem* node)
{
    void* data = NodeData(node);
    if (data == nullptr)
        return;
    if (NodeImageIndex(node) == 0)
        delete static_cast<Iot::SResAreaDB*>(data);
    else
        delete static_cast<Iot::SResDevUiDB*>(data);
    SetNodeData(node, nullptr);
}

TfrmeDevUi::TfrmeDevUi(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("frmeDevUi"));
    resize(272, 287);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    GroupBox1 = new QGroupBox(QStringLiteral("区域设备"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    layout->addWidget(GroupBox1);
    auto* inner = new QVBoxLayout(GroupBox1);
    tvDevUi = new QTreeWidget(GroupBox1);
    tvDevUi->setObjectName(QStringLiteral("tvDevUi"));
    SetUpFrameTree(tvDevUi);
    inner->addWidget(tvDevUi);
}

TfrmeDevUi::~TfrmeDevUi()
{
    FreeTree();
}

void TfrmeDevUi::FreeTree()
{
    ForEachTreeNode(tvDevUi, FreeNodeData);
}

void TfrmeDevUi::LoadTree(Iot::CIotClient* client)
{
    if (client == nullptr)
        return;
    Iot::ListResAreaDB areas;
    Iot::CErrorMsg error;
    if (client->GetAreaList(&areas, &error) != 0) {
        ShowMessageDlg(QStringLiteral("错误"), error.GetMsg(), mtInformation, mbOK, 0);
        return;
    }
    Iot::ListResDevUiDB answer;
    Iot::CErrorMsg devError;
    if (client->GetUiDevList(&answer, &devError) != 0) {
        ShowMessageDlg(QStringLiteral("错误"), devError.GetMsg(), mtInformation, mbOK, 0);
        return;
    }

    // A second load starts from an empty tree (the nodes' records freed).
    FreeTree();
    tvDevUi->clear();
    devices = answer;
    placedAreas.clear();

    tvDevUi->setUpdatesEnabled(false);
    for (const Iot::SResAreaDB& area : areas) {
        if (area.parent_area_id != -1)
            continue;
        if (std::find(placedAreas.begin(), placedAreas.end(), area.area_id) != placedAreas.end())
            continue;
        placedAreas.push_back(area.area_id);
        auto* node = new QTreeWidgetItem(tvDevUi);
        node->setText(0, FromGbk(area.area_name));
        SetNodeImageIndex(node, 0);
        auto* copy = new Iot::SResAreaDB;
        *copy = area;
        SetNodeData(node, copy);
        AddAreaChildren(tvDevUi, node, area.area_id, areas);
    }
    if (QTreeWidgetItem* first = tvDevUi->topLevelItem(0))
        first->setExpanded(true);
    tvDevUi->setUpdatesEnabled(true);
}

void TfrmeDevUi::AddAreaChildren(QTreeWidget* tree, QTreeWidgetItem* parent, int areaId,
                                 const Iot::ListResAreaDB& areas)
{
    if (parent == nullptr)
        return;
    AddAreaDevices(parent, areaId);
    for (const Iot::SResAreaDB& area : areas) {
        if (area.parent_area_id != areaId)
            continue;
        // Each area at most once: a repeated id or a cycle in the parent
        // links would otherwise recurse without end.
        if (std::find(placedAreas.begin(), placedAreas.end(), area.area_id) != placedAreas.end())
            continue;
        placedAreas.push_back(area.area_id);
        auto* node = new QTreeWidgetItem(parent);
        node->setText(0, FromGbk(area.area_name));
        SetNodeImageIndex(node, 0);
        auto* copy = new Iot::SResAreaDB;
        *copy = area;
        SetNodeData(node, copy);
        AddAreaChildren(tree, node, area.area_id, areas);
    }
}

void TfrmeDevUi::AddAreaDevices(QTreeWidgetItem* parent, int areaId)
{
    for (const Iot::SResDevUiDB& device : devices) {
        if (device.area_id != areaId)
            continue;
        auto* node = new QTreeWidgetItem(parent);
        node->setText(0, FromGbk(device.ui_dev_name));
        auto* copy = new Iot::SResDevUiDB;
        *copy = device;
        SetNodeData(node, copy);
        SetNodeImageIndex(node, 1);
    }
}
