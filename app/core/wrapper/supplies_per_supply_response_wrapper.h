#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// One entry of the supplier list: a supply, who delivers it and how many items it holds.
struct SuppliesPerSupplyResponseWrapper {
    std::int64_t supplyId = 0;
    std::string supplierName;
    std::int64_t itemCount = 0;

    static SuppliesPerSupplyResponseWrapper fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const SuppliesPerSupplyResponseWrapper&) const = default;
};
