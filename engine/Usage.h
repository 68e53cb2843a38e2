#pragma once
// The text of "robocopy /?": every switch and what it does on POSIX.

#include <string>

#include "Texts.h"

namespace engine {

std::string usageText(Language language);

}  // namespace engine
