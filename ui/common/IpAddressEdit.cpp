#include "IpAddressEdit.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "AddressText.h"
#include "GbkQt.h"
#include "InputSign.h"
#include "NumberConvert.h"
#include "NumberText.h"

namespace {

const QString kNotAnAddress = QStringLiteral("粘贴的内容不是IP地址，也不是本段能容纳的数字");
const QString kFieldFull = QStringLiteral("本段已满，最多3位数字");
const QString kDigitsOnly = QStringLiteral("本段只能输入数字");

// The number of field `field` (0..3) of a packed address.
int Part(quint32 address, int field)
{
    return static_cast<int>((address >> (8 * (3 - field))) & 0xFFu);
}

QString RangeText(int field, int low, int high)
{
    return QStringLiteral("第%1段应在%2到%3之间").arg(field + 1).arg(low).arg(high);
}

QString BlankText(int field)
{
    return QStringLiteral("第%1段不能为空").arg(field + 1);
}

} // namespace

CIpAddressEdit::CIpAddressEdit(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(0);
    auto* validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignCenter);
            dot->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(dot);
            dots[i - 1] = dot;
        }
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field%1").arg(i));
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setValidator(validator);
        field->setMaxLength(3);
        field->setTextMargins(0, 0, 0, 0);
        field->setMinimumWidth(1);
        field->installEventFilter(this);
        // Installed last, it sees the pastes and drops first.
        GuardPastes(field, this);
        layout->addWidget(field, 1);
        fields[i] = field;
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            dotSkips = -1;
            changedFor = nullptr;
            // The operator is mending what the sign was about.
            if (signField == i)
                HideSign();
            // An undo (its edit is left to redo) brings back a text the
            // field had: no typed third digit, so nothing moves on.
            const bool undone = fields[i]->isRedoAvailable();
            if (text.size() == 3 && !undone) {
                FixField(i);
                if (i < 3) {
                    MoveTo(i + 1);
                    // The operator may still type the dot after the number.
                    dotSkips = i + 1;
                }
            }
            emit addressChanged();
        });
        connect(field, &QLineEdit::editingFinished, this, [this, i] {
            // Left (or Return): the control that has the focus now is the
            // one the operator went to.
            if (FixField(i)) {
                changedFor = QApplication::focusWidget();
                changedField = i;
            }
        });
    }
    // The focus went on from the control it took with the change: the
    // operator has had the sign before him.
    focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != changedFor)
            changedFor = nullptr;
    });
    setFocusProxy(fields[0]);
    FitFont();
}

CIpAddressEdit::~CIpAddressEdit()
{
    // The fields outlive this part of the object: a field that loses the
    // focus while the widgets go must not call back into it.
    disconnect(focusWatch);
    for (int i = 0; i < 4; ++i) {
        fields[i]->removeEventFilter(this);
        disconnect(fields[i], nullptr, this, nullptr);
    }
}

void CIpAddressEdit::FitFont()
{
    // The editor keeps its designed width (100 pixels); the usual sans fonts
    // are wider than the one it was laid out for, so the fields take the
    // largest size of the editor's font at which "255" shows unscrolled.
    QFont font = this->font();
    const int wanted = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const int margins = layout() ? layout()->contentsMargins().left() + layout()->contentsMargins().right() : 0;
    const int available = contentsRect().width() - margins;
    int size = qMax(wanted, 6);
    for (; size > 6; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        const int dot = metrics.horizontalAdvance(QLatin1Char('.')) + 2;
        // A line edit keeps 2 pixels on either side of its text, and 1 for the cursor.
        const int field = metrics.horizontalAdvance(QStringLiteral("255")) + 5;
        if (4 * field + 3 * dot <= available)
            break;
    }
    font.setPixelSize(size);
    const int dotWidth = QFontMetrics(font).horizontalAdvance(QLatin1Char('.')) + 2;
    for (QLineEdit* field : fields)
        field->setFont(font);
    for (QLabel* dot : dots) {
        dot->setFont(font);
        dot->setFixedWidth(dotWidth);
    }
}

void CIpAddressEdit::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    FitFont();
}

void CIpAddressEdit::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitFont();
}

int CIpAddressEdit::Clamp(int field, int value) const
{
    if (value < low[field])
        return low[field];
    if (value > high[field])
        return high[field];
    return value;
}

void CIpAddressEdit::hideEvent(QHideEvent* event)
{
    HideSign();
    QFrame::hideEvent(event);
}

bool CIpAddressEdit::FixField(int field)
{
    const QString text = fields[field]->text();
    if (text.isEmpty())
        return false;
    int value = 0;
    if (!Tarn::StrToIntStrict(text.toStdString(), value))
        return false;
    const int held = Clamp(field, value);
    if (held != value || text != QString::number(value))
        fields[field]->setText(QString::number(held));
    if (held == value)
        return false;
    Refuse(field, RangeText(field, low[field], high[field]));
    return true;
}

bool CIpAddressEdit::ChangedAsConfirming()
{
    const bool unseen = changedFor != nullptr;
    changedFor = nullptr;
    // The confirming key took the sign away as the operator worked in the
    // button: the dialog stays open with it.
    if (unseen && sign != nullptr && !sign->IsShown()) {
        sign->Show(fields[changedField], RangeText(changedField, low[changedField], high[changedField]));
        signField = changedField;
    }
    return unseen;
}

bool CIpAddressEdit::SignFieldWithoutNumber()
{
    for (int i = 0; i < 4; ++i) {
        if (!FieldNumber(i)) {
            fields[i]->setFocus(Qt::OtherFocusReason);
            Refuse(i, fields[i]->text().isEmpty() ? BlankText(i) : RangeText(i, low[i], high[i]));
            return true;
        }
    }
    return false;
}

std::optional<int> CIpAddressEdit::FieldNumber(int field) const
{
    // The field range is applied while typing and when a field is left,
    // not here: a value set by the program reads back unchanged.
    int value = 0;
    if (!Tarn::StrToIntStrict(fields[field]->text().toStdString(), value) || value < 0 || value > 255)
        return std::nullopt;
    return value;
}

std::optional<quint32> CIpAddressEdit::Address() const
{
    quint32 address = 0;
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> value = FieldNumber(i);
        if (!value)
            return std::nullopt;
        address = (address << 8) | static_cast<quint32>(*value);
    }
    return address;
}

void CIpAddressEdit::SetAddress(quint32 address)
{
    for (int i = 0; i < 4; ++i) {
        fields[i]->setText(QString::number(Part(address, i)));
    }
}

void CIpAddressEdit::ClearAddress()
{
    for (QLineEdit* field : fields)
        field->clear();
}

int CIpAddressEdit::FilledFields() const
{
    int count = 0;
    for (QLineEdit* field : fields)
        count += field->text().isEmpty() ? 0 : 1;
    return count;
}

void CIpAddressEdit::SetFieldRange(int field, int lowValue, int highValue)
{
    if (field < 0 || field > 3 || lowValue > highValue)
        return;
    low[field] = qBound(0, lowValue, 255);
    high[field] = qBound(0, highValue, 255);
}

void CIpAddressEdit::MoveTo(int field)
{
    fields[field]->setFocus();
    fields[field]->selectAll();
}

int CIpAddressEdit::FieldIndex(const QObject* watched) const
{
    for (int i = 0; i < 4; ++i) {
        if (watched == fields[i])
            return i;
    }
    return -1;
}

QLabel* CIpAddressEdit::Sign() const
{
    return sign != nullptr ? sign->Note() : nullptr;
}

void CIpAddressEdit::Refuse(int field, const QString& reason)
{
    if (sign == nullptr)
        sign = new CInputSign(this);
    sign->Show(fields[field], reason);
    signField = field;
    emit inputRefused(reason);
}

void CIpAddressEdit::HideSign()
{
    signField = -1;
    if (sign != nullptr)
        sign->Hide();
}

QString CIpAddressEdit::DigitsRefusal(int field, const QString& inserted, const QString& after,
                                      const QString& notNumber) const
{
    const QLineEdit* edit = fields[field];
    QString probe = after;
    int position = 0;
    int value = 0;
    if (inserted.isEmpty() || edit->validator()->validate(probe, position) != QValidator::Acceptable ||
        !Tarn::StrToIntStrict(after.toStdString(), value))
        return notNumber;
    // Below the range is a start that more digits may still mend, unless
    // the field is full.
    if (value > high[field] || (after.size() == edit->maxLength() && value < low[field]))
        return RangeText(field, low[field], high[field]);
    return {};
}

QString CIpAddressEdit::CommitRefusal(int field, const QString& committed) const
{
    if (!AllAsciiDigits(committed))
        return kDigitsOnly;
    const QLineEdit* edit = fields[field];
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    QString after = edit->text();
    after.replace(start, static_cast<int>(edit->selectedText().size()), committed);
    if (after.size() > edit->maxLength())
        return kFieldFull;
    return DigitsRefusal(field, committed, after, kFieldFull);
}

QString CIpAddressEdit::PasteRefusal(const QLineEdit* edit, const QString& pasted, int start, int removed) const
{
    // Only the fields' own guards ask: `edit` is one of them.
    const int field = FieldIndex(edit);
    const QString text = TrimText(pasted);
    uint32_t address = 0;
    if (Tarn::ReadDottedIp(text.toStdString(), address)) {
        for (int i = 0; i < 4; ++i) {
            const int part = Part(address, i);
            if (part != Clamp(i, part))
                return RangeText(i, low[i], high[i]);
        }
        return {};
    }
    // Digits go where typed digits would: over the selection or at the
    // cursor, as long as the field can hold the result.
    QString after = edit->text();
    after.replace(start, removed, text);
    return DigitsRefusal(field, text, after, kNotAnAddress);
}

void CIpAddressEdit::TakePaste(QLineEdit* edit, const QString& pasted, int start, int removed)
{
    dotSkips = -1;
    changedFor = nullptr;
    const QString text = TrimText(pasted);
    uint32_t address = 0;
    if (Tarn::ReadDottedIp(text.toStdString(), address)) {
        SetAddress(address);
        fields[3]->setFocus();
        fields[3]->end(false);
        emit addressChanged();
        return;
    }
    edit->setSelection(start, removed);
    edit->insert(text);
}

void CIpAddressEdit::RefusePaste(QLineEdit* edit, const QString& reason)
{
    dotSkips = -1;
    Refuse(FieldIndex(edit), reason);
}

bool CIpAddressEdit::TypedIntoFullField(int field, const QKeyEvent* key)
{
    const QString text = key->text();
    QLineEdit* edit = fields[field];
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (text.size() != 1 || text[0] < QLatin1Char('0') || text[0] > QLatin1Char('9') || (key->modifiers() & commands) ||
        edit->hasSelectedText() || edit->text().size() < edit->maxLength())
        return false;
    if (field < 3 && edit->cursorPosition() == edit->text().size()) {
        // The digit starts the next field, as in the usual address editors.
        FixField(field);
        MoveTo(field + 1);
        fields[field + 1]->insert(text);
    } else {
        Refuse(field, kFieldFull);
    }
    return true;
}

bool CIpAddressEdit::KeyPressed(int i, const QKeyEvent* key)
{
    const bool dot = key->key() == Qt::Key_Period || key->key() == Qt::Key_Space;
    const bool skipped = dotSkips == i;
    if (!key->text().isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        dotSkips = -1;
    if (dot && skipped) {
        // The dot after a full field that already moved on: done.
        return true;
    }
    if (dot && i < 3) {
        // "." moves to the next field, as in the usual address editors.
        if (!fields[i]->text().isEmpty()) {
            FixField(i);
            MoveTo(i + 1);
        }
        return true;
    }
    if (TypedIntoFullField(i, key))
        return true;
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString text = key->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & commands) && !AllAsciiDigits(text)) {
        // Neither a digit nor a dot that moves on: refused, with the sign.
        Refuse(i, kDigitsOnly);
        return true;
    }
    if (key->key() == Qt::Key_Backspace && i > 0 && fields[i]->cursorPosition() == 0 && !fields[i]->hasSelectedText()) {
        fields[i - 1]->setFocus();
        fields[i - 1]->end(false);
        return true;
    }
    if (key->key() == Qt::Key_Right && i < 3 && fields[i]->cursorPosition() == fields[i]->text().size()) {
        fields[i + 1]->setFocus();
        fields[i + 1]->home(false);
        return true;
    }
    if (key->key() == Qt::Key_Left && i > 0 && fields[i]->cursorPosition() == 0) {
        fields[i - 1]->setFocus();
        fields[i - 1]->end(false);
        return true;
    }
    return false;
}

bool CIpAddressEdit::eventFilter(QObject* watched, QEvent* event)
{
    const int i = FieldIndex(watched);
    if (i < 0)
        return QFrame::eventFilter(watched, event);
    QLineEdit* edit = fields[i];
    switch (event->type()) {
    case QEvent::FocusOut:
        // A state of the typing ends when the operator leaves its field.
        if (dotSkips == i)
            dotSkips = -1;
        break;
    case QEvent::KeyPress:
        if (KeyPressed(i, static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::InputMethod: {
        const QString committed = static_cast<QInputMethodEvent*>(event)->commitString();
        if (committed.isEmpty())
            break;
        dotSkips = -1;
        const QString refusal = CommitRefusal(i, committed);
        if (refusal.isEmpty())
            break;
        Refuse(i, refusal);
        // The composition ends without its text.
        QInputMethodEvent ended;
        QCoreApplication::sendEvent(edit, &ended);
        return true;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
