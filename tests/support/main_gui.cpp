#include "platform/forms/application.h"
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Window tests run headless, also when ctest lists them without its environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application: its catch at the event loop stays out of the way
    // until a test sets a treatment.
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
