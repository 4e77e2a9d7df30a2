/*
 * Shows three values of a looked-up product above a button that starts its photograph series. The
 * screen holds its own constant copy of the product, so the rows and the later series work from
 * the same data. The first show event fetches the provider; a press then runs startSeries(), which
 * reads the stored user and pushes the next named route with the Lager number, the photograph
 * count and the user's id.
 */
#include "views/desktop/user_details_screen.h"

#include "core/runtime/async_task.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/text_component.h"
#include "core/util/component/top_bar.h"
#include "core/util/navigator.h"
#include "core/wrapper/single_file_upload_args.h"
#include "platform/provider_scope.h"
#include "provider/common_provider.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr double kButtonWidthFactor = 0.22;

} // namespace

UserDetailsScreen::UserDetailsScreen(const ImgCheckResponseWrapper& product, QWidget* parent)
    : QWidget(parent), m_product(product), m_next(new ButtonComponentDesktop(
                                               QStringLiteral("fillButton"), QStringLiteral("next"),
                                               [this] { startTask(startSeries()); }, 0.0)) {
    setObjectName(QStringLiteral("UserDetailsScreen"));
    setAutoFillBackground(true);

    auto* details = new QWidget;
    auto* rows = new QVBoxLayout(details);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(16);
    const TextStyle rowStyle{QStringLiteral("Roboto"), 26};
    // The pairs point into m_product instead of copying its values. All three must have the same
    // type, or the braced list cannot be deduced.
    for (const auto& [key, value] :
         {std::pair{QStringLiteral("articleNum"), &m_product.articleNumber},
          std::pair{QStringLiteral("brandName"), &m_product.brandName},
          std::pair{QStringLiteral("laggerNum"), &m_product.lagerNumber}}) {
        auto* row = new TextComponent({}, Qt::AlignLeft, rowStyle);
        row->setText(getTitle(key, *value), TextOrigin::outside);
        rows->addWidget(row);
    }
    rows->addSpacing(16);
    rows->addWidget(m_next, 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* titleBar = new TopBar(QStringLiteral("home_Home"));
    layout->addWidget(titleBar);
    layout->addStretch(1);
    layout->addWidget(details, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    setTabOrder(titleBar->backButton(), m_next);
}

// The comparison is exact: "No" gives 4, while "no", "Yes" or an empty value gives 1.
int UserDetailsScreen::photographCount(const ImgCheckResponseWrapper& product) {
    return product.ovp == "No" ? 4 : 1;
}

// Key "brandName" with value "Abc" gives "brandName : Abc", as long as shownPartOf() keeps the
// value whole.
QString UserDetailsScreen::getTitle(const QString& key, const std::string& value) {
    return key + QStringLiteral(" : ") + TextComponent::shownPartOf(value);
}

// Without a scope the pointer stays null and the next show event tries again. startSeries() needs
// it set.
void UserDetailsScreen::initState() {
    if (ProviderScope* scope = ProviderScope::of(this))
        _commonProvider = &scope->read<CommonProvider>();
}

void UserDetailsScreen::showEvent(QShowEvent* event) {
    // The state holders are read once the screen is in the navigator, before any input.
    if (!_commonProvider)
        initState();
    QWidget::showEvent(event);
    // Focus left on a widget inside the screen is kept when the screen is shown again.
    if (!isAncestorOf(focusWidget()))
        m_next->setFocus(Qt::OtherFocusReason);
}

void UserDetailsScreen::resizeEvent(QResizeEvent* event) {
    m_next->setButtonWidth(width() * kButtonWidthFactor);
    QWidget::resizeEvent(event);
}

// Nothing is pushed when the screen was destroyed or lost its route during the read, or when no
// user is stored. self is tested before this is used for the route check.
QCoro::Task<> UserDetailsScreen::startSeries() {
    QPointer<UserDetailsScreen> self(this);
    const auto user = co_await _commonProvider->getUserLoginObjPrefs();
    if (!self || !Navigator::holdsRoute(this) || !user)
        co_return;
    Navigator::of(this)->pushNamed(
        QStringLiteral("indusrtialCamera"),
        SingleFileUploadArgs::copyWith(QString::fromStdString(m_product.lagerNumber),
                                       photographCount(m_product), QString::number(user->userId)));
}
