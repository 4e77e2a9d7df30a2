/*
 * Finds or builds state holders by type. A lookup tries the holders already built, then this
 * scope's builders, then the enclosing scopes, and throws std::logic_error when none of them knows
 * the type.
 */
#include "platform/provider_scope.h"

#include <stdexcept>

ProviderScope::ProviderScope(QObject* parent) : QObject(parent) {}

ProviderScope* ProviderScope::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* scope = w->findChild<ProviderScope*>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}

QObject* ProviderScope::lookup(std::type_index type) {
    if (const auto built = m_built.find(type); built != m_built.end())
        return built->second;
    const auto builder = m_builders.find(type);
    if (builder == m_builders.end()) {
        // A scope placed around one page falls back to the scopes around it.
        const auto* host = qobject_cast<const QWidget*>(parent());
        // The search starts above the host, because starting at the host would find this same
        // scope again and recurse without end.
        if (ProviderScope* outer = host ? of(host->parentWidget()) : nullptr)
            return outer->lookup(type);
        throw std::logic_error(std::string("no provider for ") + type.name());
    }
    QObject* holder = builder->second();
    // The scope becomes the owner, so the holder is deleted with it.
    holder->setParent(this);
    m_built.emplace(type, holder);
    return holder;
}
