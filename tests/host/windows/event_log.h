#pragma once

#include <string>

// Appends one line per event to the file named by TAVREL_TEST_ENGINE_LOG. Each line is
// written and closed at once, so the test driver can read the file while the runner runs.
void logEvent(const std::string& line);

// Lower-case hexadecimal of |bytes|, for texts that may hold anything.
std::string hex(const std::string& bytes);
