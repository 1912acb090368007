// The text-message modem view: reads the signal level (request 312,
// property 2), sends a text message (request 313, property 0, "phone,text")
// and places a call (request 313, property 1). Nothing is read when it is
// shown.
#pragma once

#include "formIotDev.h"

class QLabel;
class QPushButton;
class QToolButton;
class TLabeledEdit;

class TfrmCDMA : public TfrmIotDev {
    Q_OBJECT
public:
    explicit TfrmCDMA(QWidget* owner = nullptr);
    ~TfrmCDMA() override;

    // "信号：<level>分贝" for a level of 1 to 31, else "没有信号".
    void ShowSignal(signed char level);

    QLabel* Label1 = nullptr; // the signal text
    QToolButton* btnRefresh = nullptr;
    TLabeledEdit* edPhoneDo = nullptr;
    TLabeledEdit* edSMSDo = nullptr;
    QPushButton* btnSendSMS = nullptr;
    QPushButton* btnCall = nullptr;

public slots:
    void btnRefreshClick();
    void btnSendSMSClick();
    void btnCallClick();

private:
    // The trimmed phone number as GBK, checked: false (after a message and
    // with the focus on the edit) when it is refused. `minBytes` is the
    // shortest number allowed, `shortText` the message for a shorter one
    // (GBK, a row of the wire table).
    bool TakePhone(int minBytes, const char* shortText, std::string& phone);
};

// True for a phone number the modem can dial: ASCII digits, with one
// optional leading "+".
bool IsPhoneNumberText(const QString& text);
