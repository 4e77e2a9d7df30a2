/*
 * Looks up a key by binary search over the generated byKey positions, comparing UTF-8 bytes; this
 * relies on the generator having sorted them in the same byte order.
 */
#include "translations/translation_map.h"

#include <algorithm>
#include <cstring>

std::optional<QString> TranslationMap::lookup(const QString& key) const {
    if (!m_table)
        return std::nullopt;
    const QByteArray utf8 = key.toUtf8();
    const unsigned short* begin = m_table->byKey;
    const unsigned short* end = begin + m_table->count;
    const auto* found =
        std::lower_bound(begin, end, utf8, [this](unsigned short index, const QByteArray& wanted) {
            // byKey holds positions, not texts, so a probe goes through entries to reach the key.
            return std::strcmp(m_table->entries[index].key, wanted.constData()) < 0;
        });
    // A key with an embedded NUL can never match a table key.
    if (found == end || utf8.contains('\0') ||
        std::strcmp(m_table->entries[*found].key, utf8.constData()) != 0)
        return std::nullopt;
    return QString::fromUtf8(m_table->entries[*found].text);
}
