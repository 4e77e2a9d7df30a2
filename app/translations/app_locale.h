#pragma once

#include <QString>
#include <QStringList>

// A locale as language and country code, written "de_DE". Kept as text rather than
// QLocale, which would invent a country for a bare language.
struct AppLocale {
    QString languageCode;
    QString countryCode;

    // Reads "de_DE", "de-DE", "de_DE.UTF-8" or "de".
    static AppLocale parse(const QString& text);
    QString toString() const;

    friend bool operator==(const AppLocale&, const AppLocale&) = default;
};
