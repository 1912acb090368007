// The frame of the host window's tab "告警管理": the host's current alarms
// with their confirmation (left) and the phone numbers that receive alarm
// text messages (right). It loads nothing by itself: the lists fill when
// the operator presses "刷新告警" or "读取".
#pragma once

#include <QFrame>
#include <memory>

#include "IotClient.h"
#include "MessageDlg.h"

class CPpmHelper;
class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class TReportList;

class TfrmeAlarm : public QFrame {
    Q_OBJECT
public:
    // `client` belongs to the host window.
    TfrmeAlarm(QWidget* owner, Iot::CIotClient* client);
    ~TfrmeAlarm() override;

    // Loads the current alarms into lvAlarm (request 519); a failure keeps
    // the rows shown, tells why and gives false. After a change that
    // succeeded, `read` names it ("确认告警完成"): a failed reload then says
    // that the change succeeded and the list could not be read.
    bool LoadCurrentAlarms(const TListRead& read = TListRead());

    QGroupBox* GroupBox1 = nullptr;
    TReportList* lvAlarm = nullptr;
    QPushButton* btnRefresh = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    TReportList* lvPhone = nullptr;
    QPushButton* btnGetPhoneList = nullptr;
    QMenu* PopupMenu1 = nullptr; // the phone list's
    QAction* popAddPhone = nullptr;
    QAction* popDelPhone = nullptr;
    QMenu* PopupMenu2 = nullptr; // the alarm list's
    QAction* popConfirmAlarm = nullptr;

    // Columns of lvAlarm.
    enum {
        colAlarmId,
        colAlarmTime,
        colDevName,
        colPropName,
        colCurrentValue,
        colConfirmType,
        colConfirmUser,
        colSendTimes,
        colSendInterval,
        colHadSendTimes,
        colAlarmInfo
    };

public slots:
    void btnRefreshClick();
    // Enables the entries of the popup before it opens (the menu opens either way).
    void lvAlarmContextPopup();
    void popConfirmAlarmClick();
    void btnGetPhoneListClick();
    void lvPhoneContextPopup();
    void popAddPhoneClick();
    void popDelPhoneClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceControls();
    // Shows the rows of alarm `alarmId` as confirmed from this client.
    void ShowConfirmedHere(int alarmId);
    // Fills lvPhone with `phones` (the host's list as read).
    void ShowPhones(const Iot::ListResPhoneDB& phones);

    Iot::CIotClient* client;
    bool phonesShown = false; // lvPhone holds the host's list as read here
    std::unique_ptr<CPpmHelper> ppmPhone; // PopupMenu1
    std::unique_ptr<CPpmHelper> ppmAlarm; // PopupMenu2
};

// The text of a confirmation kind: 1 "短信回复", 2 "客户端", else "未确认".
QString ConfirmTypeText(int confirmType);
