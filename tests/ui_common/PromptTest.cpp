/*
 * Checks the message boxes, text entries and file picks that the forms open through free functions
 * such as ShowMessageDlg and InputQuery. While a CScopedPrompt is alive, these calls reach a
 * CScriptedPrompt, which hands out queued answers and records each question. The tests without one
 * open real Qt dialogs, so they register an action with ActOnNextModal before the blocking call.
 * The last test covers the conversion of form fields to GBK, whose refusal is reported through the
 * same prompt.
 */
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "FormUtils.h"
#include "GbkQt.h"
#include "GbkText.h"
#include "ModalAction.h"
#include "Prompt.h"
#include "ScriptedPrompt.h"

TEST(Prompt, ScriptedPromptRecordsAndAnswersInOrder)
{
    CScriptedPrompt script;
    CScopedPrompt use(script);
    // Answers have to be queued before the prompts that use them.
    script.QueueResult(mrYes);
    script.QueueInput(true, QStringLiteral("abc"));
    script.QueueOpenFile(QStringLiteral("/tmp/a.bin"));

    EXPECT_EQ(ShowMessageDlg(QStringLiteral("确认"), QStringLiteral("确定要重启主机吗?"), mtConfirmation, mbYesNo, 0), mrYes);
    QString value = QStringLiteral("old");
    EXPECT_TRUE(InputQuery(QStringLiteral("授权"), QStringLiteral("请输入授权码："), value, true));
    EXPECT_EQ(value, QStringLiteral("abc"));
    QString path;
    EXPECT_TRUE(PromptOpenFile(QStringLiteral("打开"), QStringLiteral("*.bin"), path));
    EXPECT_EQ(path, QStringLiteral("/tmp/a.bin"));
    // A plain message needs no queued answer: it is recorded as the fourth prompt, yet
    // Unanswered() stays 0.
    ShowMessage(QStringLiteral("完成"));

    ASSERT_EQ(script.Records().size(), 4u);
    const auto& box = script.Records()[0];
    EXPECT_EQ(box.kind, CScriptedPrompt::Kind::MessageBox);
    EXPECT_EQ(box.caption, QStringLiteral("确认"));
    EXPECT_EQ(box.type, mtConfirmation);
    EXPECT_EQ(box.buttons, mbYesNo);
    EXPECT_TRUE(script.Records()[1].masked);
    EXPECT_EQ(script.Records()[1].initial, QStringLiteral("old"));
    EXPECT_EQ(script.Records()[2].filter, QStringLiteral("*.bin"));
    // MessageTexts() lists the message boxes only, so the text entry and the file pick are left
    // out.
    EXPECT_EQ(script.MessageTexts(), (QStringList{QStringLiteral("确定要重启主机吗?"), QStringLiteral("完成")}));
    EXPECT_TRUE(script.AllAnswersUsed());
    EXPECT_EQ(script.Unanswered(), 0);
}

TEST(Prompt, UnansweredPromptsGetTheCautiousAnswer)
{
    CScriptedPrompt script;
    CScopedPrompt use(script);
    // With nothing queued, the script picks the answer that declines: No, Cancel, or Ok where that
    // is the only button. Entries and file picks return false and leave the caller's value alone.
    // Each of the five calls counts as unanswered, even the box with just Ok.
    EXPECT_EQ(ShowMessageDlg(QString(), QStringLiteral("q"), mtConfirmation, mbYesNo), mrNo);
    EXPECT_EQ(ShowMessageDlg(QString(), QStringLiteral("q"), mtWarning, mbOKCancel), mrCancel);
    EXPECT_EQ(ShowMessageDlg(QString(), QStringLiteral("i"), mtInformation, mbOK), mrOk);
    QString value = QStringLiteral("keep");
    EXPECT_FALSE(InputQuery(QString(), QString(), value, true));
    EXPECT_EQ(value, QStringLiteral("keep"));
    QString path;
    EXPECT_FALSE(PromptOpenFile(QString(), QString(), path));
    EXPECT_EQ(script.Unanswered(), 5);
}

TEST(Prompt, GbkTextOfAHostIsDecodedForTheBox)
{
    CScriptedPrompt script;
    CScopedPrompt use(script);
    const std::string gbk = Tarn::Utf8ToGbk("模块不存在").gbk;
    // The text is passed as std::string here, which is taken as GBK. The byte FF cannot occur in
    // GBK, so it becomes U+FFFD while the text around it is kept.
    ShowMessageDlg(QStringLiteral("错误"), gbk, mtInformation, mbOK, 0);
    ShowMessageDlg(QStringLiteral("错误"), std::string("bad \xFF byte"), mtInformation, mbOK, 0);
    EXPECT_EQ(script.MessageTexts(),
              (QStringList{QStringLiteral("模块不存在"), QStringLiteral("bad \uFFFD byte")}));
}

TEST(Prompt, ScopedPromptRestoresThePreviousOne)
{
    IPrompt* before = &Prompts();
    {
        CScriptedPrompt script;
        // Declared after the script, so it is destroyed first and the previous prompt is back
        // before the script goes away.
        CScopedPrompt use(script);
        EXPECT_EQ(&Prompts(), &script);
    }
    EXPECT_EQ(&Prompts(), before);
}

TEST(Prompt, QtMessageBoxShowsTheTitleOfItsTypeNotTheCaption)
{
    struct Case {
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        QMessageBox::StandardButton press;
        QString title;
        int result;
    };
    // The caption passed below is "错误" for every row, so a title such as "Confirm" can only come
    // from the type.
    const Case cases[] = {
        {mtInformation, mbOK, QMessageBox::Ok, QStringLiteral("Information"), mrOk},
        {mtConfirmation, mbYesNo, QMessageBox::Yes, QStringLiteral("Confirm"), mrYes},
        {mtConfirmation, mbYesNo, QMessageBox::No, QStringLiteral("Confirm"), mrNo},
        {mtError, mbOK, QMessageBox::Ok, QStringLiteral("Error"), mrOk},
        {mtWarning, mbOKCancel, QMessageBox::Cancel, QStringLiteral("Warning"), mrCancel},
    };
    for (const Case& c : cases) {
        QString title;
        QString text;
        // Must be registered before ShowMessageDlg, which does not return until the box is closed.
        ActOnNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            // Title and text are copied before the click, because the click closes the box.
            title = box->windowTitle();
            text = box->text();
            box->button(c.press)->click();
        });
        const int result = ShowMessageDlg(QStringLiteral("错误"), QStringLiteral("消息"), c.type, c.buttons, 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(text, QStringLiteral("消息"));
    }
}

TEST(Prompt, QtInputQueryMasksTheEntry)
{
    // Starts as Normal so that Password at the end can only have been read from the dialog.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    ActOnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        echo = dialog->textEchoMode();
        dialog->setTextValue(QStringLiteral("Secret1"));
        dialog->accept();
    });
    QString value;
    EXPECT_TRUE(InputQuery(QStringLiteral("授权"), QStringLiteral("请输入授权码："), value, true));
    EXPECT_EQ(value, QStringLiteral("Secret1"));
    EXPECT_EQ(echo, QLineEdit::Password);
}

TEST(Prompt, FieldThatGbkCannotHoldIsRefusedWithItsName)
{
    CScriptedPrompt script;
    CScopedPrompt use(script);
    std::string gbk = "unchanged";
    // The emoji has no GBK code. The whole field is refused, the output keeps its old content, and
    // the message names both the field and the offending character.
    EXPECT_FALSE(ToGbkField(QStringLiteral("设备名称"), QStringLiteral("温度\U0001F600"), gbk));
    EXPECT_EQ(gbk, "unchanged");
    ASSERT_EQ(script.MessageTexts().size(), 1);
    EXPECT_TRUE(script.MessageTexts()[0].contains(QStringLiteral("设备名称")));
    EXPECT_TRUE(script.MessageTexts()[0].contains(QStringLiteral("\U0001F600")));

    EXPECT_TRUE(ToGbkField(QStringLiteral("设备名称"), QStringLiteral("温度"), gbk));
    EXPECT_EQ(gbk, "\xCE\xC2\xB6\xC8");
    // The length counts GBK bytes, not characters: two for each Chinese character and one for "a",
    // so 2 + 2 + 1 = 5.
    EXPECT_EQ(GbkLength(QStringLiteral("温度a")), 5);
    // The ideographic space U+3000 is not trimmed. It also shields the blank after it, so only the
    // blank and tab at the end go.
    EXPECT_EQ(TrimText(QStringLiteral("\u3000 a \t")), QStringLiteral("\u3000 a"));
}
