// The keys of a focused button. Space presses a focused button everywhere;
// Return and Enter (the keypad's too) press it as well, for the buttons
// that act by being clicked: push buttons and tool buttons, the program's
// own and those that Qt's dialogs make (the open-file dialog's tool
// buttons). Check boxes and radio buttons keep Space only.
#pragma once

class QPushButton;

// Makes Return and Enter press the push or tool button that has the focus,
// as Space does, in every window of the application: the button clicks at
// once (as a default button does; a key held down clicks once). Called
// once the application object is made, by main and by the GUI test
// environment; a second call does nothing.
void InstallButtonKeys();

// `button` is never its dialog's default: Return or Enter in another
// control (an edit field, a list) presses nothing. While it has the focus
// it takes Return and Enter as every push button does.
void SetNoDefaultButton(QPushButton* button);
