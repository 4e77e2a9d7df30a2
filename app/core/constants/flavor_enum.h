#pragma once

#include <QString>

enum class FlavorEnum { staging, production };

// "FlavorEnum." followed by the value's name.
QString toString(FlavorEnum flavor);
