/*
 * Paints a menu's items through a proxy style. The constructor installs the style and marks the
 * actions the menu holds at that moment with a dynamic property; drawControl sends marked normal
 * items to DrawItem and everything else to the base style. An action added later carries no mark
 * and keeps the base look. The destructor takes the style and the marks off again.
 */
#include "PpmHelper.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

const char kPaintedProperty[] = "tarnPpmPainted";

// Draws the items of one menu through its painter.
class CPpmStyle : public QProxyStyle {
public:
    explicit CPpmStyle(const CPpmHelper* helper) : helper(helper) { }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuItem) {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            const auto* menu = qobject_cast<const QMenu*>(widget);
            if (item && menu && item->menuItemType == QStyleOptionMenuItem::Normal) {
                // The style option names no action, so it is looked up by the centre of the item's
                // rectangle.
                QAction* action = menu->actionAt(option->rect.center());
                if (action && CPpmHelper::IsPainted(action)) {
                    helper->DrawItem(action, painter, option->rect, (option->state & State_Selected) != 0);
                    return;
                }
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    const CPpmHelper* helper;
};

} // namespace

const QColor CPpmHelper::kStripColour(202, 218, 232);
const QColor CPpmHelper::kHighlightColour(55, 142, 206);

CPpmHelper::CPpmHelper(QMenu* menuToPaint) : menu(menuToPaint)
{
    if (!menu)
        return;
    style = std::make_unique<CPpmStyle>(this);
    // setStyle takes no ownership: the unique_ptr must keep the style alive while the menu uses
    // it.
    menu->setStyle(style.get());
    for (QAction* action : menu->actions()) {
        action->setProperty(kPaintedProperty, true);
        items.append(action);
    }
}

CPpmHelper::~CPpmHelper()
{
    if (menu) {
        // Reset here because the style member is destroyed after this body, and the menu would be
        // left pointing at it.
        menu->setStyle(nullptr);
        for (QAction* action : menu->actions())
            action->setProperty(kPaintedProperty, QVariant());
    }
    // Reaches actions that have left the menu since construction; the QPointer is null for deleted
    // ones.
    for (const QPointer<QAction>& action : items) {
        if (action)
            action->setProperty(kPaintedProperty, QVariant());
    }
}

bool CPpmHelper::IsPainted(const QAction* action)
{
    return action && action->property(kPaintedProperty).toBool();
}

QString CPpmHelper::CaptionWithoutAmpersands(const QString& caption)
{
    QString text = caption;
    text.remove(QLatin1Char('&'));
    return text;
}

void CPpmHelper::DrawItem(QAction* item, QPainter* canvas, const QRect& rect, bool selected) const
{
    if (!item || !canvas)
        return;
    // The painter goes on to other items, so the font and pen set here must not outlast this one.
    canvas->save();
    QFont font = canvas->font();
    font.setFamily(QStringLiteral("Tahoma"));
    canvas->setFont(font);
    const int left = rect.left();
    const int top = rect.top();
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    QColor textColour;
    if (!selected) {
        // A QRect made from two points includes both corners: the strip ends on column 23 and the
        // white starts on 24.
        canvas->fillRect(QRect(QPoint(left, top), QPoint(23, rect.bottom())), kStripColour);
        canvas->fillRect(QRect(QPoint(24, top), rect.bottomRight()), Qt::white);
        textColour = item->isEnabled() ? QColor(Qt::black) : grey;
    } else {
        canvas->fillRect(rect, kHighlightColour);
        textColour = item->isEnabled() ? QColor(Qt::white) : grey;
    }
    const QIcon icon = item->icon();
    if (!icon.isNull()) {
        const QPixmap picture = icon.pixmap(16, 16);
        canvas->drawPixmap(left + 4, top, picture);
    }
    canvas->setPen(textColour);
    // With left 0 and right 199 the width is 167; qMax stops a very narrow item from giving a
    // negative one.
    const QRect textRect(left + 32, top, qMax(0, rect.right() - left - 32), rect.height());
    canvas->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     CaptionWithoutAmpersands(item->text()));
    canvas->restore();
}
