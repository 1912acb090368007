// What a host writes is shown as written, never as markup, and only a
// bounded start of it: every window built from a host whose every name
// and value is markup shows no label that renders it, every list and tree
// cuts a long cell, and a huge error text or alarm name reaches the screen
// bounded.
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "FakeAlarms.h"
#include "FakeLinks.h"
#include "FakeRawDevs.h"
#include "FakeSettings.h"
#include "FakeUiLists.h"
#include "FakeViews.h"
#include "JsonOut.h"
#include "LookFixture.h"
#include "MirlClientExe.h"
#include "ModalAction.h"
#include "Openers.h"
#include "Prompt.h"
#include "ReportList.h"
#include "ShownText.h"
#include "formDevMain.h"
#include "formSelectAction.h"
#include "frameAlarm.h"

namespace {

// Markup that Qt would render (and whose picture it would try to load).
const std::string kMark = "<b>x</b><img src=/nonexistent/tarn-look-mark>";
// What follows the mark: longer than any label, cell or node may show.
const std::string kLong(2 * kShownFieldChars, 'w');

void Mark(std::string& text)
{
    text.insert(0, kMark + kLong);
}

// Marks the value of every `"key":"…"` of a JSON text.
void MarkJson(std::string& json, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const std::string opening = std::string("\"") + key + "\":\"";
        for (size_t at = json.find(opening); at != std::string::npos; at = json.find(opening, at + 1))
            json.insert(at + opening.size(), kMark + kLong);
    }
}

// The sample machine room with markup before every name, unit and value.
void MarkSample(FakeHost::CFakeHost& host)
{
    auto lock = host.Lock();
    FakeHost::SHostTables& tables = host.Tables();
    MarkJson(tables.intfTypes, {"intf_type_name"});
    MarkJson(tables.devTypes, {"dev_type_name"});
    MarkJson(tables.devTypeMfs, {"mf_name"});
    MarkJson(tables.uiDevTypes, {"ui_dev_type_name"});
    Mark(tables.dbVersion);
    for (auto& row : tables.intfs)
        Mark(row.remark);
    auto& lists = host.State<FakeHost::SUiLists>();
    for (auto& row : lists.devs) {
        Mark(row.dev_name);
        Mark(row.remark);
    }
    for (auto& row : lists.areas)
        Mark(row.area_name);
    for (auto& row : lists.uiDevs)
        Mark(row.ui_dev_name);
    for (auto& row : lists.uiProps) {
        for (std::string* text : {&row.ui_prop_name, &row.units, &row.alarm_info, &row.custom_alarm_info,
                                  &row.alarm_value, &row.prop_value})
            Mark(*text);
    }
    for (auto& [type, rows] : lists.uiDevTypesByDevType) {
        for (auto& row : rows)
            Mark(row.ui_dev_type_name);
    }
    for (auto& [key, value] : host.State<FakeHost::SViewTables>().values)
        Mark(value);
    auto& raw = host.State<FakeHost::SRawDevProps>();
    for (auto& row : raw.props)
        Mark(row.prop_name);
    for (auto& row : raw.params) {
        Mark(row.param_name);
        Mark(row.unit);
    }
    for (auto& row : raw.values)
        Mark(row.prop_value);
    auto& links = host.State<FakeHost::SLinkTables>();
    for (auto& row : links.params) {
        Mark(row.param_name);
        Mark(row.unit);
    }
    for (auto& row : links.links) {
        for (std::string* text : {&row.prop_value1, &row.prop_value2, &row.des_prop_value})
            Mark(*text);
    }
    auto& alarms = host.State<FakeHost::SAlarmTables>();
    for (auto& row : alarms.alarms) {
        for (std::string* text :
             {&row.ui_dev_name, &row.ui_prop_name, &row.confirm_user, &row.current_value, &row.alarm_info})
            Mark(*text);
    }
    for (auto& phone : alarms.phones)
        Mark(phone);
    auto& settings = host.State<FakeHost::SSettings>();
    for (auto& [id, row] : settings.aiTrans)
        Mark(row.unit);
    for (auto& [id, row] : settings.diTrans) {
        Mark(row.zero_value);
        Mark(row.one_value);
    }
}

class ForeignText : public LookFixture {
protected:
    void SetUp() override
    {
        LookFixture::SetUp();
        if (HasFatalFailure())
            return;
        MarkSample(*host);
        // The definitions (type names) are read at login: log in again.
        client = NewClient();
        ASSERT_TRUE(LogIn(*client));
    }

    // No label of `window` renders markup or shows more than a bounded
    // start of the host's text, and every list and tree of it shows a
    // bounded start of a long cell. Notes the labels that hold the mark.
    void ExpectNoMarkup(QWidget* window, const std::string& where)
    {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->text().contains(QLatin1Char('<')))
                continue;
            const std::string name = where + "/" + label->parentWidget()->metaObject()->className() + "/" +
                label->objectName().toStdString();
            marked.insert(name);
            if (label->textFormat() != Qt::PlainText && failed.insert(name).second)
                ADD_FAILURE() << name << " renders \"" << label->text().left(100).toStdString() << "\"";
            if (label->text().size() > kShownFieldChars && failed.insert(name).second)
                ADD_FAILURE() << name << " shows " << label->text().size() << " characters of a host's text";
        }
        const QString longText(1000, QLatin1Char('x'));
        for (const QTreeWidget* tree : window->findChildren<QTreeWidget*>()) {
            const std::string name = where + "/" + tree->objectName().toStdString();
            const auto* delegate = qobject_cast<const QStyledItemDelegate*>(tree->itemDelegate());
            if ((delegate == nullptr || delegate->displayText(longText, tree->locale()).size() > kShownFieldChars) &&
                failed.insert(name).second)
                ADD_FAILURE() << name << " shows a cell whole";
        }
    }

    // Selects every row and node of every list and tree of `window` in
    // turn (and, for each, every row of the other lists, down to `depth`
    // lists deep), looking at the window after each. `busy`: the lists
    // being walked further up.
    void SelectEverything(QWidget* window, const std::string& where, int depth, std::set<int> busy = {})
    {
        ExpectNoMarkup(window, where);
        // Every page of the tab controls inside the window (a live view
        // reads its values when its page is shown).
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            if (tabs->parentWidget() == window)
                continue;
            const int current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QTest::qWait(0);
                ExpectNoMarkup(window, where);
            }
            tabs->setCurrentIndex(current);
        }
        if (depth == 0)
            return;
        const QList<QTreeWidget*> trees = window->findChildren<QTreeWidget*>();
        for (int t = 0; t < trees.size(); ++t) {
            if (busy.count(t) != 0)
                continue;
            std::set<int> deeper = busy;
            deeper.insert(t);
            for (int k = 0; k < 40; ++k) {
                const QList<QTreeWidget*> now = window->findChildren<QTreeWidget*>();
                if (t >= now.size() || !now[t]->isVisibleTo(window))
                    break;
                QTreeWidgetItemIterator it(now[t]);
                for (int skip = 0; skip < k && *it; ++skip)
                    ++it;
                if (!*it)
                    break;
                now[t]->setCurrentItem(*it, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                (*it)->setExpanded(true);
                QTest::qWait(0);
                SelectEverything(window, where, depth - 1, deeper);
            }
        }
    }

    void Walk(QWidget* window, const std::string& where, int depth = 2)
    {
        SCOPED_TRACE(where);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(0);
        SelectEverything(window, where, depth);
    }

    std::set<std::string> marked;
    std::set<std::string> failed;
};

TEST_F(ForeignText, NoWindowRendersAHostsMarkup)
{
    {
        TfrmMain window;
        Walk(&window, "host-list");
    }
    {
        TfrmDevMain window(nullptr, NewLoggedInClient().release());
        for (int i = 0; i < window.pageMain->count(); ++i) {
            window.pageMain->setCurrentIndex(i);
            Walk(&window, "host-window-" + std::to_string(i));
        }
    }
    {
        std::unique_ptr<QWidget> window = OpenDevInfo(client.get(), 1, 32);
        Walk(window.get(), "device-properties");
    }
    {
        Iot::SAddLinkUi link;
        link.SetUiDevId(1);
        link.SetUiPropId(0);
        TfrmSelectAtion window(nullptr, client.get(), &link);
        Walk(&window, "new-rule");
    }
    // The walk met the host's texts: the values of the live views (the
    // digital input's among them) and the units and parameter names of the
    // property and action dialogs.
    for (const char* label : {"host-window-1/TfrmDI/Label1", "host-window-1/TfrmAI/Label1", "host-window-1/QFrame/lbT",
                              "host-window-1/QGroupBox/lbUPSSts", "device-properties/QGroupBox/lbUnit1",
                              "device-properties/QGroupBox/", "new-rule/QGroupBox/lbUnit1"}) {
        EXPECT_EQ(marked.count(label), 1u) << label;
    }
}

// The message box of the program (not the scripted one) shows an error
// text of the host as written and bounded.
TEST_F(ForeignText, AHugeErrorTextReachesTheBoxBounded)
{
    const std::string message = kMark + std::string(600000, 'e');
    host->Script(519, FakeHost::SReply::Error(1, 7, message), 1);
    TfrmeAlarm frame(nullptr, client.get());
    CQtPrompt qt;
    CScopedPrompt useQt(qt);
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    ActOnNextModal(
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shown = box->text();
            format = box->textFormat();
            box->button(QMessageBox::Ok)->click();
        },
        "QMessageBox");
    frame.LoadCurrentAlarms();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_LE(shown.size(), kShownMessageChars);
    EXPECT_TRUE(shown.startsWith(QString::fromStdString(kMark + "eee")));
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

TEST_F(ForeignText, AnAlarmWithAHugeNameShowsABoundedCell)
{
    FakeHost::SAlarmRow alarm;
    {
        auto lock = host->Lock();
        alarm = host->State<FakeHost::SAlarmTables>().alarms.at(0);
    }
    alarm.ui_dev_name = std::string(7000000, 'n');
    // The answer is written before the request, so the host sends it at once.
    host->Script(519, FakeHost::SReply::Ok(FakeHost::JsonArray({FakeHost::AlarmRowJson(alarm)})), 1);
    TfrmeAlarm frame(nullptr, client.get());
    frame.LoadCurrentAlarms();
    ASSERT_EQ(frame.lvAlarm->topLevelItemCount(), 1) << LastMessage().left(200).toStdString();
    QTreeWidgetItem* row = frame.lvAlarm->topLevelItem(0);
    int longest = 0;
    for (int column = 0; column < frame.lvAlarm->columnCount(); ++column) {
        const QModelIndex index = frame.lvAlarm->model()->index(0, column);
        const auto* delegate = qobject_cast<const QStyledItemDelegate*>(frame.lvAlarm->itemDelegateForIndex(index));
        ASSERT_NE(delegate, nullptr);
        const QString shown = delegate->displayText(index.data(), frame.lvAlarm->locale());
        longest = std::max(longest, static_cast<int>(shown.size()));
        if (row->text(column).size() > 1000) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("nnn")));
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        }
    }
    EXPECT_LE(longest, kShownFieldChars);
    EXPECT_EQ(Messages(), QStringList());
}

} // namespace
