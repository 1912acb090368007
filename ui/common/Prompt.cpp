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
