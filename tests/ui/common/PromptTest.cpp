#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QStyle>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <memory>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "ActionDeadline.h"
#include "AccessCode.h"
#include "AccessPrompt.h"
#include "DialogPlace.h"
#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "GbkQt.h"
#include "GbkText.h"
#include "IotClient.h"
#include "ModalAction.h"
#include "Prompt.h"
#include "QtTranslation.h"
#include "ScriptedPrompt.h"

TEST(Prompt, ScriptedPromptRecordsAndAnswersInOrder)
{
    CScriptedPrompt script;
    CScopedPrompt use(script);
    script.QueueResult(mrYes);
    script.QueueInput(true, QStringLiteral("abc"));
    script.QueueOpenFile(QStringLiteral("/tmp/a.bin"));

    EXPECT_EQ(ShowMessageDlg(QStringLiteral("确认"), QStringLiteral("确定要重启主机吗?"), mtConfirmation, mbYesNo, 0),
              mrYes);
    QString value = QStringLiteral("old");
    EXPECT_TRUE(InputQuery(QStringLiteral("授权"), QStringLiteral("请输入授权码："), value, true));
    EXPECT_EQ(value, QStringLiteral("abc"));
    QString path;
    EXPECT_TRUE(PromptOpenFile(QStringLiteral("打开"), QStringLiteral("*.bin"), path));
    EXPECT_EQ(path, QStringLiteral("/tmp/a.bin"));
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
    EXPECT_EQ(script.MessageTexts(), (QStringList{QStringLiteral("确定要重启主机吗?"), QStringLiteral("完成")}));
    EXPECT_TRUE(script.AllAnswersUsed());
    EXPECT_EQ(script.Unanswered(), 0);
}

TEST(Prompt, UnansweredPromptsGetTheCautiousAnswer)
{
    CScriptedPrompt script;
    CScopedPrompt use(script);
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
    ShowMessageDlg(QStringLiteral("错误"), gbk, mtInformation, mbOK, 0);
    ShowMessageDlg(QStringLiteral("错误"), std::string("bad \xFF byte"), mtInformation, mbOK, 0);
    EXPECT_EQ(script.MessageTexts(), (QStringList{QStringLiteral("模块不存在"), QStringLiteral("bad \uFFFD byte")}));
}

TEST(Prompt, ScopedPromptRestoresThePreviousOne)
{
    IPrompt* before = &Prompts();
    {
        CScriptedPrompt script;
        CScopedPrompt use(script);
        EXPECT_EQ(&Prompts(), &script);
    }
    EXPECT_EQ(&Prompts(), before);
}

namespace {

using TSeenDeadline = std::optional<Iot::CActionDeadline::Clock::time_point>;

// Records the action's deadline in force each time the operator is asked.
class CDeadlineSeenPrompt : public IPrompt {
public:
    int MessageBox(const QString&, const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgButtons) override
    {
        seen.push_back(Iot::CActionDeadline::Current());
        return mrOk;
    }
    void ShowMessage(const QString&) override { seen.push_back(Iot::CActionDeadline::Current()); }
    bool InputQuery(const QString&, const QString&, QString&, bool) override
    {
        seen.push_back(Iot::CActionDeadline::Current());
        return false;
    }
    bool OpenFile(const QString&, const QString&, QString&) override
    {
        seen.push_back(Iot::CActionDeadline::Current());
        return false;
    }

    std::vector<TSeenDeadline> seen;
};

} // namespace

// While a prompt or a modal window waits for the operator, the operator has
// the turn: no action's deadline runs there (a window's handlers are
// actions of their own), and the action that asked has its deadline again
// afterwards.
TEST(Prompt, PromptsAndModalWindowsGiveTheOperatorTheTurn)
{
    CDeadlineSeenPrompt prompt;
    const CScopedPrompt use(prompt);
    const struct {
        const char* name;
        std::function<void()> ask;
    } cases[] = {
        {"ShowMessageDlg", [] { ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("x"), mtInformation, mbOK, 0); }},
        {"ShowMessage", [] { ShowMessage(QStringLiteral("x")); }},
        {"InputQuery",
         [] {
             QString value;
             InputQuery(QStringLiteral("c"), QStringLiteral("p"), value);
         }},
        {"PromptOpenFile",
         [] {
             QString path;
             PromptOpenFile(QString(), QString(), path);
         }},
        {"ExecModal",
         [&prompt] {
             QDialog dialog;
             ActOnNextModal([&prompt](QWidget* widget) {
                 prompt.seen.push_back(Iot::CActionDeadline::Current());
                 static_cast<QDialog*>(widget)->reject();
             });
             ExecModal(&dialog);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.seen.clear();
        TSeenDeadline before;
        TSeenDeadline after;
        RunAction([&] {
            before = Iot::CActionDeadline::Current();
            c.ask();
            after = Iot::CActionDeadline::Current();
        });
        ASSERT_TRUE(before.has_value());
        ASSERT_EQ(prompt.seen.size(), 1u);
        EXPECT_FALSE(prompt.seen[0].has_value());
        ASSERT_TRUE(after.has_value());
        EXPECT_GE(*after, *before); // moved on by the time of the turn
    }
}

namespace {

// What the real Qt box showed when it opened.
struct SShownBox {
    QString title;
    QString text;
    QString yesText;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Shows a box through the Qt prompt and answers it with `press`, or with
// the Return key when `press` is NoButton.
int AnswerQtBox(TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgButtons defaultButton,
                QMessageBox::StandardButton press, SShownBox& shown)
{
    ActOnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown.title = box->windowTitle();
        shown.text = box->text();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
            shown.yesText = yes->text();
        shown.defaultButton = box->standardButton(box->defaultButton());
        if (press == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(press)->click();
    });
    return ShowMessageDlg(QStringLiteral("错误"), QStringLiteral("消息"), type, buttons, 0, defaultButton);
}

// Qt's Chinese catalogue for one scope, as the application installs it.
class CChineseQt {
public:
    CChineseQt() : translator(InstallQtChineseTranslation(*QApplication::instance())) { }
    ~CChineseQt()
    {
        if (translator != nullptr) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    CChineseQt(const CChineseQt&) = delete;
    CChineseQt& operator=(const CChineseQt&) = delete;
    QTranslator* translator;
};

} // namespace

TEST(Prompt, QtMessageBoxTitleSpeaksTheLanguageOfItsButtons)
{
    struct Case {
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        QMessageBox::StandardButton press;
        QString chinese;
        QString english;
        int result;
    };
    const Case cases[] = {
        {mtInformation, mbOK, QMessageBox::Ok, QStringLiteral("信息"), QStringLiteral("Information"), mrOk},
        {mtConfirmation, mbYesNo, QMessageBox::Yes, QStringLiteral("确认"), QStringLiteral("Confirm"), mrYes},
        {mtConfirmation, mbYesNo, QMessageBox::No, QStringLiteral("确认"), QStringLiteral("Confirm"), mrNo},
        {mtError, mbOK, QMessageBox::Ok, QStringLiteral("错误"), QStringLiteral("Error"), mrOk},
        {mtWarning, mbOKCancel, QMessageBox::Cancel, QStringLiteral("警告"), QStringLiteral("Warning"), mrCancel},
    };
    for (const bool chinese : {true, false}) {
        std::unique_ptr<CChineseQt> catalogue;
        if (chinese) {
            catalogue = std::make_unique<CChineseQt>();
            ASSERT_NE(catalogue->translator, nullptr) << "qtbase_zh_CN.qm not found (qt6-translations-l10n)";
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.english.toStdString() + (chinese ? " in Chinese" : " in English"));
            SShownBox shown;
            EXPECT_EQ(AnswerQtBox(c.type, c.buttons, 0, c.press, shown), c.result);
            // Never the caption argument ("错误").
            EXPECT_EQ(shown.title, chinese ? c.chinese : c.english);
            EXPECT_EQ(shown.text, QStringLiteral("消息"));
            if (c.buttons & mbYes) {
                EXPECT_EQ(shown.yesText.startsWith(QStringLiteral("是")), chinese) << shown.yesText.toStdString();
            }
        }
    }
    EXPECT_EQ(PendingModalActions(), 0);
}

// A box with a short text is still as wide as its title in the title bar
// (the title, the application's name after it, at the box's font, beside
// the window's icon and its close button): never "...".
TEST(Prompt, QtMessageBoxIsWideEnoughForItsTitle)
{
    const CChineseQt catalogue;
    ASSERT_NE(catalogue.translator, nullptr) << "qtbase_zh_CN.qm not found (qt6-translations-l10n)";
    const QString name = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("TarnClient"));
    const struct {
        TMsgDlgType type; // mtCustom: the plain message
        TMsgDlgButtons buttons;
        QString text;
        QString title;
    } cases[] = {
        {mtInformation, mbOK, QStringLiteral("升级完成."), QStringLiteral("信息 \u2014 TarnClient")},
        {mtInformation, mbOK, QStringLiteral("修改成功"), QStringLiteral("信息 \u2014 TarnClient")},
        {mtError, mbOK, QStringLiteral("失败"), QStringLiteral("错误 \u2014 TarnClient")},
        {mtWarning, mbOK, QStringLiteral("."), QStringLiteral("警告 \u2014 TarnClient")},
        {mtConfirmation, mbYesNo, QStringLiteral("删除?"), QStringLiteral("确认 \u2014 TarnClient")},
        {mtCustom, mbOK, QStringLiteral("修改成功"), QStringLiteral("TarnClient")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString() + ": " + c.text.toStdString());
        int width = 0;
        int needed = 0;
        ActOnNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            width = box->width();
            const int bar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
            needed = QFontMetrics(box->font()).horizontalAdvance(c.title) + 2 * bar;
            box->buttons().front()->click();
        });
        if (c.type == mtCustom)
            ShowMessage(c.text);
        else
            ShowMessageDlg(QStringLiteral("成功"), c.text, c.type, c.buttons, 0);
        EXPECT_GE(width, needed);
    }
    QGuiApplication::setApplicationDisplayName(name);
    EXPECT_EQ(PendingModalActions(), 0);
}

namespace {

// What a box of the Qt prompt showed while it was open, on the screen it
// opened on.
struct SBoxOnScreen {
    QScreen* screen = nullptr;
    QRect area; // the screen's available area
    QRect frame; // the box with the window system's frame
    std::vector<QRect> buttons; // on the screen
    QString text; // the box's text
    QString shown; // what the widget that shows it holds
    QRect shownAt; // where that widget is, on the screen
    bool byLabel = false; // shown by the box's own label
    bool cutAtSide = false; // a line runs past the widget's side
    bool whole = false; // the whole text is in sight
    bool scrolls = false; // the rest is reached by scrolling
};

// Where `widget` of the shown window `window` is on the screen, as Qt has
// the window's place now.
QRect OnScreen(const QWidget& window, const QWidget& widget)
{
    return QRect(window.geometry().topLeft() + widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

SBoxOnScreen MeasureBox(QWidget* modal)
{
    SBoxOnScreen seen;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(modal, 30000));
    seen.screen = modal->screen();
    seen.area = seen.screen->availableGeometry();
    seen.frame = modal->frameGeometry();
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
        if (button->isVisible())
            seen.buttons.push_back(OnScreen(*modal, *button));
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr)
        return seen;
    seen.text = box->text();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label != nullptr && label->isVisible()) {
        seen.byLabel = true;
        seen.shown = label->text();
        seen.shownAt = OnScreen(*box, *label);
        const QSize needed = label->wordWrap()
            ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
            : label->sizeHint();
        seen.cutAtSide = needed.width() > label->width();
        seen.whole = needed.height() <= label->height();
        return seen;
    }
    for (QTextEdit* view : box->findChildren<QTextEdit*>()) {
        if (!view->isVisible())
            continue;
        seen.shown = view->toPlainText();
        seen.shownAt = OnScreen(*box, *view);
        seen.cutAtSide = view->document()->size().width() > view->viewport()->width();
        const QScrollBar* bar = view->verticalScrollBar();
        seen.whole = bar->maximum() == 0;
        seen.scrolls = bar->isVisible() && bar->maximum() > 0 && bar->pageStep() > 0;
    }
    return seen;
}

void ExpectWithin(const QRect& inner, const QRect& outer, const char* what)
{
    EXPECT_TRUE(outer.contains(inner)) << what << " (" << inner.x() << "," << inner.y() << " " << inner.width() << "x"
                                       << inner.height() << ") outside (" << outer.x() << "," << outer.y() << " "
                                       << outer.width() << "x" << outer.height() << ")";
}

} // namespace

// Every box of the Qt prompt lies within the available area of its screen,
// frame and buttons included, whatever the length of its text, on the
// screen of its owner and without one. A text that fits is shown by the
// box's own label as before; one that does not is never cut at the side
// and scrolls; a foreign text keeps its cap of 4,000 characters with "…".
// The program runs this on the offscreen platform's screen (800 x 800)
// and on small screens (1024 x 600, 800 x 600, 640 x 480: the program's
// "small_screens" entry); WindowManagerTest does the same under a window
// manager.
TEST(Prompt, QtBoxesStayWithinTheirScreen)
{
    const QString ellipsis(QChar(0x2026));
    QString latin;
    while (latin.size() < 5000)
        latin += QStringLiteral("Host error text, ");
    const struct {
        const char* name;
        QString text;
        QString shown;
        bool fits; // shown by the label on every tested screen
    } texts[] = {
        {"3,000,000 Chinese characters", QString(3000000, QChar(0x7801)), QString(3999, QChar(0x7801)) + ellipsis,
         false},
        {"Latin text with spaces", latin, latin.left(3999) + ellipsis, false},
        {"one word of 4,000 letters", QString(4000, QLatin1Char('W')), QString(4000, QLatin1Char('W')), false},
        {"short", QStringLiteral("设置波特率完成."), QStringLiteral("设置波特率完成."), true},
    };
    const struct {
        const char* name;
        bool plain; // ShowMessage, else a question whose default is No
    } kinds[] = {{"ShowMessage", true}, {"ShowMessageDlg", false}};

    QList<QScreen*> owners = QGuiApplication::screens();
    owners.push_back(nullptr); // no owner
    for (QScreen* ownerScreen : owners) {
        std::unique_ptr<QWidget> owner;
        if (ownerScreen != nullptr) {
            owner = std::make_unique<QWidget>();
            owner->setWindowTitle(QStringLiteral("owner"));
            owner->setScreen(ownerScreen);
            owner->setGeometry(QRect(ownerScreen->availableGeometry().topLeft() + QPoint(60, 80), QSize(300, 200)));
            owner->show();
        }
        for (const auto& kind : kinds) {
            for (const auto& t : texts) {
                SCOPED_TRACE(std::string(kind.name) + ", " + t.name + (owner ? ", owner on " : ", no owner") +
                             (owner ? ownerScreen->name().toStdString() : std::string()));
                if (owner) {
                    // The owner of the box is the active window.
                    owner->activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(owner.get(), 30000));
                }
                SBoxOnScreen seen;
                ActOnNextModal(
                    [&](QWidget* modal) {
                        seen = MeasureBox(modal);
                        // Return still presses the default button.
                        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Return);
                    },
                    "QMessageBox", 30000);
                if (kind.plain)
                    ShowMessage(t.text);
                else
                    EXPECT_EQ(ShowMessageDlg(QStringLiteral("确认"), t.text, mtConfirmation, mbYesNo, 0, mbNo), mrNo);
                ASSERT_EQ(PendingModalActions(), 0);
                if (owner) {
                    EXPECT_EQ(seen.screen, ownerScreen);
                }
                ExpectWithin(seen.frame, seen.area, "the box");
                EXPECT_GE(seen.buttons.size(), kind.plain ? 1u : 2u);
                for (const QRect& button : seen.buttons)
                    ExpectWithin(button, seen.area, "a button");
                EXPECT_EQ(seen.text, t.shown);
                EXPECT_EQ(seen.shown, t.shown);
                ExpectWithin(seen.shownAt, seen.frame, "the text");
                EXPECT_FALSE(seen.cutAtSide);
                EXPECT_TRUE(seen.whole || seen.scrolls);
                if (t.fits) {
                    EXPECT_TRUE(seen.byLabel && seen.whole);
                }
            }
        }
    }
}

// The other boxes of the Qt prompt lie within the screen too: the input
// prompt (its width is set by its title) and the open-file dialog.
TEST(Prompt, QtInputAndFileDialogsStayWithinTheirScreen)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        SCOPED_TRACE(screen->name().toStdString());
        QWidget owner;
        owner.setScreen(screen);
        owner.setGeometry(QRect(screen->availableGeometry().topLeft() + QPoint(60, 80), QSize(300, 200)));
        owner.show();
        for (const bool file : {false, true}) {
            // The owner of the prompt is the active window.
            owner.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&owner, 30000));
            SBoxOnScreen seen;
            ActOnNextModal(
                [&](QWidget* modal) {
                    seen = MeasureBox(modal);
                    static_cast<QDialog*>(modal)->reject();
                },
                nullptr, 30000);
            QString answer;
            if (file)
                PromptOpenFile(QStringLiteral("打开"), QStringLiteral("升级文件 (*.bin);;所有文件 (*)"), answer);
            else
                InputQuery(QStringLiteral("日志级别  (数值越大,信息越多)"), QStringLiteral("0:5100 1:5016 2:5100S"),
                           answer);
            ASSERT_EQ(PendingModalActions(), 0);
            EXPECT_EQ(seen.screen, screen);
            ExpectWithin(seen.frame, seen.area, file ? "the file dialog" : "the input prompt");
            for (const QRect& button : seen.buttons)
                ExpectWithin(button, seen.area, "a button");
        }
    }
}

TEST(Prompt, QtMessageBoxReturnPressesTheDefaultButton)
{
    struct Case {
        const char* name;
        TMsgDlgButtons buttons;
        TMsgDlgButtons wanted;
        QMessageBox::StandardButton shownDefault;
        int result;
    };
    const Case cases[] = {
        {"question, No wanted", mbYesNo, mbNo, QMessageBox::No, mrNo},
        {"question, Yes wanted", mbYesNo, mbYes, QMessageBox::Yes, mrYes},
        {"question, nothing wanted", mbYesNo, 0, QMessageBox::Yes, mrYes},
        {"OK and Cancel, Cancel wanted", mbOKCancel, mbCancel, QMessageBox::Cancel, mrCancel},
        {"OK and Cancel, nothing wanted", mbOKCancel, 0, QMessageBox::Ok, mrOk},
        {"a button the box lacks", mbYesNo, mbCancel, QMessageBox::Yes, mrYes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SShownBox shown;
        EXPECT_EQ(AnswerQtBox(mtConfirmation, c.buttons, c.wanted, QMessageBox::NoButton, shown), c.result);
        EXPECT_EQ(shown.defaultButton, c.shownDefault);
    }
    EXPECT_EQ(PendingModalActions(), 0);
}

TEST(Prompt, DefaultButtonOfABox)
{
    struct Case {
        TMsgDlgButtons buttons;
        TMsgDlgButtons wanted;
        TMsgDlgBtn expected;
    };
    const Case cases[] = {
        {mbYesNo, mbNo, mbNo},
        {mbYesNo, 0, mbYes},
        {mbYesNoCancel, mbCancel, mbCancel},
        {mbOKCancel, 0, mbOK},
        {mbOK | mbYes, 0, mbOK},
        {mbYesNo, mbOK, mbYes}, // not one of the box's buttons
        {mbYesNo, mbYes | mbNo, mbYes}, // not one button
        {mbRetry | mbCancel, 0, mbCancel},
        {mbNo | mbCancel, 0, mbNo},
        {0, 0, TMsgDlgBtn{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultButtonOf(c.buttons, c.wanted), c.expected) << c.buttons << " " << c.wanted;
}

TEST(Prompt, ScriptedPromptRecordsTheDefaultButton)
{
    CScriptedPrompt script;
    CScopedPrompt use(script);
    ShowMessageDlg(QString(), QStringLiteral("a"), mtConfirmation, mbYesNo, 0, mbNo);
    ShowMessageDlg(QString(), QStringLiteral("b"), mtConfirmation, mbYesNo);
    ShowMessageDlg(QString(), QStringLiteral("c"), mtInformation, mbOK);
    ASSERT_EQ(script.Records().size(), 3u);
    EXPECT_EQ(script.Records()[0].defaultButton, mbNo);
    EXPECT_EQ(script.Records()[1].defaultButton, mbYes);
    EXPECT_EQ(script.Records()[2].defaultButton, mbOK);
}

TEST(Prompt, QtInputQueryMasksTheEntry)
{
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
    EXPECT_FALSE(ToGbkField(QStringLiteral("设备名称"), QStringLiteral("温度\U0001F600"), gbk));
    EXPECT_EQ(gbk, "unchanged");
    ASSERT_EQ(script.MessageTexts().size(), 1);
    EXPECT_TRUE(script.MessageTexts()[0].contains(QStringLiteral("设备名称")));
    EXPECT_TRUE(script.MessageTexts()[0].contains(QStringLiteral("\U0001F600")));

    EXPECT_TRUE(ToGbkField(QStringLiteral("设备名称"), QStringLiteral("温度"), gbk));
    EXPECT_EQ(gbk, "\xCE\xC2\xB6\xC8");
    EXPECT_EQ(GbkLength(QStringLiteral("温度a")), 5);
    EXPECT_EQ(TrimText(QStringLiteral("\u3000 a \t")), QStringLiteral("\u3000 a"));
}

// The access-code prompt: a file that cannot be trusted or read refuses
// the command before anything is asked, and the message says which it is,
// names the file and the installer's command that replaces it.
TEST(Prompt, AccessCodeFromAnUntrustedFileIsRefusedWithoutAsking)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/access-code";
    Tarn::CScopedAccessCodePath usePath(path);
    std::optional<Tarn::CScopedAccessCodeOwner> owner;
    owner.emplace(geteuid());
    std::string error;
    ASSERT_TRUE(Tarn::WriteAccessCodeFile(path, "Secret", &error)) << error;

    const QString fix =
        QStringLiteral("请由安装人员运行 ") + AccessCodeToolCommand() + QStringLiteral(" 重新设置认证码.");
    const QString file = QStringLiteral("认证码文件 ") + QString::fromStdString(path) + QLatin1Char(' ');
    const QString untrusted = QStringLiteral("，不可信任，此操作不可用. ") + fix;
    struct Case {
        const char* name;
        std::function<void()> make;
        QString message; // empty: the code is asked for and accepted
    } cases[] = {
        {"trusted", [] {}, QString()},
        // Root may enter any folder.
        {"folder closed to the user", [&] { ::chmod(folder.c_str(), 0600); },
         geteuid() == 0 ? QString()
                        : QStringLiteral("无法读取认证码文件 ") + QString::fromStdString(path) +
                 QStringLiteral(" (当前用户无权读取该文件或其所在文件夹)，此操作不可用. ") + fix},
        {"writable by anybody", [&] { ::chmod(path.c_str(), 0666); },
         file + QStringLiteral("可被root以外的用户修改") + untrusted},
        {"another owner", [&] { owner.emplace(static_cast<long long>(geteuid()) + 1000); },
         file + QStringLiteral("不属于root") + untrusted},
        {"named pipe",
         [&] {
             std::remove(path.c_str());
             ::mkfifo(path.c_str(), 0644);
         },
         file + QStringLiteral("不是普通文件") + untrusted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        CScriptedPrompt script;
        CScopedPrompt use(script);
        script.QueueInput(true, QStringLiteral("Secret"));
        const bool passed = PromptAccessCode();
        ::chmod(folder.c_str(), 0700);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(passed);
            EXPECT_TRUE(script.MessageTexts().isEmpty());
            continue;
        }
        EXPECT_FALSE(passed);
        ASSERT_EQ(script.MessageTexts().size(), 1);
        EXPECT_EQ(script.MessageTexts()[0].toStdString(), c.message.toStdString());
        ASSERT_EQ(script.Records().size(), 1u); // no input prompt came
        EXPECT_EQ(script.Records()[0].type, mtInformation);
    }
}

// The access-code prompt when no code can be checked: no file, an empty
// one, a line that is no hash (a code written in by hand) or a hash this
// system cannot check. Each is told as it is, naming the file and the
// installer's command, before anything is asked.
TEST(Prompt, AccessCodeWithoutAUsableSettingIsToldBeforeAsking)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/access-code";
    const QString file = QString::fromStdString(path);
    Tarn::CScopedAccessCodePath usePath(path);
    Tarn::CScopedAccessCodeOwner owner(geteuid());
    const QString tool = QStringLiteral("sudo " TARN_TEST_INSTALLED_TOOL);
    const QString notSet = QStringLiteral("未设置认证码，此操作不可用. 认证码文件 ") + file;
    const QString setAgain =
        QStringLiteral("，此操作不可用. 请由安装人员运行 ") + tool + QStringLiteral(" 重新设置认证码.");
    const struct {
        const char* name;
        const char* line; // nullptr: no file
        QString message;
    } cases[] = {
        {"no file", nullptr,
         notSet + QStringLiteral(" 不存在. 请由安装人员运行 ") + tool + QStringLiteral(" 设置认证码.")},
        {"empty file", "",
         notSet + QStringLiteral(" 是空的. 请由安装人员运行 ") + tool + QStringLiteral(" 设置认证码.")},
        {"blank line", "  \n",
         notSet + QStringLiteral(" 是空的. 请由安装人员运行 ") + tool + QStringLiteral(" 设置认证码.")},
        {"code written in by hand", "Secret\n",
         QStringLiteral("认证码文件 ") + file +
             QStringLiteral(" 中的内容不是认证码的散列值(例如手工写入的认证码)，无法使用") + setAgain},
        {"unknown hash method", "$9$abcdefgh$0123456789\n",
         QStringLiteral("认证码文件 ") + file + QStringLiteral(" 中的散列值无法在本机校验") + setAgain},
        {"cut hash", "$6$abcdefgh$0123456789\n",
         QStringLiteral("认证码文件 ") + file + QStringLiteral(" 中的散列值无法在本机校验") + setAgain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path.c_str());
        if (c.line) {
            FILE* out = std::fopen(path.c_str(), "w");
            ASSERT_NE(out, nullptr);
            std::fputs(c.line, out);
            std::fclose(out);
            ::chmod(path.c_str(), 0644);
        }
        CScriptedPrompt script;
        CScopedPrompt use(script);
        script.QueueInput(true, QStringLiteral("Secret"));
        EXPECT_FALSE(PromptAccessCode());
        ASSERT_EQ(script.Records().size(), 1u); // no input prompt came
        EXPECT_EQ(script.Records()[0].type, mtInformation);
        EXPECT_EQ(script.Records()[0].text.toStdString(), c.message.toStdString());
    }
}

// The installer's command is named where it is installed, never by the
// build folder's path.
TEST(Prompt, AccessCodeToolIsNamedWhereItIsInstalled)
{
    const QString command = AccessCodeToolCommand();
    EXPECT_EQ(command.toStdString(), "sudo " TARN_TEST_INSTALLED_TOOL);
    EXPECT_FALSE(command.contains(QStringLiteral(TARN_TEST_BUILT_TOOL))) << command.toStdString();
}
