// One QApplication for the whole test program, made before the first test
// and destroyed after the last. Numbers are formatted in the C locale, as
// the client's main() sets it, and a focused button takes Return as main()
// has it take it. Modal actions that a test queued and that did not run
// are dropped when the test ends, so they cannot reach into the next test
// (cases run in any order in one process).
#include <QApplication>
#include <clocale>
#include <optional>
#include <gtest/gtest.h>

#include "ButtonKeys.h"
#include "Lan.h"
#include "LoopbackRanges.h"
#include "ModalAction.h"
#include "WaitCursor.h"

namespace {

class CQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tarn-gui-tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        InstallRequestWaitCursor();
        InstallButtonKeys();
        Iot::SLanOptions nowhere = Iot::GetLanOptions();
        nowhere.destination = Loopback::kNoHost;
        lanScope.emplace(nowhere);
    }
    void TearDown() override
    {
        lanScope.reset();
        delete app;
        app = nullptr;
    }

private:
    QApplication* app = nullptr;
    std::optional<Iot::CScopedLanOptions> lanScope;
};

class CModalActionsPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override { CancelModalActions(); }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new CQtEnvironment);

const bool g_listener = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CModalActionsPerTest);
    return true;
}();

} // namespace
