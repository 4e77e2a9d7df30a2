#include "test_support.h"

#include "core/util/navigator.h"

#include <QStyleFactory>

TestEnvironment::TestEnvironment() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The style brings its own font; the program's stays.
    QApplication::setFont(QFont(QStringLiteral("Roboto"), 10));
    Navigator::setAnimationsEnabled(false);
}
