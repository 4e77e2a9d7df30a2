#pragma once

#include "core/wrapper/supplies_per_supply_response_wrapper.h"

#include <QCoroTask>
#include <QWidget>

#include <vector>

class ProgressIndicator;
class QListWidget;
class SupplierListProvider;
class TextComponent;

// The suppliers to choose from. The list comes from the SupplierListProvider around the
// screen; a progress indicator shows until it has arrived.
class SupplierListScreen : public QWidget {
    Q_OBJECT
public:
    explicit SupplierListScreen(QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::vector<SuppliesPerSupplyResponseWrapper>& supplierList() const {
        return m_supplierList;
    }
    QListWidget* listView() const { return m_listView; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initState();
    QCoro::Task<> loadSupplierList();
    void redraw();

    SupplierListProvider* m_provider = nullptr;
    std::vector<SuppliesPerSupplyResponseWrapper> m_supplierList;
    bool m_loading = true;
    ProgressIndicator* m_progress;
    TextComponent* m_heading;
    QListWidget* m_listView;
};
