#pragma once
// The engine's words in English and German. German is chosen when the first set
// of LC_ALL, LC_MESSAGES and LANG begins with "de".

#include <string>

namespace engine {

enum class Language { English, German };

Language languageFromEnvironment();

struct Texts {
    Language language;
    const char* title;
    const char* started;
    const char* source;
    const char* dest;
    const char* files;
    const char* excludedFiles;
    const char* excludedDirs;
    const char* options;

    // File and directory classes: copied ones begin with a capital letter
    // (skippedForm gives the small form of a class that was not copied)
    const char* newFile;
    const char* newer;
    const char* older;
    const char* changed;
    const char* same;
    const char* tweaked;
    const char* modified;
    const char* lonely;
    const char* extraFile;
    const char* extraDir;
    const char* mismatch;
    const char* named;
    const char* attrib;
    const char* large;
    const char* small;
    const char* tooOld;
    const char* tooNew;
    const char* newDir;
    const char* link;
    const char* special;
    const char* linkLoop;

    // Summary table: column titles, row titles, closing lines
    const char* columns[6];
    const char* dirs;
    const char* fileRow;
    const char* bytes;
    const char* times;
    const char* speed;
    const char* bytesPerSecond;
    const char* megabytesPerMinute;
    const char* ended;

    // Errors and stops
    const char* error;
    const char* copyingFile;
    const char* scanningSource;
    const char* accessingSourceEntry;
    const char* accessingSource;
    const char* creatingDestination;
    const char* accessingDestination;
    const char* deletingExtraFile;
    const char* deletingExtraDir;
    const char* deletingSource;
    const char* openingLog;
    const char* waitingFormat;  // printf format with one %d: the seconds
    const char* retryLimit;
    const char* stopped;
    const char* noSource;
    const char* noDestination;
    const char* usageHint;
    const char* invalidParameter;  // followed by the argument's number
    const char* loopSkipped;
    const char* insideDestination;
    const char* sourceInsideTarget;
    const char* destinationInSource;
    const char* sameDirectory;
    const char* extendedUnsupported;
    const char* unbufferedUnavailable;
    const char* waitingForHoursFormat;  // printf format with one %s: the time "hh:mm"
    const char* hoursOver;
    const char* lowSpaceFormat;  // printf format with one %s: the free space wanted
    const char* readingJob;
    const char* writingJob;
    const char* etaFormat;  // printf format with one %s: the time "hh:mm:ss"
    const char* mountPointKept;

    // The versions folder
    const char* kept;            // the class of a file kept in the versions folder
    const char* versions;        // the summary's label
    const char* versionsFormat;  // printf format: files (%lld), bytes (%lld), the run folder (%s)
    const char* keepingFile;
    const char* deletingOldVersions;
    const char* versionsInSource;
    const char* versionsHoldDestination;
};

const Texts& texts(Language language);

// "Older" -> "older", "Älter" -> "älter": the class of a file that was skipped.
std::string skippedForm(const char* cls);

}  // namespace engine
