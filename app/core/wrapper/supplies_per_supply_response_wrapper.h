#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// One entry of the supplier list: a supply and who delivers it.
struct SuppliesPerSupplyResponseWrapper {
    std::int64_t supplyId = 0;
    std::string supplierName;

    static SuppliesPerSupplyResponseWrapper fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const SuppliesPerSupplyResponseWrapper&) const = default;
};
