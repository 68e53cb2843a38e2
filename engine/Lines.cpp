/*
 * Builds every text line the engine prints. Widths are counted in characters rather than bytes by
 * characters(), which padLeft, padRight and columns use so that UTF-8 labels and names line up.
 * printable guards each name and path before it enters a line. headerBlock and summaryBlock size
 * their label column by the widest translated label, and summaryBlock lays its rows over six
 * columns through columns.
 */
#include "Lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "CommandLine.h"
#include "SystemErrors.h"

namespace engine {
namespace {

const char* const kDashes = "------------------------------------------------------------------------------";

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", which is two bytes,
// counts as one.
std::size_t characters(const std::string& s) {
    return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Truncates to whole seconds, so 3725.9 gives "1:02:05"; hours do not wrap at 24.
std::string formatDuration(double seconds) {
    long s = long(seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

std::string labelled(const std::string& label, std::size_t width, const std::string& value) {
    return padLeft(label, width) + " : " + value;
}

// Values right-aligned in columns of the given widths; a value too wide for
// its column still keeps one blank before it and pushes the rest on only as
// far as it must, so figures never run into each other at any size.
std::string columns(const std::vector<std::string>& values, const std::size_t* widths) {
    // Take widths {10, 10} and the values "5" and "12345678901". The first value starts at 9 and
    // ends at 10. The second would start at 9, but it keeps one blank and starts at 11, ending at
    // 22. An empty value only pads up to its column's end.
    std::string line;
    std::size_t used = 0, end = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        end += widths[i];
        const std::size_t length = characters(values[i]);
        const std::size_t start = std::max(values[i].empty() ? used : used + 1, end > length ? end - length : 0);
        line += std::string(start - used, ' ') + values[i];
        used = start + length;
    }
    return line;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : " ") + printable(item);
    return out;
}

}  // namespace

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;  // U+0080 to U+009F
        if (c < 0x20 || c == 0x7F || c1) {
            out += '?';
            // Skips the second byte, so a C1 control becomes one "?".
            if (c1) ++i;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string padLeft(const std::string& text, std::size_t width) {
    std::size_t n = characters(text);
    // Text already as wide as the field, or wider, is returned uncut.
    return n >= width ? text : std::string(width - n, ' ') + text;
}

std::string padRight(const std::string& text, std::size_t width) {
    std::size_t n = characters(text);
    return n >= width ? text : text + std::string(width - n, ' ');
}

std::string formatSize(std::int64_t bytes, bool exactBytes) {
    // Below 1024 in either sign, or with /BYTES, the exact count is shown: 1023 gives "1023" and
    // 1536 gives "1.5 k". The unit stops at "t", so larger values keep growing in terabytes.
    if (exactBytes || std::llabs(bytes) < 1024) return std::to_string(bytes);
    static const char* const units[] = {"k", "m", "g", "t"};
    double value = double(bytes) / 1024;
    int unit = 0;
    while (std::fabs(value) >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f %s", value, units[unit]);
    return buf;
}

std::string formatClock(std::int64_t epochSeconds, Language language) {
    // Both forms show the time in the process's local time zone; any language other than German
    // gets the English form.
    std::time_t t = epochSeconds;
    std::tm local{};
    localtime_r(&t, &local);
    static const char* const enDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const enMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const deDays[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    char buf[64];
    if (language == Language::German)
        std::snprintf(buf, sizeof buf, "%s, %02d.%02d.%04d %02d:%02d:%02d", deDays[local.tm_wday], local.tm_mday,
                      local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    else
        std::snprintf(buf, sizeof buf, "%s %s %02d %02d:%02d:%02d %04d", enDays[local.tm_wday], enMonths[local.tm_mon],
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
    return buf;
}

std::string formatTimestamp(std::int64_t epochNs) {
    // The nanoseconds are cut to whole seconds.
    std::time_t t = epochNs / 1000000000;
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &local);
    return buf;
}

std::string dirLine(const Options& o, const std::string& cls, std::int64_t count, const std::string& path) {
    // With /NC the class column stays, as 12 blanks; /NS drops the eight-wide count.
    std::string line = "\t" + padRight(o.noClass ? "" : cls, 12);
    if (!o.noSize) line += padLeft(std::to_string(count), 8);
    return line + "\t" + printable(path);
}

std::string fileLine(const Options& o, const std::string& cls, std::int64_t size, std::int64_t mtimeNs,
                     const std::string& name, const std::string& fullPath) {
    // Unlike dirLine, this puts the class on the right. /TS adds the modification time, and /FP
    // shows the full path instead of the name.
    std::string line = "\t" + (o.noClass ? std::string() : padLeft(cls, 12)) + "  \t";
    if (!o.noSize) line += padLeft(formatSize(size, o.bytes), 14);
    line += "\t";
    if (o.timestamps) line += formatTimestamp(mtimeNs) + " ";
    return line + printable(o.fullPaths ? fullPath : name);
}

std::string errorLines(const Texts& t, int error, const std::string& action, const std::string& path) {
    char code[64];
    // The error shows both in decimal and as eight hex digits, for example 2 and 0x00000002.
    std::snprintf(code, sizeof code, " %s %d (0x%08X) ", t.error, error, unsigned(error));
    // The time is taken now, not passed in.
    std::string now = formatTimestamp(std::int64_t(std::time(nullptr)) * 1000000000);
    return now + code + action + " " + printable(path) + "\n" + systemErrorText(error, t.language) + ".";
}

std::string headerBlock(const Options& o, const Texts& t, Language language, std::int64_t startSeconds) {
    // The label column is at least 9 wide, and as wide as the widest translated label.
    std::size_t w = 9;
    for (const char* label : {t.started, t.source, t.dest, t.files, t.excludedFiles, t.excludedDirs, t.options})
        w = std::max(w, characters(label));
    std::string h = std::string(kDashes) + "-\n   " + t.title + "\n" + kDashes + "-\n\n";
    h += labelled(t.started, w, formatClock(startSeconds, language)) + "\n\n";
    // A trailing "/" is added only where the path lacks one.
    h += labelled(t.source, w, printable(o.source) + (o.source.ends_with('/') ? "" : "/")) + "\n";
    h += labelled(t.dest, w, printable(o.destination) + (o.destination.ends_with('/') ? "" : "/")) + "\n\n";
    h += labelled(t.files, w, joined(o.fileSpecs)) + "\n";
    if (!o.excludeFiles.empty()) h += labelled(t.excludedFiles, w, joined(o.excludeFiles)) + "\n";
    if (!o.excludeDirs.empty()) h += labelled(t.excludedDirs, w, joined(o.excludeDirs)) + "\n";
    // The options line repeats the file specs before the effective switches.
    std::vector<std::string> shown = o.fileSpecs;
    const std::vector<std::string> effective = effectiveSwitches(o);
    shown.insert(shown.end(), effective.begin(), effective.end());
    h += "\n" + labelled(t.options, w, joined(shown)) + "\n\n";
    return h + kDashes;
}

namespace {

std::size_t summaryLabelWidth(const Texts& t) {
    std::size_t labelWidth = 8;
    for (const char* label : {t.dirs, t.fileRow, t.bytes, t.times, t.speed, t.ended})
        labelWidth = std::max(labelWidth, characters(label));
    return labelWidth;
}

}  // namespace

std::string summaryBlock(const Counters& c, const Texts& t, Language language, bool exactBytes,
                         double elapsedSeconds, std::int64_t endSeconds) {
    const std::size_t labelWidth = summaryLabelWidth(t);
    std::size_t widths[6];
    std::string s = std::string(kDashes) + "\n\n" + std::string(labelWidth + 2, ' ');
    for (int i = 0; i < 6; ++i) {
        // Each column is at least 10 wide, and wider where its heading is.
        widths[i] = std::max<std::size_t>(10, characters(t.columns[i]));
        s += padLeft(t.columns[i], widths[i]);
    }
    auto row = [&](const char* label, const CounterRow& r, bool sizes) {
        std::vector<std::string> values;
        for (std::int64_t v : {r.total, r.copied, r.skipped, r.mismatch, r.failed, r.extras})
            values.push_back(sizes ? formatSize(v, exactBytes) : std::to_string(v));
        return padLeft(label, labelWidth) + " :" + columns(values, widths) + "\n";
    };
    s += "\n" + row(t.dirs, c.dirs, false) + row(t.fileRow, c.files, false) + row(t.bytes, c.bytes, true);
    const std::string zero = formatDuration(0);
    // The times row puts the elapsed time in the total column and the copy time in the copied
    // column. It leaves skipped and mismatch blank and shows zero for failed and extras.
    s += padLeft(t.times, labelWidth) + " :" +
         columns({formatDuration(elapsedSeconds), formatDuration(c.copySeconds), "", "", zero, zero}, widths) + "\n";
    // Speed lines appear only when bytes were copied in a positive time, which also keeps the
    // division from being by zero.
    if (c.bytes.copied > 0 && c.copySeconds > 0) {
        double perSecond = double(c.bytes.copied) / c.copySeconds;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f %s", perSecond, t.bytesPerSecond);
        s += "\n" + labelled(t.speed, labelWidth, padLeft(buf, 24)) + "\n";
        // Bytes per second times 60 over 1048576: 1048576 bytes in one second gives 60.000 per
        // minute.
        std::snprintf(buf, sizeof buf, "%.3f %s", perSecond * 60 / 1048576, t.megabytesPerMinute);
        s += labelled(t.speed, labelWidth, padLeft(buf, 24)) + "\n";
    }
    return s + "\n" + labelled(t.ended, labelWidth, formatClock(endSeconds, language));
}

std::string versionsLine(const Counters& c, const Texts& t) {
    const std::string folder = printable(c.runFolder);
    // The buffer is sized from the folder name plus 128; snprintf cuts anything longer at its end
    // instead of overrunning it.
    std::vector<char> text(folder.size() + 128);
    std::snprintf(text.data(), text.size(), t.versionsFormat, static_cast<long long>(c.keptFiles),
                  static_cast<long long>(c.keptBytes), folder.c_str());
    return labelled(t.versions, summaryLabelWidth(t), text.data());
}

}  // namespace engine
