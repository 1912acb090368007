// Push buttons that are never a dialog's default but answer the keys of a
// focused button.
#pragma once

class QPushButton;

// `button` is never its dialog's default: Return or Enter in another
// control (an edit field, a list) presses nothing. While it has the focus
// it takes Return and Enter (the keypad's too) as it takes Space, and
// clicks at once, as a default button does.
void SetNoDefaultButton(QPushButton* button);
