// A focused button takes Return and Enter as it takes Space, in every
// window and dialog, on every page of the host window and in every live
// view: push buttons and tool buttons (tool-bar buttons included) click on
// each of the three keys. Check boxes and radio buttons click on Space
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
#include <string>

#include "LookFixture.h"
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

// Presses each key on each button of `window` that can take the focus, and
// expects a click for each key the button takes; gives the number of
// buttons that took Return (push and tool buttons).
int ExpectFocusedButtonsTakeKeys(QWidget* window)
{
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    int pressed = 0;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || !button->isEnabled() || (button->focusPolicy() & Qt::StrongFocus) == 0)
            continue;
        SCOPED_TRACE(Name(button));
        const bool takesReturn = qobject_cast<QPushButton*>(button) != nullptr ||
            qobject_cast<QToolButton*>(button) != nullptr;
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
        pressed += takesReturn ? 1 : 0;
    }
    return pressed;
}

} // namespace

TEST_F(ButtonKeys, EveryWindowAndDialog)
{
    const CEveryWindow every(client.get(), host->Address());
    int buttons = 0;
    for (const auto& [name, open] : every.windows) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> window = open();
        buttons += ExpectFocusedButtonsTakeKeys(window.get());
        window->close();
    }
    // The table pressed the windows' buttons, not none: the dialogs' push
    // buttons and the tool buttons of the host list, the module list and
    // the upgrade dialog.
    EXPECT_GE(buttons, 40);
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
