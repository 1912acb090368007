// Gives one popup menu the client's own look for as long as the painter
// lives: a light strip for the item's icon on the left, a white text area,
// a blue fill for the highlighted item, the font "Tahoma", captions without
// "&". Holders keep one painter per menu in a std::unique_ptr member, made
// once the menu has its items and released before the menu goes:
//   ppmHost = std::make_unique<CPpmHelper>(popHost);
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRect>
#include <memory>

class QAction;
class QMenu;
class QPainter;
class QProxyStyle;

class CPpmHelper {
public:
    explicit CPpmHelper(QMenu* menu);
    ~CPpmHelper();
    CPpmHelper(const CPpmHelper&) = delete;
    CPpmHelper& operator=(const CPpmHelper&) = delete;

    // Draws one item into `rect` (left L, top T, right R): the icon strip
    // from L to x = 24, the text area from 24 to R (or the whole item in
    // the highlight colour), the icon at (L + 4, T), the caption at
    // (L + 32, T). Does nothing when `item` is null.
    void DrawItem(QAction* item, QPainter* canvas, const QRect& rect, bool selected) const;

    // True while `action` is drawn by a painter.
    static bool IsPainted(const QAction* action);
    static QString CaptionWithoutAmpersands(const QString& caption);

    static const QColor kStripColour; // 202, 218, 232
    static const QColor kHighlightColour; // 55, 142, 206

private:
    QPointer<QMenu> menu;
    std::unique_ptr<QProxyStyle> style;
    QList<QPointer<QAction>> items;
};
