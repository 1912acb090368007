/*
 * Asks for one existing file and returns its path, or an empty string on cancel. A proxy model
 * between the dialog's file model and its view rewrites the date column, and WidenDateColumn then
 * makes room for the text this gives. Both use the default QLocale, so the measured date and the
 * shown ones have the same format.
 */
#include "FileDialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStyle>
#include <QTreeView>

namespace {

// Qt's file model writes dates in the user's locale; the program's is used
// instead, as by every other date on screen.
constexpr int kDateColumn = 3;

class CProgramLocaleDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == kDateColumn) {
            // The index belongs to the proxy, so it is mapped before the file model is asked. With
            // another kind of source model the text stays as that model gives it.
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The date column is at least as wide as its caption and the widest date.
void WidenDateColumn(QFileDialog& dialog)
{
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    // The tree is looked up by its object name inside the dialog; without a match nothing is
    // widened.
    if (details == nullptr)
        return;
    QHeaderView* header = details->header();
    const QString widest = QLocale().toString(QDateTime(QDate(2028, 12, 28), QTime(20, 48, 58)), QLocale::ShortFormat);
    // With a focus margin of 2 this gives 2 * (2 + 1) + 8 = 14 pixels beside the text.
    const int margins = 2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1) + 8;
    const int width =
        std::max(header->sectionSizeHint(kDateColumn), details->fontMetrics().horizontalAdvance(widest) + margins);
    if (header->sectionSize(kDateColumn) < width)
        header->resizeSection(kDateColumn, width);
}

} // namespace

QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& filter)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The dialog is the proxy's parent and frees it on return.
    dialog.setProxyModel(new CProgramLocaleDates(&dialog));
    WidenDateColumn(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
