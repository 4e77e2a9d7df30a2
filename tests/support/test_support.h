#pragma once

#include "engine/embedder.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// A headless environment like the program's: Fusion style, the bundled fonts, no
// animations, and an engine whose messenger tests can answer on.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    TavrelEngineRef engine() const { return m_engine; }
    TavrelMessengerRef messenger() const;
    QString storageDir() const { return m_storage.path(); }

private:
    TavrelEngineRef m_engine;
    QTemporaryDir m_storage;
};

// Like QTEST_MAIN, with a TestEnvironment around the test object.
#define TAVREL_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char** argv) {                                                              \
        QApplication app(argc, argv);                                                              \
        TestEnvironment environment;                                                               \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
