#pragma once

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

// The registry of long-lived services, looked up by type. Each type is registered once
// and the same instance is handed out for the whole run.
class ServiceLocator {
public:
    template <typename T> T& registerSingleton(std::unique_ptr<T> service) {
        const std::type_index type(typeid(T));
        if (m_services.count(type))
            throw std::logic_error(std::string("already registered: ") + typeid(T).name());
        T& instance = *service;
        m_services.emplace(type, std::shared_ptr<T>(std::move(service)));
        return instance;
    }

    template <typename T> T& get() const {
        const auto it = m_services.find(std::type_index(typeid(T)));
        if (it == m_services.end())
            throw std::logic_error(std::string("not registered: ") + typeid(T).name());
        return *std::any_cast<const std::shared_ptr<T>&>(it->second);
    }

    template <typename T> bool isRegistered() const {
        return m_services.count(std::type_index(typeid(T))) != 0;
    }

    void reset() { m_services.clear(); }

private:
    std::unordered_map<std::type_index, std::any> m_services;
};

// The process-wide registry.
ServiceLocator& serviceLocatorInstance();
