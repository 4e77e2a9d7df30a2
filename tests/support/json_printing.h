#pragma once

#include <QFloat16> // complete for the QCOMPARE overloads JSON values meet
#include <QTest>

#include <nlohmann/json.hpp>

namespace nlohmann {
// Lets QCOMPARE print JSON values when they differ.
inline char* toString(const ordered_json& value) {
    return qstrdup(value.dump().c_str());
}
} // namespace nlohmann
