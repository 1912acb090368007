// The small helpers of the windows' edit fields.
#pragma once

#include <QString>
#include <string>

class QWidget;
class TLabeledEdit;

// Gives `widget` the focus when it can take it (visible and enabled).
void FocusIfPossible(QWidget* widget);

// A field the operator must fill: the edit's trimmed text in GBK, or false
// after telling why: a character GBK cannot hold (the message names
// `field`), or an empty text (`emptyMessage` under "提示", and the edit
// takes the focus).
bool RequiredText(TLabeledEdit* edit, const QString& field, const QString& emptyMessage, std::string& gbk);
