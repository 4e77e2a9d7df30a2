/*
 * Finds a locale's built-in table by comparing its text form with the table names in turn; an
 * unmatched locale gives nullopt, and load finishes without suspending.
 */
#include "translations/codegen_loader.h"

QCoro::Task<std::optional<TranslationMap>> CodegenLoader::load(const QString&,
                                                               const AppLocale& locale) const {
    co_return tableFor(locale);
}

std::optional<TranslationMap> CodegenLoader::tableFor(const AppLocale& locale) {
    const QByteArray name = locale.toString().toUtf8();
    for (std::size_t i = 0; i < kTranslationTableCount; ++i) {
        if (name == kTranslationTables[i].locale)
            return TranslationMap(&kTranslationTables[i]);
    }
    return std::nullopt;
}
