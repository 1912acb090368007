// Dates, month and day names speak the language of the windows, whatever
// the user's locale (the suite runs in the C locale; run it with
// LC_ALL=en_US.UTF-8 too).
#include <QCalendarWidget>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QToolButton>
#include <QTranslator>

#include "LookFixture.h"
#include "MirlClientExe.h"
#include "ModalAction.h"
#include "Prompt.h"
#include "QtTranslation.h"
#include "StatusBar.h"

namespace {

// Each test runs with Qt's Chinese translation installed and leaves the application as it found
// it, so tests outside this fixture keep their own language.
class Locale : public LookFixture {
protected:
    void SetUp() override
    {
        LookFixture::SetUp();
        translator = InstallQtChineseTranslation(*qApp);
    }
    void TearDown() override
    {
        // The fixture owns the translator, which stays null if none was installed; it is taken off
        // the application before it is deleted.
        if (translator != nullptr) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(before);
        LookFixture::TearDown();
    }
    // Copies the default locale when the fixture is constructed, which is before SetUp runs, so
    // TearDown can put it back.
    const QLocale before;
    QTranslator* translator = nullptr;
};

const QRegularExpression kLatinLetter(QStringLiteral("[A-Za-z]"));

TEST_F(Locale, StatusBarDateIsChinese)
{
    TfrmMain window;
    // Called directly, so the panel is filled without waiting for the timer.
    window.Timer1Timer();
    const QString shown = window.StatusBar1->Panels[1]->text();
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Midnight may pass between filling the panel and this check: filled on 12 May and compared on
    // 13 May, the text matches through addDays(-1).
    EXPECT_TRUE(shown.startsWith(chinese.toString(QDate::currentDate(), QLocale::ShortFormat)) ||
                shown.startsWith(chinese.toString(QDate::currentDate().addDays(-1), QLocale::ShortFormat)))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(kLatinLetter)) << shown.toStdString();
}

TEST_F(Locale, CalendarNamesAreChinese)
{
    QCalendarWidget calendar;
    // A fixed month keeps the expected name independent of today's date.
    calendar.setCurrentPage(2026, 12);
    calendar.show();
    const auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("十二月"));
    // Qt counts weekdays from 1 for Monday to 7 for Sunday.
    const QString monday = calendar.locale().dayName(1, QLocale::ShortFormat);
    EXPECT_FALSE(monday.contains(kLatinLetter)) << monday.toStdString();
}

// Qt's own open-file dialog: its dates in Chinese, whole in their column.
TEST_F(Locale, FileDialogDatesAreChineseAndWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("host.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    bool examined = false;
    // Set up before OpenFile, which blocks until the dialog closes; the lambda runs while it is
    // open.
    ActOnNextModal(
        [&](QWidget* w) {
            auto* dialog = static_cast<QFileDialog*>(w);
            dialog->setViewMode(QFileDialog::Detail);
            dialog->setDirectory(folder.path());
            auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(details, nullptr);
            QModelIndex date;
            // The file model loads in the background, so root and row are fetched again on each
            // try until column 3, the modification date, has text.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                const QModelIndex root = details->rootIndex();
                if (details->model()->rowCount(root) == 0)
                    return false;
                date = details->model()->index(0, 3, root);
                return !date.data().toString().isEmpty();
            }));
            const QString text = date.data().toString();
            EXPECT_FALSE(text.contains(kLatinLetter)) << text.toStdString();
            // The 8 pixels allow for cell margins: a 120-pixel date needs a 128-pixel column.
            EXPECT_LE(details->fontMetrics().horizontalAdvance(text) + 8, details->header()->sectionSize(3))
                << text.toStdString();
            EXPECT_LE(details->header()->sectionSizeHint(3), details->header()->sectionSize(3));
            examined = true;
            // Rejecting ends the modal loop, and OpenFile then returns false.
            dialog->reject();
        },
        "QFileDialog");
    CQtPrompt prompt;
    QString path;
    EXPECT_FALSE(prompt.OpenFile(QStringLiteral("打开"), QStringLiteral("*.bin"), path));
    // Fails if the lambda never ran or an ASSERT left it early.
    EXPECT_TRUE(examined);
}

} // namespace
