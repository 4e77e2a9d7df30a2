#pragma once

#include <QString>

#include <stdexcept>
#include <string>
#include <utility>

// A configuration that cannot be used: every problem, one a line.
class ConfigurationError : public std::runtime_error {
public:
    // |logsDir|: where the log file goes, when the files said where the storage folder is.
    explicit ConfigurationError(const std::string& problems, QString logsDir = {})
        : std::runtime_error(problems), m_logsDir(std::move(logsDir)) {}

    const QString& logsDir() const { return m_logsDir; }

private:
    QString m_logsDir;
};
