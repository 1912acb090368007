// Every length-limited field of every window: a paste that does not fit is
// refused whole with a visible sign, from the paste keys and from a drop
// (refused as the drag enters), never cut to what fits; a paste that fits
// is taken. A digits-only field signs every character it drops, typed or
// pasted. Every such field is one of the project's limited edits (or a
// field of the address editor, which has its own suite), so no window can
// bring a field that cuts silently; and every field of every window that
// drops a typed character signs it, so none drops one silently. The note
// of every sign, in every window that shows one, covers no control that
// the operator can use nor a greyed caption or value, and lies whole on
// the screen.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "FieldInput.h"
#include "IpAddressEdit.h"
#include "LimitedEdit.h"
#include "LookFixture.h"
#include "NotePlace.h"
#include "Screens.h"
#include "formDevMain.h"
#include "formIotDev.h"

namespace {

using LimitedFields = LookFixture;

// The limit of `field` as the operator meets it (0: none).
int LimitOf(const QLineEdit* field)
{
    if (const auto* limited = qobject_cast<const TLimitedEdit*>(field))
        return limited->MaxLength();
    return field->maxLength() < 32767 ? field->maxLength() : 0;
}

// Pastes `text` at the end of `field`, or drags it there and drops it
// where the field accepts the drag (the display sends no drop elsewhere):
// accepted as it enters when it `fits`.
void Paste(QLineEdit* field, const QString& text, bool drop, bool fits)
{
    field->setFocus();
    field->end(false);
    if (!drop) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    const QPoint end(field->width() - 1, field->height() / 2);
    EXPECT_EQ(DragText(field, text, end, {}, TDragEnd::DropWhereAccepted).entered, fits);
}

// A digits-only `field`, empty: a paste or drop that holds a letter, and a
// typed letter, are refused with the sign.
void ExpectDigitsOnly(TLimitedEdit* field)
{
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "drop of 1a" : "Ctrl+V of 1a");
        field->setText(QString());
        QSignalSpy refusals(field, &TLimitedEdit::inputRefused);
        Paste(field, QStringLiteral("1a"), drop, false);
        EXPECT_EQ(field->text(), QString());
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_EQ(refusals.front().front().toString(), QStringLiteral("粘贴的内容不全是数字，本栏只能输入数字"));
    }
    field->setText(QString());
    QSignalSpy refusals(field, &TLimitedEdit::inputRefused);
    QTest::keyClicks(field, QStringLiteral("a"));
    EXPECT_EQ(field->text(), QString());
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals.front().front().toString(), QStringLiteral("本栏只能输入数字"));
    ASSERT_NE(field->Sign(), nullptr);
    EXPECT_TRUE(field->Sign()->isVisible());
}

using TFound = std::set<std::tuple<std::string, std::string, int>>;

// Tries every limited field of `window` (shown) and adds it to `found`,
// and to `digits` when it takes digits only.
void TryLimitedFields(QWidget* window, const std::string& name, TFound& found, TFound& digits)
{
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
        const int limit = LimitOf(field);
        if (limit <= 0)
            continue;
        const std::string fieldName = field->objectName().toStdString();
        SCOPED_TRACE(name + " " + fieldName + " (" + std::to_string(limit) + ")");
        if (qobject_cast<CIpAddressEdit*>(field->parentWidget()) != nullptr)
            continue;
        auto* limited = qobject_cast<TLimitedEdit*>(field);
        ASSERT_NE(limited, nullptr) << "a length-limited field that is no limited edit";
        found.insert({name, fieldName, limit});
        if (!field->isEnabled() || field->isReadOnly())
            continue;
        // Shown, as the operator meets it (a field of a hidden page too).
        const bool shown = field->isVisible();
        if (!shown)
            field->show();
        const QString before = field->text();
        for (const bool drop : {false, true}) {
            SCOPED_TRACE(drop ? "drop" : "Ctrl+V");
            field->setText(QString());
            QSignalSpy refusals(limited, &TLimitedEdit::inputRefused);
            Paste(field, QString(limit + 1, QLatin1Char('1')), drop, false);
            EXPECT_EQ(field->text(), QString());
            EXPECT_EQ(refusals.size(), 1);
            ASSERT_NE(limited->Sign(), nullptr);
            EXPECT_TRUE(limited->Sign()->isVisible());

            const QString fits(limit, QLatin1Char('1'));
            Paste(field, fits, drop, true);
            EXPECT_EQ(field->text(), fits);
            EXPECT_FALSE(limited->Sign()->isVisible());
        }
        if (limited->DigitsOnly()) {
            digits.insert({name, fieldName, limit});
            ExpectDigitsOnly(limited);
        }
        field->setText(before);
        if (!shown)
            field->hide();
    }
}

// Shows every window and dialog, the host window and each live view, and
// hands each to `look` with its name.
void ForEveryWindow(Iot::CIotClient* client, const std::string& hostAddress,
                    std::unique_ptr<Iot::CIotClient> hostWindowClient,
                    const std::function<void(QWidget*, const std::string&)>& look)
{
    {
        const CEveryWindow every(client, hostAddress);
        for (const auto& [name, open] : every.windows) {
            std::unique_ptr<QWidget> window = open();
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            look(window.get(), name);
            window->close();
        }
    }
    {
        TfrmDevMain window(nullptr, hostWindowClient.release());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        look(&window, "host-window");
    }
    ForEachLiveView(client, [&](std::unique_ptr<TfrmIotDev>& view) {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        look(view.get(), view->metaObject()->className());
        view.reset();
    });
}

// The shown `note` of a sign in `field` (of `owner`): whole on the screen,
// over no control, nearer to its field than to any other.
void ExpectNoteClear(const QLabel* note, const QWidget* field, const QWidget* owner)
{
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    const QRect shown = ShownRect(*note);
    EXPECT_TRUE(WholeOnScreen(*note)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    EXPECT_EQ(CoveredControls(*note).toStdString(), "") << "the note over " << field->objectName().toStdString();
    EXPECT_EQ(NearerFields(*note, *field, *owner).toStdString(), "")
        << "the note as near to these as to " << field->objectName().toStdString() << " at " << shown.x() << ","
        << shown.y();
}

} // namespace

TEST_F(LimitedFields, EveryLimitedFieldRefusesAPasteThatDoesNotFit)
{
    TFound found;
    TFound digits;
    ForEveryWindow(client.get(), host->Address(), NewLoggedInClient(),
                   [&](QWidget* window, const std::string& name) { TryLimitedFields(window, name, found, digits); });

    // The fields the table must have met (the window, the field, its limit).
    const TFound pinned = {
        {"prop-config", "ledUiBase", 8},
        {"prop-config", "ledUiScale", 8},
        {"prop-config", "ledUiPropName", 32},
        {"module-sn", "ledBatch", 3},
        {"module-sn", "ledNO", 4},
        {"install-device", "ledDevName", 28},
        {"host-window", "edIntfAddr", 5},
        {"host-window", "edRemark", 128},
        {"new-rule", "ledParam1", 28},
        {"alarm-condition", "lbPreTime", 9},
        {"di-transform", "ledZeroValue", 12},
    };
    for (const auto& row : pinned) {
        EXPECT_TRUE(found.count(row) == 1)
            << std::get<0>(row) << " " << std::get<1>(row) << " (" << std::get<2>(row) << ") was not met";
    }
    // The digits-only fields among them that the table must have met.
    const TFound pinnedDigits = {
        {"ai-transform", "ledInputMax", 5}, {"install-device", "ledDevAddr", 3}, {"host-window", "edIntfAddr", 5},
        {"module-sn", "ledBatch", 3},       {"alarm-condition", "lbPreTime", 9},
    };
    for (const auto& row : pinnedDigits) {
        EXPECT_TRUE(digits.count(row) == 1) << std::get<0>(row) << " " << std::get<1>(row) << " (" << std::get<2>(row)
                                            << ") was not met as a digits-only field";
    }
}

// Every sign of every window: a paste that a limited field refuses, and
// one that each field of each address editor refuses ("abc"); its note
// covers no control of its window nor a greyed caption or value, stands
// nearer to its field than to any other and lies whole on the screen, in
// the narrowest dialog too ("主机IP信息", 248 pixels wide).
TEST_F(LimitedFields, EveryNoteCoversNoControl)
{
    std::set<std::string> signed_;
    ForEveryWindow(client.get(), host->Address(), NewLoggedInClient(), [&](QWidget* window, const std::string& name) {
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            auto* limited = qobject_cast<TLimitedEdit*>(field);
            auto* address = qobject_cast<CIpAddressEdit*>(field->parentWidget());
            if ((limited == nullptr && address == nullptr) || !field->isEnabled() || field->isReadOnly())
                continue;
            const std::string fieldName =
                (address != nullptr ? address->objectName() + QLatin1Char('.') : QString()).toStdString() +
                field->objectName().toStdString();
            SCOPED_TRACE(name + " " + fieldName);
            // Shown, as the operator meets it (a field of a hidden page too).
            QWidget* shownPart = address != nullptr ? static_cast<QWidget*>(address) : field;
            const bool shown = shownPart->isVisible();
            if (!shown)
                shownPart->show();
            const QString before = field->text();
            if (limited != nullptr) {
                const int limit = limited->MaxLength();
                if (limit <= 0 && !limited->DigitsOnly())
                    continue;
                field->setText(QString());
                Paste(field, limited->DigitsOnly() ? QStringLiteral("1a") : QString(limit + 1, QLatin1Char('1')), false,
                      false);
                ExpectNoteClear(limited->Sign(), field, field);
            } else {
                Paste(field, QStringLiteral("abc"), false, false);
                ExpectNoteClear(address->Sign(), field, address);
            }
            signed_.insert(name);
            field->setText(before);
            if (!shown)
                shownPart->hide();
        }
    });
    // The windows the walk must have signed in.
    for (const char* name : {"ip", "module-sn", "install-device", "prop-config", "host-window", "alarm-condition"})
        EXPECT_EQ(signed_.count(name), 1u) << name << " showed no note";
}

namespace {

// The note of a sign that is shown, anywhere (within its window or a
// window of its own).
const QLabel* ShownNote()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == QLatin1String("inputSign") && widget->isVisible())
            return qobject_cast<const QLabel*>(widget);
    }
    return nullptr;
}

// The characters tried on every field: a letter, a digit, signs and a
// space.
const QString kTypedProbes = QStringLiteral("a1+-. ");

} // namespace

// Every field of every window that takes typing (line edits, the fields of
// the address editor, of list boxes and of spin boxes): each character of
// kTypedProbes typed into it, emptied, either shows in it or is signed with
// a note. A field that drops a character silently fails here, whatever
// its kind.
TEST_F(LimitedFields, EveryFieldThatDropsATypedCharacterSignsIt)
{
    std::set<std::string> dropping;
    std::set<std::string> tried;
    ForEveryWindow(client.get(), host->Address(), NewLoggedInClient(), [&](QWidget* window, const std::string& name) {
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            if (!field->isEnabled() || field->isReadOnly() || field->window() != window)
                continue;
            auto* address = qobject_cast<CIpAddressEdit*>(field->parentWidget());
            auto* spin = qobject_cast<QAbstractSpinBox*>(field->parentWidget());
            if (spin != nullptr && spin->isReadOnly())
                continue;
            const std::string fieldName = ((address != nullptr    ? address->objectName() + QLatin1Char('.')
                                                : spin != nullptr ? spin->objectName() + QLatin1Char('.')
                                                                  : QString()) +
                                           field->objectName())
                                              .toStdString();
            SCOPED_TRACE(name + " " + fieldName);
            // Shown, as the operator meets it (a field of a hidden page too).
            QWidget* shownPart = address != nullptr ? static_cast<QWidget*>(address)
                : spin != nullptr                   ? static_cast<QWidget*>(spin)
                                                    : field;
            const bool shown = shownPart->isVisible();
            if (!shown)
                shownPart->show();
            const QString before = field->text();
            tried.insert(name + " " + fieldName);
            for (const QChar probe : kTypedProbes) {
                // The address editor's dot and space move on to its next
                // field: not a character it drops.
                if (address != nullptr && (probe == QLatin1Char('.') || probe == QLatin1Char(' ')))
                    continue;
                SCOPED_TRACE(std::string("typed ") + QString(probe).toStdString());
                if (spin != nullptr) {
                    // Where its first part begins.
                    spin->setFocus();
                    field->home(false);
                } else {
                    field->setText(QString());
                    field->setFocus();
                }
                if (const QLabel* previous = ShownNote())
                    const_cast<QLabel*>(previous)->hide();
                const QString was = field->text();
                const int cursor = field->cursorPosition();
                QTest::keyClicks(spin != nullptr ? static_cast<QWidget*>(spin) : field, QString(probe));
                // A spin box takes a character it changes its text with or
                // moves on by (the separator of its parts).
                const bool taken = spin != nullptr ? field->text() != was || field->cursorPosition() != cursor
                                                   : field->text() != was && field->text().contains(probe);
                if (!taken && ShownNote() == nullptr) {
                    dropping.insert(name + " " + fieldName + " drops \"" + QString(probe).toStdString() + "\"");
                }
            }
            field->setText(before);
            if (!shown)
                shownPart->hide();
        }
    });
    std::string silent;
    for (const std::string& line : dropping)
        silent += line + "\n";
    EXPECT_EQ(silent, "") << "fields that drop a typed character without a sign";
    // Fields the walk must have tried.
    for (const char* field : {"TfrmCDMA edPhoneDo", "host-window edRemark", "ip edIP.", "alarm-condition lbPreTime"}) {
        EXPECT_TRUE(
            std::any_of(tried.begin(), tried.end(), [&](const std::string& name) { return name.rfind(field, 0) == 0; }))
            << field << " was not tried";
    }
}
