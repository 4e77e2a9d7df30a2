#include "platform/start_failure_window.h"

#include "translations/localization_scope.h"

#include <QCoroTask>
#include <QDir>
#include <QMessageBox>

#include <functional>

namespace {

using Details = std::function<QString(const LocalizationScope& texts)>;

void show(const QString& headingKey, const Details& details, const QString& systemLocale) {
    // Nothing is remembered: the choice of the operator lives in the store that this start
    // could not reach.
    LocalizationScope texts(nullptr);
    QCoro::waitFor(texts.initialize(systemLocale));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("tavrel_app"),
                    texts.translate(headingKey), QMessageBox::Close);
    box.setInformativeText(details(texts));
    box.exec();
}

} // namespace

void StartFailureWindow::exec(const QString& problems, const QString& systemLocale) {
    show(
        QStringLiteral("startup_cannot_start"),
        // A blank line between problems: each wraps over several lines in the box.
        [&](const LocalizationScope&) {
            return QString(problems).replace(QLatin1Char('\n'), QStringLiteral("\n\n"));
        },
        systemLocale);
}

void StartFailureWindow::execFolderInUse(const QString& folder, const QString& systemLocale) {
    show(
        QStringLiteral("startup_already_running"),
        [&](const LocalizationScope& texts) {
            return texts.translate(QStringLiteral("startup_folder_in_use"))
                .arg(QDir::toNativeSeparators(folder));
        },
        systemLocale);
}
