/*
 * Parses robocopy-style arguments into Options through a fixed table of switch names and kinds,
 * and writes Options back out as switches. parseCommandLine walks the arguments once. splitSwitch
 * and findSwitch recognise a switch, and applySwitch checks its value by kind before handing it to
 * applyFlag, applyNumber or a per-kind parser. Every other argument fills the source, the
 * destination, a pending /IF /XF /XD list or the file specs. Switches act in the order given, so a
 * later one overwrites fields an earlier one set. effectiveSwitches reads only the final Options
 * and does not depend on the parse order.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {
namespace {

// How a switch's value is read; applySwitch branches on it, and the Optional kinds fall back to
// applyFlag when no colon is given.
enum class Kind {
    Flag, Number, OptionalNumber, List, Attributes, CopyFlags, DirCopyFlags, LogFile,
    Size,          // n with an optional K, M or G (powers of 1024)
    OptionalSize,  // the same, or no value at all
    Name,          // a job name
    Directory,     // /SD: and /DD: of a job file
    Hours,         // hhmm-hhmm
    Folder,        // a path of any form
    YesNo,         // y or n
};

struct SwitchDef {
    const char* name;
    Kind kind;
};

// Every switch the engine accepts; the names are compared in upper case.
constexpr SwitchDef kSwitches[] = {
    {"/?", Kind::Flag},       {"/V", Kind::Flag},        {"/X", Kind::Flag},
    {"/TS", Kind::Flag},      {"/FP", Kind::Flag},       {"/NC", Kind::Flag},
    {"/NS", Kind::Flag},      {"/BYTES", Kind::Flag},    {"/Z", Kind::Flag},
    {"/B", Kind::Flag},       {"/ZB", Kind::Flag},       {"/COPY", Kind::CopyFlags},
    {"/A", Kind::Flag},       {"/M", Kind::Flag},        {"/S", Kind::Flag},
    {"/E", Kind::Flag},       {"/MOV", Kind::Flag},      {"/MOVE", Kind::Flag},
    {"/PURGE", Kind::Flag},   {"/MIR", Kind::Flag},      {"/LEV", Kind::Number},
    {"/TBD", Kind::Flag},     {"/IT", Kind::Flag},       {"/FAT", Kind::Flag},
    {"/FFT", Kind::Flag},     {"/CREATE", Kind::Flag},   {"/256", Kind::Flag},
    {"/L", Kind::Flag},       {"/IS", Kind::Flag},       {"/NOCOPY", Kind::Flag},
    {"/DCOPY", Kind::DirCopyFlags},                      {"/SECFIX", Kind::Flag},
    {"/TIMFIX", Kind::Flag},  {"/DST", Kind::Flag},      {"/XJD", Kind::Flag},
    {"/XJF", Kind::Flag},     {"/XJ", Kind::Flag},       {"/R", Kind::Number},
    {"/W", Kind::Number},     {"/A+", Kind::Attributes}, {"/A-", Kind::Attributes},
    {"/IA", Kind::Attributes},{"/XA", Kind::Attributes}, {"/XO", Kind::Flag},
    {"/XN", Kind::Flag},      {"/XC", Kind::Flag},       {"/XX", Kind::Flag},
    {"/XL", Kind::Flag},      {"/IF", Kind::List},       {"/XF", Kind::List},
    {"/XD", Kind::List},      {"/MAX", Kind::Number},    {"/MIN", Kind::Number},
    {"/MAXAGE", Kind::Number},{"/MINAGE", Kind::Number}, {"/MAXLAD", Kind::Number},
    {"/MINLAD", Kind::Number},{"/MON", Kind::Number},    {"/MOT", Kind::Number},
    {"/NP", Kind::Flag},      {"/TEE", Kind::Flag},      {"/NFL", Kind::Flag},
    {"/NDL", Kind::Flag},     {"/NJH", Kind::Flag},      {"/NJS", Kind::Flag},
    {"/LOG", Kind::LogFile},  {"/LOG+", Kind::LogFile},  {"/MT", Kind::OptionalNumber},
    {"/SL", Kind::Flag},       {"/J", Kind::Flag},        {"/EFSRAW", Kind::Flag},
    {"/SEC", Kind::Flag},     {"/COPYALL", Kind::Flag},  {"/NODCOPY", Kind::Flag},
    {"/NOOFFLOAD", Kind::Flag},                          {"/COMPRESS", Kind::Flag},
    {"/NOCLONE", Kind::Flag}, {"/SPARSE", Kind::YesNo},  {"/SJ", Kind::Flag},
    {"/IM", Kind::Flag},      {"/REG", Kind::Flag},      {"/PF", Kind::Flag},
    {"/RH", Kind::Hours},     {"/IPG", Kind::Number},    {"/LFSM", Kind::OptionalSize},
    {"/IOMAXSIZE", Kind::Size},                          {"/IORATE", Kind::Size},
    {"/THRESHOLD", Kind::Size},                          {"/ETA", Kind::Flag},
    {"/UNILOG", Kind::LogFile},                          {"/UNILOG+", Kind::LogFile},
    {"/UNICODE", Kind::Flag}, {"/JOB", Kind::Name},      {"/SAVE", Kind::Name},
    {"/QUIT", Kind::Flag},    {"/NOSD", Kind::Flag},     {"/NODD", Kind::Flag},
    {"/SD", Kind::Directory}, {"/DD", Kind::Directory},
    {"/VERSIONS", Kind::Folder},                         {"/VERSIONDAYS", Kind::Number},
};

// One argument split at its first colon; hasValue tells "/R:" (a value that is empty) apart from
// "/R" (no value at all).
struct Split {
    std::string name;   // upper case, without value
    std::string value;  // after the first ":"
    bool hasValue = false;
};

// Later colons stay in the value, so "/LOG:a:b" names the log "a:b"; without a colon, substr(0,
// npos) keeps the whole argument as the name.
Split splitSwitch(const std::string& arg) {
    Split s;
    auto colon = arg.find(':');
    s.name = upper(arg.substr(0, colon));
    if (colon != std::string::npos) {
        s.value = arg.substr(colon + 1);
        s.hasValue = true;
    }
    return s;
}

// Linear search by exact name, so "/A+" and "/A" are separate entries; the name must already be in
// upper case.
const SwitchDef* findSwitch(const std::string& name) {
    for (const auto& def : kSwitches)
        if (name == def.name) return &def;
    return nullptr;
}

// Accepts only a whole non-negative decimal: "-5" parses but fails the sign check, "12x" leaves
// characters unread, and a value beyond the int64 range sets an error code.
bool parseNumber(const std::string& text, std::int64_t& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && out >= 0;
}

// "64K", "10M", "1G", "4096": a size in bytes, the letters counting in powers of 1024.
bool parseSize(const std::string& text, std::int64_t& out) {
    if (text.empty()) return false;
    int shift = 0;
    // Example "64K": the last letter sets shift 10, the digits "64" give n = 64, and out = 64 <<
    // 10 = 65536. "4096" ends in a digit, so shift stays 0. A lone "K" leaves an empty number and
    // fails.
    switch (upper(text.substr(text.size() - 1))[0]) {
        case 'K': shift = 10; break;
        case 'M': shift = 20; break;
        case 'G': shift = 30; break;
        default: break;
    }
    std::int64_t n = 0;
    if (!parseNumber(shift ? text.substr(0, text.size() - 1) : text, n) || n > (std::int64_t(1) << 40)) return false;
    out = n << shift;
    return true;
}

// "hhmm-hhmm", each from 0000 to 2359: the minutes of the day where the window opens and closes.
bool parseHours(const std::string& text, int& from, int& to) {
    auto minutes = [](const std::string& hhmm, int& out) {
        std::int64_t n = 0;
        // Exactly four characters, so "830" is rejected; the first two digits are hours and the
        // last two are minutes.
        if (hhmm.size() != 4 || !parseNumber(hhmm, n) || n / 100 > 23 || n % 100 > 59) return false;
        out = int(n / 100 * 60 + n % 100);
        return true;
    };
    // Example "0830-1745": from = 8 * 60 + 30 = 510 and to = 17 * 60 + 45 = 1065; "2400" fails
    // because 24 > 23. No order between from and to is checked, so from may be larger than to.
    return text.size() == 9 && text[4] == '-' && minutes(text.substr(0, 4), from) && minutes(text.substr(5), to);
}

// Letters add to whatever the set already holds, so "/A+:R /A+:H" yields letters "RH". letters
// keeps each letter once, in first-seen order, for effectiveSwitches. Only R and H get flags of
// their own; every other accepted letter just sets others.
bool parseAttributes(const std::string& letters, AttributeSet& set) {
    if (letters.empty()) return false;
    for (char c : upper(letters)) {
        if (set.letters.find(c) == std::string::npos) set.letters += c;
        switch (c) {
            case 'R': set.readOnly = true; break;
            case 'H': set.hidden = true; break;
            case 'A': case 'S': case 'N': case 'T': case 'C': case 'E': case 'O':
                set.others = true;
                break;
            default: return false;
        }
    }
    return true;
}

bool parseCopyFlags(const std::string& letters, Options& o) {
    if (letters.empty()) return false;
    // Each /COPY replaces all six copy flags, so its letters are the whole choice. /SEC or
    // /COPYALL later on the line add to that choice, while "/COPY:D" after them clears what they
    // set.
    o.copyData = o.copyAttributes = o.copyTimes = o.copyOwner = o.copySecurity = o.skipStreams = false;
    for (char c : upper(letters)) {
        switch (c) {
            case 'D': o.copyData = true; break;
            case 'A': o.copyAttributes = true; break;
            case 'T': o.copyTimes = true; break;
            case 'O': o.copyOwner = true; break;
            case 'S': o.copySecurity = true; break;
            case 'X': o.skipStreams = true; break;
            case 'U': break;  // no auditing information exists here
            default: return false;
        }
    }
    return true;
}

bool applyNumber(const std::string& name, std::int64_t n, Options& o) {
    // Caps values at one billion before narrowing to int, so a huge count cannot wrap. /MT is then
    // held to 1..128 (/MT:0 gives 1, /MT:500 gives 128), /IPG to 3600000 ms and /VERSIONDAYS to
    // 1000000.
    auto asInt = [](std::int64_t v) { return int(std::min<std::int64_t>(v, 1000000000)); };
    // Sizes keep the full int64 range. The age and last-access limits are stored with set = true,
    // so a limit of zero still counts as given.
    if (name == "/LEV") o.levels = asInt(n);
    else if (name == "/R") o.retries = asInt(n);
    else if (name == "/W") o.waitSeconds = asInt(n);
    else if (name == "/MAX") o.maxSize = n;
    else if (name == "/MIN") o.minSize = n;
    else if (name == "/MAXAGE") o.maxAge = {true, long(n)};
    else if (name == "/MINAGE") o.minAge = {true, long(n)};
    else if (name == "/MAXLAD") o.maxLastAccess = {true, long(n)};
    else if (name == "/MINLAD") o.minLastAccess = {true, long(n)};
    else if (name == "/MON") o.monitorChanges = asInt(n);
    else if (name == "/MOT") o.monitorMinutes = asInt(n);
    else if (name == "/MT") o.threads = std::clamp(asInt(n), 1, 128);
    else if (name == "/IPG") o.interPacketGapMs = std::min(asInt(n), 3600000);
    else if (name == "/VERSIONDAYS") o.versionDays = std::min(asInt(n), 1000000);
    else return false;
    return true;
}

// Sets the fields of a switch that takes no value; a name with no branch leaves Options unchanged.
// It also serves the no-value forms of /MT (eight threads) and /LFSM. Some switches imply others:
// /E sets subdirs, /MIR sets subdirs, emptySubdirs and purge, /MOVE sets both move fields, and
// /SEC and /COPYALL add copy flags without clearing any.
void applyFlag(const std::string& name, Options& o) {
    if (name == "/?") o.showUsage = true;
    else if (name == "/V") o.verbose = true;
    else if (name == "/X") o.reportAllExtras = true;
    else if (name == "/TS") o.timestamps = true;
    else if (name == "/FP") o.fullPaths = true;
    else if (name == "/NC") o.noClass = true;
    else if (name == "/NS") o.noSize = true;
    else if (name == "/BYTES") o.bytes = true;
    else if (name == "/Z" || name == "/ZB") o.restartable = true;
    else if (name == "/A" || name == "/M") o.archiveOnly = true;
    else if (name == "/S") o.subdirs = true;
    else if (name == "/E") o.subdirs = o.emptySubdirs = true;
    else if (name == "/MOV") o.moveFiles = true;
    else if (name == "/MOVE") o.moveFiles = o.moveDirs = true;
    else if (name == "/PURGE") o.purge = true;
    else if (name == "/MIR") o.subdirs = o.emptySubdirs = o.purge = true;
    else if (name == "/IT") o.includeTweaked = true;
    else if (name == "/FFT") o.fatGranularity = true;
    else if (name == "/CREATE") o.createOnly = true;
    else if (name == "/L") o.listOnly = true;
    else if (name == "/IS") o.includeSame = true;
    else if (name == "/NOCOPY") o.noCopy = true;
    else if (name == "/SECFIX") o.securityFix = true;
    else if (name == "/TIMFIX") o.timeFix = true;
    else if (name == "/DST") o.dstCompensation = true;
    else if (name == "/XJ") o.excludeLinks = true;
    else if (name == "/XJD") o.excludeDirLinks = true;
    else if (name == "/XJF") o.excludeFileLinks = true;
    else if (name == "/SL") o.copyLinks = true;
    else if (name == "/XO") o.excludeOlder = true;
    else if (name == "/XN") o.excludeNewer = true;
    else if (name == "/XC") o.excludeChanged = true;
    else if (name == "/XX") o.excludeExtra = true;
    else if (name == "/XL") o.excludeLonely = true;
    else if (name == "/NFL") o.noFileList = true;
    else if (name == "/NDL") o.noDirList = true;
    else if (name == "/NJH") o.noHeader = true;
    else if (name == "/NJS") o.noSummary = true;
    else if (name == "/TEE") o.tee = true;
    else if (name == "/MT") o.threads = 8;
    else if (name == "/SEC") o.copyData = o.copyAttributes = o.copyTimes = o.copySecurity = true;
    else if (name == "/COPYALL") o.copyData = o.copyAttributes = o.copyTimes = o.copySecurity = o.copyOwner = true;
    else if (name == "/NODCOPY") o.copyDirAttributes = o.copyDirTimes = o.copyDirXattrs = false;
    else if (name == "/J") o.unbuffered = true;
    else if (name == "/NOOFFLOAD" || name == "/NOCLONE") o.plainCopy = true;
    else if (name == "/SJ") o.copyLinks = true;
    else if (name == "/IM") o.includeModified = true;
    else if (name == "/PF") o.perFileHours = true;
    else if (name == "/LFSM") o.lowFreeSpace = true;
    else if (name == "/ETA") o.eta = true;
    else if (name == "/QUIT") o.quit = true;
    else if (name == "/NOSD") o.noSourceDir = true;
    else if (name == "/NODD") o.noDestDir = true;
    // /B /TBD /FAT /256 /NP /REG /EFSRAW /COMPRESS /UNICODE have nothing to do
    // on POSIX and are accepted as they are (see the help).
}

// Applies one known switch; false when its value is missing or malformed.
bool applySwitch(const SwitchDef& def, const Split& s, Options& o) {
    // A false return makes parseCommandLine stop and report this argument as the invalid one.
    switch (def.kind) {
        case Kind::Flag:
            // A flag given a value, such as "/S:1", is malformed.
            if (s.hasValue) return false;
            applyFlag(s.name, o);
            return true;
        case Kind::Number:
        case Kind::OptionalNumber: {
            if (!s.hasValue) {
                if (def.kind == Kind::Number) return false;
                applyFlag(s.name, o);
                return true;
            }
            std::int64_t n = 0;
            return parseNumber(s.value, n) && applyNumber(s.name, n, o);
        }
        case Kind::List:
            // The list switches take no value of their own; their entries are the plain arguments
            // that follow, which parseCommandLine routes into the list.
            return !s.hasValue;
        case Kind::Attributes: {
            if (!s.hasValue) return false;
            // The four attribute switches share this branch, so the name chooses which set
            // receives the letters.
            AttributeSet& set = s.name == "/A+"   ? o.addAttrs
                                : s.name == "/A-" ? o.removeAttrs
                                : s.name == "/IA" ? o.includeAttrs
                                                  : o.excludeAttrs;
            return parseAttributes(s.value, set);
        }
        case Kind::CopyFlags:
            return s.hasValue && parseCopyFlags(s.value, o);
        case Kind::DirCopyFlags: {
            // A directory is always made and gets its permission bits with
            // /COPY:A, so D and A cannot be left out: T alone (the older
            // form), DA or DAT, as the "Options" line shows them; E (the
            // extended attributes) and X (skip alternate streams: none here)
            // may stand beside them or alone.
            const std::string letters = s.hasValue ? upper(s.value) : "";
            // Example: "DATE" leaves dat as "DAT", which has D and A and passes, with times and
            // extended attributes on. "D" fails for lacking A, and "AT" fails for lacking D. "E"
            // or "X" alone leave dat empty and pass with times off. D and A set nothing by
            // themselves.
            std::string dat = letters;
            std::erase_if(dat, [](char c) { return c == 'E' || c == 'X'; });
            const bool dataAndAttributes = dat.find('D') != std::string::npos && dat.find('A') != std::string::npos;
            // A missing value gives empty letters and fails, like any letter outside D, A, T, E
            // and X.
            if (letters.empty() || letters.find_first_not_of("DATEX") != std::string::npos ||
                (!dat.empty() && dat != "T" && !dataAndAttributes))
                return false;
            // copyDirAttributes is not touched here; only /NODCOPY turns it off.
            o.copyDirTimes = dat.find('T') != std::string::npos;
            o.copyDirXattrs = letters.find('E') != std::string::npos;
            return true;
        }
        case Kind::LogFile:
            if (!s.hasValue || s.value.empty()) return false;
            // The last log switch on the line wins. It sets the file, whether to append (the +
            // forms) and whether the log is Unicode (the /UNILOG forms).
            o.logFile = s.value;
            o.logAppend = s.name == "/LOG+" || s.name == "/UNILOG+";
            o.unicodeLog = s.name.starts_with("/UNILOG");
            return true;
        case Kind::Size:
        case Kind::OptionalSize: {
            if (!s.hasValue) {
                if (def.kind == Kind::Size) return false;
                applyFlag(s.name, o);
                return true;
            }
            std::int64_t n = 0;
            if (!parseSize(s.value, n)) return false;
            // Example "/IORATE:10M" stores 10 << 20 = 10485760. The final branch can only be
            // /LFSM, the one OptionalSize switch, and it turns the mode on along with setting the
            // floor.
            if (s.name == "/IORATE") o.ioRate = n;
            else if (s.name == "/IOMAXSIZE") o.ioMaxSize = n;
            else if (s.name == "/THRESHOLD") o.ioThreshold = n;
            else o.lowFreeSpace = true, o.freeSpaceFloor = n;
            return true;
        }
        case Kind::Name:
            // /JOB files are read before the line is parsed (see JobFile.h).
            if (!s.hasValue || s.value.empty()) return false;
            // /JOB passes with any non-empty name and changes nothing here; /SAVE keeps the name
            // it is given.
            if (s.name == "/SAVE") o.saveJob = s.value;
            return true;
        case Kind::Directory:  // taken by parseCommandLine: the line's own directories come first
            // Only checks for a non-empty value; parseCommandLine keeps the value and uses it only
            // where the line names no source or destination.
            return s.hasValue && !s.value.empty();
        case Kind::Folder:
            if (!s.hasValue || s.value.empty()) return false;
            o.versionsFolder = s.value;
            return true;
        case Kind::Hours:
            return s.hasValue && parseHours(s.value, o.runHoursFrom, o.runHoursTo);
        case Kind::YesNo: {
            // A missing value is empty here, so it fails the Y/N test as well. "/SPARSE:y" sets
            // keepHoles, and a bare "/SPARSE" is invalid.
            const std::string answer = upper(s.value);
            if (!s.hasValue || (answer != "Y" && answer != "N")) return false;
            o.keepHoles = answer == "Y";
            return true;
        }
    }
    return false;
}

}  // namespace

// Changes only the letters a to z; every other byte, non-ASCII ones included, passes through. The
// argument is taken by value, so the caller's string stays as it was.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Needs a leading slash and a table name for the part before the colon. The value is not checked,
// so "/R:abc" counts as a switch and then fails as invalid rather than being taken as a path.
bool isKnownSwitch(const std::string& arg) {
    return !arg.empty() && arg[0] == '/' && findSwitch(splitSwitch(arg).name) != nullptr;
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    std::vector<std::string>* list = nullptr;  // the list switch currently taking entries
    std::string jobSource, jobDestination;     // /SD: and /DD: of a job file
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help") {  // the POSIX way of asking, beside "/?"
            o.showUsage = true;
            continue;
        }
        if (isKnownSwitch(arg)) {
            Split s = splitSwitch(arg);
            const SwitchDef* def = findSwitch(s.name);
            if (!applySwitch(*def, s, o)) {
                // invalidIndex is 1-based, so a bad first argument reports 1; parsing stops at the
                // first bad argument.
                r.invalidIndex = int(i) + 1;
                r.invalidArgument = arg;
                return r;
            }
            // Every known switch reassigns list. The three list switches open their own list, and
            // any other switch closes the one before. In "/XF a b /S c", a and b are excluded
            // files, and c falls to the positional slots; "--help" leaves list as it is.
            list = s.name == "/IF" ? &o.fileSpecs
                 : s.name == "/XF" ? &o.excludeFiles
                 : s.name == "/XD" ? &o.excludeDirs
                                   : nullptr;
            // The job directories are held aside until the end. List switches are left out of
            // r.switches because their entries already sit in Options.
            if (s.name == "/SD") jobSource = s.value;
            else if (s.name == "/DD") jobDestination = s.value;
            else if (!list) r.switches.push_back(arg);
            continue;
        }
        // A pending list takes any plain argument, even one beginning with "/", so "/XD
        // /tmp/cache" excludes that path.
        if (list) {
            list->push_back(arg);
        } else if (o.source.empty()) {
            o.source = arg;
        } else if (o.destination.empty()) {
            o.destination = arg;
        } else if (!arg.empty() && arg[0] != '/') {
            o.fileSpecs.push_back(arg);
        } else {
            r.invalidIndex = int(i) + 1;
            r.invalidArgument = arg;
            return r;
        }
    }
    // Directories from a job file apply only where the line named none, so a path on the command
    // line overrides /SD: or /DD:.
    if (o.source.empty()) o.source = jobSource;
    if (o.destination.empty()) o.destination = jobDestination;
    // With no positional spec and no /IF entry, "*.*" selects every file. /IF entries land in this
    // same list, so they replace the default.
    if (o.fileSpecs.empty()) o.fileSpecs.push_back("*.*");
    return r;
}

std::vector<std::string> effectiveSwitches(const Options& o) {
    // The switches come out in this fixed order, not the order they were given, each only when its
    // condition below holds.
    std::vector<std::string> out;
    auto add = [&out](bool on, const std::string& text) {
        if (on) out.push_back(text);
    };
    auto number = [&add](bool on, const char* name, std::int64_t value) {
        add(on, std::string(name) + ":" + std::to_string(value));
    };
    auto letters = [](bool data, bool attributes, bool times, bool owner) {
        return std::string(data ? "D" : "") + (attributes ? "A" : "") + (times ? "T" : "") + (owner ? "O" : "");
    };
    add(o.verbose, "/V");
    add(o.reportAllExtras, "/X");
    add(o.timestamps, "/TS");
    add(o.fullPaths, "/FP");
    add(o.bytes, "/BYTES");
    add(o.listOnly, "/L");
    add(o.noSize, "/NS");
    add(o.noClass, "/NC");
    add(o.noFileList, "/NFL");
    add(o.noDirList, "/NDL");
    add(o.tee, "/TEE");
    add(o.noHeader, "/NJH");
    add(o.noSummary, "/NJS");
    add(o.subdirs, "/S");
    add(o.emptySubdirs, "/E");
    number(o.levels > 0, "/LEV", o.levels);
    const bool dirInfo = o.copyDirAttributes || o.copyDirTimes || o.copyDirXattrs;
    // /DCOPY always starts with D. A appears only when attributes are copied for files and
    // directories alike, T follows copyDirTimes and E follows copyDirXattrs, so with attributes
    // and times on it reads "/DCOPY:DAT".
    add(dirInfo, "/DCOPY:" + letters(true, o.copyAttributes && o.copyDirAttributes, o.copyDirTimes, false) +
                     (o.copyDirXattrs ? "E" : ""));
    // /NODCOPY stands in for /DCOPY when no directory information is copied, so exactly one of the
    // two appears.
    add(!dirInfo, "/NODCOPY");
    // letters is given owner = false here, and O is appended after S, so the order is D A T X S O;
    // data, attributes, times and security give "/COPY:DATS".
    std::string copy = letters(o.copyData, o.copyAttributes, o.copyTimes, false) + (o.skipStreams ? "X" : "") +
                       (o.copySecurity ? "S" : "") + (o.copyOwner ? "O" : "");
    add(!copy.empty(), "/COPY:" + copy);
    add(o.securityFix, "/SECFIX");
    add(o.timeFix, "/TIMFIX");
    add(o.purge, "/PURGE");
    // /MIR is written whenever purge and empty subdirectories are both on, whether they came from
    // /MIR or from /E with /PURGE; /S, /E and /PURGE still appear beside it.
    add(o.purge && o.emptySubdirs, "/MIR");
    // /MOVE covers the file move too, so /MOV appears only without it.
    add(o.moveFiles && !o.moveDirs, "/MOV");
    add(o.moveDirs, "/MOVE");
    add(o.restartable, "/Z");
    add(o.archiveOnly, "/A");
    add(!o.addAttrs.letters.empty(), "/A+:" + o.addAttrs.letters);
    add(!o.removeAttrs.letters.empty(), "/A-:" + o.removeAttrs.letters);
    add(!o.includeAttrs.letters.empty(), "/IA:" + o.includeAttrs.letters);
    add(!o.excludeAttrs.letters.empty(), "/XA:" + o.excludeAttrs.letters);
    add(o.createOnly, "/CREATE");
    add(o.noCopy, "/NOCOPY");
    add(o.copyLinks, "/SL");
    add(o.excludeLinks, "/XJ");
    add(o.excludeDirLinks, "/XJD");
    add(o.excludeFileLinks, "/XJF");
    add(o.fatGranularity, "/FFT");
    add(o.dstCompensation, "/DST");
    add(o.excludeOlder, "/XO");
    add(o.excludeNewer, "/XN");
    add(o.excludeChanged, "/XC");
    add(o.excludeExtra, "/XX");
    add(o.excludeLonely, "/XL");
    add(o.includeSame, "/IS");
    add(o.includeTweaked, "/IT");
    // /MAX is shown for any non-negative maxSize, /MIN only above zero.
    number(o.maxSize >= 0, "/MAX", o.maxSize);
    number(o.minSize > 0, "/MIN", o.minSize);
    number(o.maxAge.set, "/MAXAGE", o.maxAge.value);
    number(o.minAge.set, "/MINAGE", o.minAge.value);
    number(o.maxLastAccess.set, "/MAXLAD", o.maxLastAccess.value);
    number(o.minLastAccess.set, "/MINLAD", o.minLastAccess.value);
    number(o.monitorChanges > 0, "/MON", o.monitorChanges);
    number(o.monitorMinutes > 0, "/MOT", o.monitorMinutes);
    number(o.threads > 1, "/MT", o.threads);
    add(o.unbuffered, "/J");
    add(o.plainCopy, "/NOCLONE");
    // /SPARSE appears only in its N form, when holes are not kept.
    add(!o.keepHoles, "/SPARSE:N");
    number(o.interPacketGapMs > 0, "/IPG", o.interPacketGapMs);
    // These three are spelt in mixed case in the output, unlike the upper-case names the parser
    // compares.
    number(o.ioRate > 0, "/IoRate", o.ioRate);
    number(o.ioMaxSize > 0, "/IoMaxSize", o.ioMaxSize);
    number(o.ioThreshold > 0, "/Threshold", o.ioThreshold);
    add(o.includeModified, "/IM");
    // Nothing is written while runHoursFrom is negative. hhmm reverses parseHours: 510 minutes
    // gives n = 8 * 100 + 30 = 830, written with a leading zero as "0830".
    if (o.runHoursFrom >= 0) {
        auto hhmm = [](int minutes) {
            const int n = minutes / 60 * 100 + minutes % 60;
            return std::string(1, char('0' + n / 1000)) + char('0' + n / 100 % 10) + char('0' + n / 10 % 10) +
                   char('0' + n % 10);
        };
        out.push_back("/RH:" + hhmm(o.runHoursFrom) + "-" + hhmm(o.runHoursTo));
    }
    add(o.perFileHours, "/PF");
    // /LFSM is written bare when the mode is on with no floor, and with its number when a floor
    // was given, so at most one form appears.
    add(o.lowFreeSpace && o.freeSpaceFloor == 0, "/LFSM");
    number(o.lowFreeSpace && o.freeSpaceFloor > 0, "/LFSM", o.freeSpaceFloor);
    add(o.eta, "/ETA");
    add(!o.versionsFolder.empty(), "/VERSIONS:" + o.versionsFolder);
    // /VERSIONDAYS is shown only together with a versions folder.
    number(!o.versionsFolder.empty() && o.versionDays > 0, "/VERSIONDAYS", o.versionDays);
    // The retry count and the wait are written every time, whatever their values.
    number(true, "/R", o.retries);
    number(true, "/W", o.waitSeconds);
    return out;
}

}  // namespace engine
