/*
 * Completes at once with an empty list, without asking any service.
 */
#include "provider/supplier_list_provider.h"

QCoro::Task<std::vector<SuppliesPerSupplyResponseWrapper>> SupplierListProvider::getSupplierList() {
    co_return {};
}
