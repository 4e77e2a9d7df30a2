/*
 * Resolves text keys against two tables, the locale's catalogue and its supplementary texts.
 * initialize() picks the start locale and setLocale() changes it; both load the catalogue and hand
 * it to apply(), which swaps the tables, the default QLocale and Qt's own translator. initialize()
 * has to come first: a new scope already names the fallback as its locale but has no table loaded,
 * and setLocale() returns at once for the locale it already names.
 */
#include "translations/localization_scope.h"

#include "core/util/logger_util.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

// A QPointer, so current() turns null by itself when the scope is destroyed.
QPointer<LocalizationScope> LocalizationScope::s_current;

LocalizationScope::LocalizationScope(std::unique_ptr<PreferencesStore> store, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_locale(fallbackLocale()) {
    s_current = this;
}

LocalizationScope::~LocalizationScope() {
    if (m_toolkitTranslator)
        QCoreApplication::removeTranslator(m_toolkitTranslator.get());
}

LocalizationScope* LocalizationScope::current() {
    return s_current.data();
}

const QList<AppLocale>& LocalizationScope::supportedLocales() {
    static const QList<AppLocale> locales{{QStringLiteral("en"), QStringLiteral("US")},
                                          {QStringLiteral("de"), QStringLiteral("DE")},
                                          {QStringLiteral("ro"), QStringLiteral("RO")}};
    return locales;
}

AppLocale LocalizationScope::fallbackLocale() {
    return {QStringLiteral("de"), QStringLiteral("DE")};
}

AppLocale LocalizationScope::chooseStartLocale(const std::optional<QString>& saved,
                                               const QString& systemLocale) {
    // A saved locale hides the system's even when it is unsupported: saved "fr_FR" on an "en_US"
    // system ends at the fallback, "de_DE".
    const AppLocale candidate = AppLocale::parse(saved.value_or(systemLocale));
    for (const AppLocale& supported : supportedLocales()) {
        // Both codes have to match, so "en_GB" does not select "en_US" but falls through to
        // "de_DE".
        if (supported == candidate)
            return supported;
    }
    return fallbackLocale();
}

QCoro::Task<> LocalizationScope::initialize(const QString& systemLocale) {
    std::optional<QString> saved;
    if (m_store && m_store->contains(kLocaleKey))
        saved = m_store->value(kLocaleKey).toString();
    const AppLocale locale = chooseStartLocale(saved, systemLocale);
    // Applied even when the choice equals m_locale, because this is what first fills the tables.
    // The choice is not saved; only setLocale() writes to the store.
    apply(locale, co_await m_loader.load(kTranslationsPath, locale));
}

QCoro::Task<> LocalizationScope::setLocale(const AppLocale& locale) {
    if (locale == m_locale)
        co_return;
    apply(locale, co_await m_loader.load(kTranslationsPath, locale));
    if (m_store)
        m_store->setValue(kLocaleKey, locale.toString());
}

QString LocalizationScope::translate(const QString& text, TextOrigin origin) const {
    if (const auto translated = m_table.lookup(text))
        return *translated;
    // Outside texts stop here, before the supplementary table and the log.
    if (origin == TextOrigin::outside)
        return text;
    if (const auto supplementary = m_supplementary.lookup(text))
        return *supplementary;
    // A screen is drawn again and again: one line for a key tells all there is to tell.
    if (!m_reportedMissing.contains(text)) {
        m_reportedMissing.insert(text);
        LoggerUtil::logs(
            QStringLiteral("[Localization] Warning: localization key [%1] not found").arg(text));
    }
    return text;
}

void LocalizationScope::apply(const AppLocale& locale, std::optional<TranslationMap> table) {
    m_locale = locale;
    // A locale without a table gets an empty map, so that no text of the previous locale lingers.
    m_table = table.value_or(TranslationMap());
    m_supplementary = CodegenLoader::supplementaryTableFor(locale).value_or(TranslationMap());
    // The toolkit's own texts (standard buttons, context menus) follow the same locale.
    const QLocale qtLocale(locale.toString());
    QLocale::setDefault(qtLocale);
    if (m_toolkitTranslator)
        QCoreApplication::removeTranslator(m_toolkitTranslator.get());
    m_toolkitTranslator = std::make_unique<QTranslator>();
    if (m_toolkitTranslator->load(qtLocale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_toolkitTranslator.get());
    // Emitted last, so that receivers calling translate() or QLocale() already get the new locale.
    Q_EMIT localeChanged();
}
