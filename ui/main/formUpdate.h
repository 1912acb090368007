// Host upgrade: the dialog "在线升级[ip]", the wait task that runs the
// upgrade (Iot::RunHostUpgrade) under the busy window, and the dialog's
// size check of local files.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

#include "HostUpgrade.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TfrmWait;

// Size in bytes of a regular file that can be opened for reading; none for
// a missing or unreadable file, a folder or anything else that is no
// regular file. 64 bits: a file of 4 GiB + n never reads as n.
std::optional<int64_t> GetLocalFileSize(const std::string& path);

// The busy window's text of each step of the upgrade
// ("上传增量脚本，请稍候...", ...).
QString UpgradeStepText(Iot::EHostUpgradeStep step);

// The text the operator is shown for a failed upgrade:
// "打开文件<path>失败(<reason>)" for a file that cannot be opened or read
// (the reason in the operator's words), "文件<path>大小异常",
// "文件<path>在读取时改变了大小，没有发送", "文件<path>在读取时改变了，没有发送",
// "申请内存失败", "执行增量脚本失败:" and the host's text for a failed
// script, the host's text for a failed mode switch or upload (a host's
// text bounded as every shown one).
QString UpgradeFaultText(const Iot::SHostUpgradeFault& fault);

// The wait task of "升级": runs the upgrade (Iot::RunHostUpgrade), showing
// each step's text. Ends with one WaitDone or WaitFailed; posts nothing
// when `window` is null.
void UpdateHostProc(TfrmWait* window, const Iot::SHostUpgrade& job);

class TfrmUpdate : public QDialog {
    Q_OBJECT
public:
    TfrmUpdate(QWidget* owner, std::string host);
    ~TfrmUpdate() override;

    // The upgrade as "升级" last prepared it: the paths of the rows checked
    // so far (a check that fails stops there).
    const Iot::SHostUpgrade& Upgrade() const { return job; }

    QCheckBox* ckbSql = nullptr;
    QLineEdit* edSql = nullptr;
    QToolButton* sbtnSql = nullptr;
    QLabel* Label4 = nullptr;

    QCheckBox* ckbDB = nullptr;
    QLineEdit* edDB = nullptr;
    QToolButton* sbtnDB = nullptr;
    QLabel* Label3 = nullptr;

    QCheckBox* ckbMain = nullptr;
    QLineEdit* edMain = nullptr;
    QToolButton* sbtnMain = nullptr;
    QLabel* Label2 = nullptr;

    QCheckBox* ckbWeb = nullptr;
    QLineEdit* edWeb = nullptr;
    QToolButton* sbtnWeb = nullptr;
    QLabel* Label1 = nullptr;

    QPushButton* btnUpdate = nullptr;

public slots:
    void btnUpdateClick();
    void sbtnSqlClick();
    void sbtnDBClick();
    void sbtnMainClick();
    void sbtnWebClick();
    void ckbSqlClick();
    void ckbDBClick();

private:
    void ChooseFile(QLineEdit* edit, const QString& filter);

    Iot::SHostUpgrade job;
};
