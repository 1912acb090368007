#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "SapphireKamri.h"

TEST(Style, FontsAreSubstituted)
{
    RegisterFontSubstitutions();
    EXPECT_TRUE(QFont::substitutes(QStringLiteral("楷体")).contains(QStringLiteral("AR PL UKai CN"), Qt::CaseInsensitive));
    EXPECT_TRUE(QFont::substitutes(QStringLiteral("Tahoma")).contains(QStringLiteral("WenQuanYi Micro Hei"), Qt::CaseInsensitive));
    // CJK text in a "Tahoma" control finds a font that has it.
    QFont tahoma(QStringLiteral("Tahoma"));
    EXPECT_TRUE(QFontMetrics(tahoma).inFont(QChar(0x4E2D)));
    // With the fonts of the package list installed, "楷体" resolves to a Kai font.
    const QString kai = QFontInfo(QFont(QStringLiteral("楷体"))).family();
    EXPECT_TRUE(kai.contains(QStringLiteral("UKai"))) << kai.toStdString();
}

TEST(Style, PaletteAndSheet)
{
    const QPalette palette = SapphireKamriPalette();
    EXPECT_EQ(palette.color(QPalette::Highlight), QColor(190, 217, 246));
    EXPECT_EQ(palette.color(QPalette::Dark), QColor(22, 58, 122));
    const QString sheet = SapphireKamriStyleSheet();
    EXPECT_TRUE(sheet.contains(QStringLiteral("QGroupBox")));
    // Menus and item views stay with the palette (their own painters draw them).
    EXPECT_FALSE(sheet.contains(QStringLiteral("QMenu::item")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("::item:selected {")) &&
                 sheet.contains(QStringLiteral("QTreeView")));
}
