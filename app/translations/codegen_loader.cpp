/*
 * Finds a locale's generated table by a linear search over the built-in ones. load() gives the
 * same result as tableFor(), wrapped in a coroutine that awaits nothing.
 */
#include "translations/codegen_loader.h"

namespace {

std::optional<TranslationMap> find(const TranslationTable* tables, std::size_t count,
                                   const AppLocale& locale) {
    const QByteArray name = locale.toString().toUtf8();
    for (std::size_t i = 0; i < count; ++i) {
        // The whole name has to match: a bare "de" does not find "de_DE", and the caller gets
        // nullopt rather than a near match.
        if (name == tables[i].locale)
            return TranslationMap(&tables[i]);
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<TranslationMap>> CodegenLoader::load(const QString&,
                                                               const AppLocale& locale) const {
    co_return tableFor(locale);
}

std::optional<TranslationMap> CodegenLoader::tableFor(const AppLocale& locale) {
    return find(kTranslationTables, kTranslationTableCount, locale);
}

std::optional<TranslationMap> CodegenLoader::supplementaryTableFor(const AppLocale& locale) {
    return find(kSupplementaryTextTables, kSupplementaryTextTableCount, locale);
}
