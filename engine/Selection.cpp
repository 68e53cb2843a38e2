/*
 * Decides whether a source entry takes part in the run. fileExclusion applies the filters in a
 * fixed order (name, link, attributes, size, dates) and returns the first reason that applies, so
 * a file both too large and too old reports Large. Date filters compare against limits from
 * ageLimitNs.
 */
#include "Selection.h"

#include <cstdint>
#include <ctime>

#include "Wildcard.h"

namespace engine {
namespace {

constexpr std::int64_t kSecond = 1000000000;

// An entry containing "/" names a path, any other entry a name in any directory.
bool listMatches(const std::vector<std::string>& list, const std::string& name, const std::string& fullPath) {
    for (const auto& entry : list) {
        if (entry.find('/') != std::string::npos) {
            if (matchesWildcard(entry, fullPath)) return true;
        } else if (matchesWildcard(entry, name)) {
            return true;
        }
    }
    return false;
}

bool hasAny(const AttributeSet& set, const std::string& name, const FileInfo& info) {
    // Hidden is judged by the name alone, through isHiddenName.
    return (set.readOnly && isReadOnly(info)) || (set.hidden && isHiddenName(name));
}

}  // namespace

std::int64_t ageLimitNs(long value, std::int64_t nowNs) {
    // Values below 1900 count days back from nowNs, so 7 gives nowNs minus 7 × 86400 × 10⁹.
    if (value < 1900) return nowNs - std::int64_t(value) * 86400 * kSecond;
    std::tm day{};
    // Otherwise the value reads as yyyymmdd, local midnight of that day, with mktime working out
    // daylight saving.
    day.tm_year = int(value / 10000) - 1900;
    day.tm_mon = int(value / 100 % 100) - 1;
    day.tm_mday = int(value % 100);
    day.tm_isdst = -1;
    std::int64_t seconds = std::mktime(&day);
    // Nanoseconds since 1970 end in the year 2262; later dates mean "never".
    constexpr std::int64_t kLast = INT64_MAX / kSecond;
    // Clamping keeps the multiplication by a billion from overflowing.
    return seconds > kLast ? INT64_MAX : seconds < -kLast ? INT64_MIN : seconds * kSecond;
}

bool nameSelected(const Options& o, const std::string& name, const std::string& fullPath) {
    // A name must match some file spec and no /XF entry.
    return listMatches(o.fileSpecs, name, fullPath) && !listMatches(o.excludeFiles, name, fullPath);
}

bool dirExcludedByName(const Options& o, const std::string& name, const std::string& fullPath) {
    return listMatches(o.excludeDirs, name, fullPath);
}

Exclusion fileExclusion(const Options& o, const std::string& name, const std::string& fullPath,
                        const FileInfo& info, std::int64_t nowNs) {
    if (!nameSelected(o, name, fullPath)) return Exclusion::Named;
    // /XJ excludes every link. Otherwise a link to a directory answers to /XJD and any other link
    // to /XJF.
    if (info.isLink && (o.excludeLinks || (info.linkToDir ? o.excludeDirLinks : o.excludeFileLinks)))
        return Exclusion::Link;
    // No file carries an archive attribute here, so /A and /M select none.
    if (o.archiveOnly) return Exclusion::Attrib;
    if (o.includeAttrs.any() && !hasAny(o.includeAttrs, name, info)) return Exclusion::Attrib;
    if (hasAny(o.excludeAttrs, name, info)) return Exclusion::Attrib;
    // A negative maximum or a zero minimum turns the size filter off.
    if (o.maxSize >= 0 && info.size > o.maxSize) return Exclusion::Large;
    if (o.minSize > 0 && info.size < o.minSize) return Exclusion::Small;
    // Older means an earlier time than the limit, so a max-age limit drops what lies before it and
    // a min-age limit drops what lies after.
    if (o.maxAge.set && info.mtimeNs < ageLimitNs(o.maxAge.value, nowNs)) return Exclusion::TooOld;
    if (o.minAge.set && info.mtimeNs > ageLimitNs(o.minAge.value, nowNs)) return Exclusion::TooNew;
    if (o.maxLastAccess.set && info.atimeNs < ageLimitNs(o.maxLastAccess.value, nowNs)) return Exclusion::TooOld;
    if (o.minLastAccess.set && info.atimeNs > ageLimitNs(o.minLastAccess.value, nowNs)) return Exclusion::TooNew;
    return Exclusion::None;
}

}  // namespace engine
