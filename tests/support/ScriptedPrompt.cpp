/*
 * Stands in for the person at the prompts. Each override first appends an SRecord, so a prompt is
 * on record even when nothing was queued for it, and the three that return an answer then take the
 * front of their own queue. Message boxes, inputs and files therefore run out independently: the
 * order counts within a queue, not between queues. A test queues before it runs the code under
 * test.
 */
#include "ScriptedPrompt.h"

void CScriptedPrompt::QueueResult(int modalResult)
{
    results.push_back(modalResult);
}

void CScriptedPrompt::QueueInput(bool ok, const QString& value)
{
    inputs.emplace_back(ok, value);
}

void CScriptedPrompt::QueueOpenFile(const QString& path)
{
    files.push_back(path);
}

QStringList CScriptedPrompt::MessageTexts() const
{
    QStringList texts;
    for (const SRecord& record : records) {
        if (record.kind == Kind::MessageBox || record.kind == Kind::ShowMessage)
            texts << record.text;
    }
    return texts;
}

// Drops unused answers along with the records, so a later step of the same test has to queue its
// own.
void CScriptedPrompt::Clear()
{
    records.clear();
    results.clear();
    inputs.clear();
    files.clear();
    unanswered = 0;
}

int CScriptedPrompt::MessageBox(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                TMsgDlgButtons defaultButton)
{
    SRecord record;
    record.kind = Kind::MessageBox;
    record.caption = caption;
    record.text = text;
    record.type = type;
    record.buttons = buttons;
    // The resolved button is stored, not the raw argument.
    record.defaultButton = DefaultButtonOf(buttons, defaultButton);
    records.push_back(record);
    if (!results.empty()) {
        const int result = results.front();
        results.pop_front();
        return result;
    }
    ++unanswered;
    if (buttons & mbNo)
        return mrNo;
    if (buttons & mbCancel)
        return mrCancel;
    return mrOk;
}

void CScriptedPrompt::ShowMessage(const QString& text)
{
    SRecord record;
    record.kind = Kind::ShowMessage;
    record.text = text;
    records.push_back(record);
}

bool CScriptedPrompt::InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked)
{
    SRecord record;
    record.kind = Kind::InputQuery;
    record.caption = caption;
    record.text = prompt;
    record.masked = masked;
    // Copied now, because a queued answer overwrites value below.
    record.initial = value;
    records.push_back(record);
    if (inputs.empty()) {
        ++unanswered;
        return false;
    }
    auto [ok, answer] = inputs.front();
    inputs.pop_front();
    // After a queued Cancel the caller's value stays as it was, and the answer is still used up.
    if (ok)
        value = answer;
    return ok;
}

bool CScriptedPrompt::OpenFile(const QString& title, const QString& filter, QString& path)
{
    SRecord record;
    record.kind = Kind::OpenFile;
    record.caption = title;
    record.filter = filter;
    records.push_back(record);
    if (files.empty()) {
        ++unanswered;
        return false;
    }
    const QString chosen = files.front();
    files.pop_front();
    // A queued Cancel leaves path alone and does not count as unanswered.
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}
