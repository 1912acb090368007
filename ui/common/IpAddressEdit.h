// An IPv4 address editor: four number fields separated by dots.
// Values are packed with the first number in the most significant byte.
// There is no address while a field is blank (a blank field is never read
// as 0). A typed number outside its field's range
// (0..255 unless SetFieldRange says otherwise) is pulled back into the
// range when its third digit is typed or the field is left, with the same
// sign as a refusal (below).
// The third digit moves on to the next field with its text selected; "."
// moves on from a field that is not blank, except right after such a move,
// where it is the dot of the full field and does nothing. So an address
// typed with or without the dots after full fields reads as typed. A digit
// typed into a full field whose cursor stands at its end goes on to the
// next field (replacing its text); anywhere else in a full field it is
// refused.
// A character typed that is neither a digit nor a dot is refused; so is
// the input method's text unless it is digits that the field can hold.
// Undo and redo (the keys and the context menu) bring back a text the
// field had, unsigned; a number of three digits that undo brings back does
// not move on.
// A paste (the paste keys, the context menu, the middle button, a drop:
// the one policy of PasteGuard.h) into any field takes a whole dotted
// address, blanks around it trimmed, into all four fields, or digits that
// the field can hold; anything else (an address with a number outside its
// field's range included) is refused and changes nothing. A drag that
// would be refused is refused as it enters the field, so its source keeps
// its text.
// A refusal or a change of what was typed beeps, shows its reason in a
// note by the field and emits inputRefused: the sign of CInputSign, whose
// header says where the note stands and how long it stays. The editor also
// takes the note away when that field is edited again and when the editor
// is hidden (its dialog closed).
// A number pulled into its range as the focus leaves its field is also
// remembered with the control that took the focus: a dialog asks
// ChangedAsConfirming, and then SignFieldWithoutNumber, before it takes
// the address (see there).
#pragma once

#include <QFrame>
#include <QPointer>
#include <QtGlobal>

#include <optional>

#include "PasteGuard.h"

class CInputSign;
class QKeyEvent;
class QLabel;
class QLineEdit;

class CIpAddressEdit : public QFrame, private IPasteJudge {
    Q_OBJECT
public:
    explicit CIpAddressEdit(QWidget* parent = nullptr);
    ~CIpAddressEdit() override;

    // The address shown; none while a field is blank.
    std::optional<quint32> Address() const;
    void SetAddress(quint32 address);
    void ClearAddress();
    // The number of fields that are not blank.
    int FilledFields() const;
    // Holds field `field` (0..3) to [low, high].
    void SetFieldRange(int field, int low, int high);
    QLineEdit* Field(int index) const { return fields[index]; }
    // The note that shows the last sign (null before the first one).
    QLabel* Sign() const;
    // True when a number was changed as its field was left for the control
    // that has had the focus ever since, and the address has not been
    // edited since: the confirming click or key (a click, or Tab onto the
    // button and its key) came with the change, so the operator has not
    // confirmed what he saw, and the dialog stays open with the sign (shown
    // again when the confirming key took it away). The answer is given once; the next confirm takes the address as shown.
    bool ChangedAsConfirming();
    // When a field holds no number (it is blank, or holds what no input of
    // the operator leaves there: no number from 0 to 255): shows the sign
    // under the first such field, puts the focus there and gives true. A
    // dialog asks this before it takes the address, and stays open on true;
    // on false there is an address.
    bool SignFieldWithoutNumber();

signals:
    void addressChanged();
    // The operator's input was refused or changed (the reason as shown).
    void inputRefused(const QString& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int FieldIndex(const QObject* watched) const;
    // The number from 0 to 255 that field `field` holds; none when it is
    // blank or holds anything else.
    std::optional<int> FieldNumber(int field) const;
    int Clamp(int field, int value) const;
    // Pulls the field's number into its range; a change is signed and
    // gives true.
    bool FixField(int field);
    void MoveTo(int field);
    bool TypedIntoFullField(int field, const QKeyEvent* key);
    bool KeyPressed(int field, const QKeyEvent* key);
    // Why field `field` cannot hold `after`, its text with `inserted` put
    // in; `notNumber` when that is no number of up to three digits.
    QString DigitsRefusal(int field, const QString& inserted, const QString& after, const QString& notNumber) const;
    // Why the input method's `committed` text is refused in field `field`.
    QString CommitRefusal(int field, const QString& committed) const;
    // The pastes and drops (IPasteJudge), as said above.
    QString PasteRefusal(const QLineEdit* field, const QString& text, int start, int removed) const override;
    void TakePaste(QLineEdit* field, const QString& text, int start, int removed) override;
    void RefusePaste(QLineEdit* field, const QString& reason) override;
    // Beeps, shows `reason` under field `field` and emits inputRefused.
    void Refuse(int field, const QString& reason);
    void HideSign();
    void FitFont();

    QLineEdit* fields[4] = {};
    QMetaObject::Connection focusWatch;
    QLabel* dots[3] = {};
    CInputSign* sign = nullptr;
    int signField = -1;
    int low[4] = {0, 0, 0, 0};
    int high[4] = {255, 255, 255, 255};
    // The field the focus moved to when the one before it was full: a dot
    // typed right after that belongs to the full field and is swallowed.
    int dotSkips = -1;
    // The control that took the focus when a number was last changed as
    // its field was left; null once the focus has gone elsewhere, after
    // the operator's next edit and once ChangedAsConfirming has answered.
    QPointer<QWidget> changedFor;
    // The field whose number was changed then.
    int changedField = 0;
};
