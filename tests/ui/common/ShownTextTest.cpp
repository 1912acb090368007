// The bound on a shown text, and the Qt message box showing a foreign text
// as written and bounded.
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>

#include "MessageDlg.h"
#include "ModalAction.h"
#include "Prompt.h"
#include "ShownText.h"

namespace {

// The ellipsis is a single UTF-16 unit and counts towards the limit, so a text that is cut keeps
// at most limit - 1 units of its own.
const QChar kEllipsis(0x2026);

// Limits count UTF-16 units, as QString::size() does, not visible characters. A text of exactly
// the limit stays whole; one unit more costs it two, since the ellipsis needs a place as well:
// "abcde" at 4 becomes "abc" and the ellipsis.
TEST(ShownText, CutsOnACharacterBoundaryWithAnEllipsis)
{
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    // The pair rows fix the one case where a cut text ends up shorter than its limit. With "ab",
    // the pair and "c" at 4, three units are left for text, but the third is the first half of the
    // pair; half a pair is no character, so the result is "ab" and the ellipsis, three units in
    // all.
    const struct {
        const char* name;
        QString text;
        int limit;
        QString shown;
    } cases[] = {
        {"empty", QString(), 4, QString()},
        {"ASCII below the limit", QStringLiteral("abc"), 4, QStringLiteral("abc")},
        {"ASCII at the limit", QStringLiteral("abcd"), 4, QStringLiteral("abcd")},
        {"ASCII one over", QStringLiteral("abcde"), 4, QStringLiteral("abc") + kEllipsis},
        {"ASCII far over", QString(100000, QLatin1Char('a')), 4, QStringLiteral("aaa") + kEllipsis},
        {"CJK at the limit", QStringLiteral("温湿度表"), 4, QStringLiteral("温湿度表")},
        {"CJK one over", QStringLiteral("温湿度表一"), 4, QStringLiteral("温湿度") + kEllipsis},
        {"pair at the limit", QStringLiteral("ab") + pair, 4, QStringLiteral("ab") + pair},
        {"pair across the cut", QStringLiteral("ab") + pair + QStringLiteral("c"), 4, QStringLiteral("ab") + kEllipsis},
        {"pair before the cut", QStringLiteral("a") + pair + QStringLiteral("cd"), 4,
         QStringLiteral("a") + pair + kEllipsis},
        {"markup is kept as text", QStringLiteral("<b>x</b>"), 256, QStringLiteral("<b>x</b>")},
        {"limit of one", QStringLiteral("ab"), 1, QString(kEllipsis)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = ShownText(c.text, c.limit);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), c.limit);
    }
    // Without a limit argument the bound is kShownFieldChars, and a text one unit over it comes
    // back at exactly that size.
    EXPECT_EQ(ShownText(QString(kShownFieldChars + 1, QLatin1Char('n'))).size(), kShownFieldChars);
}

// An id combo shows "[id] name" bounded like list cells and keeps each id,
// all 64 bits of it, with its item, whatever the name holds.
TEST(ShownText, ComboItemsAreBoundedAndCarryTheirId)
{
    QComboBox combo;
    EXPECT_EQ(ComboId(&combo), 0); // nothing to choose
    // The shift is done in 64 bits, as an int cannot be shifted by 32. The value is 4294967296 + 4
    // = 4294967300, so an id narrowed to 32 bits anywhere would collide with the item of id 4.
    constexpr qint64 kWide = (qint64{1} << 32) + 4; // as int: 4
    // The order of the rows matters: the checks below name items by their index, 1 for id 4, 2 for
    // id -7 and 3 for kWide.
    const struct {
        qint64 id;
        QString name;
        QString text;
    } items[] = {
        {1, QStringLiteral("大于"), QStringLiteral("[1] 大于")},
        {4, QStringLiteral("[9] x"), QStringLiteral("[4] [9] x")}, // the name's brackets say nothing
        {-7, QStringLiteral("名称]"), QStringLiteral("[-7] 名称]")},
        {kWide, QStringLiteral("wide"), QStringLiteral("[4294967300] wide")},
        {INT64_MIN, QString(), QStringLiteral("[-9223372036854775808] ")},
        {5, QString(100000, QLatin1Char('n')), ShownText(QStringLiteral("[5] ") + QString(100000, QLatin1Char('n')))},
    };
    for (const auto& item : items)
        AddComboItem(&combo, item.id, item.name);
    // This has to hold before the loop, which uses the combo's row numbers as indexes into items.
    ASSERT_EQ(combo.count(), std::ssize(items));
    EXPECT_EQ(combo.itemText(5).size(), kShownFieldChars);
    for (int i = 0; i < combo.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(combo.itemText(i), items[i].text);
        // ComboId reads the current item, so each row is made current before its id is compared.
        combo.setCurrentIndex(i);
        EXPECT_EQ(ComboId(&combo), items[i].id);
    }
    // Selecting by id: the item that carries it, not the one whose text
    // names it, nor one whose id has the same low 32 bits.
    EXPECT_TRUE(SelectComboId(&combo, 4));
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_TRUE(SelectComboId(&combo, kWide));
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_TRUE(SelectComboId(&combo, -7));
    EXPECT_EQ(combo.currentIndex(), 2);
    // 9 stands only in the text of row 1 and is no item's id. A failed search returns false and
    // leaves the selection where the last successful one put it.
    EXPECT_FALSE(SelectComboId(&combo, 9));
    EXPECT_EQ(combo.currentIndex(), 2);
}

// Shows `text` through the Qt prompt and notes what the box showed.
void ShowThroughQt(const std::function<void()>& show, QString& text, Qt::TextFormat& format)
{
    // The action is queued before show() is called, because show() blocks in the box's modal loop
    // and the action runs inside it. Capturing by reference works since the action is done before
    // this function returns.
    ActOnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        format = box->textFormat();
        // The click ends the modal loop and lets show() return. Text and format are read before
        // it, while the box is still open.
        box->button(QMessageBox::Ok)->click();
    });
    show();
    // An action left over would mean that no box appeared, and it would then act on the first box
    // of some later test.
    EXPECT_EQ(PendingModalActions(), 0);
}

TEST(ShownText, TheQtMessageBoxShowsAForeignTextAsWrittenAndBounded)
{
    // Under Qt::AutoText this string would pass for rich text: the tags would vanish from view and
    // the image would be looked up.
    const QString markup = QStringLiteral("删除 <b>x</b><img src=\"/nonexistent/tarn-mark\"> 吗?");
    const QString huge = QString(600000, QLatin1Char('e'));
    const struct {
        const char* name;
        QString text;
        QString shown;
    } texts[] = {
        {"markup", markup, markup},
        {"huge", huge, QString(kShownMessageChars - 1, QLatin1Char('e')) + kEllipsis},
    };
    // Both ways of showing a message run with both texts, four boxes in all.
    const struct {
        const char* name;
        std::function<void(const QString&)> show;
    } ways[] = {
        {"message box", [](const QString& text) { ShowMessageDlg(QStringLiteral("错误"), text, mtError, mbOK, 0); }},
        {"plain message", [](const QString& text) { ShowMessage(text); }},
    };
    for (const auto& way : ways) {
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(way.name) + ", " + t.name);
            QString shown;
            // Starting from AutoText means that PlainText can only have come from the box itself.
            Qt::TextFormat format = Qt::AutoText;
            ShowThroughQt([&] { way.show(t.text); }, shown, format);
            EXPECT_EQ(format, Qt::PlainText);
            EXPECT_EQ(shown, t.shown);
        }
    }
}

} // namespace
