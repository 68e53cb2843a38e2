#pragma once
// Everything the command line asks of one copy run, as plain values.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A date limit of /MAXAGE, /MINAGE, /MAXLAD, /MINLAD: below 1900 a count of
// days before now, otherwise a calendar day written yyyymmdd.
struct AgeLimit {
    bool set = false;
    long value = 0;
};

// The POSIX meaning of the attribute letters: R = no write permission,
// H = name begins with "."; every other letter matches no file.
struct AttributeSet {
    bool readOnly = false;
    bool hidden = false;
    bool others = false;  // A S N T C E O: given, but never present here
    std::string letters;  // as given, in upper case, for the "Options" header line
    bool any() const { return readOnly || hidden || others; }
};

struct Options {
    std::string source;
    std::string destination;
    std::vector<std::string> fileSpecs;  // "*.*" when none given
    std::vector<std::string> excludeFiles;
    std::vector<std::string> excludeDirs;

    // Copy scope
    bool subdirs = false;       // /S
    bool emptySubdirs = false;  // /E
    int levels = 0;             // /LEV:n, 0 = unlimited
    bool purge = false;         // /PURGE
    bool moveFiles = false;     // /MOV
    bool moveDirs = false;      // /MOVE
    bool listOnly = false;      // /L
    bool createOnly = false;    // /CREATE
    bool noCopy = false;        // /NOCOPY
    bool restartable = false;   // /Z /ZB

    // What is copied of a file (/COPY:DATSOU)
    bool copyData = true;
    bool copyAttributes = true;
    bool copyTimes = true;
    bool copyOwner = false;
    bool copyDirTimes = false;  // /DCOPY:T
    bool copyDirAttributes = true;  // /DCOPY:A (off with /NODCOPY)
    bool copySecurity = false;  // /COPY:S /SEC /COPYALL: POSIX ACLs and extended attributes
    bool skipStreams = false;   // /COPY:X: no extended attributes (ACLs still with S)
    bool copyDirXattrs = false; // /DCOPY:E
    bool securityFix = false;   // /SECFIX
    bool timeFix = false;       // /TIMFIX

    // Classes included or excluded
    bool includeSame = false;     // /IS
    bool includeTweaked = false;  // /IT
    bool excludeOlder = false;    // /XO
    bool excludeNewer = false;    // /XN
    bool excludeChanged = false;  // /XC
    bool excludeExtra = false;    // /XX
    bool excludeLonely = false;   // /XL
    bool excludeLinks = false;    // /XJ
    bool excludeDirLinks = false; // /XJD
    bool excludeFileLinks = false;// /XJF
    bool copyLinks = false;       // /SL: a symbolic link is copied as a link
    bool archiveOnly = false;     // /A /M: no archive attribute exists here

    AttributeSet includeAttrs;    // /IA:
    AttributeSet excludeAttrs;    // /XA:
    AttributeSet addAttrs;        // /A+:
    AttributeSet removeAttrs;     // /A-:

    std::int64_t maxSize = -1;  // /MAX:n, -1 = none (/MAX:0 leaves only empty files)
    std::int64_t minSize = 0;  // /MIN:n
    AgeLimit maxAge, minAge, maxLastAccess, minLastAccess;

    // Throughput
    bool unbuffered = false;          // /J: O_DIRECT where the file system allows it
    bool plainCopy = false;           // /NOOFFLOAD /NOCLONE: read and write, no copy_file_range
    bool keepHoles = true;            // /SPARSE:n writes holes out as zeros
    int interPacketGapMs = 0;         // /IPG:n
    std::int64_t ioRate = 0;          // /IoRate:n bytes per second, 0 = no limit
    std::int64_t ioMaxSize = 0;       // /IoMaxSize:n the largest single read or write
    std::int64_t ioThreshold = 0;     // /Threshold:n the size from which the two apply

    // When to run
    int runHoursFrom = -1, runHoursTo = -1;  // /RH:hhmm-hhmm in minutes of the day, -1 = always
    bool perFileHours = false;               // /PF
    bool lowFreeSpace = false;               // /LFSM[:n]
    std::int64_t freeSpaceFloor = 0;         // n bytes, 0 = 10 % of the destination's file system

    bool includeModified = false;  // /IM
    bool fatGranularity = false;   // /FFT
    bool dstCompensation = false;  // /DST

    int retries = 1000000;  // /R:n
    int waitSeconds = 30;   // /W:n
    int threads = 1;        // /MT[:n]
    int monitorChanges = 0; // /MON:n
    int monitorMinutes = 0; // /MOT:m

    // Output
    bool verbose = false, reportAllExtras = false, timestamps = false;
    bool fullPaths = false, noClass = false, noSize = false, bytes = false;
    bool noFileList = false, noDirList = false;
    bool noHeader = false, noSummary = false;
    bool tee = false;
    std::string logFile;
    bool logAppend = false;
    bool unicodeLog = false;  // /UNILOG: the log file in UTF-16LE with a BOM
    bool eta = false;         // /ETA

    // The versions folder (our own switches): what a run deletes or overwrites is kept
    std::string versionsFolder;  // /VERSIONS:folder, empty = off
    int versionDays = 0;         // /VERSIONDAYS:n, 0 = kept for ever

    // Job files
    std::string saveJob;  // /SAVE:name
    bool quit = false;    // /QUIT
    bool noSourceDir = false, noDestDir = false;  // /NOSD /NODD

    bool showUsage = false;
};

}  // namespace engine
