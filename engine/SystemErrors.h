#pragma once
// The system's error texts in the output's language: strerror speaks
// English only here, so the errors a copy meets have German texts of their own.

#include <string>

#include "Texts.h"

namespace engine {

std::string systemErrorText(int error, Language language);

}  // namespace engine
