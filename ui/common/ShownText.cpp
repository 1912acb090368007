/*
 * Cuts long text before widgets show it. Labels and combo items are cut when filled, list cells
 * only when the delegate formats them, so the model keeps the full text. Combo lookups go by the
 * id stored as item data, so a cut name cannot affect them.
 */
#include "ShownText.h"

#include <QComboBox>
#include <QLabel>

#include "GbkText.h"

QString ShownText(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    if (limit <= 0)
        return QString();
    qsizetype keep = limit - 1;
    // With limit 4 and a pair at units 2 and 3, keep drops from 3 to 2 and the result has 3 units.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate() && text.at(keep).isLowSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

QString ShownHostText(Tarn::GbkView gbk, int limit)
{
    // A negative limit would become a huge size_t in the cast below.
    if (limit <= 0)
        return QString();
    return QString::fromStdU16String(Tarn::GbkToUtf16Shown(gbk, static_cast<std::size_t>(limit)));
}

QLabel* PlainLabel(QLabel* label)
{
    if (label != nullptr)
        label->setTextFormat(Qt::PlainText);
    return label;
}

void SetShownText(QLabel* label, const QString& text)
{
    if (label == nullptr)
        return;
    label->setTextFormat(Qt::PlainText);
    label->setText(ShownText(text));
}

void AddComboItem(QComboBox* combo, qint64 id, const QString& name)
{
    AddComboItemText(combo, id, IdItemText(id, name));
}

void AddComboItemText(QComboBox* combo, qint64 id, const QString& itemText)
{
    combo->addItem(ShownText(itemText), QVariant::fromValue(id));
}

qint64 ComboId(const QComboBox* combo)
{
    // An empty combo yields an invalid QVariant, read as 0, just like an item with id 0.
    return combo->currentData().toLongLong();
}

bool SelectComboId(QComboBox* combo, qint64 id)
{
    const int index = combo->findData(QVariant::fromValue(id));
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

QString CShownTextDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.size() > kShownFieldChars)
            return QStyledItemDelegate::displayText(ShownText(text), locale);
    }
    return QStyledItemDelegate::displayText(value, locale);
}
