// The scripted prompt of the tests: it records each prompt and returns the
// answers queued beforehand, so no test ever waits for a person.
//
//   CScriptedPrompt script;
//   CScopedPrompt use(script);
//   script.QueueResult(mrYes);            // the next message box answers Yes
//   script.QueueInput(true, "secret");    // the next InputQuery answers OK + text
//   script.QueueOpenFile("/tmp/x.bin");   // the next open-file dialog picks a file
//   ... run the code under test ...
//   script.Records()                      // every prompt shown, in order
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <utility>
#include <vector>

#include "Prompt.h"

// Records every prompt and answers from queues filled beforehand.
// Unanswered prompts (empty queue) get the cautious answer: a message box
// returns mrNo when it has No, else mrCancel when it has Cancel, else mrOk;
// InputQuery and OpenFile return false. They are counted in Unanswered().
class CScriptedPrompt : public IPrompt {
public:
    enum class Kind { MessageBox, ShowMessage, InputQuery, OpenFile };

    struct SRecord {
        Kind kind = Kind::MessageBox;
        QString caption; // MessageBox: caption argument; InputQuery: caption; OpenFile: title
        QString text; // MessageBox/ShowMessage: text; InputQuery: prompt
        int type = -1; // MessageBox: TMsgDlgType
        TMsgDlgButtons buttons = 0; // MessageBox
        TMsgDlgBtn defaultButton{}; // MessageBox: the button Return would press
        bool masked = false; // InputQuery
        QString initial; // InputQuery: the initial value
        QString filter; // OpenFile
    };

    void QueueResult(int modalResult);
    void QueueInput(bool ok, const QString& value = {});
    // An empty path answers Cancel.
    void QueueOpenFile(const QString& path);

    const std::vector<SRecord>& Records() const { return records; }
    // The texts of the message boxes and plain messages, in order.
    QStringList MessageTexts() const;
    int Unanswered() const { return unanswered; }
    // True when every queued answer was used.
    bool AllAnswersUsed() const { return results.empty() && inputs.empty() && files.empty(); }
    void Clear();

    int MessageBox(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                   TMsgDlgButtons defaultButton) override;
    void ShowMessage(const QString& text) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked) override;
    bool OpenFile(const QString& title, const QString& filter, QString& path) override;

private:
    std::vector<SRecord> records;
    std::deque<int> results;
    std::deque<std::pair<bool, QString>> inputs;
    std::deque<QString> files;
    int unanswered = 0;
};
