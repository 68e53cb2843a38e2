#pragma once
// /ETA: the estimated time of arrival of a file about to be copied, from the
// rate of the copies so far (bytes copied per second of copying). None before
// the first copy has finished: there is no rate to go by yet.

#include <cstdint>
#include <ctime>
#include <string>

#include "Texts.h"

namespace engine {

// The line to show, or "" when no rate is known yet.
std::string etaLine(const Texts& t, std::int64_t fileSize, std::int64_t copiedBytes, double copySeconds,
                    std::time_t now);

}  // namespace engine
