#include "Prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

CQtPrompt& QtPrompt()
{
    static CQtPrompt prompt;
    return prompt;
}

IPrompt* g_prompt = nullptr;

struct SButtonMap {
    TMsgDlgBtn bit;
    QMessageBox::StandardButton button;
    int result;
};

const SButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
    {mbAll, QMessageBox::YesToAll, mrAll},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
    {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
    {mbHelp, QMessageBox::Help, mrHelp},
    {mbClose, QMessageBox::Close, mrClose},
};

QWidget* DialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

int CQtPrompt::MessageBox(const QString& /*caption*/, const QString& text, TMsgDlgType type,
                          TMsgDlgButtons buttons)
{
    QMessageBox box(DialogParent());
    QString title;
    switch (type) {
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        title = QStringLiteral("Warning");
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        title = QStringLiteral("Error");
        break;
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        title = QStringLiteral("Information");
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        title = QStringLiteral("Confirm");
        break;
    default:
        title = QApplication::applicationDisplayName();
        break;
    }
    box.setWindowTitle(title);
    box.setText(text);
    QMessageBox::StandardButtons standard;
    for (const SButtonMap& map : kButtons) {
        if (buttons & map.bit)
            standard |= map.button;
    }
    if (standard == QMessageBox::NoButton)
        standard = QMessageBox::Ok;
    box.setStandardButtons(standard);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const SButtonMap& map : kButtons) {
        if (map.button == clicked && (buttons & map.bit))
            return map.result;
    }
    if (clicked == QMessageBox::Ok)
        return mrOk;
    return mrCancel;
}

void CQtPrompt::ShowMessage(const QString& text)
{
    QMessageBox box(DialogParent());
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool CQtPrompt::InputQuery(const QString& caption, const QString& prompt, QString& value,
                           bool masked)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(DialogParent(), caption, prompt,
                                                 masked ? QLineEdit::Password : QLineEdit::Normal,
                                                 value, &ok);
    if (ok)
        value = answer;
    return ok;
}

bool CQtPrompt::OpenFile(const QString& title, const QString& filter, QString& path)
{
    const QString chosen = QFileDialog::getOpenFileName(DialogParent(), title, QString(), filter);
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}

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

void CScriptedPrompt::Clear()
{
    records.clear();
    results.clear();
    inputs.clear();
    files.clear();
    unanswered = 0;
}

int CScriptedPrompt::MessageBox(const QString& caption, const QString& text, TMsgDlgType type,
                                TMsgDlgButtons buttons)
{
    SRecord record;
    record.kind = Kind::MessageBox;
    record.caption = caption;
    record.text = text;
    record.type = type;
    record.buttons = buttons;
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

bool CScriptedPrompt::InputQuery(const QString& caption, const QString& prompt, QString& value,
                                 bool masked)
{
    SRecord record;
    record.kind = Kind::InputQuery;
    record.caption = caption;
    record.text = prompt;
    record.masked = masked;
    record.initial = value;
    records.push_back(record);
    if (inputs.empty()) {
        ++unanswered;
        return false;
    }
    auto [ok, answer] = inputs.front();
    inputs.pop_front();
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
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}

IPrompt& Prompts()
{
    return g_prompt ? *g_prompt : QtPrompt();
}

IPrompt* SetPrompts(IPrompt* prompt)
{
    IPrompt* previous = g_prompt;
    g_prompt = prompt;
    return previous;
}

void ShowMessage(const QString& text)
{
    Prompts().ShowMessage(text);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked)
{
    return Prompts().InputQuery(caption, prompt, value, masked);
}

bool PromptOpenFile(const QString& title, const QString& filter, QString& path)
{
    return Prompts().OpenFile(title, filter, path);
}
