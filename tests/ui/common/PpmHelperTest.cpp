/*
 * Checks a helper that takes over the painting of a QMenu's items for as long as the helper lives.
 * Constructing it on a menu changes the menu's style and marks the actions present at that moment;
 * destroying it undoes both. Most checks call DrawItem through Draw, which renders one item into a
 * small image, and then look at single pixels or at the extremes of the text area. The last test
 * renders a real menu under the application's style sheet instead.
 */
#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

#include "PpmHelper.h"
#include "SapphireKamri.h"

namespace {

// The magenta ground shows through wherever DrawItem paints nothing, so an image that is still all
// magenta proves that nothing was drawn.
QImage Draw(const CPpmHelper& helper, QAction* action, bool selected)
{
    QImage image(200, 24, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    helper.DrawItem(action, &painter, QRect(0, 0, 200, 24), selected);
    // Ended by hand because the image is returned while the painter is still in scope, and it
    // shouldn't be handed out with painting active.
    painter.end();
    return image;
}

// The darkest and the lightest pixel of the text area (x from 32).
int DarkestInText(const QImage& image)
{
    // 765 is the sum of a white pixel, the highest possible, so any darker pixel replaces it.
    int darkest = 255 * 3;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 32; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            darkest = std::min(darkest, c.red() + c.green() + c.blue());
        }
    return darkest;
}

int LightestInText(const QImage& image)
{
    // Starts from black, the lowest sum, for finding white text on the highlight fill.
    int lightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 32; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            lightest = std::max(lightest, c.red() + c.green() + c.blue());
        }
    return lightest;
}

} // namespace

// A painter without a menu paints nothing and touches no other menu.
TEST(PpmHelper, NullMenuChangesNothing)
{
    QMenu other;
    QAction* action = other.addAction(QStringLiteral("刷新"));
    // This menu has no helper; its style is recorded so that both the constructor and the
    // destructor of a helper on a null menu can be shown to leave it alone.
    QStyle* otherStyle = other.style();
    {
        CPpmHelper helper(nullptr);
        EXPECT_EQ(other.style(), otherStyle);
        EXPECT_EQ(QApplication::style(), otherStyle);
        EXPECT_FALSE(CPpmHelper::IsPainted(action));
        // A null item draws nothing.
        QImage untouched(200, 24, QImage::Format_ARGB32);
        untouched.fill(Qt::magenta);
        EXPECT_EQ(Draw(helper, nullptr, true), untouched);
    }
    EXPECT_EQ(other.style(), otherStyle);
    EXPECT_FALSE(CPpmHelper::IsPainted(action));
}

// A menu that goes before its painter: the painter lets go of what is left
// (an action that outlives the menu is no longer painted) and never
// touches the menu.
TEST(PpmHelper, MenuGoneBeforeItsPainter)
{
    // Lives on the stack and doesn't belong to the menu, so it survives the menu's deletion. The
    // action that addAction creates from a text is owned by the menu and goes with it.
    QAction kept(QStringLiteral("保留"));
    auto menu = std::make_unique<QMenu>();
    menu->addAction(&kept);
    menu->addAction(QStringLiteral("刷新"));
    auto helper = std::make_unique<CPpmHelper>(menu.get());
    EXPECT_TRUE(CPpmHelper::IsPainted(&kept));
    // The order is the point of the test: the helper's destructor runs when its menu no longer
    // exists.
    menu.reset();
    helper.reset();
    EXPECT_FALSE(CPpmHelper::IsPainted(&kept));
}

TEST(PpmHelper, PaintsTheItemsItFoundAndLetsGoAfterwards)
{
    QMenu menu;
    QAction* before = menu.addAction(QStringLiteral("刷新"));
    QStyle* platformStyle = menu.style();
    {
        CPpmHelper helper(&menu);
        // Actions are collected once, in the constructor, so one added later stays unmarked. Code
        // that fills a menu has to do so before making the helper.
        QAction* later = menu.addAction(QStringLiteral("later"));
        EXPECT_NE(menu.style(), platformStyle);
        EXPECT_TRUE(CPpmHelper::IsPainted(before));
        EXPECT_FALSE(CPpmHelper::IsPainted(later));
    }
    // A widget without a style of its own reports the application's, so this shows that the
    // helper's style was taken off again.
    EXPECT_EQ(menu.style(), QApplication::style());
    for (QAction* action : menu.actions())
        EXPECT_FALSE(CPpmHelper::IsPainted(action));
}

TEST(PpmHelper, FillsAndTextColours)
{
    QMenu menu;
    QAction* action = menu.addAction(QStringLiteral("搜索主机"));
    CPpmHelper helper(&menu);
    const QColor strip = CPpmHelper::kStripColour;
    const QColor highlight = CPpmHelper::kHighlightColour;

    // Not highlighted: strip up to x = 23, white from 24; black text.
    QImage image = Draw(helper, action, false);
    // Row 23 is the bottom row, where the fill is checked clear of the caption. The strip is 24
    // pixels wide, x = 0 to 23.
    EXPECT_EQ(image.pixelColor(2, 23), strip);
    EXPECT_EQ(image.pixelColor(23, 23), strip);
    EXPECT_EQ(image.pixelColor(24, 23), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(199, 23), QColor(Qt::white));
    // The sum of three channels must fall below 180 of 765. The bound leaves room for smoothed
    // glyph edges, which may not reach pure black.
    EXPECT_LT(DarkestInText(image), 3 * 60);

    // Highlighted: the whole item filled, white text.
    image = Draw(helper, action, true);
    EXPECT_EQ(image.pixelColor(2, 23), highlight);
    EXPECT_EQ(image.pixelColor(199, 23), highlight);
    EXPECT_GT(LightestInText(image), 3 * 230);

    // Disabled: grey text, highlighted or not; the highlight fill stays.
    action->setEnabled(false);
    // Taken from the palette rather than written as a fixed colour, so the check follows the style
    // in use.
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    for (bool selected : {false, true}) {
        image = Draw(helper, action, selected);
        bool sawGrey = false;
        // One pixel of exactly this grey is enough, since smoothed edges are blends of text and
        // ground. The flag ends both loops at the first hit.
        for (int y = 0; y < 24 && !sawGrey; ++y)
            for (int x = 32; x < 200 && !sawGrey; ++x)
                sawGrey = image.pixelColor(x, y) == grey;
        EXPECT_TRUE(sawGrey) << "selected " << selected;
        if (selected) {
            EXPECT_EQ(image.pixelColor(2, 23), highlight);
        }
    }
}

TEST(PpmHelper, IconAtLeftPlus4AndCaptionFromLeftPlus32)
{
    QMenu menu;
    // At 16 x 16 the icon covers x = 4 to 19 and y = 0 to 15. The checks below take two opposite
    // corners and the strip pixel just left of it.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QAction* withIcon = menu.addAction(QIcon(red), QStringLiteral("登录"));
    QAction* withoutIcon = menu.addAction(QStringLiteral("登录"));
    CPpmHelper helper(&menu);

    QImage image = Draw(helper, withIcon, false);
    EXPECT_EQ(image.pixelColor(4, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(19, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(3, 0), CPpmHelper::kStripColour);

    image = Draw(helper, withoutIcon, false);
    // This point would lie inside an icon; without one the strip shows there.
    EXPECT_EQ(image.pixelColor(8, 8), CPpmHelper::kStripColour);
    // Nothing is drawn between the strip and x = 32.
    for (int y = 0; y < 24; ++y)
        for (int x = 24; x < 32; ++x)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    // The caption is still drawn, so the empty gap before x = 32 isn't the result of an item that
    // painted no text.
    EXPECT_LT(DarkestInText(image), 3 * 60);
}

// Differs from Qt's own mnemonic rule, where "&&" stands for one visible ampersand: here both are
// dropped and "A&&B" becomes "AB".
TEST(PpmHelper, CaptionLosesEveryAmpersand)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("&Login"), QStringLiteral("Login")},
        {QStringLiteral("A&&B"), QStringLiteral("AB")},
        {QStringLiteral("升级(&U)"), QStringLiteral("升级(U)")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPpmHelper::CaptionWithoutAmpersands(c.in), c.out);
}

TEST(PpmHelper, PaintsUnderTheApplicationStyleSheet)
{
    // The style sheet belongs to the whole application and would reach later tests, so it is
    // cleared at the end, after the inner scope has destroyed the helper and the menu.
    qApp->setStyleSheet(SapphireKamriStyleSheet());
    {
        QMenu menu;
        menu.addAction(QStringLiteral("刷新"));
        CPpmHelper helper(&menu);
        // The menu is never shown, so it has to be given its size before it is rendered and its
        // item's place is read.
        menu.adjustSize();
        const QImage image = menu.grab().toImage();
        const QRect item = menu.actionGeometry(menu.actions().first());
        // The two pixels sit slightly inside the item's left and right edges, on its bottom row:
        // strip on the left, white on the right, as in a direct DrawItem call.
        EXPECT_EQ(image.pixelColor(item.left() + 2, item.bottom()), CPpmHelper::kStripColour);
        EXPECT_EQ(image.pixelColor(item.right() - 2, item.bottom()), QColor(Qt::white));
    }
    qApp->setStyleSheet(QString());
}
