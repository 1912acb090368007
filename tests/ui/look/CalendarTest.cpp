// The calendar that the date pickers of the clock dialogs open reads: its
// day names (the weekend's among them), the days of the month (weekends
// too) and the days of the months before and after all reach 4.5:1.
#include <QCalendarWidget>
#include <QDateEdit>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>

#include <string>

#include "Contrast.h"
#include "LookFixture.h"
#include "Screens.h"

namespace {

using Calendar = LookFixture;

// Opens the calendar of `picker` with a click on its arrow.
QCalendarWidget* OpenCalendar(QDateEdit* picker)
{
    // Where the picker looks for its arrow.
    QStyleOptionComboBox option;
    option.initFrom(picker);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = picker->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, picker);
    QTest::mouseClick(picker, Qt::LeftButton, {}, arrow.center());
    QCalendarWidget* calendar = picker->calendarWidget();
    return QTest::qWaitFor([&] { return calendar->isVisible(); }, 5000) ? calendar : nullptr;
}

} // namespace

TEST_F(Calendar, EveryDayAndDayNameReads)
{
    const CEveryWindow every(client.get(), host->Address());
    int opened = 0;
    for (const auto& [name, open] : every.windows) {
        if (std::string(name) != "module-time" && std::string(name) != "host-time")
            continue;
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> window = open();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        auto* picker = window->findChild<QDateEdit*>(QStringLiteral("dtpDate"));
        ASSERT_NE(picker, nullptr);
        // December 2026: it starts on a Tuesday, so the page shows days of
        // November and of January too.
        picker->setDate(QDate(2026, 12, 17));
        QCalendarWidget* calendar = OpenCalendar(picker);
        ASSERT_NE(calendar, nullptr);
        ++opened;
        auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(days, nullptr);
        const QImage image = days->viewport()->grab().toImage();
        const QAbstractItemModel* model = days->model();
        int otherMonth = 0;
        int weekend = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                // (The week numbers' column has no day name.)
                const bool dayColumn = !model->index(0, column).data().toString().isEmpty();
                const QModelIndex index = model->index(row, column);
                const QString text = index.data().toString();
                if (text.trimmed().isEmpty())
                    continue;
                const QRect cell = days->visualRect(index).adjusted(1, 1, -1, -1);
                const double contrast = CaptionContrast(image, cell);
                EXPECT_GE(contrast, 4.5) << "row " << row << " column " << column << ": \"" << text.toStdString()
                                         << "\"";
                otherMonth +=
                    dayColumn && row >= 1 && (row == 1 ? text.toInt() > 20 : row >= 5 && text.toInt() < 15) ? 1 : 0;
                for (int day : {6, 7}) {
                    weekend += row == 0 &&
                            (text == calendar->locale().dayName(day, QLocale::ShortFormat) ||
                             text == calendar->locale().standaloneDayName(day, QLocale::ShortFormat))
                        ? 1
                        : 0;
                }
            }
        }
        // The page held both kinds that Qt draws lighter.
        EXPECT_GT(otherMonth, 0);
        EXPECT_EQ(weekend, 2);
        calendar->window()->close();
        window->close();
    }
    EXPECT_EQ(opened, 2);
}
