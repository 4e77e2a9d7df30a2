#include "platform/start_failure_window.h"

#include "translations/localization_scope.h"

#include <QCoroTask>
#include <QMessageBox>

void StartFailureWindow::exec(const QString& problems, const QString& systemLocale) {
    // Nothing is remembered: the choice of the operator lives in the store that this start
    // could not reach.
    LocalizationScope texts(nullptr);
    QCoro::waitFor(texts.initialize(systemLocale));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("tavrel_app"),
                    texts.translate(QStringLiteral("startup_cannot_start")), QMessageBox::Close);
    // A blank line between problems: each wraps over several lines in the box.
    box.setInformativeText(QString(problems).replace(QLatin1Char('\n'), QStringLiteral("\n\n")));
    box.exec();
}
