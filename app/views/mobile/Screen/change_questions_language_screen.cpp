/*
 * Shows the language choice as a card that starts on the language in use. The constructor prepares
 * the list, the title bar and an empty body with a provider scope of its own. The card follows at
 * the first show event, because it needs the CommonProvider found through the scopes and the
 * current locale. That locale must be in the list, otherwise the lookup throws and no card is
 * made.
 */
#include "views/mobile/Screen/change_questions_language_screen.h"

#include "core/util/component/top_bar.h"
#include "platform/provider_scope.h"
#include "provider/change_questions_language_provider.h"
#include "provider/common_provider.h"
#include "translations/localization_scope.h"
#include "views/mobile/Screen/rounded_card.h"

#include <QVBoxLayout>

#include <stdexcept>

ChangeQuestionsLanguageScreen::ChangeQuestionsLanguageScreen(QWidget* parent)
    : QWidget(parent),
      m_localeList({{FlagCode::germany, QStringLiteral("DE"), QStringLiteral("de_DE")},
                    {FlagCode::unitedKingdom, QStringLiteral("EN"), QStringLiteral("en_US")},
                    {FlagCode::romania, QStringLiteral("RO"), QStringLiteral("ro_RO")}}),
      m_body(new QWidget) {
    setObjectName(QStringLiteral("ChangeQuestionsLanguageScreen"));
    setAutoFillBackground(true);
    // The body's own state holder, discarded with the screen.
    auto* providers = new ProviderScope(m_body);
    providers->add<ChangeQuestionsLanguageProvider>(
        [] { return new ChangeQuestionsLanguageProvider; });
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(16, 16, 16, 16);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar(QStringLiteral("change_questions")));
    layout->addWidget(m_body, 1);
}

LocaleModel
ChangeQuestionsLanguageScreen::getSelectedLocaleModel(const QList<LocaleModel>& localeList,
                                                      const QString& localeText) {
    for (const LocaleModel& model : localeList) {
        // The whole code has to match: "de_DE" finds the first model, while "de" or "de_AT" finds
        // none and ends in the exception.
        if (model.localeCode == localeText)
            return model;
    }
    throw std::out_of_range("no language for the locale " + localeText.toStdString());
}

void ChangeQuestionsLanguageScreen::initState() {
    // The lookup starts at the body, not at the screen, because the scope with
    // ChangeQuestionsLanguageProvider is attached to the body, below the screen.
    ProviderScope* providers = ProviderScope::of(m_body);
    providers->read<ChangeQuestionsLanguageProvider>();
    // Setting this also marks the screen as initialised: showEvent() tests it, so a later show
    // does not add a second card.
    _commonProvider = &providers->read<CommonProvider>();
    const QString current = LocalizationScope::current()->currentLocale().toString();
    m_card = new RoundedCard(*_commonProvider, getSelectedLocaleModel(m_localeList, current),
                             m_localeList);
    // The cast holds because the constructor gave m_body a QVBoxLayout; another kind of layout
    // there would break it.
    auto* body = static_cast<QVBoxLayout*>(m_body->layout());
    body->addWidget(m_card);
    // Takes the height left over, which keeps the card at the top.
    body->addStretch(1);
}

void ChangeQuestionsLanguageScreen::showEvent(QShowEvent* event) {
    // The state holders are read once the screen is in the navigator, before any input.
    if (!_commonProvider)
        initState();
    QWidget::showEvent(event);
}
