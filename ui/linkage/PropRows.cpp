/*
 * Fills a property list with one row for each property the caller's filter accepts, and stores the
 * id in the row so that it can be read back without parsing the text.
 */
#include "PropRows.h"

#include <QSignalBlocker>
#include <QTreeWidget>

#include "NumberConvert.h"
#include "GbkQt.h"
#include "ShownText.h"

namespace {

constexpr int kPropRowHeight = 20;
// A property row keeps its property's ui_prop_id under this role.
constexpr int kPropIdRole = Qt::UserRole + 131;

} // namespace

void FillPropRows(QTreeWidget* list, const Iot::ListUiProp& props, bool (*wanted)(std::string))
{
    list->setUpdatesEnabled(false);
    {
        // The refill sends callers no selection signal, so they must reset any pointer they keep
        // to an old row.
        const QSignalBlocker block(list);
        list->clear();
        for (const Iot::SUiProp& prop : props) {
            if (!wanted(prop.prop_type))
                continue;
            auto* item = new QTreeWidgetItem(list);
            item->setText(0, IdItemText(prop.ui_prop_id, ShownHostText(prop.ui_prop_name.c_str())));
            item->setData(0, kPropIdRole, prop.ui_prop_id);
            item->setSizeHint(0, QSize(0, kPropRowHeight));
        }
    }
    list->setUpdatesEnabled(true);
}

int PropRowId(const QTreeWidgetItem* row)
{
    return row->data(0, kPropIdRole).toInt();
}
