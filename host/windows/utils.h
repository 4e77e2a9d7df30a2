#pragma once

#include <string>
#include <vector>

// Opens a new console and points the standard streams of this process and of the engine at
// it.
void createAndAttachConsole();

// The process's command-line arguments after the program path, in UTF-8.
std::vector<std::string> commandLineArguments();

// UTF-8 of |text|; empty when |text| is not valid UTF-16.
std::string utf8FromUtf16(const wchar_t* text);
