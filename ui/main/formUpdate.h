// Host upgrade: the dialog "在线升级[ip]", the upgrade routine that runs
// under the busy window, and the size and read helpers of local files.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TfrmWait;

// Largest file the host's upgrade service is given (8 MiB less 10,240
// bytes): head and data together stay below the service's 8 MiB limit.
inline constexpr int64_t kMaxUpgradeFileSize = 8378368;

// Size in bytes of a regular file that can be opened for reading; -1 for a
// missing or unreadable file, a folder or anything else that is no regular
// file. 64 bits: a file of 4 GiB + n never reads as n.
int64_t GetLocalFileSize(const std::string& path);

// Reads exactly `size` bytes of the file at `path` into `data`, as one
// snapshot (Tarn::CFileSnapshot: its identity checked after every read and
// at the end). False, with `data` empty and the reason in `fault` (when
// given), when the file is no regular file or cannot be opened (never
// waiting on a named pipe) or read, is empty or holds more or fewer bytes
// than its size says ("打开文件<path>失败(<reason>)", the snapshot's reason
// in the operator's words), has another size
// than `size` or changes it while it is read ("文件<path>在读取时改变了大小，
// 没有发送"), or changes otherwise while it is read ("文件<path>在读取时改变了，
// 没有发送").
bool ReadWholeFile(const std::string& path, int64_t size, std::vector<char>* data, QString* fault = nullptr);

// Reads an SQL script as the host expects it: every line without its line
// break (LF, or a CR LF pair), the lines run together with nothing between
// them. Every other byte is kept as it is, however long the line, also on a
// last line without a line break. The file is read whole as one snapshot,
// as by ReadWholeFile (of any size); false with the reason in `fault` as
// there.
bool ReadSqlScript(const std::string& path, std::string* text, QString* fault = nullptr);

// What one upgrade does: the host address (dotted text) and the four tested
// paths (UTF-8, the native form; empty = item not upgraded).
struct SHostUpgrade {
    std::string host;
    std::string sqlPath;
    std::string dbPath;
    std::string mainPath;
    std::string webPath;
};

// The upgrade routine: every chosen file read whole first (a file that
// cannot be read sends nothing), then script (request 904), upgrade mode,
// uploads of the database file, main program and web package, normal
// mode. Ends with one
// WaitDone or WaitFailed; posts nothing when `window` is null.
void UpdateHostProc(TfrmWait* window, const SHostUpgrade& job);

class TfrmUpdate : public QDialog {
    Q_OBJECT
public:
    TfrmUpdate(QWidget* owner, std::string host);
    ~TfrmUpdate() override;

    // The upgrade as "升级" last prepared it: the paths of the rows checked
    // so far (a check that fails stops there).
    const SHostUpgrade& Upgrade() const { return job; }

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

    SHostUpgrade job;
};
