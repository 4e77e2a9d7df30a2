#pragma once

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

// Holds state holders for the widgets below its parent widget: the application's above the
// navigator, a page's own around that page. Each is built the first time a screen looks it
// up and lives as long as the scope; a type the scope lacks is looked up in the scopes above.
class ProviderScope : public QObject {
    Q_OBJECT
public:
    explicit ProviderScope(QObject* parent = nullptr);

    // The scope above |widget|.
    static ProviderScope* of(const QWidget* widget);

    template <typename T> void add(std::function<T*()> build) {
        m_builders[std::type_index(typeid(T))] = [build] { return static_cast<QObject*>(build()); };
        m_order.push_back(std::type_index(typeid(T)));
    }

    template <typename T> T& read() { return *static_cast<T*>(lookup(typeid(T))); }
    template <typename T> bool isBuilt() const { return m_built.count(typeid(T)) != 0; }
    const std::vector<std::type_index>& order() const { return m_order; }

private:
    QObject* lookup(std::type_index type);

    std::unordered_map<std::type_index, std::function<QObject*()>> m_builders;
    std::unordered_map<std::type_index, QObject*> m_built;
    std::vector<std::type_index> m_order;
};
