#include "IpAddressEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRegularExpressionValidator>

#include "NumberText.h"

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
        layout->addWidget(field, 1);
        fields[i] = field;
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            dotSkips = -1;
            if (text.size() == 3) {
                FixField(i);
                if (i < 3) {
                    fields[i + 1]->setFocus();
                    fields[i + 1]->selectAll();
                    // The operator may still type the dot after the number.
                    dotSkips = i + 1;
                }
            }
            emit addressChanged();
        });
        connect(field, &QLineEdit::editingFinished, this, [this, i] { FixField(i); });
    }
    setFocusProxy(fields[0]);
    FitFont();
}

CIpAddressEdit::~CIpAddressEdit()
{
    // The fields outlive this part of the object: a field that loses the
    // focus while the widgets go must not call back into it.
    for (QLineEdit* field : fields) {
        field->removeEventFilter(this);
        disconnect(field, nullptr, this, nullptr);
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

void CIpAddressEdit::FixField(int field) const
{
    const QString text = fields[field]->text();
    if (text.isEmpty())
        return;
    int value = 0;
    if (!Tarn::StrToIntStrict(text.toStdString(), value))
        return;
    const int held = Clamp(field, value);
    if (held != value || text != QString::number(value))
        fields[field]->setText(QString::number(held));
}

quint32 CIpAddressEdit::Address() const
{
    quint32 address = 0;
    for (int i = 0; i < 4; ++i) {
        // The field range is applied while typing and when a field is left,
        // not here: a value set by the program reads back unchanged.
        int value = 0;
        const bool number = Tarn::StrToIntStrict(fields[i]->text().toStdString(), value);
        const quint32 part = number ? static_cast<quint32>(qBound(0, value, 255)) : 0u;
        address = (address << 8) | part;
    }
    return address;
}

void CIpAddressEdit::SetAddress(quint32 address)
{
    for (int i = 0; i < 4; ++i) {
        const int part = static_cast<int>((address >> (8 * (3 - i))) & 0xFFu);
        fields[i]->setText(QString::number(part));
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

bool CIpAddressEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && dotSkips >= 0 && watched == fields[dotSkips])
        dotSkips = -1;
    if (event->type() == QEvent::KeyPress) {
        for (int i = 0; i < 4; ++i) {
            if (watched != fields[i])
                continue;
            auto* key = static_cast<QKeyEvent*>(event);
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
                    fields[i + 1]->setFocus();
                    fields[i + 1]->selectAll();
                }
                return true;
            }
            if (key->key() == Qt::Key_Backspace && i > 0 && fields[i]->cursorPosition() == 0 &&
                !fields[i]->hasSelectedText()) {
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
        }
    }
    return QFrame::eventFilter(watched, event);
}
