/*
 * Builds and runs the alarm frame: a list of current alarms on the left and a list of phone
 * numbers on the right, each with a read button and a context menu. Button and menu handlers call
 * the host through the shared client pointer and touch the lists after a call has succeeded, so a
 * refused request leaves the rows as they were. Rows carry the host's own key (alarm id or phone
 * bytes) in a data role, and confirming or deleting works from that key instead of the displayed
 * text. The flag phonesShown links reading the phone list with adding to it.
 */
#include "frameAlarm.h"

#include <QAction>
#include <QGroupBox>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>

#include <optional>

#include "ButtonKeys.h"
#include "HandlerGuard.h"
#include "ListRoomPrompt.h"
#include "MessageDlg.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "ImageLists.h"
#include "PpmHelper.h"
#include "Prompt.h"
#include "ReportList.h"
#include "ShownText.h"

namespace {

// An alarm row keeps its alarm's alarm_id under this role.
constexpr int kAlarmIdRole = Qt::UserRole + 120;
// A phone row keeps the number as the host holds it (8-bit) under this role.
constexpr int kPhoneRole = Qt::UserRole + 121;

// A phone row for the 8-bit number `phone`.
QTreeWidgetItem* NewPhoneRow(const std::string& phone)
{
    auto* row = new QTreeWidgetItem;
    // popDelPhoneClick sends exactly these bytes back. The text set below has gone through
    // ShownHostText for display and is not used as the key.
    row->setData(0, kPhoneRole, QByteArray::fromStdString(phone));
    row->setText(0, ShownHostText(phone.c_str()));
    return row;
}

// The designed sizes: the alarm group is 821 pixels wide, the phone group
// takes the rest; inside each group the list sits below the caption.
constexpr int kAlarmGroupWidth = 821;
// The list spans y 15 to 457, which leaves a gap above the buttons that PlaceControls puts at y
// 468.
constexpr int kListLeft = 2;
constexpr int kListTop = 15;
constexpr int kListHeight = 442;

// Request 518 for one phone number (GBK): op_type 0 adds it, 1 removes it.
// False after showing the error.
bool SendPhone(Iot::CIotClient* client, int opType, const Tarn::GbkString& gbkPhone)
{
    // The request carries a list of numbers, so the one number travels as a list of one.
    Iot::SResPhoneDB phone;
    phone.SetPhone(gbkPhone);
    Iot::ListResPhoneDB phones;
    phones.push_back(phone);
    Iot::SOpPhoneParam param;
    param.SetOpType(opType);
    param.SetPhones(phones);
    Iot::CErrorMsg error;
    if (client->OpPhone(&param, &error) != 0) {
        // ShowIfNoRoom gets the error first; the general message follows only when it did not
        // handle the error, so the operator sees one message, not two.
        if (!ShowIfNoRoom(error))
            ShowError(error);
        return false;
    }
    return true;
}

} // namespace

// confirm_type of an alarm confirmed from a client (request 520).
constexpr int kConfirmedByClient = 2;

QString ConfirmTypeText(int confirmType)
{
    switch (confirmType) {
    case 1:
        return QStringLiteral("短信回复");
    case kConfirmedByClient:
        return QStringLiteral("客户端");
    default:
        return QStringLiteral("未确认");
    }
}

// Creates the controls, wires them and places them. Everything made here with a parent is deleted
// by Qt along with that parent; only the two menu painters are held by the frame's own pointers.
TfrmeAlarm::TfrmeAlarm(QWidget* owner, Iot::CIotClient* client) : QFrame(owner), client(client)
{
    setObjectName(QStringLiteral("frmeAlarm"));
    resize(967, 520);
    const TImageLists& images = SharedImageLists();

    GroupBox1 = new QGroupBox(QStringLiteral("实时告警"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The columns stand in the order of the enum in the header, from colAlarmId to colAlarmInfo.
    // LoadCurrentAlarms writes its cells by those indexes, so a column moved or inserted here
    // needs the same change there.
    lvAlarm = new TReportList(GroupBox1,
                              {{QStringLiteral("编号"), 40, {QStringLiteral("999999")}},
                               {QStringLiteral("告警时间"), 100, kSampleDateTime},
                               {QStringLiteral("设备名称"), 80, kSampleName},
                               {QStringLiteral("属性名称"), 60, kSampleName},
                               {QStringLiteral("当前值"), 50, {QStringLiteral("-12345.67")}},
                               {QStringLiteral("确认方式"), 60, {QStringLiteral("短信回复")}},
                               {QStringLiteral("确认人"), 70, kSamplePhone},
                               {QStringLiteral("需发送次数"), 76},
                               {QStringLiteral("发送间隔"), 60},
                               {QStringLiteral("已发送次数"), 74},
                               {QStringLiteral("告警内容"), kStretchColumn, kSampleName}});
    lvAlarm->setObjectName(QStringLiteral("lvAlarm"));
    // With this policy Qt emits customContextMenuRequested; under the default policy the popup
    // handlers connected below would not run.
    lvAlarm->setContextMenuPolicy(Qt::CustomContextMenu);
    btnRefresh = new QPushButton(QStringLiteral("刷新告警"), GroupBox1);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    SetNoDefaultButton(btnRefresh);
    btnRefresh->setIcon(images.ImageListPop.Icon(PopRead));

    GroupBox2 = new QGroupBox(QStringLiteral("手机号码管理"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    lvPhone = new TReportList(GroupBox2, {{QStringLiteral("手机号码"), kStretchColumn, kSamplePhone}});
    lvPhone->setObjectName(QStringLiteral("lvPhone"));
    lvPhone->setContextMenuPolicy(Qt::CustomContextMenu);
    btnGetPhoneList = new QPushButton(QStringLiteral("读取"), GroupBox2);
    btnGetPhoneList->setObjectName(QStringLiteral("btnGetPhoneList"));
    SetNoDefaultButton(btnGetPhoneList);
    btnGetPhoneList->setIcon(images.ImageListPop.Icon(PopRead));

    // Each call links one pair, so the calls must run along the chain: alarm list, its button,
    // phone list, its button.
    setTabOrder(lvAlarm, btnRefresh);
    setTabOrder(btnRefresh, lvPhone);
    setTabOrder(lvPhone, btnGetPhoneList);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    popAddPhone = PopupMenu1->addAction(images.ImageListPop.Icon(PopAdd), QStringLiteral("增加"));
    popAddPhone->setObjectName(QStringLiteral("popAddPhone"));
    popDelPhone = PopupMenu1->addAction(images.ImageListPop.Icon(PopDelete), QStringLiteral("删除"));
    popDelPhone->setObjectName(QStringLiteral("popDelPhone"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    popConfirmAlarm = PopupMenu2->addAction(images.ImageListPop.Icon(PopConfirm), QStringLiteral("确认告警"));
    popConfirmAlarm->setObjectName(QStringLiteral("popConfirmAlarm"));

    ConnectGuarded(btnRefresh, &QPushButton::clicked, this, &TfrmeAlarm::btnRefreshClick);
    ConnectGuarded(btnGetPhoneList, &QPushButton::clicked, this, &TfrmeAlarm::btnGetPhoneListClick);
    ConnectGuarded(popAddPhone, &QAction::triggered, this, &TfrmeAlarm::popAddPhoneClick);
    ConnectGuarded(popDelPhone, &QAction::triggered, this, &TfrmeAlarm::popDelPhoneClick);
    ConnectGuarded(popConfirmAlarm, &QAction::triggered, this, &TfrmeAlarm::popConfirmAlarmClick);
    // The entry's state is set before the menu opens. The position arrives in viewport
    // coordinates, as for Qt's scroll areas, so it is mapped from the viewport and not from the
    // list itself.
    ConnectGuarded(lvAlarm, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        lvAlarmContextPopup();
        PopupMenu2->popup(lvAlarm->viewport()->mapToGlobal(pos));
    });
    ConnectGuarded(lvPhone, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        lvPhoneContextPopup();
        PopupMenu1->popup(lvPhone->viewport()->mapToGlobal(pos));
    });

    ppmPhone = std::make_unique<CPpmHelper>(PopupMenu1);
    ppmAlarm = std::make_unique<CPpmHelper>(PopupMenu2);
    // Gives the controls their places now, without waiting for the first resize event.
    PlaceControls();
}

// The painters go first (the alarm menu's, then the phone menu's), so each
// menu has its plain look back before the menus themselves go.
TfrmeAlarm::~TfrmeAlarm()
{
    // The menus are children of the frame and go in the base class destructor, after this body, so
    // both still exist here. The explicit resets keep the order independent of how the members are
    // declared.
    ppmAlarm.reset();
    ppmPhone.reset();
}

void TfrmeAlarm::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    PlaceControls();
}

// The alarm group keeps its width and the phone group gets the remainder: at the initial 967
// pixels that is 967 - 821 = 146, with a list 142 wide. Heights of the lists and positions of the
// buttons are fixed; only the groups follow the frame's height.
void TfrmeAlarm::PlaceControls()
{
    const int h = height();
    GroupBox1->setGeometry(0, 0, kAlarmGroupWidth, h);
    // A frame of 821 pixels or less gives the phone group width 0, never a negative one.
    const int phoneWidth = width() > kAlarmGroupWidth ? width() - kAlarmGroupWidth : 0;
    GroupBox2->setGeometry(kAlarmGroupWidth, 0, phoneWidth, h);
    lvAlarm->setGeometry(kListLeft, kListTop, kAlarmGroupWidth - 2 * kListLeft, kListHeight);
    btnRefresh->setGeometry(368, 468, 89, 25);
    lvPhone->setGeometry(kListLeft, kListTop, phoneWidth > 2 * kListLeft ? phoneWidth - 2 * kListLeft : 0, kListHeight);
    btnGetPhoneList->setGeometry(46, 468, 67, 25);
}

// ---- Current alarms ----------------------------------------------------------------

void TfrmeAlarm::btnRefreshClick()
{
    LoadCurrentAlarms();
}

// The list is fetched completely before any row is cleared, which is how a failure keeps the old
// rows. On success every row is replaced, so the selection and any row pointer held by a caller
// are gone.
bool TfrmeAlarm::LoadCurrentAlarms(const TListRead& read)
{
    Iot::ListCurrentAlarm alarms;
    Iot::CErrorMsg error;
    if (client->GetCurrentAlarmList(&alarms, &error) != 0) {
        read.ShowFailure(QStringLiteral("告警"), error);
        return false;
    }
    // Painting stays off until the rows are complete, so the list is not drawn half filled. Each
    // path from here on has to reach the call that turns it back on.
    lvAlarm->setUpdatesEnabled(false);
    {
        // The inner braces end the blocking before painting resumes; until then clearing and
        // filling send no signals from the list.
        const QSignalBlocker block(lvAlarm);
        lvAlarm->clear();
        for (const Iot::SCurrentAlarm& alarm : alarms) {
            // Constructing the row with the list as parent appends it and hands over ownership.
            auto* row = new QTreeWidgetItem(lvAlarm);
            row->setText(colAlarmTime, ShownHostText(alarm.alarm_time.c_str()));
            row->setText(colDevName, ShownHostText(alarm.ui_dev_name.c_str()));
            row->setText(colPropName, ShownHostText(alarm.ui_prop_name.c_str()));
            row->setText(colCurrentValue, ShownHostText(alarm.current_value.c_str()));
            row->setText(colConfirmType, ConfirmTypeText(alarm.confirm_type));
            row->setText(colConfirmUser, ShownHostText(alarm.confirm_user.c_str()));
            row->setText(colSendTimes, IntToStr(alarm.send_times));
            row->setText(colSendInterval, IntToStr(alarm.send_interval));
            row->setText(colHadSendTimes, IntToStr(alarm.had_send_times));
            row->setText(colAlarmInfo, ShownHostText(alarm.alarm_info.c_str()));
            row->setText(colAlarmId, IntToStr(alarm.alarm_id));
            // The id is also kept as a number, so that confirming does not have to parse the text
            // of the first column.
            row->setData(0, kAlarmIdRole, alarm.alarm_id);
        }
    }
    lvAlarm->setUpdatesEnabled(true);
    return true;
}

void TfrmeAlarm::lvAlarmContextPopup()
{
    popConfirmAlarm->setEnabled(SelectedItem(lvAlarm) != nullptr);
}

// Confirms the selected alarm at the host, marks its rows, then reloads. The completion message
// appears only after a successful reload; otherwise LoadCurrentAlarms has already reported both
// outcomes.
void TfrmeAlarm::popConfirmAlarmClick()
{
    const QTreeWidgetItem* row = SelectedItem(lvAlarm);
    if (row == nullptr)
        return;
    // The id is copied out because the reload below deletes the row.
    const int alarmId = row->data(0, kAlarmIdRole).toInt();
    Iot::SConfirmAlarmParam param;
    param.SetAlarmId(alarmId);
    param.SetUserId(1);
    Iot::CErrorMsg error;
    if (client->ConfirmAlarm(&param, &error) != 0) {
        ShowError(error);
        return;
    }
    ShowConfirmedHere(alarmId);
    if (LoadCurrentAlarms(TListRead::AfterChange(QStringLiteral("确认告警完成"))))
        ShowInfo(QStringLiteral("确认告警完成."));
}

void TfrmeAlarm::ShowConfirmedHere(int alarmId)
{
    // The host took the confirmation: the rows say so before the list is
    // read again, so that no row shows a state that the host no longer
    // holds if the reload fails. The host names the confirming user itself;
    // until the list is read that name is not known here.
    for (int i = 0; i < lvAlarm->topLevelItemCount(); ++i) {
        // The loop goes on after a match, so several rows with the same alarm id are all marked.
        QTreeWidgetItem* row = lvAlarm->topLevelItem(i);
        if (row->data(0, kAlarmIdRole).toInt() != alarmId)
            continue;
        row->setText(colConfirmType, ConfirmTypeText(kConfirmedByClient));
        row->setText(colConfirmUser, QString());
    }
}

// ---- Phone numbers -----------------------------------------------------------------

void TfrmeAlarm::btnGetPhoneListClick()
{
    Iot::ListResPhoneDB phones;
    Iot::CErrorMsg error;
    if (client->GetPhoneList(&phones, &error) != 0) {
        ShowError(error);
        return;
    }
    ShowPhones(phones);
}

// Replaces all rows with the given list. The new rows are built before the old ones are cleared,
// and the list takes ownership of them in one call.
void TfrmeAlarm::ShowPhones(const Iot::ListResPhoneDB& phones)
{
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(phones.size()));
    for (const Iot::SResPhoneDB& phone : phones)
        rows.append(NewPhoneRow(phone.phone));
    lvPhone->setUpdatesEnabled(false);
    {
        const QSignalBlocker block(lvPhone);
        lvPhone->clear();
        lvPhone->addTopLevelItems(rows);
    }
    lvPhone->setUpdatesEnabled(true);
    // An empty list from the host counts as read too, so popAddPhoneClick will not fetch it again.
    phonesShown = true;
}

void TfrmeAlarm::lvPhoneContextPopup()
{
    popDelPhone->setEnabled(SelectedItem(lvPhone) != nullptr);
}

// Works in the order read, room check, input, conversion, send, show. Nothing in the window
// changes until the host has accepted the number: after a cancel or a refusal a list fetched here
// is dropped, phonesShown stays false, and the next attempt reads again.
void TfrmeAlarm::popAddPhoneClick()
{
    // A list never read here is read first: the room check counts it, and
    // after the add the window shows it with the new number, as the host
    // holds it.
    std::optional<Iot::ListResPhoneDB> read;
    if (!phonesShown) {
        Iot::ListResPhoneDB phones;
        Iot::CErrorMsg error;
        if (client->GetPhoneList(&phones, &error) != 0) {
            ShowError(error);
            return;
        }
        read = std::move(phones);
    }
    if (!ListHasRoom(*client, {Iot::EHostList::Phones}))
        return;
    QString value;
    if (!InputQuery(QStringLiteral("手机号码"), QStringLiteral("请输入的手机号码"), value))
        return;
    const QString number = TrimText(value);
    std::string gbk;
    if (!ToGbkField(QStringLiteral("手机号码"), number, gbk))
        return;
    // Tested after trimming and conversion, so input that trims to nothing is refused here and no
    // request is sent.
    if (gbk.empty()) {
        ShowInfo(QStringLiteral("手机号码不能为空."));
        return;
    }
    if (!SendPhone(client, 0, gbk))
        return;
    // The fetched list dates from before the add and lacks the new number. It must be shown first,
    // since ShowPhones clears the list and would remove a row appended earlier.
    if (read)
        ShowPhones(*read);
    lvPhone->addTopLevelItem(NewPhoneRow(gbk));
}

void TfrmeAlarm::popDelPhoneClick()
{
    QTreeWidgetItem* row = SelectedItem(lvPhone);
    if (row == nullptr)
        return;
    // The stored bytes are used, so the host receives the number just as it was read or added.
    const std::string gbk = row->data(0, kPhoneRole).toByteArray().toStdString();
    if (!SendPhone(client, 1, gbk))
        return;
    // The row goes only after the host has removed the number; deleting an item also takes it out
    // of its list.
    delete row;
}
