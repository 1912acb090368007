// Single-line edits whose rules limit what the operator types or pastes,
// never what the program sets: a text given with setText is shown and
// read back whole, however long it is or whatever it holds (Qt's own
// setMaxLength would cut it).
//
//   auto* ed = new TLimitedEdit(parent);
//   ed->SetMaxLength(5);       // typing and pasting stop at 5 characters
//   ed->SetDigitsOnly(true);   // typed and pasted characters other than 0-9 are dropped
//   ed->setText("1234567");    // shown and returned whole
//
// A paste (the paste keys, the context menu, the middle button, a drop)
// or a typed character that would take the text beyond its limit is
// refused whole, never cut: the text stays as it was, and the edit beeps,
// shows why in a note under itself (CInputSign) and emits inputRefused.
// The note goes with the next edit of the text or when the edit is hidden.
// An edit that shortens the text is always allowed, so a long program-set
// text can be corrected.
//
// TLabeledEdit adds the label that stands beside the edit (left or above),
// moves, shows and hides with it and takes the edit's enabled state.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

class CInputSign;

class TLimitedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TLimitedEdit(QWidget* parent = nullptr);

    // 0: no limit.
    void SetMaxLength(int length) { maxLength = length < 0 ? 0 : length; }
    int MaxLength() const { return maxLength; }
    void SetDigitsOnly(bool on) { digitsOnly = on; }
    bool DigitsOnly() const { return digitsOnly; }

    // The text as the operator's change would leave it, given the text
    // before it (what the rules let through of the inserted part); the
    // text before it when the change does not fit (`*fits` false).
    QString Limit(const QString& before, const QString& after, int* cursor, bool* fits = nullptr) const;

    // The note that shows the last sign (null before the first one).
    QLabel* Sign() const;

signals:
    // The operator's input was refused (the reason as shown).
    void inputRefused(const QString& reason);

protected:
    // The operator's input arrives through these; only changes made inside
    // them are limited.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class CLimitValidator;
    // Runs `f` as the operator's input; `pasting`: the input brings a
    // pasted or dropped text. A change refused inside it is signed after.
    template <class F>
    void AsInput(bool pasting, F&& f)
    {
        if (inputDepth++ == 0) {
            pastes = pasting;
            refused = false;
        }
        f();
        if (--inputDepth == 0 && refused) {
            refused = false;
            Refuse();
        }
    }
    void Refuse();
    // Called by the validator for a change that does not fit.
    void NoRoom() const { refused = true; }

    int maxLength = 0;
    bool digitsOnly = false;
    int inputDepth = 0;
    bool pastes = false;
    mutable bool refused = false;
    QString lastText;
    CInputSign* sign = nullptr;
};

class TLabeledEdit : public TLimitedEdit {
    Q_OBJECT
public:
    enum class TLabelPosition { Left, Above };

    TLabeledEdit(QWidget* parent, const QString& label, TLabelPosition position = TLabelPosition::Left,
                 int spacing = 3);

    QLabel* EditLabel() const { return label; }
    // Sets the label's text and places it again (a left label keeps its
    // right edge next to the edit).
    void SetLabelText(const QString& text);
    void SetLabelPosition(TLabelPosition position, int spacing = 3);
    void setVisible(bool visible) override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PlaceLabel();

    QPointer<QLabel> label;
    TLabelPosition position;
    int spacing;
};
