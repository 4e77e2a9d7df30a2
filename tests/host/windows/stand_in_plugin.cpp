// A stand-in for a plugin's native half, for cross builds where the real one does not build:
// it exports the real entry point and, like a real plugin, takes its registrar's messenger.
// STAND_IN_HEADER and STAND_IN_ENTRY name the plugin.
#include STAND_IN_HEADER

void STAND_IN_ENTRY(TavrelPluginRegistrarRef registrar) {
    TavrelPluginRegistrarGetMessenger(registrar);
}
