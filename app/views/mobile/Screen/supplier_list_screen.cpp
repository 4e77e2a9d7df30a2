/*
 * Shows a progress indicator until the supplier list arrives, then a heading over the supplier
 * names. The first show looks up the provider and starts the load; the coroutine stores the
 * result, clears the loading flag and calls redraw(), which derives the visible widgets and the
 * rows from those two members.
 */
#include "views/mobile/Screen/supplier_list_screen.h"

#include "core/constants/app_colors.h"
#include "core/constants/font_styles_constants.h"
#include "core/runtime/async_task.h"
#include "core/util/component/progress_indicator.h"
#include "core/util/component/text_component.h"
#include "core/util/component/top_bar.h"
#include "platform/provider_scope.h"
#include "provider/supplier_list_provider.h"

#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

SupplierListScreen::SupplierListScreen(QWidget* parent)
    : QWidget(parent), m_progress(new ProgressIndicator),
      m_heading(new TextComponent(QStringLiteral("select_Supplier"), Qt::AlignLeft,
                                  FontStylesConstants::muliCustom(AppColors::black))),
      m_listView(new QListWidget) {
    setObjectName(QStringLiteral("SupplierListScreen"));
    setAutoFillBackground(true);
    m_listView->setFrameShape(QFrame::NoFrame);
    m_listView->setAccessibleName(m_heading->displayedText());
    connect(m_heading, &TextComponent::displayedTextChanged, m_listView,
            &QWidget::setAccessibleName);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(12);
    body->addWidget(m_progress, 0, Qt::AlignCenter);
    body->addWidget(m_heading);
    body->addWidget(m_listView, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar(QStringLiteral("supplier_list")));
    layout->addLayout(body, 1);
    // Must follow addLayout(), which gives the widgets their parent: making one visible before
    // that would open it as a window of its own.
    redraw();
}

void SupplierListScreen::initState() {
    // The pointer also marks the load as started, so showing the screen again does not fetch the
    // list twice.
    m_provider = &ProviderScope::of(this)->read<SupplierListProvider>();
    startTask(loadSupplierList());
}

void SupplierListScreen::showEvent(QShowEvent* event) {
    // The state holders are read once the screen is in the navigator, before any input.
    if (!m_provider)
        initState();
    QWidget::showEvent(event);
}

QCoro::Task<> SupplierListScreen::loadSupplierList() {
    QPointer<SupplierListScreen> self(this);
    auto suppliers = co_await m_provider->getSupplierList();
    // The screen may be closed during the request; the result is then dropped before a member is
    // touched.
    if (!self)
        co_return;
    m_supplierList = std::move(suppliers);
    m_loading = false;
    redraw();
}

void SupplierListScreen::redraw() {
    m_progress->setVisible(m_loading);
    m_heading->setVisible(!m_loading);
    m_listView->setVisible(!m_loading);
    // Rows are rebuilt from scratch, so a repeated call does not duplicate them. An empty supplier
    // list leaves the heading over an empty view.
    m_listView->clear();
    for (const SuppliesPerSupplyResponseWrapper& supply : m_supplierList)
        m_listView->addItem(QString::fromStdString(supply.supplierName));
}
