#include "formTime.h"

#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>

#include "ErrorMsg.h"
#include "IotClient.h"
#include "FormUtils.h"
#include "Prompt.h"
#include "GbkQt.h"

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsValidHostDate(int year, int month, int day) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const int last = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return day <= last;
}

bool IsValidHostTime(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

} // namespace

TfrmTime::TfrmTime(QWidget* owner, Iot::CIotClient* client) : QDialog(owner), client(client) {
    setObjectName(QStringLiteral("frmTime"));
    setWindowTitle(QStringLiteral("设置时间"));
    setFont(QFont(QStringLiteral("Tahoma")));
    setFixedSize(211, 152);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label6 = new QLabel(QStringLiteral("日期："), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->move(30, 35);
    Label7 = new QLabel(QStringLiteral("时间："), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->move(30, 75);

    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setGeometry(87, 32, 97, 21);
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setMinimumDate(QDate(1, 1, 1));
    dtpDate->setMaximumDate(QDate(9999, 12, 31));

    dtpTime = new QTimeEdit(this);
    dtpTime->setObjectName(QStringLiteral("dtpTime"));
    dtpTime->setGeometry(87, 72, 97, 21);
    dtpTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    btnReadTime = new QPushButton(QStringLiteral("读取"), this);
    btnReadTime->setObjectName(QStringLiteral("btnReadTime"));
    btnReadTime->setGeometry(30, 115, 75, 25);
    btnModTime = new QPushButton(QStringLiteral("设置"), this);
    btnModTime->setObjectName(QStringLiteral("btnModTime"));
    btnModTime->setGeometry(111, 115, 75, 25);
    btnReadTime->setAutoDefault(false);
    btnModTime->setAutoDefault(false);

    connect(btnReadTime, &QPushButton::clicked, this, &TfrmTime::btnReadTimeClick);
    connect(btnModTime, &QPushButton::clicked, this, &TfrmTime::btnModTimeClick);

    // Until "读取" is pressed the pickers show the PC's clock; nothing is sent.
    const QDateTime now = QDateTime::currentDateTime();
    dtpDate->setDate(now.date());
    dtpTime->setTime(now.time());
}

TfrmTime::~TfrmTime() = default;

void TfrmTime::btnReadTimeClick() {
    Iot::SDateTimeUi record;
    Iot::CErrorMsg err;
    if (client->GetHostTime(&record, &err) != 0) {
        ShowMessage(FromGbk(err.GetMsg()));
        return;
    }
    const Iot::CDateTime& value = record.date_time;
    if (!IsValidHostDate(value.date.year, value.date.month, value.date.day)) {
        ShowMessage(QStringLiteral("日期转化失败."));
        return;
    }
    if (!IsValidHostTime(value.time.hour, value.time.minute, value.time.second)) {
        ShowMessage(QStringLiteral("时间转化失败."));
        return;
    }
    dtpDate->setDate(QDate(value.date.year, value.date.month, value.date.day));
    dtpTime->setTime(QTime(value.time.hour, value.time.minute, value.time.second, 0));
}

void TfrmTime::btnModTimeClick() {
    const QDate date = dtpDate->date();
    const QTime time = dtpTime->time();
    Iot::CDateTime value;
    value.date.year = date.year();
    value.date.month = date.month();
    value.date.day = date.day();
    value.date.weekday = 0;
    value.time.hour = time.hour();
    value.time.minute = time.minute();
    value.time.second = time.second();
    value.time.reserved = 0;

    Iot::SDateTimeUi record;
    record.SetDateTime(value);
    Iot::CErrorMsg err;
    if (client->SetHostTime(&record, &err) != 0) ShowMessage(FromGbk(err.GetMsg()));
}
