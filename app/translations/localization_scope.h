#pragma once

#include "translations/app_locale.h"
#include "translations/codegen_loader.h"
#include "translations/text_origin.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTranslator>

#include "core/storage/preferences_store.h"

#include <memory>
#include <optional>

// Holds the locale in force and its table, resolves keys, and remembers the operator's
// choice in the preferences store. Texts follow its localeChanged signal.
class LocalizationScope : public QObject {
    Q_OBJECT
public:
    static inline const QString kLocaleKey = QStringLiteral("locale");
    static inline const QString kTranslationsPath = QStringLiteral("assets/translations");

    // |store| keeps the chosen locale; none keeps nothing.
    explicit LocalizationScope(std::unique_ptr<PreferencesStore> store, QObject* parent = nullptr);
    ~LocalizationScope() override;

    // The scope the application's texts resolve against; the last one created.
    static LocalizationScope* current();

    static const QList<AppLocale>& supportedLocales();
    static AppLocale fallbackLocale();
    // The start-up choice: the saved locale if any, else the system's, matched on language
    // and country against the supported ones; else the fallback.
    static AppLocale chooseStartLocale(const std::optional<QString>& saved,
                                       const QString& systemLocale);

    QCoro::Task<> initialize(const QString& systemLocale);
    AppLocale currentLocale() const { return m_locale; }
    // Makes |locale| current, rebuilds the texts and saves it; the current one does nothing.
    QCoro::Task<> setLocale(const AppLocale& locale);
    // The current table's text for the key |text|, else, for the program's own texts, the
    // supplementary table's, else |text| itself. A missing key of the program's is logged once
    // per run; a text from outside never.
    QString translate(const QString& text, TextOrigin origin = TextOrigin::program) const;

Q_SIGNALS:
    void localeChanged();

private:
    void apply(const AppLocale& locale, std::optional<TranslationMap> table);

    std::unique_ptr<PreferencesStore> m_store;
    CodegenLoader m_loader;
    AppLocale m_locale;
    TranslationMap m_table;
    TranslationMap m_supplementary;
    mutable QSet<QString> m_reportedMissing;
    std::unique_ptr<QTranslator> m_toolkitTranslator;
    static QPointer<LocalizationScope> s_current;
};
