#pragma once

#include <cstddef>
#include <iterator>

// One locale's texts, generated at build time from app/translations/<locale>.json (the
// catalogue) or app/translations/supplementary/<locale>.json (the texts beyond it).
struct TranslationEntry {
    const char* key;
    const char* text;
};

struct TranslationTable {
    const char* locale;
    const TranslationEntry* entries; // in the order of the source file
    const unsigned short* byKey;     // positions of |entries| sorted by key
    std::size_t count;
};

extern const TranslationTable kTranslationTables[];
extern const std::size_t kTranslationTableCount;
extern const TranslationTable kSupplementaryTextTables[];
extern const std::size_t kSupplementaryTextTableCount;
