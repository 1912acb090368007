// The note that an edit shows beside a field it refused input for: its
// life on its own clock, and its place: with its field when the window
// moves, and whole on the screen.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "InputSign.h"
#include "IpAddressEdit.h"
#include "LimitedEdit.h"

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
        window.resize(260, 120);
        edit = new CIpAddressEdit(&window);
        edit->setGeometry(10, 10, 100, 22);
        limited = new TLimitedEdit(&window);
        limited->setGeometry(10, 50, 100, 22);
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

    QWidget window;
    CIpAddressEdit* edit = nullptr;
    TLimitedEdit* limited = nullptr;
};

QPoint Below(const QWidget* field)
{
    return field->mapToGlobal(QPoint(0, field->height()));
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
        {"limited edit", [](SignedWindow* t) { t->SignLimited(); },
         [](SignedWindow* t) { return t->limited->Sign(); }},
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
    ShowAt(QPoint(40, 40));
    SignFirstField(edit);
    SignLimited();
    ASSERT_NE(edit->Sign(), nullptr);
    ASSERT_NE(limited->Sign(), nullptr);
    EXPECT_EQ(edit->Sign()->pos(), Below(edit->Field(0)));
    EXPECT_EQ(limited->Sign()->pos(), Below(limited));

    window.move(QPoint(300, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.pos() == QPoint(300, 200); }));
    for (const auto& [name, note, field] :
         {std::tuple{"address editor", edit->Sign(), static_cast<QWidget*>(edit->Field(0))},
          std::tuple{"limited edit", limited->Sign(), static_cast<QWidget*>(limited)}}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !note->isVisible() || note->pos() == Below(field); }))
            << "note at " << note->x() << "," << note->y() << ", field's foot at " << Below(field).x() << ","
            << Below(field).y();
    }
}

// Near the right or the bottom edge of the screen the note is moved onto
// it (above its field when there is no room below), and a note wider than
// the screen is wrapped: it is always seen whole.
TEST_F(SignedWindow, NoteStaysWholeOnTheScreen)
{
    SFakeSignClock clock;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        QPoint at; // the window's place
        QString reason; // empty: the address editor's own
    } cases[] = {
        {"right edge", QPoint(area.right() - 130, area.top() + 40), {}},
        {"bottom edge", QPoint(area.left() + 40, area.bottom() - 40), {}},
        {"bottom right corner", QPoint(area.right() - 60, area.bottom() - 30), {}},
        {"wider than the screen", QPoint(area.left() + 40, area.top() + 40),
         QString(area.width() / 8, QChar(0x957F))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.hide();
        ShowAt(c.at);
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
        const QRect shown = note->geometry();
        EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                          << shown.height();
        // Whole: the label has the room its text asks for at its width.
        EXPECT_GE(shown.height(), note->heightForWidth(shown.width()) > 0 ? note->heightForWidth(shown.width())
                                                                          : note->sizeHint().height());
        EXPECT_GE(shown.width(), note->wordWrap() ? 0 : note->sizeHint().width());
        // Never over its field.
        const QRect fieldShown(field->mapToGlobal(QPoint(0, 0)), field->size());
        EXPECT_FALSE(shown.intersects(fieldShown));
    }
}
