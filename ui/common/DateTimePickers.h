// The date and time pickers of the clock dialogs and the schedules, and the
// conversions between what they show and the records' dates and times.
//
//   SetUpDatePicker(dtpDate);                 // 0001-01-01 .. 9999-12-31, "yyyy-MM-dd"
//   SetUpTimePicker(dtpTime);                 // "HH:mm:ss"
//   ShowClockTime(dtpDate, dtpTime, record.date_time);
//   record.SetDateTime(PickedDateTime(dtpDate, dtpTime));
#pragma once

#include <QDate>
#include <QTime>
#include <tuple>

#include "IotDate.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
class QWidget;

// A calendar date of the years 1 to 9999 (Gregorian leap years).
bool IsCalendarDate(const Iot::CDate& date);
// A time of day: hours 0 to 23, minutes and seconds 0 to 59.
bool IsTimeOfDay(const Iot::CTime& time);

// The picker's value for a record's time (whole seconds); the caller
// checks IsTimeOfDay first.
QTime ToQTime(const Iot::CTime& time);
// A picker's time as a record's time; the milliseconds are dropped and
// `reserved` is 0.
Iot::CTime ToIotTime(const QTime& time);

// A date picker with a calendar pop-up, "yyyy-MM-dd", that takes the dates
// of the years 1 to 9999. Each picker takes typed digits and its format's
// separators; another typed character, and one that the picker takes
// nothing of (a digit in a full part), is refused with a sign (see
// CInputSign), never dropped silently.
void SetUpDatePicker(QDateEdit* picker);
// A time picker showing "HH:mm:ss".
void SetUpTimePicker(QTimeEdit* picker);

// Shows the PC's date and time in the two pickers.
void ShowPcClock(QDateEdit* datePicker, QTimeEdit* timePicker);
// Shows a clock's date-time in the two pickers. A date that is no calendar
// date or a time that is no time of day changes neither picker: the
// operator is told "日期转化失败." or "时间转化失败." and false comes back.
bool ShowClockTime(QDateEdit* datePicker, QTimeEdit* timePicker, const Iot::CDateTime& value);
// The date-time the two pickers show, in whole seconds (weekday 0).
Iot::CDateTime PickedDateTime(const QDateEdit* datePicker, const QTimeEdit* timePicker);

// The controls of a clock dialog, made on `dialog`: the labels "日期：" and
// "时间：" (Label6, Label7), the date and time pickers beside them (dtpDate,
// dtpTime) and the buttons "读取" and "设置" (btnReadTime, btnModTime) at
// `buttonTop`, neither of them a default button.
//   std::tie(Label6, Label7, dtpDate, dtpTime, btnReadTime, btnModTime) = MakeClockControls(this, 115);
std::tuple<QLabel*, QLabel*, QDateEdit*, QTimeEdit*, QPushButton*, QPushButton*> MakeClockControls(QWidget* dialog,
                                                                                                   int buttonTop);
