#include "SlowNameLookup.h"

#include <dlfcn.h>

#include <charconv>
#include <chrono>
#include <string_view>
#include <thread>

namespace {
constexpr std::string_view Prefix = "langsam-";
constexpr std::string_view Suffix = ".tralvisync.test";
// Longer delays would only keep a lookup thread busy after its test.
constexpr int MaxDelay = 10000;

// The delay named by "langsam-<ms>.tralvisync.test", or -1 for other names.
int delayOf(std::string_view name)
{
    if (!name.starts_with(Prefix) || !name.ends_with(Suffix))
        return -1;
    const std::string_view digits = name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
    int delay = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), delay);
    return error == std::errc() && end == digits.data() + digits.size() ? std::min(delay, MaxDelay) : -1;
}
}

QString SlowHostName(int milliseconds)
{
    return QStringLiteral("langsam-%1.tralvisync.test").arg(milliseconds);
}

// Qt looks host names up with getaddrinfo on a worker thread. Defined in the
// executable, this one is found before the C library's, which it calls in turn.
struct addrinfo;
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result)
{
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (const int delay = node ? delayOf(node) : -1; delay >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        node = "127.0.0.1";
    }
    return next(node, service, hints, result);
}
