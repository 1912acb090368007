// The host clock dialog "设置时间": reads the host's clock into a date and a
// time picker (request 3) and sets it from them (request 4).
#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace Iot {
class CIotClient;
}

class TfrmTime : public QDialog {
    Q_OBJECT
public:
    // `client` is made for this dialog by the caller, who keeps and frees it.
    TfrmTime(QWidget* owner, Iot::CIotClient* client);
    ~TfrmTime() override;

    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QDateEdit* dtpDate = nullptr;
    QTimeEdit* dtpTime = nullptr;
    QPushButton* btnReadTime = nullptr;
    QPushButton* btnModTime = nullptr;

public slots:
    void btnReadTimeClick();
    void btnModTimeClick();

private:
    Iot::CIotClient* client;
};
