#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>
#include <utility>

// A configuration that cannot be used: every problem, one a line.
class ConfigurationError : public std::runtime_error {
public:
    // |logsDir|: where the log file goes, when the files said where the storage folder is;
    // |sourceFiles|: the files read.
    explicit ConfigurationError(const std::string& problems, QString logsDir = {},
                                QStringList sourceFiles = {})
        : std::runtime_error(problems), m_logsDir(std::move(logsDir)),
          m_sourceFiles(std::move(sourceFiles)) {}

    const QString& logsDir() const { return m_logsDir; }
    const QStringList& sourceFiles() const { return m_sourceFiles; }

private:
    QString m_logsDir;
    QStringList m_sourceFiles;
};
