/*
 * Reads, shows and stores the arming schedule of one device. The constructor gives every widget a
 * default and then asks the client: a good answer goes to ShowPlace, while a failure disables the
 * set button, so the defaults cannot replace the real schedule. btnSetClick turns the widgets into
 * a mode, seven day flags and two times, from which Rules::FillPlaceForm builds the record or
 * refuses. ShowPlace and btnSetClick must agree on the mode numbers and on the day order.
 */
#include "formPlace.h"

#include <QFont>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTime>
#include <QTimeEdit>
#include <locale>
#include <sstream>

#include "ButtonKeys.h"
#include "DateTimePickers.h"
#include "DialogPlace.h"
#include "HandlerGuard.h"
#include "IdItemText.h"
#include "MessageDlg.h"
#include "GbkQt.h"
#include "Prompt.h"
#include "RequestForms.h"

std::string IntToString(int value)
{
    std::ostringstream text;
    // A new stream takes the global locale, which may group digits; 1234 could then come out as
    // "1,234".
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

namespace {

// The index is the weekday number used for the list rows and the day flags as well, so the order
// must not change: 星期三 is index 3.
const char16_t* const kDayNames[7] = {u"星期天", u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六"};

// Puts a stored time into its picker. A stored value that is no time of day
// cannot be shown: the picker keeps its default and the operator is told,
// so the schedule is never written back changed unseen.
void ShowTime(QTimeEdit* picker, const Iot::CTime& time, const QString& name)
{
    if (IsTimeOfDay(time)) {
        picker->setTime(ToQTime(time));
        return;
    }
    // ShowPlace runs only from the constructor, so the picker still has the time set there: an
    // unusable begin time is announced as 00:00:00, an unusable end time as 23:59:59.
    ShowInfo(
        QStringLiteral("%1%2不是有效的时间，显示为%3。")
            .arg(name, QString::fromStdString(time.Format()), picker->time().toString(QStringLiteral("HH:mm:ss"))));
}

} // namespace

TfrmPlace::TfrmPlace(QWidget* owner, Iot::CIotClient* client, int uiDevId)
    : QDialog(owner), client(client), uiDevId(uiDevId)
{
    SetUpDialog(this,
                {.name = "frmPlace", .caption = QStringLiteral("布撤防"), .size = {242, 362}, .centreOnOwner = true});

    GroupBox1 = new QGroupBox(QStringLiteral("布撤防方式"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, 242, 57);
    rdbSet = new QRadioButton(QStringLiteral("布防"), GroupBox1);
    rdbSet->setObjectName(QStringLiteral("rdbSet"));
    rdbSet->setGeometry(12, 24, 55, 17);
    rdbSetByTime = new QRadioButton(QStringLiteral("时间段布防"), GroupBox1);
    rdbSetByTime->setObjectName(QStringLiteral("rdbSetByTime"));
    rdbSetByTime->setGeometry(75, 24, 90, 17);
    rdbUnset = new QRadioButton(QStringLiteral("撤防"), GroupBox1);
    rdbUnset->setObjectName(QStringLiteral("rdbUnset"));
    rdbUnset->setGeometry(172, 24, 60, 17);
    // Radio buttons with the same parent exclude each other, so checking another one in ShowPlace
    // clears this default.
    rdbUnset->setChecked(true);

    GroupBox2 = new QGroupBox(QStringLiteral("星期"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(0, 57, 242, 200);
    lvDay = new QListWidget(GroupBox2);
    lvDay->setObjectName(QStringLiteral("lvDay"));
    lvDay->setGeometry(2, 16, 238, 182);
    lvDay->setViewMode(QListView::ListMode);
    lvDay->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDay->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The seven days are always there, whatever the host answers.
    for (int day = 0; day < 7; ++day) {
        // Giving the list as parent appends the item, so the row equals the weekday number and
        // item(day) finds it later.
        auto* item = new QListWidgetItem(IdItemText(day, QString::fromUtf16(kDayNames[day])), lvDay);
        // The check box is separate from the selection; only the check state goes into the
        // schedule.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    GroupBox3 = new QGroupBox(QStringLiteral("时间段"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(0, 257, 242, 64);
    dtpBeginTime = new QTimeEdit(GroupBox3);
    dtpBeginTime->setObjectName(QStringLiteral("dtpBeginTime"));
    dtpBeginTime->setGeometry(16, 26, 96, 21);
    SetUpTimePicker(dtpBeginTime);
    // Together with the end time below, the default period covers the whole day. It is what the
    // operator starts from when the stored mode is not the timed one.
    dtpBeginTime->setTime(QTime(0, 0, 0));
    dtpEndTime = new QTimeEdit(GroupBox3);
    dtpEndTime->setObjectName(QStringLiteral("dtpEndTime"));
    dtpEndTime->setGeometry(130, 26, 96, 21);
    SetUpTimePicker(dtpEndTime);
    dtpEndTime->setTime(QTime(23, 59, 59));

    btnSet = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("设置"), this);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setGeometry(83, 329, 75, 25);
    SetNoDefaultButton(btnSet);
    ConnectGuarded(btnSet, &QPushButton::clicked, this, &TfrmPlace::btnSetClick);

    Iot::SPlaceUi request;
    request.SetUiDevId(uiDevId);
    Iot::SPlaceUi place;
    Iot::CErrorMsg err;
    if (client->GetPlace(&request, &place, &err) != 0) {
        ShowError(err);
        // A schedule that could not be read is never overwritten from here.
        btnSet->setEnabled(false);
        return;
    }
    ShowPlace(place);
}

TfrmPlace::~TfrmPlace() = default;

void TfrmPlace::ShowPlace(const Iot::SPlaceUi& place)
{
    // A type other than 0 and 1 selects the disarmed button, which btnSetClick writes as 2.
    if (place.place_type == 0)
        rdbSet->setChecked(true);
    else if (place.place_type == 1)
        rdbSetByTime->setChecked(true);
    else
        rdbUnset->setChecked(true);
    // Days and times are taken over only for the timed mode; otherwise the list stays unchecked
    // and the pickers keep the whole day.
    if (place.place_type != 1)
        return;

    const Rules::WeekDays days = Rules::ParseWeekDays(place.place_week_day);
    for (int day = 0; day < 7; ++day)
        lvDay->item(day)->setCheckState(days[day] ? Qt::Checked : Qt::Unchecked);
    ShowTime(dtpBeginTime, place.place_begin_time, QStringLiteral("开始时间"));
    ShowTime(dtpEndTime, place.place_end_time, QStringLiteral("结束时间"));
}

int TfrmPlace::ShowModal()
{
    return ExecModal(this);
}

void TfrmPlace::btnSetClick()
{
    // This is a public slot, so it can be called without the button; the check keeps the block
    // after a failed read in force for such calls too.
    if (!btnSet->isEnabled())
        return;
    // The reverse of ShowPlace: 0 is armed, 1 is armed by time, 2 is disarmed. The start value 0
    // covers rdbSet, the one button that is not tested.
    int mode = 0;
    if (rdbSetByTime->isChecked())
        mode = 1;
    else if (rdbUnset->isChecked())
        mode = 2;
    // Starts with all days false, so a row missing from the list would count as unchecked.
    Rules::WeekDays days{};
    for (int day = 0; day < 7 && day < lvDay->count(); ++day)
        days[day] = lvDay->item(day)->checkState() == Qt::Checked;

    Iot::SPlaceUi place;
    const Iot::CTime begin = ToIotTime(dtpBeginTime->time());
    const Iot::CTime end = ToIotTime(dtpEndTime->time());
    // Days and times are passed in every mode. On a refusal the record is dropped unsent and the
    // dialog stays open, so the operator can tick a day and press again.
    if (!Rules::FillPlaceForm(place, uiDevId, mode, days, begin, end)) {
        ShowInfo(QStringLiteral("请勾选布防的星期"));
        return;
    }
    Iot::CErrorMsg err;
    if (client->SetPlace(&place, &err) != 0) {
        ShowError(err);
        return;
    }
    ShowInfo(QStringLiteral("修改成功"));
    done(mrOk);
}

void TfrmPlace::reject()
{
    // Escape and the window's close button arrive here as well; the schedule on the host stays as
    // it was.
    done(mrCancel);
}
