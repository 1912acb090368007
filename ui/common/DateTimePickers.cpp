/*
 * Sets up date and time pickers, converts between their values and the records' dates and times,
 * and builds the controls that clock dialogs share. Values going into the pickers are checked
 * first, since a record can hold numbers that are no date or time; values coming out need no
 * check. Both setup functions attach a key filter that passes a typed key to the picker itself,
 * compares the line before and after, and shows a sign when the key was refused or changed
 * nothing.
 */
#include "DateTimePickers.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTimeEdit>

#include "ButtonKeys.h"
#include "InputSign.h"
#include "Prompt.h"
#include "TextColours.h"

namespace {

// The picker's guard of typing: a printable character that is neither a
// digit nor a separator of the picker's format (which moves on to the next
// part) would be dropped by the picker; it is refused with the sign. So is
// a digit or a separator that the picker takes nothing of (a full part, a
// number beyond the part's range).
class CPickerKeys : public QObject {
public:
    // The filter and its sign are children of the picker and go with it. A picker without a line
    // edit leaves `line` null, and the filter then lets every key through.
    explicit CPickerKeys(QDateTimeEdit* picker)
        : QObject(picker), picker(picker), line(picker->findChild<QLineEdit*>()), sign(new CInputSign(picker))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // `delivering` lets through the copy of the key sent below, which comes back to this same
        // filter; without it the filter would call itself endlessly.
        if (event->type() != QEvent::KeyPress || delivering || line == nullptr)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Shortcuts and keys without printable text, such as the arrows, Backspace and Tab, go to
        // the picker as usual.
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0 ||
            picker->isReadOnly() || key->text().isEmpty() || !key->text().front().isPrint())
            return false;
        const QString format = picker->displayFormat();
        for (const QChar c : key->text()) {
            // The format's letters don't count as separators: in "yyyy-MM-dd" the '-' passes, but
            // a typed 'y' is refused, as are ':' and a space.
            const bool separator = !c.isLetterOrNumber() && format.contains(c);
            if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !separator) {
                sign->Show(picker, QStringLiteral("本栏只能输入数字"));
                return true;
            }
        }
        // The picker has the key; what it made of it is seen after.
        const QString text = line->text();
        const int cursor = line->cursorPosition();
        const bool selected = line->hasSelectedText();
        delivering = true;
        QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                        static_cast<ushort>(key->count()));
        QCoreApplication::sendEvent(picker, &again);
        delivering = false;
        // The text alone isn't enough: a separator may only move the cursor or the selection to
        // the next part, which counts as taken.
        if (line->text() == text && line->cursorPosition() == cursor && line->hasSelectedText() == selected)
            sign->Show(picker, QStringLiteral("本段已满或超出范围，不能再输入这个数字"));
        // The picker already had the key through the copy; letting the original through would
        // enter it twice.
        return true;
    }

private:
    QDateTimeEdit* picker;
    QLineEdit* line;
    CInputSign* sign;
    bool delivering = false;
};

void GuardPickerKeys(QDateTimeEdit* picker)
{
    picker->installEventFilter(new CPickerKeys(picker));
}

} // namespace

bool IsCalendarDate(const Iot::CDate& date)
{
    // The year is limited here because QDate also accepts years outside the range the pickers are
    // set to. For example, 2023-02-29 fails and 2024-02-29 passes.
    return date.year >= 1 && date.year <= 9999 && QDate::isValid(date.year, date.month, date.day);
}

bool IsTimeOfDay(const Iot::CTime& time)
{
    // A leap second (second 60) is refused too, as QTime can't hold it.
    return time.hour >= 0 && time.hour < 24 && time.minute >= 0 && time.minute < 60 && time.second >= 0 &&
        time.second < 60;
}

QTime ToQTime(const Iot::CTime& time)
{
    return QTime(time.hour, time.minute, time.second, 0);
}

Iot::CTime ToIotTime(const QTime& time)
{
    Iot::CTime value;
    value.hour = time.hour();
    value.minute = time.minute();
    value.second = time.second();
    value.reserved = 0;
    return value;
}

void SetUpDatePicker(QDateEdit* picker)
{
    // The pop-up must be switched on before calendarWidget() is asked for below, which otherwise
    // gives null.
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Qt's own minimum is in 1752; without this line the picker would not show an earlier date
    // that IsCalendarDate accepts.
    picker->setMinimumDate(QDate(1, 1, 1));
    picker->setMaximumDate(QDate(9999, 12, 31));
    GuardPickerKeys(picker);
    // The calendar's own red of the weekend (days and day names) is too
    // light to read; the same hue, darker. (The grey of the days of the
    // months around is the style sheet's.)
    QCalendarWidget* calendar = picker->calendarWidget();
    for (Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
        QTextCharFormat format = calendar->weekdayTextFormat(day);
        // Only the foreground is replaced in the format just read, so the day's other text
        // settings stay.
        format.setForeground(kReadableRed);
        calendar->setWeekdayTextFormat(day, format);
    }
}

void SetUpTimePicker(QTimeEdit* picker)
{
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    GuardPickerKeys(picker);
}

void ShowPcClock(QDateEdit* datePicker, QTimeEdit* timePicker)
{
    // The clock is read once for both pickers; two readings around midnight could pair the old
    // date with the new time.
    const QDateTime now = QDateTime::currentDateTime();
    datePicker->setDate(now.date());
    timePicker->setTime(now.time());
}

bool ShowClockTime(QDateEdit* datePicker, QTimeEdit* timePicker, const Iot::CDateTime& value)
{
    // Both parts are checked before either picker is set, so a good date with a bad time, such as
    // 24:00:00, leaves the old pair standing whole.
    if (!IsCalendarDate(value.date)) {
        ShowMessage(QStringLiteral("日期转化失败."));
        return false;
    }
    if (!IsTimeOfDay(value.time)) {
        ShowMessage(QStringLiteral("时间转化失败."));
        return false;
    }
    datePicker->setDate(QDate(value.date.year, value.date.month, value.date.day));
    timePicker->setTime(ToQTime(value.time));
    return true;
}

Iot::CDateTime PickedDateTime(const QDateEdit* datePicker, const QTimeEdit* timePicker)
{
    // The pickers hold only valid values, so the result passes IsCalendarDate and IsTimeOfDay.
    const QDate date = datePicker->date();
    Iot::CDateTime value;
    value.date.year = date.year();
    value.date.month = date.month();
    value.date.day = date.day();
    value.date.weekday = 0;
    value.time = ToIotTime(timePicker->time());
    return value;
}

std::tuple<QLabel*, QLabel*, QDateEdit*, QTimeEdit*, QPushButton*, QPushButton*> MakeClockControls(QWidget* dialog,
                                                                                                   int buttonTop)
{
    // The dialog is the parent of every control made here and deletes them; callers only keep the
    // pointers.
    auto label = [dialog](const char* name, const QString& text, int top) {
        auto* made = new QLabel(text, dialog);
        made->setObjectName(QLatin1String(name));
        made->move(30, top);
        return made;
    };
    QLabel* dateLabel = label("Label6", QStringLiteral("日期："), 35);
    QLabel* timeLabel = label("Label7", QStringLiteral("时间："), 75);

    auto* date = new QDateEdit(dialog);
    date->setObjectName(QStringLiteral("dtpDate"));
    date->setGeometry(87, 32, 97, 21);
    SetUpDatePicker(date);
    auto* time = new QTimeEdit(dialog);
    time->setObjectName(QStringLiteral("dtpTime"));
    time->setGeometry(87, 72, 97, 21);
    SetUpTimePicker(time);

    auto button = [dialog, buttonTop](const char* name, const QString& caption, int left) {
        auto* made = new QPushButton(caption, dialog);
        made->setObjectName(QLatin1String(name));
        made->setGeometry(left, buttonTop, 75, 25);
        SetNoDefaultButton(made);
        return made;
    };
    // The buttons stand side by side: the first ends at 30 + 75 = 105, and the second starts 6
    // pixels further on.
    QPushButton* read = button("btnReadTime", QStringLiteral("读取"), 30);
    QPushButton* set = button("btnModTime", QStringLiteral("设置"), 111);
    // The order matters to a caller's std::tie: the two labels share a type, as do the two
    // buttons, so a swapped pair would still compile.
    return {dateLabel, timeLabel, date, time, read, set};
}
