#pragma once

#include "translations/app_locale.h"
#include "translations/translation_map.h"

#include <QCoroTask>

#include <optional>

// Hands out the built-in table of a locale. Nothing is read from disk.
class CodegenLoader {
public:
    // |path| is accepted for the scope's sake and ignored.
    QCoro::Task<std::optional<TranslationMap>> load(const QString& path,
                                                    const AppLocale& locale) const;
    static std::optional<TranslationMap> tableFor(const AppLocale& locale);
    // The locale's texts that are not in the catalogue (the start-up window's, units).
    static std::optional<TranslationMap> supplementaryTableFor(const AppLocale& locale);
};
