/*
 * Turns job files into arguments, and options into job files. expandJobFiles reads each /JOB:name
 * file as raw bytes, and jobFileArguments decodes them by their byte order mark and splits them
 * into arguments that take the switch's place. saveJobFile builds its text with jobFileText, which
 * uses section and list for the banners and entry blocks, and writes it with CR LF line ends.
 */
#include "JobFile.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "CommandLine.h"
#include "Utf16.h"

namespace engine {
namespace {

// Strips blanks, tabs and line ends from both ends, so the CR of a CR LF line goes too; a line of
// only these gives an empty string.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The text as UTF-8, by its byte order mark.
std::string decoded(const std::string& bytes) {
    // A UTF-8 mark is only dropped; text without any mark is taken as UTF-8 already.
    if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
    if (bytes.starts_with("\xFF\xFE")) return utf16ToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return utf16ToUtf8(bytes.substr(2), true);
    return bytes;
}

// Splits on runs of whitespace, so "/S  /E" gives two words.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool isJobSwitch(const std::string& arg) { return upper(arg).starts_with("/JOB:"); }

// The switches that only steer the saving itself are not saved.
bool isSaved(const std::string& sw) {
    const std::string name = upper(sw);
    return !name.starts_with("/SAVE:") && !name.starts_with("/JOB:") && name != "/QUIT";
}

void section(std::ostringstream& out, const char* title) { out << "::\r\n:: " << title << " :\r\n::\r\n"; }

void list(std::ostringstream& out, const char* title, const char* sw, const char* comment,
          const std::vector<std::string>& entries) {
    // An empty list writes no banner either.
    if (entries.empty()) return;
    section(out, title);
    out << "\t" << sw << "\t\t:: " << comment << "\r\n";
    for (const std::string& e : entries) out << "\t\t" << e << "\r\n";
}

}  // namespace

std::string jobFilePath(const std::string& name) {
    return upper(name).ends_with(".RCJ") ? name : name + ".RCJ";
}

std::vector<std::string> jobFileArguments(const std::string& bytes) {
    std::vector<std::string> args;
    std::istringstream in(decoded(bytes));
    for (std::string line; std::getline(in, line);) {
        const auto comment = line.find("::");
        line = trimmed(comment == std::string::npos ? line : line.substr(0, comment));
        if (line.empty()) continue;
        // "/S /E /R:2" written by hand: several switches; "my file.txt" or a
        // path with blanks under /XF or /XD: one entry.
        const std::vector<std::string> parts = words(line);
        // A single word always stays one argument. A line of several words splits only when every
        // word is a known switch, so "/XF a b" stays one argument.
        bool allSwitches = parts.size() > 1;
        for (const std::string& p : parts) allSwitches = allSwitches && isKnownSwitch(p);
        if (allSwitches) args.insert(args.end(), parts.begin(), parts.end());
        else args.push_back(line);
    }
    return args;
}

bool expandJobFiles(const std::vector<std::string>& args, std::vector<std::string>& expanded,
                    JobFileFailure& failure) {
    expanded.clear();
    for (const std::string& arg : args) {
        // A bare "/JOB:" with no name passes through unchanged to the parser.
        if (!isJobSwitch(arg) || arg.size() <= 5) {
            expanded.push_back(arg);
            continue;
        }
        const std::string path = jobFilePath(arg.substr(5));
        // Binary mode keeps the bytes as they are for the byte order mark check.
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        if (file) bytes << file.rdbuf();
        if (!file || file.bad()) {
            // When the stream failed without setting errno, EIO is reported instead.
            failure = {path, errno ? errno : EIO};
            return false;
        }
        // A job file does not name further job files: they would be read again and again.
        for (std::string& a : jobFileArguments(bytes.str()))
            if (!isJobSwitch(a)) expanded.push_back(std::move(a));
    }
    return true;
}

std::string jobFileText(const std::string& name, const Options& o, const std::vector<std::string>& switches) {
    std::ostringstream out;
    // The heading shows the name upper-cased as given, without the .RCJ ending that jobFilePath
    // adds.
    out << ":: Robocopy Job " << upper(name) << "\r\n";
    if (!o.noSourceDir && !o.source.empty()) {
        section(out, "Source Directory");
        out << "\t/SD:" << o.source << "\t:: Source Directory.\r\n";
    }
    if (!o.noDestDir && !o.destination.empty()) {
        section(out, "Destination Directory");
        out << "\t/DD:" << o.destination << "\t:: Destination Directory.\r\n";
    }
    list(out, "Include These Files", "/IF", "Include Files matching these names", o.fileSpecs);
    list(out, "Exclude These Directories", "/XD", "eXclude Directories matching these names", o.excludeDirs);
    list(out, "Exclude These Files", "/XF", "eXclude Files matching these names", o.excludeFiles);
    section(out, "Options");
    // The switches keep the order in which they were given.
    for (const std::string& sw : switches)
        if (isSaved(sw)) out << "\t" << sw << "\r\n";
    return out.str();
}

bool saveJobFile(const Options& o, const std::vector<std::string>& switches, JobFileFailure& failure) {
    const std::string path = jobFilePath(o.saveJob);
    const std::string text = jobFileText(o.saveJob, o, switches);
    // Mode "w" empties an existing file, and glibc's "e" opens it close-on-exec.
    std::FILE* file = std::fopen(path.c_str(), "we");
    bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (!ok) failure = {path, errno ? errno : EIO};
    // A failed fclose can lose buffered data, so it fails the save too. It is reported only when
    // the write had succeeded, so the first error is the one kept.
    if (file && std::fclose(file) != 0 && ok) {
        failure = {path, errno};
        ok = false;
    }
    return ok;
}

}  // namespace engine
