#pragma once

#include "core/services/client_screen_handler.h"

// The classification client's screens in the desktop shell: its notices in the shell's notice
// area, the alternate sign-in page as the navigator's only route.
ClientScreenHandler desktopClientScreens();
