// A focused push button takes Return and Enter as it takes Space, in every
// window and dialog, on every page of the host window and in every live
// view. Each button's own handlers are taken off first: only the click is
// counted, nothing is sent.
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

#include "LookFixture.h"
#include "Screens.h"
#include "formDevMain.h"
#include "formIotDev.h"

namespace {

using ButtonKeys = LookFixture;

std::string Name(const QPushButton* button)
{
    return (button->objectName().isEmpty() ? std::string("?") : button->objectName().toStdString()) + " \"" +
        button->text().toStdString() + "\"";
}

// Presses each key on each button of `window` that Tab can reach, and
// expects one click for each key; gives the number of buttons pressed.
int ExpectFocusedButtonsTakeKeys(QWidget* window)
{
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    int buttons = 0;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(window) || !button->isEnabled() || (button->focusPolicy() & Qt::TabFocus) == 0)
            continue;
        ++buttons;
        SCOPED_TRACE(Name(button));
        for (const char* signal : {SIGNAL(clicked(bool)), SIGNAL(pressed()), SIGNAL(released()), SIGNAL(toggled(bool))})
            QObject::disconnect(button, signal, nullptr, nullptr);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, button, [&clicks] { ++clicks; });
        button->setFocus(Qt::TabFocusReason);
        struct SKey {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
        };
        const SKey keys[] = {
            {Qt::Key_Space, Qt::NoModifier, "Space"},
            {Qt::Key_Return, Qt::NoModifier, "Return"},
            {Qt::Key_Enter, Qt::KeypadModifier, "Enter"},
        };
        for (const SKey& key : keys) {
            SCOPED_TRACE(key.name);
            clicks = 0;
            QTest::keyClick(button, key.key, key.modifiers);
            EXPECT_EQ(clicks, 1);
        }
    }
    return buttons;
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
    // The table pressed the dialogs' buttons, not none.
    EXPECT_GE(buttons, 20);
}

TEST_F(ButtonKeys, EveryPageOfTheHostWindow)
{
    TfrmDevMain window(nullptr, NewLoggedInClient().release());
    for (int i = 0; i < window.pageMain->count(); ++i) {
        SCOPED_TRACE(i);
        window.pageMain->setCurrentIndex(i);
        ExpectFocusedButtonsTakeKeys(&window);
    }
}

TEST_F(ButtonKeys, EveryLiveView)
{
    ForEachLiveView(client.get(), [](std::unique_ptr<TfrmIotDev>& view) {
        SCOPED_TRACE(view->metaObject()->className());
        ExpectFocusedButtonsTakeKeys(view.get());
    });
}
