// Every text of every window and dialog draws and can be read: each of its
// characters leaves ink in the font that draws it (a unit such as "℃"
// too), and each caption, label, button, group title and list header has
// a contrast of at least 4.5:1 against what it is drawn on.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Contrast.h"
#include "FakeRawDevs.h"
#include "FakeUiLists.h"
#include "GbkQt.h"
#include "LookFixture.h"
#include "Screens.h"
#include "SapphireKamri.h"
#include "ViewLook.h"
#include "formAI.h"
#include "formDevMain.h"
#include "formIotDev.h"
#include "formWait.h"

namespace {

constexpr double kReadable = 4.5;

// One text a widget draws: its characters, its font, and where it stands
// in the window (an empty area when only its ink is examined).
struct SText {
    // Used only in failure messages: the widget's object name, or its class name when it has none.
    QString where;
    QString text;
    QFont font;
    // In the coordinates of the window, because it is looked up in a picture of the whole window.
    QRect area;
};

// Tags of a rich text are not drawn, so they are removed before the characters are checked. The
// guess whether a text is rich is Qt's own.
QString Plain(const QString& text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

QString NameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The part of `button` where its caption is drawn, in its own coordinates.
QRect CaptionArea(const QAbstractButton* button)
{
    const QRect all = button->rect();
    const QFontMetrics metrics(button->font());
    // Kept 4 pixels narrower than the button: a text of 80 in a button of 60 gives 56, so the area
    // does not run out over the edge.
    const int textWidth = std::min(metrics.horizontalAdvance(button->text()), all.width() - 4);
    QStyle* style = button->style();
    if (qobject_cast<const QCheckBox*>(button) != nullptr || qobject_cast<const QRadioButton*>(button) != nullptr) {
        const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
        // The caption begins after the indicator and the style's gap: an indicator of 13 and a gap
        // of 6 put it at x = 19.
        const int left = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                                            nullptr, button) +
            style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr,
                               button);
        return QRect(left, all.center().y() - metrics.height() / 2, textWidth, metrics.height());
    }
    // An icon takes its width and 4 pixels more; without one the caption has the room to itself.
    const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
            // The caption has what is left below the icon: with an icon 32 high in a button of 60,
            // it starts at 36 and is 60 - 36 - 2 = 22 high.
            const int top = button->iconSize().height() + 4;
            return QRect(all.center().x() - textWidth / 2, top, textWidth, all.height() - top - 2);
        }
        // The area runs from 2 pixels after the icon's room to 2 before the right edge: an icon of
        // 24 in a button of 100 gives x = 30 and a width of 68.
        if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            return QRect(iconWidth + 2, all.center().y() - metrics.height() / 2, all.width() - iconWidth - 4,
                         metrics.height());
    }
    // Icon and caption are centred as one block. In a button 100 wide, a text of 40 and an icon of
    // 16 (20 with its gap) make a block of 60; the centre is 49, so the text starts at 49 - 30 +
    // 20 = 39. Tool buttons of the remaining styles come here too.
    const int left = all.center().x() - (textWidth + iconWidth) / 2 + iconWidth;
    return QRect(left, all.center().y() - metrics.height() / 2, textWidth, metrics.height());
}

QRect TitleArea(const QGroupBox* box)
{
    // The style is asked where it puts the title. The option is filled by hand because the group
    // box's own initStyleOption is protected.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The check box pushes the title aside, so the style has to know of it to give the right
    // place.
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
}

// Takes the item and then everything below it, collapsed branches included. The areas stay empty,
// so these texts are checked for ink but not for contrast.
void AddItems(const QTreeWidget* list, QTreeWidgetItem* item, const QString& where, std::vector<SText>& texts)
{
    for (int column = 0; column < list->columnCount(); ++column) {
        // An item may set a font for one column; where it does not, the list's font draws the
        // text.
        const QVariant font = item->data(column, Qt::FontRole);
        texts.push_back({where, item->text(column), font.isValid() ? font.value<QFont>() : list->font(), QRect()});
    }
    for (int i = 0; i < item->childCount(); ++i)
        AddItems(list, item->child(i), where, texts);
}

// The texts of the widgets of `window` shown now.
std::vector<SText> TextsOf(QWidget* window)
{
    std::vector<SText> texts;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Pages and controls not shown in the present state are skipped, which is why the callers
        // visit a window once for each tab or property. Child windows are not part of this
        // window's picture.
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        const QString where = NameOf(w);
        // Disabled controls are greyed on purpose; only their ink counts.
        const bool judged = w->isEnabled();
        // Maps an area from the widget to the window; for a disabled control it gives an empty
        // one, which takes the text out of the contrast check.
        auto at = [&](QRect area) { return judged ? QRect(w->mapTo(window, area.topLeft()), area.size()) : QRect(); };
        // The first branch that matches takes the widget. A label with a picture matches none of
        // them and adds no text.
        if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->pixmap().isNull()) {
            texts.push_back({where, Plain(label->text()), label->font(), at(label->contentsRect())});
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Tool-bar captions have their own check, with the pointer on them.
            const bool onToolBar = qobject_cast<QToolBar*>(w->parentWidget()) != nullptr;
            texts.push_back({where, button->text(), button->font(), onToolBar ? QRect() : at(CaptionArea(button))});
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            texts.push_back({where, box->title(), box->font(), at(TitleArea(box))});
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            const QRect room = header->viewport()->rect();
            for (int section = 0; section < header->count(); ++section) {
                const QString text =
                    header->model()->headerData(section, header->orientation(), Qt::DisplayRole).toString();
                // A section this narrow has no room left once 3 pixels are taken off each side;
                // one of 100 leaves a cell of 94.
                if (header->isSectionHidden(section) || header->sectionSize(section) <= 6)
                    continue;
                // A section scrolled partly out of sight is judged when it is in.
                const QRect cell(header->sectionViewportPosition(section) + 3, 2, header->sectionSize(section) - 6,
                                 header->height() - 4);
                // An area is given only when the whole cell is in view. Otherwise it would lie
                // over something else in the window's picture, and that would be measured instead.
                const QRect area = judged && room.contains(cell) && !text.isEmpty()
                    ? QRect(header->viewport()->mapTo(window, cell.topLeft()), cell.size())
                    : QRect();
                texts.push_back({where + QStringLiteral(" header"), text, header->font(), area});
            }
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts.push_back({where, tabs->tabText(i), tabs->font(), QRect()});
        } else if (auto* list = qobject_cast<QTreeWidget*>(w)) {
            // The header of the list is a widget of its own and comes round in this loop
            // separately.
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                AddItems(list, list->topLevelItem(i), where, texts);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // All entries are taken, not only the chosen one, so a sign that is seen only in the
            // opened list is checked as well.
            for (int i = 0; i < combo->count(); ++i)
                texts.push_back({where, combo->itemText(i), combo->font(), QRect()});
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            texts.push_back({where, edit->text(), edit->font(), QRect()});
        }
    }
    return texts;
}

// Every character of every text leaves ink in its font.
void ExpectTextsDraw(QWidget* window)
{
    // Pairs of font and character already checked in this call. A character that draws nothing is
    // thus reported once for a font, with the first text that holds it.
    std::set<std::pair<QString, uint>> checked;
    for (const SText& text : TextsOf(window)) {
        // By code points, so that a character stored as two UTF-16 units is tested as one sign and
        // not as two halves.
        for (char32_t c : text.text.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            // Blanks leave no ink and are passed over. The insert comes second, so they do not
            // enter the set.
            if (one.trimmed().isEmpty() || !checked.insert({text.font.key(), c}).second)
                continue;
            EXPECT_GT(TextInk(text.font, one), 0)
                << text.where.toStdString() << ": \"" << one.toStdString() << "\" of \"" << text.text.toStdString()
                << "\" draws nothing in " << text.font.toString().toStdString();
        }
    }
}

// Every text with an area reaches 4.5:1 in the window as drawn.
void ExpectTextsReadable(QWidget* window)
{
    // One picture serves all the texts, and their areas are in the same window coordinates.
    const QImage image = window->grab().toImage();
    for (const SText& text : TextsOf(window)) {
        if (text.area.isEmpty() || text.text.trimmed().isEmpty())
            continue;
        // EXPECT lets the loop go on, so one run names all the unreadable texts of the screen.
        EXPECT_GE(CaptionContrast(image, text.area), kReadable)
            << text.where.toStdString() << ": \"" << text.text.toStdString() << "\"";
    }
}

// Brings up each screen in turn and hands it to a check, so that the tests for ink and for
// contrast examine the same states.
class Texts : public LookFixture {
protected:
    // Calls `visit` with every window and dialog of the program shown, with
    // the property dialog on each of its properties, the host window on
    // each of its tabs, every live view docked and the busy window.
    void ForEveryScreen(const std::function<void(QWidget*)>& visit)
    {
        // The wait of 0 lets pending events run, so the visit sees the finished layout. The ASSERT
        // leaves only this lambda: a window that does not appear is not visited, and the walk goes
        // on with the next.
        auto show = [&](QWidget* window) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            QTest::qWait(0);
            visit(window);
        };
        const CEveryWindow every(client.get(), host->Address());
        for (const auto& [name, open] : every.windows) {
            SCOPED_TRACE(name);
            std::unique_ptr<QWidget> window = open();
            show(window.get());
            // The name is made a std::string because == on two `const char*` would compare
            // addresses, not text.
            if (auto* properties = window->findChild<QTreeWidget*>(QStringLiteral("lvProp"));
                properties != nullptr && std::string(name) == "device-properties") {
                // Starts at the second row: the dialog as it opened has already been visited by
                // `show`.
                for (int row = 1; row < properties->topLevelItemCount(); ++row) {
                    SCOPED_TRACE(properties->topLevelItem(row)->text(0).toStdString());
                    properties->setCurrentItem(properties->topLevelItem(row));
                    QTest::qWait(0);
                    visit(window.get());
                }
            }
            window->close();
        }
        {
            SCOPED_TRACE("host window");
            // After release() this function no longer frees the client; the window is handed the
            // bare pointer.
            TfrmDevMain window(nullptr, NewLoggedInClient().release());
            for (int i = 0; i < window.pageMain->count(); ++i) {
                SCOPED_TRACE(window.pageMain->tabText(i).toStdString());
                // The tab is chosen before `show`, so that the visit finds that page in front.
                // From the second pass on the window is already open.
                window.pageMain->setCurrentIndex(i);
                show(&window);
            }
        }
        Iot::ListResDevUiDB devices;
        Iot::CErrorMsg error;
        ASSERT_EQ(client->GetUiDevList(&devices, &error), 0);
        for (Iot::SResDevUiDB& record : devices) {
            std::unique_ptr<TfrmIotDev> view(
                CreateDevView(client->GetUiDevTypeDevType(record.ui_dev_type), client.get(), &record, qApp));
            ASSERT_NE(view, nullptr);
            SCOPED_TRACE(view->metaObject()->className());
            // Stands in for the window a view is docked in: without margins, the layout gives the
            // view the whole 760 by 400.
            QWidget sheet;
            new QVBoxLayout(&sheet);
            sheet.layout()->setContentsMargins(0, 0, 0, 0);
            sheet.resize(760, 400);
            view->setParent(&sheet);
            sheet.layout()->addWidget(view.get());
            show(&sheet);
            // Has to happen before the sheet goes. The sheet is declared after `view` and so is
            // destroyed first; as its parent it would delete the view, and the unique_ptr would
            // then delete it a second time.
            view.reset();
        }
        {
            SCOPED_TRACE("busy window");
            // Holds the job back: it cannot post WaitDone before the release, so the window is
            // still busy while it is visited.
            std::promise<void> release;
            // A shared_future can be copied into the lambda, which keeps the lambda copyable; a
            // plain future can only be moved.
            std::shared_future<void> released = release.get_future().share();
            TfrmWait window(nullptr, [released](TfrmWait* w) {
                released.wait();
                PostWaitEvent(w, WaitDone, QString());
            });
            show(&window);
            // Must come before exec, which keeps this thread: the job would wait for a release
            // that nobody could give any more.
            release.set_value();
            window.exec();
        }
    }
};

// Covers more texts than the test of contrast, since disabled controls, list rows, tabs, combo box
// entries and edit fields are checked here too.
TEST_F(Texts, EveryCharacterDraws)
{
    ForEveryScreen([](QWidget* window) { ExpectTextsDraw(window); });
}

TEST_F(Texts, EveryTextIsReadable)
{
    ForEveryScreen([](QWidget* window) { ExpectTextsReadable(window); });
}

// The units of the hosts' definitions and those the views write draw in
// every font the program shows them in.
TEST_F(Texts, EveryUnitDraws)
{
    QStringList units = {QStringLiteral("℃"),    QStringLiteral("%RH"),  QStringLiteral("(V)"),   QStringLiteral("(A)"),
                         QStringLiteral("(KW)"), QStringLiteral("(HZ)"), QStringLiteral("(Min)"), QStringLiteral("°"),
                         QStringLiteral("‰"),    QStringLiteral("Ω"),    QStringLiteral("分钟"),  QStringLiteral("秒")};
    {
        // Adds the units from the fake host's tables, turned from GBK into QString; a unit found
        // twice is merely checked twice.
        auto lock = host->Lock();
        for (const FakeHost::SPropParamRow& row : host->State<FakeHost::SRawDevProps>().params)
            units << FromGbk(row.unit);
        for (const FakeHost::SUiPropRow& row : host->State<FakeHost::SUiLists>().uiProps)
            units << FromGbk(row.units);
    }
    // Shows that the host's tables were really read: contains() compares whole entries, and the
    // list above has "%RH" but no plain "%".
    ASSERT_TRUE(units.contains(QStringLiteral("%")));
    const std::pair<const char*, QFont> fonts[] = {
        {"application", QApplication::font()},
        {"view values", TahomaCellFont(32)},
        {"view titles", TahomaFont(13, true)},
        {"Kai", QFont(QStringLiteral("楷体"))},
    };
    for (const auto& [name, font] : fonts) {
        for (const QString& unit : units) {
            // Each character is tested by itself, so that in "(KW)" a missing letter is not hidden
            // by the ink of the others. An empty unit adds no check.
            for (char32_t c : unit.toUcs4()) {
                const QString one = QString::fromUcs4(&c, 1);
                EXPECT_GT(TextInk(font, one), 0)
                    << name << ": \"" << one.toStdString() << "\" of \"" << unit.toStdString() << "\"";
            }
        }
    }
}

// The signs the CJK font draws empty (the program's own signs font has
// them) draw in every family the windows use, "楷体" included.
TEST_F(Texts, EverySignDrawsInEveryFamily)
{
    const QString signs = QStringLiteral("℃℉ÅⅤⅩ∼‾ǎǐǒǔǘǚǜˊˋ");
    // A case of its own because size, weight and slant are part of what is asked of the font
    // system: the plain family drawing a sign does not prove that this one does.
    QFont busy(QStringLiteral("楷体"));
    busy.setPixelSize(14);
    busy.setBold(true);
    busy.setItalic(true);
    const std::pair<const char*, QFont> fonts[] = {
        {"application", QApplication::font()},
        {"Tahoma", QFont(QStringLiteral("Tahoma"))},
        {"Kai", QFont(QStringLiteral("楷体"))},
        {"Kai of the busy window", busy},
    };
    for (const auto& [name, font] : fonts) {
        // Sign by sign, so that a failure names the family together with the one sign that is
        // empty in it.
        for (char32_t c : signs.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            EXPECT_GT(TextInk(font, one), 0) << name << ": \"" << one.toStdString() << "\"";
        }
    }
}

} // namespace
