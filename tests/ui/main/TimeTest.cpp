// The host clock dialog against the fake host.
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>

#include "CommandsFixture.h"
#include "IotClient.h"
#include "formTime.h"

using FakeHost::SReply;

namespace {

// Drives a TfrmTime dialog through its own pickers and buttons and checks the results in three
// places: the pickers, the recorded prompts and the requests the fake host received. The read
// button goes through request 3 and the set button through request 4, so tests script answers
// under those numbers. Each test gets a new client and dialog from the fixture. The client must
// exist before the dialog, which is handed a raw pointer to it.
class TimeTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the next line could use a host that was not started.
        if (HasFatalFailure())
            return;
        client = std::make_unique<Iot::CIotClient>(host->Address());
        // Taken before the dialog is built, so it is a lower bound for the time the pickers show.
        opened = QDateTime::currentDateTime();
        dialog = std::make_unique<TfrmTime>(nullptr, client.get());
    }
    void TearDown() override
    {
        // The dialog goes first because it was given the client's raw pointer; the host side is
        // torn down last.
        dialog.reset();
        client.reset();
        HostFixture::TearDown();
    }
    void HostClock(const std::string& text)
    {
        auto lock = host->Lock();
        host->Tables().dateTime = text;
    }
    void SetPickers(QDate date, QTime time)
    {
        dialog->dtpDate->setDate(date);
        dialog->dtpTime->setTime(time);
    }

    std::unique_ptr<Iot::CIotClient> client;
    std::unique_ptr<TfrmTime> dialog;
    QDateTime opened;
};

} // namespace

TEST_F(TimeTest, OpensOnThePcClockAndSendsNothing)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("设置时间"));
    // The pickers show whole seconds of the moment the dialog opened.
    const QDateTime before = opened.addSecs(-1);
    const QDateTime shown(dialog->dtpDate->date(), dialog->dtpTime->time());
    // The pickers drop the fraction: opened at 10:00:00.700 they show 10:00:00, which is earlier
    // than opened but still later than the bound of 09:59:59.700.
    EXPECT_GE(shown, before);
    EXPECT_LE(shown, QDateTime::currentDateTime());
    EXPECT_TRUE(host->Log().empty());
}

TEST_F(TimeTest, ReadTakesOnlyValidDatesAndTimes)
{
    // Differs from every expected date and time below, so an untouched picker can't pass for one
    // that was filled.
    const QDate startDate(2000, 1, 2);
    const QTime startTime(3, 4, 5);
    struct Case {
        const char* name;
        std::string answer; // the body of request 3's answer
        QString message; // empty: pickers take the host's clock
        QDate date;
        QTime time;
    } cases[] = {
        {"leap day", "{\"date_time\":\"2024-02-29 23:59:59\"}", {}, QDate(2024, 2, 29), QTime(23, 59, 59)},
        {"no leap year", "{\"date_time\":\"2023-02-29 10:00:00\"}", QStringLiteral("日期转化失败."), {}, {}},
        {"century without leap", "{\"date_time\":\"1900-02-29 10:00:00\"}", QStringLiteral("日期转化失败."), {}, {}},
        {"month 13", "{\"date_time\":\"2023-13-01 10:00:00\"}", QStringLiteral("日期转化失败."), {}, {}},
        {"hour 24", "{\"date_time\":\"2024-01-01 24:00:00\"}", QStringLiteral("时间转化失败."), {}, {}},
        {"minute 60", "{\"date_time\":\"2024-01-01 10:60:00\"}", QStringLiteral("时间转化失败."), {}, {}},
        {"no date_time", "{}", QStringLiteral("日期转化失败."), {}, {}},
        {"midnight", "{\"date_time\":\"9999-12-31 00:00:00\"}", {}, QDate(9999, 12, 31), QTime(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        SetPickers(startDate, startTime);
        host->Script(3, SReply::Ok(c.answer), 1);
        dialog->btnReadTime->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompt.Records().empty());
            EXPECT_EQ(dialog->dtpDate->date(), c.date);
            EXPECT_EQ(dialog->dtpTime->time(), c.time);
        } else {
            // Fatal, because the lines below index the first record; a failure here also ends the
            // remaining cases.
            ASSERT_EQ(prompt.Records().size(), 1u);
            EXPECT_EQ(prompt.Records()[0].kind, CScriptedPrompt::Kind::ShowMessage);
            EXPECT_EQ(prompt.Records()[0].text, c.message);
            // Both pickers must keep their values even if only one half is bad: with "2024-01-01
            // 24:00:00" the date is valid, yet the date picker stays at 2000-01-02.
            EXPECT_EQ(dialog->dtpDate->date(), startDate);
            EXPECT_EQ(dialog->dtpTime->time(), startTime);
        }
    }
}

TEST_F(TimeTest, ReadFailureShowsTheErrorText)
{
    SetPickers(QDate(2000, 1, 2), QTime(3, 4, 5));
    // The text travels as GBK bytes, so the match below also covers its decoding.
    host->Script(3, SReply::Error(1, 6, FakeHost::Gbk("时钟故障")), 1);
    dialog->btnReadTime->click();
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].kind, CScriptedPrompt::Kind::ShowMessage);
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("时钟故障"));
    EXPECT_EQ(dialog->dtpDate->date(), QDate(2000, 1, 2));
}

TEST_F(TimeTest, SetSendsThePickersWithoutMilliseconds)
{
    SetPickers(QDate(2021, 3, 4), QTime(5, 6, 7, 890));
    dialog->btnModTime->click();
    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_EQ(FakeHost::LastBody(*host, 4), "{\"date_time\":\"2021-03-04 05:06:07\"}");

    // The host's clock now reads back as set.
    dialog->dtpDate->setDate(QDate(2000, 1, 1));
    // No answer is scripted for this read, so the date can only return from 2000-01-01 to
    // 2021-03-04 through what the host stored.
    dialog->btnReadTime->click();
    EXPECT_EQ(dialog->dtpDate->date(), QDate(2021, 3, 4));
    EXPECT_EQ(dialog->dtpTime->time(), QTime(5, 6, 7));

    host->Script(4, SReply::Error(1, 8, "read-only clock"), 1);
    dialog->btnModTime->click();
    // The prompts are not cleared within this test, so a single record also shows that the
    // successful set and read stayed silent.
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].kind, CScriptedPrompt::Kind::ShowMessage);
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("read-only clock"));
}
