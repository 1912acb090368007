/*
 * Checks the helpers that forms share: reading the id out of bracketed text, guarding handlers
 * against exceptions, running and setting up dialogs, and checking address and version texts.
 * Where an error box is expected, a CScopedPrompt puts a CScriptedPrompt in its place, and the
 * test reads the box's type and text back from Records(). No state passes from one test to
 * another.
 */
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <system_error>
#include <cstring>
#include <stdexcept>
#include <vector>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include "DialogPlace.h"
#include "ExeVersion.h"
#include "HandlerGuard.h"
#include "IpCheck.h"
#include "NumberConvert.h"
#include "NumberText.h"
#include "ScriptedPrompt.h"

TEST(FormHelpers, ParseBracketId)
{
    struct Case {
        QString text;
        int id;
    };
    // Text that lacks either bracket gives 0 without an error, while "a[7]b[8]" gives 7: the first
    // pair counts, wherever it stands. The lowest int is written as -2147483647 - 1 because
    // 2147483648 does not fit an int literal.
    const Case cases[] = {
        {QStringLiteral("[12] 温度"), 12},
        {QStringLiteral("12 温度"), 0},
        {QStringLiteral("[12 温度"), 0},
        {QStringLiteral("12] 温度"), 0},
        {QString(), 0},
        {QStringLiteral("[-3] x"), -3},
        {QStringLiteral("[2147483647] x"), 2147483647},
        {QStringLiteral("[-2147483648] x"), -2147483647 - 1},
        {QStringLiteral("a[7]b[8]"), 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseBracketId(c.text), c.id) << c.text.toStdString();
}

TEST(FormHelpers, ParseBracketIdRaisesTheConversionError)
{
    // Both brackets are there, but no int lies between them: nothing, letters, a trailing blank,
    // or a number one beyond either end of int. "]5[" has its brackets in the wrong order and
    // raises too, instead of giving 0.
    const QString bad[] = {
        QStringLiteral("[] 温度"),        QStringLiteral("[ab] 温度"),       QStringLiteral("]5["),
        QStringLiteral("[2147483648] x"), QStringLiteral("[-2147483649] x"), QStringLiteral("[5 ] x"),
    };
    for (const QString& text : bad)
        EXPECT_THROW(ParseBracketId(text), EConvertError) << text.toStdString();
}

TEST(FormHelpers, ConversionErrorInAHandlerIsShownAndStopsIt)
{
    CScriptedPrompt script;
    CScopedPrompt use(script);
    bool reachedEnd = false;
    const bool ran = RunGuarded([&] {
        ParseBracketId(QStringLiteral("[ab] x"));
        reachedEnd = true;
    });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(reachedEnd);
    // An assertion, not an expectation: the lines below index the first record, which must exist.
    ASSERT_EQ(script.Records().size(), 1u);
    EXPECT_EQ(script.Records()[0].type, mtError);
    EXPECT_TRUE(script.Records()[0].text.contains(QStringLiteral("ab")));

    // A body that ends normally gives true and adds no box, so the count stays at the one from
    // above.
    EXPECT_TRUE(RunGuarded([] {}));
    EXPECT_EQ(script.Records().size(), 1u);
}

// What a handler's exception shows in its error box: a conversion error its
// own text, memory running out "申请内存失败", and any other exception,
// of a standard type or of none, "未知错误": never a library's or the
// system's wording.
TEST(FormHelpers, AHandlersExceptionIsShownInTheOperatorsWords)
{
    // The order in which the guard tells types apart matters: std::system_error derives from
    // std::runtime_error, and filesystem_error from system_error, yet only the plain runtime_error
    // shows its own text. Likewise length_error and out_of_range are both logic errors, but
    // length_error shares the text of bad_alloc. Asking for max_size() + 1 raises it before any
    // memory is requested.
    const struct {
        const char* name;
        std::function<void()> body;
        QString text;
    } cases[] = {
        {"conversion error", [] { ParseBracketId(QStringLiteral("[ab] x")); },
         QString::fromStdString(Tarn::InvalidIntegerText("ab"))},
        {"the object layer's conversion error", [] { throw std::runtime_error("故障"); }, QStringLiteral("故障")},
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, QStringLiteral("申请内存失败")},
        {"std::length_error", [] { std::string().reserve(std::string().max_size() + 1); },
         QStringLiteral("申请内存失败")},
        {"std::system_error", [] { throw std::system_error(EDEADLK, std::generic_category()); },
         QStringLiteral("未知错误")},
        {"std::filesystem::filesystem_error", [] { (void)std::filesystem::file_size("/nonexistent/tarn"); },
         QStringLiteral("未知错误")},
        {"std::out_of_range", [] { (void)std::vector<int>().at(1); }, QStringLiteral("未知错误")},
        {"an int", [] { throw 7; }, QStringLiteral("未知错误")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each case, so that the single record checked below can only come from
        // this body.
        CScriptedPrompt script;
        CScopedPrompt use(script);
        EXPECT_FALSE(RunGuarded(c.body));
        ASSERT_EQ(script.Records().size(), 1u);
        EXPECT_EQ(script.Records()[0].type, mtError);
        EXPECT_EQ(script.Records()[0].text, c.text);
    }
}

namespace {

// Each handler notes its call before it throws, so the test can count calls that end in an error.
// It is a QObject so that it can be the receiver of a connection.
struct SHandlers : QObject {
    std::vector<int> indexes;
    int clicks = 0;
    void IndexChange(int index)
    {
        indexes.push_back(index);
        // The leading "x" makes the conversion fail for every index, and puts the index in the
        // error text: 2 gives "x2".
        StrToInt(QStringLiteral("x%1").arg(index));
    }
    void Click()
    {
        ++clicks;
        throw std::runtime_error("故障");
    }
};

} // namespace

TEST(FormHelpers, ConnectedHandlersShowTheirErrorsAndTheLoopGoesOn)
{
    CScriptedPrompt script;
    CScopedPrompt use(script);
    QPushButton button;
    QComboBox combo;
    // Filled before the handlers are connected: the first item added to an empty combo box becomes
    // the current one, and that change would add an index and a box.
    combo.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    SHandlers handlers;
    int lambdaRuns = 0;
    // A member that takes the signal's argument, a member and a callable
    // that take fewer arguments than the signal gives.
    ConnectGuarded(&combo, &QComboBox::currentIndexChanged, &handlers, &SHandlers::IndexChange);
    ConnectGuarded(&button, &QPushButton::clicked, &handlers, &SHandlers::Click);
    ConnectGuarded(&button, &QPushButton::clicked, &handlers, [&] { ++lambdaRuns; });

    // The four inputs give the boxes in this order: "x2", two of Click's, "x1". The lambda runs on
    // both clicks although Click, connected before it to the same signal, throws each time.
    combo.setCurrentIndex(2);
    button.click();
    button.click();
    combo.setCurrentIndex(1);

    EXPECT_EQ(handlers.indexes, (std::vector<int>{2, 1}));
    EXPECT_EQ(handlers.clicks, 2);
    EXPECT_EQ(lambdaRuns, 2);
    ASSERT_EQ(script.Records().size(), 4u);
    for (const CScriptedPrompt::SRecord& record : script.Records())
        EXPECT_EQ(record.type, mtError);
    EXPECT_TRUE(script.Records()[0].text.contains(QStringLiteral("x2")));
    EXPECT_EQ(script.Records()[1].text, QStringLiteral("故障"));
    EXPECT_EQ(script.Records()[2].text, QStringLiteral("故障"));
    EXPECT_TRUE(script.Records()[3].text.contains(QStringLiteral("x1")));
}

TEST(FormHelpers, DialogModalResultIsOkOrCancel)
{
    struct SCase {
        int doneWith;
        int result;
    };
    // Both the mr values and QDialog's own codes are mapped; a result that is neither, such as
    // mrYes, counts as a cancel.
    const SCase cases[] = {{mrOk, mrOk},
                           {QDialog::Accepted, mrOk},
                           {mrCancel, mrCancel},
                           {QDialog::Rejected, mrCancel},
                           {mrYes, mrCancel}};
    for (const SCase& c : cases) {
        QDialog dialog;
        // Queued, not called here: done() has to run inside the dialog's event loop, or nothing
        // would end ExecModal.
        QTimer::singleShot(0, &dialog, [&] { dialog.done(c.doneWith); });
        EXPECT_EQ(ExecModal(&dialog), c.result) << c.doneWith;
    }
}

TEST(FormHelpers, DialogSetUp)
{
    QWidget owner;
    owner.setGeometry(100, 80, 600, 400);
    QDialog dialog(&owner);
    SetUpDialog(&dialog,
                {.name = "frmX", .caption = QStringLiteral("标题"), .size = {200, 100}, .centreOnOwner = true});
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmX"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("标题"));
    // Equal minimum and maximum sizes keep the operator from resizing the dialog.
    EXPECT_EQ(dialog.minimumSize(), QSize(200, 100));
    EXPECT_EQ(dialog.maximumSize(), QSize(200, 100));
    EXPECT_EQ(dialog.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(dialog.font().pixelSize(), 11);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // With no frame around the owner its centre is (399, 279), which puts the 200 by 100 dialog's
    // corner at (300, 230).
    EXPECT_EQ(dialog.geometry().center(), owner.frameGeometry().center());

    QDialog inheriting(&owner);
    const QFont before = inheriting.font();
    SetUpDialog(&inheriting, {.caption = QString(), .size = {50, 50}, .font = TDialogFont::Inherited});
    EXPECT_EQ(inheriting.font(), before);
    // Qt sets this attribute on an explicit move; unset, it shows that a dialog not centred on its
    // owner was left for Qt to place.
    EXPECT_FALSE(inheriting.testAttribute(Qt::WA_Moved));
}

TEST(FormHelpers, IsValidIp)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"192.168.1.10", true},    {"0.1.2.3", false},   {"10.0.0.0", false},  {"1.2.3", false},
        {"1.2.3.4.5", false},      {"1.2.3.4.", false},  {"256.1.1.1", false}, {"1.1.1.256", false},
        {"1..2.3", true},          {"1.x.2.3", true},    {"1.-2.3.4", false},  {"", false},
        {"255.255.255.255", true}, {"127.0.0.30", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidIp(c.text), c.valid) << c.text;
}

TEST(FormHelpers, ExeFileVersionComesFromTheBuild)
{
    char buffer[64];
    // Zeroed so that a call that writes nothing leaves an empty text, which the check below
    // reports.
    std::memset(buffer, 0, sizeof buffer);
    GetExeFileVersion(buffer);
    const std::string version = buffer;
    EXPECT_FALSE(version.empty());
    // Only the form is checked, four parts with three dots, since the numbers change with the
    // build.
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
    GetExeFileVersion(nullptr); // nothing happens
}
