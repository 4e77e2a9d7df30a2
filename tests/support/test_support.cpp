#include "test_support.h"

#include "core/runtime/engine_binding.h"
#include "core/util/navigator.h"

#include <QStyleFactory>

TestEnvironment::TestEnvironment() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString assets = qEnvironmentVariable("TAVREL_TEST_ASSETS");
    const QByteArray assetsPath = assets.toUtf8();
    const TavrelEngineProperties properties{
        sizeof(TavrelEngineProperties), assetsPath.constData(), nullptr, nullptr, 0, nullptr};
    m_engine = TavrelEngineCreate(&properties);
    TavrelEngineWaitForFonts(m_engine);
    QApplication::setFont(QFont(QStringLiteral("Roboto"), 10));
    Navigator::setAnimationsEnabled(false);
    EngineBinding::ensureInitialized(messenger(), assets);
}

TestEnvironment::~TestEnvironment() {
    EngineBinding::ensureInitialized(nullptr, {});
    TavrelEngineDestroy(m_engine);
}

TavrelMessengerRef TestEnvironment::messenger() const {
    return TavrelEngineGetMessenger(m_engine);
}
