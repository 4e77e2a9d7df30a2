/*
 * Turns a JSON description into a range-checked Fault and keeps at most one per endpoint until its
 * count is used up. The field helpers give the default for an absent or null key and throw
 * std::invalid_argument for a wrong type. set(), reset() and take() share one mutex, so tests can
 * change faults while requests are taking them.
 */
#include "fault_injector.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

using nlohmann::ordered_json;

// The pointer leads into object and is valid only as long as object is; null stands for both an
// absent key and a JSON null.
const ordered_json* presentField(const ordered_json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

[[noreturn]] void wrongType(const char* key) {
    throw std::invalid_argument(std::string("fault field of the wrong type: ") + key);
}

// Checked as the 64-bit number it is before it becomes an int: 4294967796 is no 500.
int integerField(const ordered_json& object, const char* key, int fallback, int min, int max) {
    const ordered_json* value = presentField(object, key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_number_integer()) {
        wrongType(key);
    }
    // Reading a larger unsigned number as int64 would wrap: 18446744073709551615 would become -1,
    // which "times" accepts. The result is therefore remembered here and tested together with the
    // range.
    const bool fitsInt64 = !value->is_number_unsigned() ||
                           value->get<std::uint64_t>() <=
                               static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const auto number = value->get<std::int64_t>();
    if (!fitsInt64 || number < min || number > max) {
        throw std::invalid_argument(std::string(key) + " must be " + std::to_string(min) + " to " +
                                    std::to_string(max));
    }
    return static_cast<int>(number);
}

bool booleanField(const ordered_json& object, const char* key) {
    const ordered_json* value = presentField(object, key);
    if (value == nullptr) {
        return false;
    }
    if (!value->is_boolean()) {
        wrongType(key);
    }
    return value->get<bool>();
}

std::optional<std::string> textField(const ordered_json& object, const char* key) {
    const ordered_json* value = presentField(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongType(key);
    }
    return value->get<std::string>();
}

} // namespace

Fault Fault::fromJson(const nlohmann::ordered_json& description) {
    if (!description.is_object()) {
        throw std::invalid_argument("a fault is a JSON object");
    }
    constexpr int kMaxDelayMs = 600'000;
    Fault fault;
    // The range starts at 0 because 0 means no forced status. The gap from 1 to 99 is refused
    // further down.
    fault.status = integerField(description, "status", 0, 0, 599);
    fault.delayMs = integerField(description, "delay_ms", 0, 0, kMaxDelayMs);
    fault.body = textField(description, "body");
    // Without "content_type" the default from the struct stays.
    fault.contentType = textField(description, "content_type").value_or(fault.contentType);
    fault.location = textField(description, "location");
    fault.drop = booleanField(description, "drop");
    fault.truncate = booleanField(description, "truncate");
    fault.reset = booleanField(description, "reset");
    fault.chunks = integerField(description, "chunks", 1, 1, 1'000'000);
    fault.chunkPauseMs = integerField(description, "chunk_pause_ms", 0, 0, kMaxDelayMs);
    fault.endless = booleanField(description, "endless");
    // -1 and positive counts are allowed; the 0 between them passes this range and is refused
    // below, since such a fault would apply to no request.
    fault.times = integerField(description, "times", 1, -1, std::numeric_limits<int>::max());
    if (fault.status != 0 && fault.status < 100) {
        throw std::invalid_argument("status must be 100 to 599");
    }
    if (fault.times == 0) {
        throw std::invalid_argument("times must be positive or -1");
    }
    return fault;
}

void FaultInjector::set(const std::string& endpoint, Fault fault) {
    const std::lock_guard lock(mutex_);
    // Replaces an earlier fault of the endpoint together with its remaining count; the two do not
    // add up.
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
    // Copied before the count goes down, because erase() destroys the entry.
    Fault fault = found->second;
    // With times 2, the first call leaves 1, the second removes the entry and the third finds
    // nothing. -1 is not counted down, so that fault stays until reset() or a new set().
    if (found->second.times > 0 && --found->second.times == 0) {
        faults_.erase(found);
    }
    return fault;
}
