/*
 * Rewrites the job's switch line for a trial. Each argument is split out and matched, by its name
 * before any ":", against the drop table. It is then kept, set aside as monitoring, set aside as
 * unread, or discarded. Kept arguments are requoted so that they split back the same way, and the
 * trial's own listing switches follow them. TrialNotes turns the set-aside monitoring and unread
 * arguments into notes.
 */
#include "run/TrialSwitches.h"

#include "support/CommandLineSplitter.h"
#include "support/TextCompare.h"

#include <array>

namespace {
// By name, without the value after ":".
constexpr std::array<const char*, 27> droppedSwitches = {
    // write a file
    "/LOG", "/LOG+", "/UNILOG", "/UNILOG+", "/SAVE",
    // wait
    "/RH", "/PF", "/LFSM",
    // the output's form; the trial sets its own
    "/TEE", "/NC", "/NFL", "/NDL", "/NJH", "/NJS", "/NS", "/NP", "/ETA", "/UNICODE", "/V", "/X", "/TS", "/FP",
    "/BYTES", "/L",
    // handled below
    "/MON", "/MOT", "/JOB"};

QString switchName(const QString& argument)
{
    // section(':', 0, 0) takes everything before the first colon, so "/MON:5" and "/mon" both give
    // "/MON".
    return UpperAscii(argument.section(QLatin1Char(':'), 0, 0));
}

bool isDropped(const QString& name)
{
    for (const char* dropped : droppedSwitches)
        if (name == QLatin1String(dropped))
            return true;
    return false;
}

// One argument as the splitter gives it back.
QString asArgument(const QString& argument)
{
    // An argument that the splitter returns unchanged as one argument stays as it is; anything
    // else, an empty argument included, is quoted.
    if (!argument.isEmpty() && SplitCommandLine(argument) == QStringList{argument})
        return argument;
    return QuoteCommandLineArgument(argument);
}

bool watchesWith(const QString& argument)
{
    bool ok = false;
    // The text after the first colon must parse as a number above 0, so "/MON:0", "/MON" and
    // "/MON:x" give false and add no note.
    return argument.section(QLatin1Char(':'), 1).toLongLong(&ok) > 0 && ok;
}
}

TrialSwitches FormTrialSwitches(const QString& jobSwitches, RobocopyVersion build)
{
    TrialSwitches trial;
    QStringList kept;
    QStringList monitoring;
    for (const QString& argument : SplitCommandLine(jobSwitches)) {
        const QString name = switchName(argument);
        // Arguments whose name does not start with "/" are always kept; a dropped /MON or /MOT
        // without a positive value, and every other dropped switch except /JOB, vanishes without a
        // note.
        if (!name.startsWith(QLatin1Char('/')) || !isDropped(name))
            kept.append(asArgument(argument));
        else if ((name == QLatin1String("/MON") || name == QLatin1String("/MOT")) && watchesWith(argument))
            monitoring.append(argument);
        else if (name == QLatin1String("/JOB"))
            trial.unread.append(argument);
    }
    // Every entry with its class, size, time and full path, the sizes in bytes
    // where the build knows /BYTES.
    kept.append(QStringLiteral("/L /V /TS /FP /NP"));
    if (build == RobocopyVersion::XP026 || build == RobocopyVersion::XP027)
        kept.append(QStringLiteral("/BYTES"));
    trial.switches = kept.join(QLatin1Char(' '));
    trial.monitoring = monitoring.join(QLatin1Char(' '));
    return trial;
}

QStringList TrialNotes(const TrialSwitches& trial)
{
    QStringList notes;
    if (!trial.monitoring.isEmpty())
        notes.append(QStringLiteral("Der echte Lauf würde danach die Quelle weiter überwachen (%1).")
                         .arg(trial.monitoring));
    for (const QString& argument : trial.unread)
        notes.append(QStringLiteral("Der Probelauf lässt %1 weg: was die Job-Datei vorgibt, zeigt er nicht.")
                         .arg(argument));
    return notes;
}
