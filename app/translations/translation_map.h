/*
 * Wraps a pointer to one generated table without owning it; with no table, size is 0 and lookup
 * finds nothing.
 */
#pragma once

#include "translations/translation_table.h"

#include <QString>

#include <optional>

// Read-only view of one locale's constant table.
class TranslationMap {
public:
    explicit TranslationMap(const TranslationTable* table = nullptr) : m_table(table) {}

    std::size_t size() const { return m_table ? m_table->count : 0; }
    // Call only with a table present and an index below size().
    const TranslationEntry& at(std::size_t index) const { return m_table->entries[index]; }
    std::optional<QString> lookup(const QString& key) const;

private:
    const TranslationTable* m_table;
};
