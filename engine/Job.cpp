#include "Job.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "CommandLine.h"
#include "Counters.h"
#include "JobFile.h"
#include "Lines.h"
#include "Output.h"
#include "Paths.h"
#include "RunHours.h"
#include "StopRequest.h"
#include "Texts.h"
#include "TreeWalk.h"
#include "Usage.h"

namespace engine {
namespace {

constexpr int kFatal = 16;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string titleBox(const Texts& t) {
    const std::string dashes(79, '-');
    return dashes + "\n   " + t.title + "\n" + dashes;
}

// One full pass with header and summary; returns its exit code.
int runPass(const Options& o, Output& out, const Texts& t, Language language) {
    const std::int64_t started = nowNs();
    const auto clock = std::chrono::steady_clock::now();
    if (!o.noHeader) out.line(headerBlock(o, t, language, started / 1000000000));
    Counters counters;
    if (waitForRunHours(o, out, t)) TreeWalk(o, out, t, counters, started).run();
    else counters.stopped = true;
    if (counters.stopped) out.line(std::string("\n") + t.stopped);
    if (!o.noSummary && !counters.fatal) {
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - clock).count();
        out.line(summaryBlock(counters, t, language, o.bytes, elapsed, nowNs() / 1000000000));
        if (!o.versionsFolder.empty()) out.line(versionsLine(counters, t));
    }
    return exitCodeOf(counters);
}

// The number of changes a pass would make now, found by a silent listing.
std::int64_t pendingChanges(const Options& o, Output& out, const Texts& t) {
    Options probe = o;
    probe.listOnly = true;
    Counters counters;
    out.setSilent(true);
    TreeWalk(probe, out, t, counters, nowNs()).run();
    out.setSilent(false);
    std::int64_t changes = counters.files.copied + counters.dirs.copied;
    if (o.purge) changes += counters.files.extras + counters.dirs.extras;
    return changes;
}

// /MON and /MOT: keep watching until stopped; every pass adds its exit bits.
int monitor(const Options& o, Output& out, const Texts& t, Language language, int code) {
    const int minutes = std::max(o.monitorMinutes, 1);
    const std::int64_t threshold = std::max(o.monitorChanges, 1);
    while (sleepUnlessStopped(minutes * 60000)) {
        if (pendingChanges(o, out, t) >= threshold) code |= runPass(o, out, t, language);
    }
    return code | 8;
}

}  // namespace

int runRobocopy(const std::vector<std::string>& args) {
    const Language language = languageFromEnvironment();
    const Texts& t = texts(language);
    Output out;
    std::vector<std::string> expanded;
    JobFileFailure jobFailure;
    if (!expandJobFiles(args, expanded, jobFailure)) {
        out.line(titleBox(t) + "\n");
        out.line(errorLines(t, jobFailure.error, t.readingJob, jobFailure.path));
        return kFatal;
    }
    ParseResult parsed = parseCommandLine(expanded);
    makeEntryPathsAbsolute(parsed.options);
    const Options& o = parsed.options;
    // Asked for, the help is an answer (0); without any argument it says what is missing (16).
    if (args.empty() || o.showUsage) {
        out.line(titleBox(t) + "\n" + usageText(language));
        return args.empty() ? kFatal : 0;
    }
    if (parsed.invalidIndex > 0) {
        out.line(titleBox(t) + "\n\n" + t.error + " : " + t.invalidParameter + std::to_string(parsed.invalidIndex) +
                 " : \"" + printable(parsed.invalidArgument) + "\"\n\n" + t.usageHint);
        return kFatal;
    }
    // /L writes nothing, a job file included.
    if (!o.saveJob.empty() && !o.listOnly && !saveJobFile(o, parsed.switches, jobFailure)) {
        out.line(titleBox(t) + "\n");
        out.line(errorLines(t, jobFailure.error, t.writingJob, jobFailure.path));
        return kFatal;
    }
    // /QUIT: the parameters are shown (the header) and nothing is copied.
    if (o.quit) {
        if (!o.noHeader) out.line(headerBlock(o, t, language, nowNs() / 1000000000));
        return 0;
    }
    if (o.source.empty() || o.destination.empty()) {
        out.line(titleBox(t) + "\n\n" + (o.source.empty() ? t.noSource : t.noDestination) + "\n\n" + t.usageHint);
        return kFatal;
    }
    // /L writes nothing anywhere, its own log file included: the lines go to the console.
    if (!o.logFile.empty() && !o.listOnly && !out.openLog(o.logFile, o.logAppend, o.tee, o.unicodeLog)) {
        const int err = errno;
        out.line(titleBox(t) + "\n");
        out.line(errorLines(t, err, t.openingLog, o.logFile));
        return kFatal;
    }
    installStopWatch();
    int code = runPass(o, out, t, language);
    if ((o.monitorChanges > 0 || o.monitorMinutes > 0) && !(code & kFatal) && !stopRequested())
        code = monitor(o, out, t, language, code);
    return code;
}

}  // namespace engine
