#pragma once

#include "core/wrapper/supplies_per_supply_response_wrapper.h"
#include "provider/change_notifier.h"

#include <QCoroTask>

#include <vector>

// State of the supplier list. No service of the system provides suppliers, so the list it
// hands out is empty.
class SupplierListProvider : public ChangeNotifier {
    Q_OBJECT
public:
    QCoro::Task<std::vector<SuppliesPerSupplyResponseWrapper>> getSupplierList();
};
