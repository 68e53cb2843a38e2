/*
 * Turns the average copy rate into the local clock time the file should finish, written through
 * the texts' pattern.
 */
#include "Eta.h"

#include <cmath>
#include <cstdio>

namespace engine {

std::string etaLine(const Texts& t, std::int64_t fileSize, std::int64_t copiedBytes, double copySeconds,
                    std::time_t now) {
    if (copiedBytes <= 0 || copySeconds <= 0) return "";
    // Example: 10 MB copied in 2 s gives 5 MB/s, so a 12 MB file adds ceil(2.4) = 3 s to now.
    const std::time_t arrival = now + std::time_t(std::ceil(double(fileSize) / (double(copiedBytes) / copySeconds)));
    std::tm local{};
    ::localtime_r(&arrival, &local);
    char clock[16], line[96];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    std::snprintf(line, sizeof line, t.etaFormat, clock);
    return line;
}

}  // namespace engine
