// Single-line edits whose rules limit what the operator types or pastes,
// never what the program sets: a text given with setText is shown and
// read back whole, however long it is or whatever it holds (Qt's own
// setMaxLength would cut it).
//
//   auto* ed = new TLimitedEdit(parent);
//   ed->SetMaxLength(5);       // typing and pasting stop at 5 characters
//   ed->SetDigitsOnly(true);   // characters other than 0-9 are refused
//   ed->setText("1234567");    // shown and returned whole
//
// A paste (the paste keys, the context menu, the middle button, a drop:
// the one policy of PasteGuard.h) or a typed character that would take
// the text beyond its limit is refused whole, never cut: the text stays as
// it was, and the edit beeps, shows why in a note (the sign of CInputSign,
// whose header says where the note stands and how long it stays) and
// emits inputRefused. A digits-only edit refuses, with the same sign,
// every character that is not an ASCII digit: a typed one on its own, and
// a paste or the input method's text that holds one as a whole. An edit
// given the characters it takes from the keys (SetTypedCharacters) refuses
// every other typed character with the same sign; its pastes are not
// judged by them. A drag
// that would be refused is refused as it enters the edit, so its source
// keeps its text. The edit also takes the note away at the operator's next
// edit of its text and when it is hidden. An edit that shortens the text is
// always allowed, so a long program-set text can be corrected. Undo and
// redo (the keys and the context menu) bring back a text the edit had,
// unjudged.
//
// TLabeledEdit adds the label that stands beside the edit (left or above),
// moves, shows and hides with it and takes the edit's enabled state.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <functional>
#include <utility>

#include "PasteGuard.h"

class CInputSign;

class TLimitedEdit : public QLineEdit, private IPasteJudge {
    Q_OBJECT
public:
    explicit TLimitedEdit(QWidget* parent = nullptr);

    // 0: no limit.
    void SetMaxLength(int length) { maxLength = length < 0 ? 0 : length; }
    int MaxLength() const { return maxLength; }
    void SetDigitsOnly(bool on) { digitsOnly = on; }
    bool DigitsOnly() const { return digitsOnly; }
    // The printable characters that typing may bring (`takes` true); the
    // sign of another says `reason`.
    void SetTypedCharacters(std::function<bool(QChar)> takes, const QString& reason)
    {
        typedTakes = std::move(takes);
        typedReason = reason;
    }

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
    void hideEvent(QHideEvent* event) override;

private:
    friend class CLimitValidator;
    // What the rules say of the operator's change from `before` to
    // `after`.
    enum class TRefusal { None, NotDigits, TooLong };
    TRefusal Judge(const QString& before, const QString& after) const;
    // Runs `f` as the operator's input; `pasting`: the input brings a
    // pasted or dropped text. A change refused inside it is signed after.
    template <class F>
    void AsInput(bool pasting, F&& f)
    {
        if (inputDepth++ == 0) {
            pastes = pasting;
            refused = TRefusal::None;
        }
        f();
        if (--inputDepth == 0 && refused != TRefusal::None) {
            const TRefusal why = refused;
            refused = TRefusal::None;
            Refuse(Reason(why, pastes));
        }
    }
    QString Reason(TRefusal why, bool pasting) const;
    void Refuse(const QString& reason);
    // Called by the validator for a change that the rules refuse.
    void Refused(TRefusal why) const { refused = why; }

    // The pastes and drops (IPasteJudge).
    QString PasteRefusal(const QLineEdit* field, const QString& text, int start, int removed) const override;
    void TakePaste(QLineEdit* field, const QString& text, int start, int removed) override;
    void RefusePaste(QLineEdit* field, const QString& reason) override;

    int maxLength = 0;
    bool digitsOnly = false;
    int inputDepth = 0;
    bool pastes = false;
    mutable TRefusal refused = TRefusal::None;
    QString lastText;
    std::function<bool(QChar)> typedTakes;
    QString typedReason;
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
