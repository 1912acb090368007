// The item types of the client's trees and lists. Every item class that
// keeps more than Qt's own roles has its type named here, once, so that no
// two classes share a number; ItemCast turns an item into its class only
// when it is one.
//
//   if (auto* row = ItemCast<TDevRow>(item)) ...
#pragma once

#include <QTreeWidgetItem>
#include <cstddef>
#include <iterator>

// X(name): one row for each type, numbered in this order from
// QTreeWidgetItem::UserType + 1 on.
#define TARN_ITEM_TYPES(X)                                                \
    X(AreaNode) /* an area of an area tree (TAreaNode) */                 \
    X(UiDevNode) /* an application device of an area tree (TUiDevNode) */ \
    X(DevRow) /* a raw device of the module frame's device list */        \
    X(IntfNode) /* a module or a serial port of the module frame's tree */

#define TARN_ITEM_TYPE_ENUMERATOR(name) name,
enum class TItemType : int {
    BeforeFirst = QTreeWidgetItem::UserType, // Qt's own last number, no type
    TARN_ITEM_TYPES(TARN_ITEM_TYPE_ENUMERATOR) AfterLast // no type either
};
#undef TARN_ITEM_TYPE_ENUMERATOR

// Every type, from the same rows.
#define TARN_ITEM_TYPE_VALUE(name) TItemType::name,
inline constexpr TItemType kAllItemTypes[] = {TARN_ITEM_TYPES(TARN_ITEM_TYPE_VALUE)};
#undef TARN_ITEM_TYPE_VALUE

// True when the `count` types at `types` are each above Qt's own numbers
// and no two share a number.
constexpr bool DistinctItemTypes(const TItemType* types, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (static_cast<int>(types[i]) <= QTreeWidgetItem::UserType)
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (types[i] == types[j])
                return false;
    }
    return true;
}

// A number given to a type by hand among the rows shifts the rows'
// numbers: two types would share one, or the enumeration would hold more
// numbers than rows. One given after AfterLast is out of these checks' sight
// (it may repeat a row's number): ItemTypesTest holds the enumeration to
// Qt's last number, the rows and AfterLast, nothing else.
static_assert(DistinctItemTypes(kAllItemTypes, std::size(kAllItemTypes)), "two item types share a number");
static_assert(static_cast<int>(TItemType::AfterLast) - static_cast<int>(TItemType::BeforeFirst) - 1 ==
                  static_cast<int>(std::size(kAllItemTypes)),
              "an item type outside TARN_ITEM_TYPES, or a number given by hand");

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
