#pragma once

#include "core_test_support.h"

#include <QApplication>

// The lower layer's environment with what screens need too: the Fusion style and no animations.
class TestEnvironment : public CoreTestEnvironment {
public:
    TestEnvironment();
};

// Like QTEST_MAIN, with a TestEnvironment around the test object.
#define TAVREL_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char** argv) {                                                              \
        QApplication app(argc, argv);                                                              \
        TestEnvironment environment;                                                               \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
