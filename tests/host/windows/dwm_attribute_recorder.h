#pragma once

// Wine's desktop window manager functions are stubs, so what the runner asks of them cannot
// be seen on the window. This redirects the executable's import of DwmSetWindowAttribute to a
// recorder that logs the call and then makes the real one. The runner itself is unchanged.
void recordDwmSetWindowAttribute();
