/*
 * Splits a locale name into language and country and joins them back, so that "de-DE" and
 * "de_DE.UTF-8" both compare equal to "de_DE".
 */
#include "translations/app_locale.h"

AppLocale AppLocale::parse(const QString& text) {
    QString name = text.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QStringList parts = name.split(QLatin1Char('_'));
    AppLocale locale{parts.value(0), {}};
    // A script subtag (zh_Hans_CN) sits between language and country.
    for (int i = 1; i < parts.size(); ++i) {
        // Two characters, or three led by a digit such as 419, count as the country; "Hans" has
        // four and is passed over.
        if (parts[i].size() == 2 || (parts[i].size() == 3 && parts[i].front().isDigit())) {
            locale.countryCode = parts[i];
            break;
        }
    }
    return locale;
}

QString AppLocale::toString() const {
    return countryCode.isEmpty() ? languageCode : languageCode + QLatin1Char('_') + countryCode;
}
