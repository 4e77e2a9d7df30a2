// An application for the engine's tests: it puts its interface, a label, into the view the
// number of milliseconds its first argument names after it started, or never without one.
// When the view closes it notes in the application's property "closedWithInterface" whether
// the label was still there.
#include "engine/app_entry.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdlib>

extern "C" TAVREL_APP_EXPORT int tavrel_app_main(const TavrelAppContext* context) {
    if (context->argc < 1)
        return 0;
    auto* root = static_cast<QWidget*>(context->root_widget);
    TavrelAppSetCloseHandler(
        context->engine,
        [](void* data) {
            const auto* view = static_cast<QWidget*>(data);
            qApp->setProperty("closedWithInterface",
                              view->findChild<QWidget*>(QStringLiteral("interface")) != nullptr);
        },
        root);
    QTimer::singleShot(std::atoi(context->argv[0]), root, [root] {
        auto* label = new QLabel(QStringLiteral("interface"));
        label->setObjectName(QStringLiteral("interface"));
        label->setParent(root);
    });
    return 0;
}
