#pragma once
// Test main for every test: runs offscreen under our Application object (so
// exceptions escaping handlers are reported as in the program) with the
// layout classes registered and dialogs answered by the test.

#include "platform/LayoutClasses.h"
#include "platform/Program.h"

#include <QStandardPaths>
#include <QTest>

#define ZZ_TEST_MAIN(TestObject)                                                 \
    int main(int argc, char *argv[])                                              \
    {                                                                             \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                       \
            qputenv("QT_QPA_PLATFORM", "offscreen");                              \
        QStandardPaths::setTestModeEnabled(true);                                 \
        Application app(argc, argv);                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                  \
        LayoutClasses::registerAll();                                             \
        TestObject tc;                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                \
        return QTest::qExec(&tc, argc, argv);                                     \
    }
