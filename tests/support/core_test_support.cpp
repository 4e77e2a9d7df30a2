/*
 * Sets up one engine with the test assets, waits for its fonts before choosing Roboto, and binds
 * its messenger for the code under test.
 */
#include "core_test_support.h"

#include "core/runtime/engine_binding.h"

#include <QFont>

CoreTestEnvironment::CoreTestEnvironment() {
    const QString assets = qEnvironmentVariable("TAVREL_TEST_ASSETS");
    const QByteArray assetsPath = assets.toUtf8();
    const TavrelEngineProperties properties{
        sizeof(TavrelEngineProperties), assetsPath.constData(), nullptr, nullptr, 0, nullptr};
    m_engine = TavrelEngineCreate(&properties);
    TavrelEngineWaitForFonts(m_engine);
    QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 10));
    EngineBinding::ensureInitialized(messenger(), assets);
}

CoreTestEnvironment::~CoreTestEnvironment() {
    // The binding is cleared first so that it does not keep a messenger of the destroyed engine.
    EngineBinding::ensureInitialized(nullptr, {});
    TavrelEngineDestroy(m_engine);
}

TavrelMessengerRef CoreTestEnvironment::messenger() const {
    return TavrelEngineGetMessenger(m_engine);
}
