#include "formIntfTime.h"

#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>

#include "GbkQt.h"
#include "ImageLists.h"
#include "Prompt.h"

namespace {

// A calendar date of the years 1 to 9999 (Gregorian leap years).
bool IsValidModuleDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && QDate::isValid(year, month, day);
}

bool IsValidModuleTime(int hour, int minute, int second)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

} // namespace

TfrmIntfTime::TfrmIntfTime(QWidget* owner, Iot::CIotClient* client, Iot::SResIntfDB intf)
    : QDialog(owner), client(client), intf(intf)
{
    setObjectName(QStringLiteral("frmIntfTime"));
    setWindowTitle(QStringLiteral("设置时间"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(211, 158);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    Label6 = new QLabel(QStringLiteral("日期："), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(30, 35, 40, 16);
    Label7 = new QLabel(QStringLiteral("时间："), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setGeometry(30, 75, 40, 16);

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
    btnReadTime->setGeometry(30, 118, 75, 25);
    btnReadTime->setIcon(SharedImageLists().ImageListPop.Icon(3));
    btnModTime = new QPushButton(QStringLiteral("设置"), this);
    btnModTime->setObjectName(QStringLiteral("btnModTime"));
    btnModTime->setGeometry(111, 118, 75, 25);
    btnModTime->setIcon(SharedImageLists().ImageListPop.Icon(10));
    btnReadTime->setAutoDefault(false);
    btnModTime->setAutoDefault(false);

    connect(btnReadTime, &QPushButton::clicked, this, &TfrmIntfTime::btnReadTimeClick);
    connect(btnModTime, &QPushButton::clicked, this, &TfrmIntfTime::btnModTimeClick);

    const QDateTime now = QDateTime::currentDateTime();
    dtpDate->setDate(now.date());
    dtpTime->setTime(now.time());
}

TfrmIntfTime::~TfrmIntfTime() = default;

int TfrmIntfTime::ShowModal()
{
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void TfrmIntfTime::btnReadTimeClick()
{
    Iot::SIntfTimeUi record;
    record.SetIntfId(intf.intf_id);
    record.SetIntfAddr(intf.intf_addr);
    Iot::CErrorMsg err;
    if (client->GetIntfTime(&record, &err) != 0) {
        ShowMessage(FromGbk(err.GetMsg()));
        return;
    }
    const Iot::CDateTime& value = record.date_time;
    if (!IsValidModuleDate(value.date.year, value.date.month, value.date.day)) {
        ShowMessage(QStringLiteral("日期转化失败."));
        return;
    }
    if (!IsValidModuleTime(value.time.hour, value.time.minute, value.time.second)) {
        ShowMessage(QStringLiteral("时间转化失败."));
        return;
    }
    dtpDate->setDate(QDate(value.date.year, value.date.month, value.date.day));
    dtpTime->setTime(QTime(value.time.hour, value.time.minute, value.time.second, 0));
}

void TfrmIntfTime::btnModTimeClick()
{
    const QDate date = dtpDate->date();
    const QTime time = dtpTime->time();
    Iot::CDateTime value;
    value.date.year = date.year();
    value.date.month = date.month();
    value.date.day = date.day();
    value.time.hour = time.hour();
    value.time.minute = time.minute();
    value.time.second = time.second(); // the milliseconds are dropped

    Iot::SIntfTimeUi record;
    record.SetIntfId(intf.intf_id);
    record.SetIntfAddr(intf.intf_addr);
    record.SetDateTime(value);
    Iot::CErrorMsg err;
    if (client->SetIntfTime(&record, &err) != 0)
        ShowMessage(FromGbk(err.GetMsg()));
}
