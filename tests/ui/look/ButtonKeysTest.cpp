// A focused button takes Return and Enter as it takes Space, in every
// window and dialog (the open-file dialog's own tool buttons included), on
// every page of the host window and in every live view: push buttons and
// tool buttons (tool-bar buttons included) click on each of the three keys. Check boxes and radio buttons click on Space
// only: Return and Enter are not theirs. Every button that can take the
// focus is walked; its own handlers are taken off first, so only the click
// is counted and nothing is sent.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <set>
#include <string>

#include "LookFixture.h"
#include "ModalAction.h"
#include "Prompt.h"
#include "Screens.h"
#include "formDevMain.h"
#include "formIotDev.h"

namespace {

using ButtonKeys = LookFixture;

std::string Name(const QAbstractButton* button)
{
    return std::string(button->metaObject()->className()) + " " +
        (button->objectName().isEmpty() ? std::string("?") : button->objectName().toStdString()) + " \"" +
        button->text().toStdString() + "\"";
}

// Takes every handler off `button`: its own signals and its group's.
void Unhook(QAbstractButton* button)
{
    for (const char* signal : {SIGNAL(clicked(bool)), SIGNAL(pressed()), SIGNAL(released()), SIGNAL(toggled(bool))})
        QObject::disconnect(button, signal, nullptr, nullptr);
    if (auto* check = qobject_cast<QCheckBox*>(button))
        QObject::disconnect(check, &QCheckBox::stateChanged, nullptr, nullptr);
    if (auto* tool = qobject_cast<QToolButton*>(button))
        QObject::disconnect(tool, &QToolButton::triggered, nullptr, nullptr);
    if (QButtonGroup* group = button->group())
        QObject::disconnect(group, nullptr, nullptr, nullptr);
}

// The buttons that took Return, each as "<window> <object name or text>".
using TMet = std::set<std::string>;

// Presses each key on each button of `window` that can take the focus, and
// expects a click for each key the button takes; gives the number of
// buttons that took Return (push and tool buttons) and adds them to `met`
// under `name`.
int ExpectFocusedButtonsTakeKeys(QWidget* window, TMet* met = nullptr, const std::string& name = {})
{
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    int pressed = 0;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || !button->isEnabled() || (button->focusPolicy() & Qt::StrongFocus) == 0)
            continue;
        SCOPED_TRACE(Name(button));
        const bool takesReturn =
            qobject_cast<QPushButton*>(button) != nullptr || qobject_cast<QToolButton*>(button) != nullptr;
        EXPECT_TRUE(takesReturn || qobject_cast<QCheckBox*>(button) != nullptr ||
                    qobject_cast<QRadioButton*>(button) != nullptr)
            << "a kind of button this walk does not know";
        Unhook(button);
        int clicks = 0;
        QObject::connect(button, &QAbstractButton::clicked, button, [&clicks] { ++clicks; });
        button->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(button->hasFocus());
        struct SKey {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
            bool clicks;
        };
        const SKey keys[] = {
            {Qt::Key_Space, Qt::NoModifier, "Space", true},
            {Qt::Key_Return, Qt::NoModifier, "Return", takesReturn},
            {Qt::Key_Enter, Qt::KeypadModifier, "Enter", takesReturn},
        };
        for (const SKey& key : keys) {
            SCOPED_TRACE(key.name);
            clicks = 0;
            QTest::keyClick(button, key.key, key.modifiers);
            EXPECT_EQ(clicks, key.clicks ? 1 : 0);
        }
        if (takesReturn) {
            ++pressed;
            if (met != nullptr)
                met->insert(name + " " +
                            (button->objectName().isEmpty() ? button->text() : button->objectName()).toStdString());
        }
    }
    return pressed;
}

} // namespace

TEST_F(ButtonKeys, EveryWindowAndDialog)
{
    const CEveryWindow every(client.get(), host->Address());
    TMet met;
    for (const auto& [name, open] : every.windows) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> window = open();
        ExpectFocusedButtonsTakeKeys(window.get(), &met, name);
        window->close();
    }
    // The open-file dialog as the prompt opens it: Qt's own dialog here,
    // whose tool buttons Qt makes.
    ActOnNextModal(
        [&met](QWidget* dialog) {
            SCOPED_TRACE("open-file");
            ExpectFocusedButtonsTakeKeys(dialog, &met, "open-file");
            dialog->close();
        },
        "QFileDialog");
    QString path;
    EXPECT_FALSE(CQtPrompt().OpenFile(QStringLiteral("打开"), QStringLiteral("升级文件 (*.bin)"), path));
    EXPECT_EQ(PendingModalActions(), 0);
    // The walk pressed the windows' buttons, not none: among them the tool
    // buttons of the host list's tool bar and of the module list, the
    // upgrade dialog's "..." buttons, the dialogs' push buttons and the
    // open-file dialog's own tool buttons.
    const char* const mustMeet[] = {
        "host-list 搜索主机",
        "host-list 手工添加主机",
        "host-list 修改IP信息",
        "host-list 启用硬件时钟",
        "host-list 修改时间",
        "host-list 广播设置MAC",
        "host-list 模块管理",
        "host-list 重置驱动服务",
        "host-list 在线升级",
        "host-list 进入主机",
        "module-list tbSearch",
        "module-list tbIntfAddr",
        "module-list tbBitRate",
        "module-list tbSetSn",
        "module-list tbSetTime",
        "module-list tbUpdateInf",
        "update sbtnSql",
        "update sbtnDB",
        "update sbtnMain",
        "update sbtnWeb",
        "update btnUpdate",
        "ip 确定",
        "ip 取消",
        "module-search btnAdd",
        "host-time btnModTime",
        "place btnSet",
        "new-rule btnOk",
        "open-file toParentButton",
        "open-file listModeButton",
        "open-file detailModeButton",
    };
    for (const char* button : mustMeet)
        EXPECT_EQ(met.count(button), 1u) << button << " was not pressed";
}

TEST_F(ButtonKeys, EveryPageOfTheHostWindow)
{
    TfrmDevMain window(nullptr, NewLoggedInClient().release());
    ASSERT_GE(window.pageMain->count(), 3);
    for (int i = 0; i < window.pageMain->count(); ++i) {
        SCOPED_TRACE(i);
        window.pageMain->setCurrentIndex(i);
        // Each page has a button of its own to press ("修改", "读取", ...).
        EXPECT_GE(ExpectFocusedButtonsTakeKeys(&window), 1);
    }
}

TEST_F(ButtonKeys, EveryLiveView)
{
    // The speed buttons of the views ("刷新", "打开", ...) take no focus;
    // the telephone view's push buttons do.
    int views = 0;
    int buttons = 0;
    ForEachLiveView(client.get(), [&](std::unique_ptr<TfrmIotDev>& view) {
        SCOPED_TRACE(view->metaObject()->className());
        ++views;
        const int pressed = ExpectFocusedButtonsTakeKeys(view.get());
        if (view->inherits("TfrmCDMA")) {
            EXPECT_EQ(pressed, 2);
        }
        buttons += pressed;
    });
    EXPECT_GE(views, 8);
    EXPECT_GE(buttons, 2);
}
