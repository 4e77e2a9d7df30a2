/*
 * Maps one supplier entry between JSON and a struct. Reading rejects a value that is not an object
 * before it looks for the fields, both of which are required; writing uses the same two keys.
 */
#include "core/wrapper/supplies_per_supply_response_wrapper.h"

#include "core/wrapper/json_fields.h"

SuppliesPerSupplyResponseWrapper
SuppliesPerSupplyResponseWrapper::fromJson(const nlohmann::ordered_json& json) {
    json_fields::requireObject(json);
    SuppliesPerSupplyResponseWrapper supply;
    supply.supplyId = json_fields::requiredInteger(json, "supply_id");
    supply.supplierName = json_fields::requiredText(json, "supplier_name");
    return supply;
}

nlohmann::ordered_json SuppliesPerSupplyResponseWrapper::toJson() const {
    nlohmann::ordered_json json;
    json["supply_id"] = supplyId;
    json["supplier_name"] = supplierName;
    return json;
}
