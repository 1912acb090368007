#include "Prompt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

#include "FileDialog.h"
#include "ActionDeadline.h"
#include "ShownText.h"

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

// A message text is shown as it is written (a host's text never becomes
// markup nor loads a picture), and only its start when it is long.
void SetMessageText(QMessageBox& box, const QString& text)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(ShownText(text, kShownMessageChars));
}

// The title as a title bar shows it: the window system adds the
// application's name after it.
QString ShownTitle(const QWidget& box)
{
    const QString title = box.windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    if (title.isEmpty() || name.isEmpty() || title == name)
        return title;
    return title + QStringLiteral(" \u2014 ") + name;
}

// A message box with a short text is narrower than its title: the title bar
// cuts the title down to "...". The box is made as wide as the title at the
// box's font, beside the window's icon and its close button and the frame
// (each counted as wide as the title bar is high). Called last before the
// box is shown: a change of the box rebuilds its layout.
void HoldTitle(QMessageBox& box)
{
    box.ensurePolished();
    const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int wanted = QFontMetrics(box.font()).horizontalAdvance(ShownTitle(box)) + 3 * bar;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        box.setMinimumWidth(wanted);
        return;
    }
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(wanted - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

QWidget* DialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons buttons, TMsgDlgButtons wanted)
{
    const bool single = wanted != 0 && (wanted & (wanted - 1)) == 0;
    if (single && (buttons & wanted))
        return static_cast<TMsgDlgBtn>(wanted);
    if (buttons & mbOK)
        return mbOK;
    if (buttons & mbYes)
        return mbYes;
    for (const SButtonMap& map : kButtons) {
        if (buttons & map.bit)
            return map.bit;
    }
    return TMsgDlgBtn{};
}

QString MessageBoxTitle(TMsgDlgType type)
{
    // The buttons take their texts from Qt's catalogue; the title speaks
    // the same language as they do.
    const bool chinese = QCoreApplication::translate("QPlatformTheme", "OK") != QLatin1String("OK");
    switch (type) {
    case mtWarning:
        return chinese ? QStringLiteral("警告") : QStringLiteral("Warning");
    case mtError:
        return chinese ? QStringLiteral("错误") : QStringLiteral("Error");
    case mtInformation:
        return chinese ? QStringLiteral("信息") : QStringLiteral("Information");
    case mtConfirmation:
        return chinese ? QStringLiteral("确认") : QStringLiteral("Confirm");
    default:
        return QApplication::applicationDisplayName();
    }
}

int CQtPrompt::MessageBox(const QString& /*caption*/, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                          TMsgDlgButtons defaultButton)
{
    QMessageBox box(DialogParent());
    switch (type) {
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    default:
        break;
    }
    box.setWindowTitle(MessageBoxTitle(type));
    SetMessageText(box, text);
    QMessageBox::StandardButtons standard;
    for (const SButtonMap& map : kButtons) {
        if (buttons & map.bit)
            standard |= map.button;
    }
    if (standard == QMessageBox::NoButton)
        standard = QMessageBox::Ok;
    box.setStandardButtons(standard);
    const TMsgDlgBtn chosen = DefaultButtonOf(buttons ? buttons : TMsgDlgButtons(mbOK), defaultButton);
    for (const SButtonMap& map : kButtons) {
        if (map.bit == chosen) {
            box.setDefaultButton(map.button);
            break;
        }
    }
    HoldTitle(box);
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
    SetMessageText(box, text);
    box.setStandardButtons(QMessageBox::Ok);
    HoldTitle(box);
    box.exec();
}

bool CQtPrompt::InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(DialogParent(), caption, prompt,
                                                 masked ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    if (ok)
        value = answer;
    return ok;
}

bool CQtPrompt::OpenFile(const QString& title, const QString& filter, QString& path)
{
    const QString chosen = ChooseFileToOpen(DialogParent(), title, filter);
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
    const auto answering = Iot::CActionDeadline::OperatorWait();
    Prompts().ShowMessage(text);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked)
{
    const auto answering = Iot::CActionDeadline::OperatorWait();
    return Prompts().InputQuery(caption, prompt, value, masked);
}

bool PromptOpenFile(const QString& title, const QString& filter, QString& path)
{
    const auto answering = Iot::CActionDeadline::OperatorWait();
    return Prompts().OpenFile(title, filter, path);
}
