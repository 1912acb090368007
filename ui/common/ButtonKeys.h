// The keys of a focused button. Space presses a focused button everywhere;
// these helpers make Return and Enter (the keypad's too) press it as well,
// for the buttons that act by being clicked: push buttons and tool buttons.
// Check boxes and radio buttons keep Space only.
#pragma once

class QAbstractButton;
class QPushButton;

// While `button` has the focus it takes Return and Enter as it takes
// Space, and clicks at once (as a default button does; a key held down
// clicks once); called once for a button. Every tool button that can take the focus is given this
// where it is made; push buttons of dialogs have it from Qt as long as
// they are auto-default.
void TakeReturnAsSpace(QAbstractButton* button);

// `button` is never its dialog's default: Return or Enter in another
// control (an edit field, a list) presses nothing. While it has the focus
// it takes Return and Enter as above.
void SetNoDefaultButton(QPushButton* button);
