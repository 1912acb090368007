// One QApplication for the whole test program, made before the first test
// and destroyed after the last. Numbers are formatted in the C locale, as
// the client's main() sets it.
#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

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
    }
    void TearDown() override
    {
        delete app;
        app = nullptr;
    }

private:
    QApplication* app = nullptr;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new CQtEnvironment);

} // namespace
