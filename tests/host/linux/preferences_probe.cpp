// Prints what a storage folder's preferences file holds, read as the program reads it, as one
// JSON line: for scripts/kill-test, which compares it before and after each kill.
#include "await_task.h"
#include "core/services/shared_preferences_service.h"
#include "core/storage/preferences_store.h"
#include "startup/configuration.h"

#include <QCoreApplication>
#include <QSettings>

#include <nlohmann/json.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STORAGE_DIR\n", argv[0]);
        return 2;
    }
    // The path comes from the program's own Configuration, so the probe opens the same file the
    // program would use for this folder.
    Configuration config;
    config.storageDir = QString::fromLocal8Bit(argv[1]);
    const QString file = config.preferencesFile();

    // Keeps the keys in the order they are added, so two equal states print as identical lines.
    nlohmann::ordered_json state;
    // A direct look at the file beside the program's own classes. A missing file also counts as
    // readable, with an empty list of keys.
    const QSettings settings(file, QSettings::IniFormat);
    state["readable"] = settings.status() == QSettings::NoError;
    nlohmann::ordered_json keys = nlohmann::ordered_json::array();
    for (const QString& key : settings.allKeys())
        keys.push_back(key.toStdString());
    state["keys"] = keys;

    const PreferencesStore store(file);
    // A missing locale becomes null, which stays distinct from one stored as an empty string.
    state["locale"] =
        store.contains(QStringLiteral("locale"))
            ? nlohmann::ordered_json(store.value(QStringLiteral("locale")).toString().toStdString())
            : nlohmann::ordered_json(nullptr);
    SharedPreferencesService preferences(file);
    const auto login = awaitTask(preferences.getBoolFromPrefs());
    state["login"] = login ? nlohmann::ordered_json(*login) : nlohmann::ordered_json(nullptr);
    // A stored user that cannot be read is part of the result, not a crash: user is null as for a
    // missing one, but user_error is added to tell them apart.
    try {
        const auto user = awaitTask(preferences.getJsonObjectFromPrefs());
        state["user"] = user ? *user : nlohmann::ordered_json(nullptr);
    } catch (const std::exception& error) {
        state["user"] = nullptr;
        state["user_error"] = error.what();
    }
    // dump() without an indent writes no line breaks, and puts ends the line. The exit code is 0
    // whatever the file holds, so callers must read the JSON.
    std::puts(state.dump().c_str());
    return 0;
}
