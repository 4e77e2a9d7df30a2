#pragma once

#include "engine/embedder.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

// A headless environment like the program's below its screens: the bundled fonts and an engine
// whose messenger tests can answer on. No widget module: the lower layer's tests run without one.
class CoreTestEnvironment {
public:
    CoreTestEnvironment();
    ~CoreTestEnvironment();

    TavrelEngineRef engine() const { return m_engine; }
    TavrelMessengerRef messenger() const;
    QString storageDir() const { return m_storage.path(); }

private:
    TavrelEngineRef m_engine;
    QTemporaryDir m_storage;
};

// Like QTEST_MAIN, with a CoreTestEnvironment around the test object.
#define TAVREL_CORE_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char** argv) {                                                              \
        QGuiApplication app(argc, argv);                                                           \
        CoreTestEnvironment environment;                                                           \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
