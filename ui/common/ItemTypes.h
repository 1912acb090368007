// The item types of the client's trees and lists. Every item class that
// keeps more than Qt's own roles has its type named here, once, so that no
// two classes share a number; ItemCast turns an item into its class only
// when it is one.
//
//   if (auto* row = ItemCast<TDevRow>(item)) ...
#pragma once

#include <QTreeWidgetItem>

enum class TItemType : int {
    AreaNode = QTreeWidgetItem::UserType + 1, // an area of an area tree (TAreaNode)
    UiDevNode, // an application device of an area tree (TUiDevNode)
    DevRow, // a raw device of the module frame's device list
    IntfNode, // a module or a serial port of the module frame's tree
};

// Every value of TItemType, for the check that they are distinct.
inline constexpr TItemType kAllItemTypes[] = {
    TItemType::AreaNode,
    TItemType::UiDevNode,
    TItemType::DevRow,
    TItemType::IntfNode,
};

// `item` as an `Item` (a class with `static constexpr TItemType
// kItemType`) when it has that type and is of that class; null otherwise,
// null included. A plain item given the same number is refused too.
template <class Item>
Item* ItemCast(QTreeWidgetItem* item)
{
    if (item == nullptr || item->type() != static_cast<int>(Item::kItemType))
        return nullptr;
    return dynamic_cast<Item*>(item);
}

template <class Item>
const Item* ItemCast(const QTreeWidgetItem* item)
{
    return ItemCast<Item>(const_cast<QTreeWidgetItem*>(item));
}
