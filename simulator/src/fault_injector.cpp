#include "fault_injector.h"

#include <stdexcept>

namespace {

template <typename T>
T optionalField(const nlohmann::ordered_json& object, const char* key, T fallback,
                nlohmann::ordered_json::value_t type) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return fallback;
    }
    const bool integerWanted = type == nlohmann::ordered_json::value_t::number_integer;
    if (integerWanted ? !found->is_number_integer() : found->type() != type) {
        throw std::invalid_argument(std::string("fault field of the wrong type: ") + key);
    }
    return found->get<T>();
}

} // namespace

Fault Fault::fromJson(const nlohmann::ordered_json& description) {
    using Type = nlohmann::ordered_json::value_t;
    if (!description.is_object()) {
        throw std::invalid_argument("a fault is a JSON object");
    }
    Fault fault;
    fault.status = optionalField(description, "status", 0, Type::number_integer);
    fault.delayMs = optionalField(description, "delay_ms", 0, Type::number_integer);
    if (description.contains("body") && !description["body"].is_null()) {
        fault.body = optionalField(description, "body", std::string(), Type::string);
    }
    fault.contentType = optionalField(description, "content_type", fault.contentType, Type::string);
    fault.drop = optionalField(description, "drop", false, Type::boolean);
    fault.times = optionalField(description, "times", 1, Type::number_integer);
    if (fault.status != 0 && (fault.status < 100 || fault.status > 599)) {
        throw std::invalid_argument("status must be 100 to 599");
    }
    if (fault.delayMs < 0 || fault.delayMs > 600'000) {
        throw std::invalid_argument("delay_ms must be 0 to 600000");
    }
    if (fault.times == 0 || fault.times < -1) {
        throw std::invalid_argument("times must be positive or -1");
    }
    return fault;
}

void FaultInjector::set(const std::string& endpoint, Fault fault) {
    const std::lock_guard lock(mutex_);
    faults_[endpoint] = std::move(fault);
}

void FaultInjector::reset() {
    const std::lock_guard lock(mutex_);
    faults_.clear();
}

std::optional<Fault> FaultInjector::take(const std::string& endpoint) {
    const std::lock_guard lock(mutex_);
    const auto found = faults_.find(endpoint);
    if (found == faults_.end()) {
        return std::nullopt;
    }
    Fault fault = found->second;
    if (found->second.times > 0 && --found->second.times == 0) {
        faults_.erase(found);
    }
    return fault;
}
