/*
 * Shows the stored user's name in the top bar and two buttons that open the supplier list and the
 * settings. The first show event fetches the common provider and starts readStoredUser(), which
 * fills in the name once the read has finished. A button press pushes a newly built page on the
 * navigator, and the supplier page brings a provider scope of its own.
 */
#include "views/mobile/Screen/home_screen.h"

#include "core/constants/app_colors.h"
#include "core/runtime/async_task.h"
#include "core/util/component/button_component.h"
#include "core/util/component/text_component.h"
#include "core/util/component/top_bar.h"
#include "core/util/navigator.h"
#include "platform/provider_scope.h"
#include "provider/common_provider.h"
#include "provider/supplier_list_provider.h"
#include "views/mobile/Screen/settings_screen.h"
#include "views/mobile/Screen/supplier_list_screen.h"

#include <QPointer>
#include <QVBoxLayout>

namespace mobile {

namespace {

constexpr double kButtonWidthFactor = 0.6;
constexpr int kButtonHeight = 50;
const TextStyle kUserNameStyle{QStringLiteral("Roboto"), 16, QFont::Bold, false, 1.0,
                               AppColors::white};

} // namespace

HomeScreen::HomeScreen(QWidget* parent)
    : QWidget(parent), m_topBar(new TopBar(QStringLiteral("home_Home"))),
      m_userName(new TextComponent({}, Qt::AlignRight | Qt::AlignVCenter, kUserNameStyle, 1)),
      m_supplierList(new ButtonComponent(
          QStringLiteral("scanning_products"), [this] { openSupplierList(); }, AppColors::blue)),
      m_settings(new ButtonComponent(
          QStringLiteral("settings_Settings"), [this] { openSettings(); }, AppColors::blue)) {
    setObjectName(QStringLiteral("mobile::HomeScreen"));
    setAutoFillBackground(true);
    // The top bar places the name, so it appears in no layout here.
    m_topBar->setTrailing(m_userName);
    m_supplierList->setFixedHeight(kButtonHeight);
    m_settings->setFixedHeight(kButtonHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBar);
    layout->addStretch(1);
    layout->addWidget(m_supplierList, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(m_settings, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

QString HomeScreen::shownUserName() const {
    return m_userName->displayedText();
}

// The scope is dereferenced at once, so the screen may be shown only beneath a scope that offers a
// CommonProvider.
void HomeScreen::initState() {
    m_commonProvider = &ProviderScope::of(this)->read<CommonProvider>();
    startTask(readStoredUser());
}

// Runs again whenever the screen is shown again, but the provider pointer is set by then, so the
// stored user is read just once.
void HomeScreen::showEvent(QShowEvent* event) {
    // The state holders are read once the screen is in the navigator, before any input.
    if (!m_commonProvider)
        initState();
    QWidget::showEvent(event);
}

QCoro::Task<> HomeScreen::readStoredUser() {
    // The screen can be destroyed while the read is under way; self then turns null and no member
    // is touched.
    QPointer<HomeScreen> self(this);
    auto user = co_await m_commonProvider->getUserLoginObjPrefs();
    if (!self)
        co_return;
    m_user = std::move(user);
    // Only the shown text is put in capitals, "user1" becoming "USER1"; m_user keeps the stored
    // spelling. With no stored user the name is blank.
    m_userName->setText(m_user ? QString::fromStdString(m_user->userName).toUpper() : QString(),
                        TextOrigin::outside);
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The cast drops the fraction: a width of 401 gives 240.6 and so 240 pixels.
    const int buttonWidth = static_cast<int>(width() * kButtonWidthFactor);
    m_supplierList->setFixedWidth(buttonWidth);
    m_settings->setFixedWidth(buttonWidth);
}

// Each press builds a new page with its own scope, so a provider from an earlier visit is not used
// again.
void HomeScreen::openSupplierList() {
    // The supplier list reads its state holder from the tree around it, so the page that
    // holds the screen carries one, alive as long as the page.
    auto* page = new QWidget;
    auto* providers = new ProviderScope(page);
    providers->add<SupplierListProvider>([] { return new SupplierListProvider; });
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout is already set on the page, so adding the screen makes it a child of the page,
    // beneath which the scope was created.
    layout->addWidget(new SupplierListScreen);
    Navigator::of(this)->push(Route::page(page));
}

void HomeScreen::openSettings() {
    Navigator::of(this)->push(Route::page(new SettingsScreen));
}

} // namespace mobile
