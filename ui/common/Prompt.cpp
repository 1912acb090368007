#include "Prompt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>
#include <algorithm>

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

// The screen a dialog opens on, chosen as QDialog places it: its owner's,
// else the one under the pointer.
QScreen* ScreenOf(const QWidget& dialog)
{
    if (const QWidget* owner = dialog.parentWidget())
        return owner->window()->screen();
    if (QGuiApplication::screens().size() > 1) {
        if (QScreen* pointed = QGuiApplication::screenAt(QCursor::pos()))
            return pointed;
    }
    return dialog.screen();
}

// The room the window system's frame takes around a dialog. Before the
// dialog is shown its frame is not known: it is taken as wide as the frame
// of its owner's window, and never narrower than what Qt's dialogs assume
// for a frame they cannot see (a title bar of 40 pixels, borders of 10).
QMargins FrameReserve(const QWidget& dialog)
{
    QMargins reserve(10, 40, 10, 10);
    const auto widen = [&reserve](const QWidget& window) {
        if (!window.isVisible())
            return;
        const QRect outer = window.frameGeometry();
        const QRect inner = window.geometry();
        reserve.setLeft(std::max(reserve.left(), inner.left() - outer.left()));
        reserve.setTop(std::max(reserve.top(), inner.top() - outer.top()));
        reserve.setRight(std::max(reserve.right(), outer.right() - inner.right()));
        reserve.setBottom(std::max(reserve.bottom(), outer.bottom() - inner.bottom()));
    };
    if (const QWidget* owner = dialog.parentWidget())
        widen(*owner->window());
    widen(dialog);
    return reserve;
}

// Where a dialog's window (without its frame) may lie on `screen`.
QRect RoomOn(const QScreen& screen, const QWidget& dialog)
{
    return screen.availableGeometry().marginsRemoved(FrameReserve(dialog));
}

// Moves a shown dialog into `room` as far as it fits there.
void KeepWithin(QWidget& dialog, const QRect& room)
{
    const QRect window = dialog.geometry();
    QPoint shift;
    if (window.right() > room.right())
        shift.setX(room.right() - window.right());
    if (window.left() + shift.x() < room.left())
        shift.setX(room.left() - window.left());
    if (window.bottom() > room.bottom())
        shift.setY(room.bottom() - window.bottom());
    if (window.top() + shift.y() < room.top())
        shift.setY(room.top() - window.top());
    if (!shift.isNull())
        dialog.move(dialog.pos() + shift);
}

// The width a title bar needs to show `title` whole under the common
// window managers: the title in a bold font at least as large as their
// title fonts (11 points), beside the window's icon, up to three buttons
// (minimise, maximise, close) and the bar's paddings, each counted as
// wide as a title bar is high. Never wider than the dialog's screen.
int TitleBarWidth(const QWidget& dialog, const QString& title)
{
    QFont font = dialog.font();
    font.setBold(true);
    if (font.pointSizeF() > 0 && font.pointSizeF() < 11)
        font.setPointSizeF(11);
    const QFontMetrics metrics(font);
    const int bar =
        std::max(dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog), metrics.height() + 8);
    const int wanted = metrics.horizontalAdvance(title) + 5 * bar;
    return std::min(wanted, RoomOn(*ScreenOf(dialog), dialog).width());
}

// A dialog with a short text is narrower than its title: the title bar
// cuts the title down to "...". The dialog is made as wide as its title bar
// needs (TitleBarWidth). Called last before the dialog is shown: a change
// of a message box rebuilds its layout.
void HoldTitle(QDialog& dialog)
{
    dialog.ensurePolished();
    const int wanted = TitleBarWidth(dialog, ShownTitle(dialog));
    (void)dialog.minimumSizeHint(); // an input dialog builds its layout when it is first measured
    QLayout* layout = dialog.layout();
    if (layout == nullptr) {
        dialog.setMinimumWidth(wanted);
        return;
    }
    const QMargins margins = layout->contentsMargins();
    auto* spacer =
        new QSpacerItem(wanted - margins.left() - margins.right(), 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(spacer);
}

// The message box of the prompt: Qt's, kept within the available area of
// its screen with its frame and buttons. A text that would make the box
// larger than that is shown in a scrolling view in place of the box's
// label, at the width Qt gives the box (at most the screen's): wrapped at
// word boundaries, and anywhere in a word longer than a line, so nothing
// is cut at the side; what does not fit in height scrolls. The box's text
// (text()) stays the text shown.
class CMessageBox : public QMessageBox {
public:
    explicit CMessageBox(QWidget* parent) : QMessageBox(parent) { }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // sizes the box for its label and places it
        FitOnScreen();
    }
    bool event(QEvent* event) override
    {
        const bool done = QMessageBox::event(event); // a layout request sizes the box again
        if (event->type() == QEvent::LayoutRequest && isVisible())
            FitOnScreen();
        return done;
    }

private:
    void FitOnScreen();
    void ShowTextScrolling(const QSize& room);

    QTextEdit* scrolling = nullptr;
    bool fitting = false;
};

void CMessageBox::FitOnScreen()
{
    if (fitting)
        return;
    const QScopedValueRollback<bool> busy(fitting, true);
    const QRect room = RoomOn(*ScreenOf(*this), *this);
    // Qt gives a text with a word wider than the screen allows a box of
    // the screen's width, and its label wraps anywhere: the view takes it.
    const bool wordTooWide = layout() != nullptr && layout()->totalMinimumSize().width() > width();
    if (width() > room.width() || height() > room.height() || wordTooWide) {
        ShowTextScrolling(room.size());
        adjustPosition(parentWidget());
    }
    KeepWithin(*this, room);
}

void CMessageBox::ShowTextScrolling(const QSize& room)
{
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"), Qt::FindDirectChildrenOnly);
    if (grid == nullptr || label == nullptr || grid->indexOf(label) < 0)
        return;
    const int boxWidth = width(); // as Qt sized it for the text
    if (scrolling == nullptr) {
        scrolling = new QTextEdit(this);
        scrolling->setObjectName(QStringLiteral("scrollingText"));
        scrolling->setReadOnly(true);
        scrolling->setFrameShape(QFrame::NoFrame);
        scrolling->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrolling->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Drawn as the label: the box's colours, no frame.
        QPalette colours = palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            colours.setBrush(group, QPalette::Base, colours.brush(group, QPalette::Window));
            colours.setBrush(group, QPalette::Text, colours.brush(group, QPalette::WindowText));
        }
        scrolling->setPalette(colours);
        scrolling->setPlainText(label->text());
        int row = 0;
        int column = 0;
        int rows = 0;
        int columns = 0;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        label->hide();
        grid->addWidget(scrolling, row, column, rows, columns);
        scrolling->show();
    }
    // What the rest of the box (margins, icon, buttons) takes beside and
    // under the text: the grid's least size around a text of a probe size.
    constexpr int kProbe = 100000;
    scrolling->setFixedSize(kProbe, kProbe);
    grid->invalidate();
    const QSize rest = grid->totalMinimumSize() - QSize(kProbe, kProbe);
    scrolling->ensurePolished();
    const QFontMetrics metrics(scrolling->font());
    const int textWidth = std::max(std::min(boxWidth, room.width()) - rest.width(), 10 * metrics.averageCharWidth());
    // Qt's wrap at word boundaries, else anywhere, leaves a word longer
    // than a line unwrapped at some widths: where it would at a width the
    // view takes (with its scroll bar or without), the view wraps anywhere.
    const auto laidOut = [&](QTextOption::WrapMode wrap, int width) {
        QTextDocument measure;
        measure.setDefaultFont(scrolling->font());
        measure.setDocumentMargin(scrolling->document()->documentMargin());
        QTextOption option = scrolling->document()->defaultTextOption();
        option.setWrapMode(wrap);
        measure.setDefaultTextOption(option);
        measure.setPlainText(scrolling->toPlainText());
        measure.setTextWidth(width);
        return measure.size();
    };
    QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    for (const int width : {textWidth, textWidth - scrolling->verticalScrollBar()->sizeHint().width()}) {
        if (laidOut(wrap, width).width() > width)
            wrap = QTextOption::WrapAnywhere;
    }
    scrolling->setWordWrapMode(wrap);
    const int whole = qCeil(laidOut(wrap, textWidth).height());
    const int textHeight = std::max(std::min(whole, room.height() - rest.height()), 3 * metrics.lineSpacing());
    scrolling->setFixedSize(textWidth, textHeight);
    // Qt sizes the box again around the text now, before it is shown.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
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
    CMessageBox box(DialogParent());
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
    // The box of no type: no icon, the application's title, OK alone.
    MessageBox(QString(), text, mtCustom, mbOK, 0);
}

bool CQtPrompt::InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked)
{
    QInputDialog dialog(DialogParent());
    dialog.setWindowTitle(caption);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(value);
    HoldTitle(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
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
