// The note that an edit shows beside a field it refused input for: its
// life on its own clock, and its place: part of its field's window where
// it has room there (never over another window or a box, never taking a
// click), with its field when the window moves, whole on the screen, over
// no control the operator can use, one note at a time; it goes once the
// operator works in another control.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "FieldInput.h"
#include "InputSign.h"
#include "IpAddressEdit.h"
#include "LimitedEdit.h"
#include "ModalAction.h"
#include "NotePlace.h"

namespace {

// A clock that a test turns: every life asked for is kept until the test
// ends it.
struct SFakeSignClock {
    struct SLife {
        int ms;
        std::function<void()> expire;
    };
    std::vector<SLife> lives;
    CScopedSignTimer scope{[this](QObject*, int ms, std::function<void()> expire) {
        lives.push_back({ms, std::move(expire)});
    }};
};

// A third digit typed after "19" at the end of the first field (which
// holds 1..255 there) is pulled back: the editor signs it.
void SignFirstField(CIpAddressEdit* edit)
{
    edit->SetAddress(0xC0000201u); // 192.0.2.1
    QLineEdit* field = edit->Field(0);
    field->setFocus();
    field->setText(QStringLiteral("99"));
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("9"));
}

class SignedWindow : public ::testing::Test {
public:
    void SetUp() override
    {
        window.resize(260, 160);
        edit = new CIpAddressEdit(&window);
        edit->setGeometry(10, 10, 100, 22);
        limited = new TLimitedEdit(&window);
        limited->setGeometry(10, 90, 100, 22);
        limited->SetMaxLength(3);
    }

    // Shows the window with its top left corner at `at` (global).
    void ShowAt(QPoint at)
    {
        window.move(at);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.pos() == at; }));
    }

    // Types one character too many into the limited edit.
    void SignLimited()
    {
        limited->setText(QStringLiteral("abc"));
        limited->setFocus();
        limited->end(false);
        QTest::keyClicks(limited, QStringLiteral("d"));
    }

    // Leaves the editor's first field holding 0 for the limited edit: the
    // field's 0 becomes 1, and the editor signs it. Its sign.
    QLabel* LeaveFirstFieldCorrected()
    {
        QLineEdit* field = edit->Field(0);
        field->setFocus();
        field->setText(QStringLiteral("0"));
        limited->setFocus();
        return edit->Sign();
    }

    QWidget window;
    CIpAddressEdit* edit = nullptr;
    TLimitedEdit* limited = nullptr;
};

// A click of the left button on the middle of `widget`, as the display
// delivers it: to its window, which gives the focus and then the press to
// the widget there.
void ClickOnScreen(QWidget* widget)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, QPoint(widget->width() / 2, widget->height() / 2)));
}

// The wheel turned one step over the middle of `widget`, as the display
// delivers it (see ClickOnScreen).
void WheelOnScreen(QWidget* widget)
{
    static ulong timestamp = 1;
    QWidget* window = widget->window();
    const QPointF at = widget->mapTo(window, QPoint(widget->width() / 2, widget->height() / 2));
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    wheel.setTimestamp(timestamp += 1000);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(window->windowHandle(), &wheel);
}

QPoint Below(const QWidget* field)
{
    return field->mapToGlobal(QPoint(0, field->height()));
}

// Where `note` stands on the screen.
QRect Shown(const QLabel* note)
{
    return ShownRect(*note);
}

} // namespace

// The note lives ten seconds on its clock: a later sign starts a life of
// its own, which the end of an earlier one does not cut short.
TEST_F(SignedWindow, NoteLivesTenSecondsOnItsClock)
{
    ShowAt(QPoint(40, 40));
    const struct {
        const char* name;
        std::function<void(SignedWindow*)> sign;
        std::function<QLabel*(SignedWindow*)> note;
    } cases[] = {
        {"address editor", [](SignedWindow* t) { SignFirstField(t->edit); },
         [](SignedWindow* t) { return t->edit->Sign(); }},
        {"limited edit", [](SignedWindow* t) { t->SignLimited(); }, [](SignedWindow* t) { return t->limited->Sign(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SFakeSignClock clock;
        c.sign(this);
        ASSERT_EQ(clock.lives.size(), 1u);
        EXPECT_EQ(clock.lives[0].ms, 10000);
        QLabel* note = c.note(this);
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());

        c.sign(this);
        ASSERT_EQ(clock.lives.size(), 2u);
        EXPECT_EQ(clock.lives[1].ms, 10000);
        clock.lives[0].expire();
        EXPECT_TRUE(note->isVisible()) << "the first sign's end took the second one away";
        clock.lives[1].expire();
        EXPECT_FALSE(note->isVisible());
    }
}

// The note stays under its field when the window is moved, instead of
// floating where the field was.
TEST_F(SignedWindow, NoteFollowsItsFieldWhenTheWindowMoves)
{
    SFakeSignClock clock;
    const struct {
        const char* name;
        std::function<void(SignedWindow*)> sign;
        std::function<QLabel*(SignedWindow*)> note;
        std::function<QWidget*(SignedWindow*)> field;
    } cases[] = {
        {"address editor", [](SignedWindow* t) { SignFirstField(t->edit); },
         [](SignedWindow* t) { return t->edit->Sign(); },
         [](SignedWindow* t) -> QWidget* { return t->edit->Field(0); }},
        {"limited edit", [](SignedWindow* t) { t->SignLimited(); }, [](SignedWindow* t) { return t->limited->Sign(); },
         [](SignedWindow* t) -> QWidget* { return t->limited; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.hide();
        ShowAt(QPoint(40, 40));
        c.sign(this);
        QLabel* note = c.note(this);
        QWidget* field = c.field(this);
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->isVisible());
        EXPECT_EQ(Shown(note).topLeft(), Below(field));

        window.move(QPoint(300, 200));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.pos() == QPoint(300, 200); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return note->isVisible() && Shown(note).topLeft() == Below(field); }))
            << "note at " << Shown(note).x() << "," << Shown(note).y() << ", field's foot at " << Below(field).x()
            << "," << Below(field).y();
    }
}

// The note stays on the screen when its window moves: a window moved so
// that the field stands just above the foot of the screen has the note
// above the field.
TEST_F(SignedWindow, NoteStaysOnTheScreenWhenTheWindowMoves)
{
    SFakeSignClock clock;
    ShowAt(QPoint(40, 40));
    SignLimited();
    QLabel* note = limited->Sign();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    ASSERT_EQ(Shown(note).topLeft(), Below(limited));

    const QRect available = window.screen()->availableGeometry();
    const QPoint low(40, available.bottom() + 1 - 4 - (limited->y() + limited->height()));
    window.move(low);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.pos() == low; }));
    const auto aboveOnScreen = [&] {
        const QRect shown = Shown(note);
        return note->isVisible() && shown.bottom() < limited->mapToGlobal(QPoint(0, 0)).y() &&
            available.contains(shown);
    };
    EXPECT_TRUE(QTest::qWaitFor(aboveOnScreen))
        << "note at " << Shown(note).x() << "," << Shown(note).y() << ", field at "
        << limited->mapToGlobal(QPoint(0, 0)).y() << ", screen's foot at " << available.bottom();
}

// The note is part of its field's window, not a window of its own, where
// it has room there: any window over that one (a box it opens, another
// application's window) covers it. It takes no click: a click on it
// reaches what lies beneath.
TEST_F(SignedWindow, NoteIsPartOfItsWindowAndTakesNoClick)
{
    SFakeSignClock clock;
    // Right under the address editor's first field, where its note goes:
    // a widget that is no control, which the note may cover.
    auto* beneath = new CPressCounter(&window);
    beneath->setGeometry(10, 32, 120, 25);
    ShowAt(QPoint(40, 40));
    SignFirstField(edit);
    QLabel* note = edit->Sign();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    EXPECT_FALSE(note->isWindow());
    EXPECT_EQ(note->window(), &window);
    const QRect over = Shown(note) & ShownRect(*beneath);
    ASSERT_FALSE(over.isEmpty()) << "the note is not over the widget";
    // Through the window, as the display delivers a click: to the widget
    // that takes it at that point.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, window.mapFromGlobal(over.center()));
    EXPECT_EQ(beneath->presses, 1);
}

// One note at a time: a sign anywhere, in the same window or another one,
// takes the note shown before it away.
TEST_F(SignedWindow, ANewNoteTakesThePreviousOneAway)
{
    SFakeSignClock clock;
    ShowAt(QPoint(40, 40));
    QWidget other;
    other.setGeometry(320, 40, 200, 80);
    auto* otherEdit = new TLimitedEdit(&other);
    otherEdit->setGeometry(10, 10, 100, 22);
    otherEdit->SetMaxLength(1);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    SignFirstField(edit);
    ASSERT_TRUE(edit->Sign()->isVisible());
    SignLimited();
    ASSERT_TRUE(limited->Sign()->isVisible());
    EXPECT_FALSE(edit->Sign()->isVisible()) << "two notes in one window";

    otherEdit->setText(QStringLiteral("x"));
    otherEdit->setFocus();
    otherEdit->end(false);
    QTest::keyClicks(otherEdit, QStringLiteral("y"));
    ASSERT_NE(otherEdit->Sign(), nullptr);
    ASSERT_TRUE(otherEdit->Sign()->isVisible());
    EXPECT_FALSE(limited->Sign()->isVisible()) << "two notes in two windows";
    EXPECT_FALSE(edit->Sign()->isVisible());
}

// A modal dialog or message box opened over the note's window takes the
// note away: it never stands over the box nor lingers for what the box is
// about.
TEST_F(SignedWindow, ModalBoxTakesTheNoteAway)
{
    SFakeSignClock clock;
    const struct {
        const char* name;
        std::function<int(QWidget*)> open;
    } boxes[] = {
        {"message box",
         [](QWidget* owner) {
             QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("修改成功"),
                             QMessageBox::Ok, owner);
             return box.exec();
         }},
        {"dialog",
         [](QWidget* owner) {
             QDialog dialog(owner);
             dialog.resize(120, 80);
             return dialog.exec();
         }},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        window.hide();
        ShowAt(QPoint(40, 40));
        SignLimited();
        QLabel* note = limited->Sign();
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->isVisible());
        bool shownOverBox = true;
        ActOnNextModal([&](QWidget* modal) {
            shownOverBox = note->isVisible();
            modal->close();
        });
        b.open(&window);
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_FALSE(shownOverBox);
        EXPECT_FALSE(note->isVisible());
    }
}

// Near the right or the bottom edge of its window the note is moved into
// it (above its field when there is no room below); a note wider than the
// window stands beyond the window's edge, over no control: it is always
// seen whole, and covers no control, its field included.
TEST_F(SignedWindow, NoteStaysWholeAndCoversNoControl)
{
    SFakeSignClock clock;
    const struct {
        const char* name;
        QPoint field; // the address editor's place in the window
        QString reason; // empty: the address editor's own
        bool inWindow;
    } cases[] = {
        {"right edge", QPoint(window.width() - 100, 10), {}, true},
        {"bottom edge", QPoint(150, window.height() - 22), {}, true},
        {"bottom right corner", QPoint(window.width() - 100, window.height() - 22), {}, true},
        {"wider than the window", QPoint(10, 10), QString(window.width() / 4, QChar(0x957F)), false},
    };
    ShowAt(QPoint(40, 40));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit->move(c.field);
        QLabel* note = nullptr;
        QWidget* field = edit->Field(0);
        if (c.reason.isEmpty()) {
            SignFirstField(edit);
            note = edit->Sign();
        } else {
            auto* sign = new CInputSign(&window);
            sign->Show(field, c.reason);
            note = sign->Note();
        }
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->isVisible());
        const QRect shown = Shown(note);
        const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
        EXPECT_EQ(inside.contains(shown), c.inWindow)
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        EXPECT_EQ(note->isWindow(), !c.inWindow);
        EXPECT_TRUE(WholeOnScreen(*note))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        EXPECT_EQ(CoveredControls(*note).toStdString(), "");
    }
}

// A note that stands beyond its window's edge, a window of its own, stays
// with its field when the window moves, and goes when another window is
// activated over its window: it never stands over that one.
TEST_F(SignedWindow, NoteBeyondItsWindowStaysWithItAndGoesUnderAnother)
{
    SFakeSignClock clock;
    ShowAt(QPoint(40, 40));
    auto* sign = new CInputSign(&window);
    // No room within the window: under the editor's first field the note
    // would cover the limited edit, above it lies the window's edge.
    limited->move(10, 45);
    QWidget* field = edit->Field(0);
    sign->Show(field, QString(30, QChar(0x957F)));
    QLabel* note = sign->Note();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    ASSERT_TRUE(note->isWindow()) << "the note has room within its window";
    const QPoint offset = Shown(note).topLeft() - field->mapToGlobal(QPoint(0, 0));

    window.move(QPoint(200, 150));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.pos() == QPoint(200, 150); }));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return note->isVisible() && Shown(note).topLeft() - field->mapToGlobal(QPoint(0, 0)) == offset;
    })) << "note at "
        << Shown(note).x() << "," << Shown(note).y();
    EXPECT_EQ(CoveredControls(*note).toStdString(), "");

    QWidget other;
    other.setGeometry(400, 300, 200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(note->isVisible());
}

// The note goes once the operator works in another control than the edit
// whose note it is: a click there, the focus moved there, a key there. The
// focus move that brought the sign (a field left for another control
// changes its number) keeps it, and so does work within the edit.
TEST_F(SignedWindow, NoteGoesWhenTheOperatorWorksInAnotherControl)
{
    SFakeSignClock clock;
    edit->SetFieldRange(0, 1, 255);
    const struct {
        const char* name;
        // Gives the sign; returns its note.
        std::function<QLabel*(SignedWindow*)> sign;
        std::function<void(SignedWindow*)> work;
        bool stays;
    } cases[] = {
        {"click in another field",
         [](SignedWindow* t) {
             t->SignLimited();
             return t->limited->Sign();
         },
         [](SignedWindow* t) { QTest::mouseClick(t->edit->Field(2), Qt::LeftButton); }, false},
        {"the wheel turned over another field",
         [](SignedWindow* t) {
             t->SignLimited();
             return t->limited->Sign();
         },
         [](SignedWindow* t) {
             QWidget* field = t->edit->Field(2);
             const QPointF at(field->width() / 2.0, field->height() / 2.0);
             QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(field, &wheel);
         },
         false},
        {"Tab to another control",
         [](SignedWindow* t) {
             t->SignLimited();
             return t->limited->Sign();
         },
         [](SignedWindow* t) { QTest::keyClick(t->limited, Qt::Key_Tab); }, false},
        {"the field left with its number changed, then a key in the control reached",
         [](SignedWindow* t) { return t->LeaveFirstFieldCorrected(); },
         [](SignedWindow* t) { QTest::keyClick(t->limited, Qt::Key_1); }, false},
        {"the field left with its number changed, nothing more",
         [](SignedWindow* t) { return t->LeaveFirstFieldCorrected(); }, [](SignedWindow*) {}, true},
        {"work in another field of the same editor",
         [](SignedWindow* t) {
             SignFirstField(t->edit);
             return t->edit->Sign();
         },
         [](SignedWindow* t) {
             QTest::mouseClick(t->edit->Field(2), Qt::LeftButton);
             QTest::keyClick(t->edit->Field(2), Qt::Key_Right);
         },
         true},
        {"more keys in the signed field",
         [](SignedWindow* t) {
             t->SignLimited();
             return t->limited->Sign();
         },
         [](SignedWindow* t) { QTest::keyClick(t->limited, Qt::Key_Left); }, true},
        // The control reached by the move that brought the sign has the
        // focus already: only the input itself there takes the note away.
        {"the field left with its number changed, then a key that the control reached takes",
         [](SignedWindow* t) {
             t->limited->clear();
             return t->LeaveFirstFieldCorrected();
         },
         [](SignedWindow* t) {
             QTest::keyClick(t->limited, Qt::Key_1);
             EXPECT_EQ(t->limited->text(), QStringLiteral("1"));
         },
         false},
        {"the field left with its number changed, then a click in the control reached",
         [](SignedWindow* t) { return t->LeaveFirstFieldCorrected(); },
         [](SignedWindow* t) { QTest::mouseClick(t->limited, Qt::LeftButton); }, false},
        {"the field left with its number changed, then a double click's second press in the control reached",
         [](SignedWindow* t) { return t->LeaveFirstFieldCorrected(); },
         [](SignedWindow* t) {
             const QPointF at(2, t->limited->height() / 2.0);
             QMouseEvent twice(QEvent::MouseButtonDblClick, at, t->limited->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(t->limited, &twice);
         },
         false},
    };
    ShowAt(QPoint(40, 40));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetAddress(0xC0000201u); // 192.0.2.1
        QLabel* note = c.sign(this);
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->isVisible());
        c.work(this);
        EXPECT_EQ(note->isVisible(), c.stays);
        if (note->isVisible())
            note->hide();
    }
}

// A window that is all fields, as large as the screen's available area:
// the note finds no free place and covers a field. A click on that field
// takes the note away before the field gets it, so nothing typed there
// goes unseen under the note.
TEST(InputSign, NoClickReachesAFieldUnderTheNote)
{
    SFakeSignClock clock;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    window.setGeometry(area);
    constexpr int kRows = 40;
    constexpr int kColumns = 8;
    const int width = area.width() / kColumns;
    const int height = area.height() / kRows;
    TLimitedEdit* limited = nullptr;
    std::vector<QLineEdit*> fields;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            QLineEdit* field = nullptr;
            if (row == kRows / 2 && column == kColumns / 2)
                field = limited = new TLimitedEdit(&window);
            else
                field = new QLineEdit(&window);
            field->setObjectName(QStringLiteral("f%1_%2").arg(row).arg(column));
            field->setGeometry(column * width, row * height, width, height);
            fields.push_back(field);
        }
    }
    limited->SetMaxLength(1);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    limited->setFocus();
    QTest::keyClicks(limited, QStringLiteral("12"));
    QLabel* note = limited->Sign();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    QLineEdit* under = nullptr;
    for (QLineEdit* field : fields) {
        if (field != limited && ShownRect(*field).contains(ShownRect(*note).center()))
            under = field;
    }
    ASSERT_NE(under, nullptr) << "the note found a free place";
    // What the field sees as the click reaches it.
    struct SWatch : QObject {
        QLabel* note = nullptr;
        int pressesUnderNote = 0;
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress) {
                ++presses;
                pressesUnderNote += note->isVisible() ? 1 : 0;
            }
            return false;
        }
    } watch;
    watch.note = note;
    under->installEventFilter(&watch);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, window.mapFromGlobal(ShownRect(*note).center()));
    EXPECT_EQ(watch.presses, 1);
    EXPECT_EQ(watch.pressesUnderNote, 0);
    EXPECT_FALSE(note->isVisible());
    under->removeEventFilter(&watch);
}

// The note that the input brings as it moves the focus (a field left with
// its number changed) stays: Qt gives the focus for a press, or the wheel
// over a list box, before the press or the wheel reaches the control, and
// that input does not take the note away. The next press there does.
TEST_F(SignedWindow, TheInputThatBringsTheNoteKeepsIt)
{
    SFakeSignClock clock;
    edit->SetFieldRange(0, 1, 255);
    auto* list = new QComboBox(&window);
    list->addItems({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
    list->setGeometry(150, 90, 100, 22);
    ASSERT_EQ(list->focusPolicy(), Qt::WheelFocus);
    const struct {
        const char* name;
        std::function<QWidget*(SignedWindow*)> to; // the control the input reaches
        std::function<void(QWidget*)> input;
    } cases[] = {
        {"a press in another field", [](SignedWindow* t) -> QWidget* { return t->limited; }, ClickOnScreen},
        {"a press in another field of the same editor", [](SignedWindow* t) -> QWidget* { return t->edit->Field(2); },
         ClickOnScreen},
        {"the wheel over a list box", [list](SignedWindow*) -> QWidget* { return list; }, WheelOnScreen},
    };
    ShowAt(QPoint(40, 40));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetAddress(0xC0000201u); // 192.0.2.1
        QLineEdit* field = edit->Field(0);
        field->setFocus();
        field->setText(QStringLiteral("0"));
        QSignalSpy refusals(edit, &CIpAddressEdit::inputRefused);
        QWidget* to = c.to(this);
        c.input(to);
        ASSERT_TRUE(to->hasFocus()) << "the input did not move the focus";
        EXPECT_EQ(field->text(), QStringLiteral("1"));
        EXPECT_EQ(refusals.size(), 1);
        QLabel* note = edit->Sign();
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible()) << "the input that brought the note took it away";
        // Once the event loop has run (the input is over), as the
        // operator's next input finds it.
        QCoreApplication::processEvents();
        EXPECT_TRUE(note->isVisible());
        if (to != edit->Field(2)) {
            ClickOnScreen(to);
            EXPECT_FALSE(note->isVisible()) << "the next press in that control left the note";
        }
        note->hide();
    }

    // A press on a list box opens its list, which takes the focus while it
    // is open: the same press, so the note stays.
    edit->SetAddress(0xC0000201u);
    QLineEdit* field = edit->Field(0);
    field->setFocus();
    field->setText(QStringLiteral("0"));
    ClickOnScreen(list);
    EXPECT_EQ(field->text(), QStringLiteral("1"));
    QLabel* note = edit->Sign();
    ASSERT_NE(note, nullptr);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the press opened no list";
    EXPECT_TRUE(note->isVisible()) << "the list that the press opened took the note away";
    list->hidePopup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_TRUE(note->isVisible());
}

// A note that would stand beyond the edge of a window that is not active
// (a drop refused while another application's window is active) would
// stand over another window: it waits, within its life, until its window
// is active again.
TEST_F(SignedWindow, NoteBeyondTheEdgeOfAnInactiveWindowWaitsForIt)
{
    SFakeSignClock clock;
    // No room for the note within the window: below the field lies its
    // edge, above it the address editor.
    window.resize(120, 70);
    limited->move(10, 40);
    ShowAt(QPoint(40, 40));
    QWidget other;
    other.setGeometry(400, 300, 200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window.isActiveWindow());

    QSignalSpy refusals(limited, &TLimitedEdit::inputRefused);
    EXPECT_FALSE(DragText(limited, QStringLiteral("12345"), {2, limited->height() / 2}, {}, TDragEnd::DropWhereAccepted)
                     .entered);
    ASSERT_EQ(refusals.size(), 1);
    QLabel* note = limited->Sign();
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible()) << "a note beyond the edge of an inactive window";

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return note->isVisible(); }));
    EXPECT_TRUE(note->isWindow()) << "the note has room within its window";
    EXPECT_TRUE(WholeOnScreen(*note));
    EXPECT_EQ(CoveredControls(*note).toStdString(), "");

    // Its life ended while it waited: it stays away.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(note->isVisible());
    refusals.clear();
    DragText(limited, QStringLiteral("12345"), {2, limited->height() / 2}, {}, TDragEnd::DropWhereAccepted);
    ASSERT_EQ(refusals.size(), 1);
    ASSERT_FALSE(clock.lives.empty());
    clock.lives.back().expire();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QCoreApplication::processEvents();
    EXPECT_FALSE(note->isVisible());
}

// Under the field, where its note would stand, a greyed caption or a
// greyed field that shows a value: the note leaves it clear, as the
// operator reads it. A greyed field that shows nothing is room for it.
TEST_F(SignedWindow, NoteLeavesGreyedCaptionsAndValuesClear)
{
    SFakeSignClock clock;
    const struct {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        bool clear; // the note leaves it clear
    } cases[] = {
        {"greyed caption",
         [](QWidget* parent) -> QWidget* { return new QLabel(QStringLiteral("模块序列号："), parent); }, true},
        {"greyed field with a value",
         [](QWidget* parent) -> QWidget* { return new QLineEdit(QStringLiteral("10003"), parent); }, true},
        {"greyed list box with a value",
         [](QWidget* parent) -> QWidget* {
             auto* list = new QComboBox(parent);
             list->addItem(QStringLiteral("9600"));
             return list;
         },
         true},
        {"greyed empty field", [](QWidget* parent) -> QWidget* { return new QLineEdit(parent); }, false},
    };
    ShowAt(QPoint(40, 40));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* greyed = c.make(&window);
        greyed->setObjectName(QStringLiteral("greyed"));
        greyed->setGeometry(limited->x(), limited->y() + limited->height(), limited->width(), 22);
        greyed->setEnabled(false);
        greyed->show();
        SignLimited();
        QLabel* note = limited->Sign();
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->isVisible());
        const bool over = Shown(note).intersects(ShownRect(*greyed));
        EXPECT_EQ(over, !c.clear) << Shown(note).y();
        if (c.clear)
            EXPECT_EQ(CoveredControls(*note).toStdString(), "");
        else
            EXPECT_EQ(Shown(note).topLeft(), Below(limited)) << "the note left an empty greyed field clear";
        limited->Sign()->hide();
        delete greyed;
    }
}
