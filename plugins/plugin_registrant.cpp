/*
 * Asks the engine for one registrar per plugin, by the plugin's name constant, and hands it
 * straight to that plugin's own registration function: connectivity, file selector, then cloud
 * core.
 */
#include "plugin_registrant.h"

#include "cloud_core/cloud_core_plugin.h"
#include "connectivity/connectivity_plugin.h"
#include "file_selector/file_selector_plugin.h"

void registerPlugins(TavrelEngineRef engine) {
    ConnectivityPluginRegisterWithRegistrar(
        TavrelEngineGetPluginRegistrar(engine, TAVREL_CONNECTIVITY_PLUGIN_NAME));
    FileSelectorPluginRegisterWithRegistrar(
        TavrelEngineGetPluginRegistrar(engine, TAVREL_FILE_SELECTOR_PLUGIN_NAME));
    CloudCorePluginRegisterWithRegistrar(
        TavrelEngineGetPluginRegistrar(engine, TAVREL_CLOUD_CORE_PLUGIN_NAME));
}
