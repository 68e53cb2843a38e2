/*
 * Finds the first control character in the project's paths, copy parameters, folder pairs and file
 * and folder lists, and names the setting it sits in for an error message. Each value passes
 * through TrimText before it is checked.
 */
#include "project/ControlCharacters.h"

#include "support/TextCompare.h"

#include <optional>
#include <utility>

namespace {
using NamedValue = std::pair<QString, QString>;

std::optional<char16_t> firstControlCharacter(const QString& value)
{
    // Other_Control is the Unicode Cc category, codes 0 to 31 and 127 to 159, such as NUL, tab and
    // line feed.
    for (const QChar c : TrimText(value))
        if (c.category() == QChar::Other_Control)
            return c.unicode();
    return std::nullopt;
}

// Every path and list entry, named as the project file names it.
QList<NamedValue> pathsAndEntries(const ProjectSettings& settings)
{
    QList<NamedValue> values = {
        {QStringLiteral("RobocopyPath"), settings.RobocopyPath},
        {QStringLiteral("RobocopyLogfile"), settings.RobocopyLogfile},
        {QStringLiteral("RobocopyOverAllLogfile"), settings.RobocopyOverAllLogfile},
        {QStringLiteral("CopySource"), settings.CopySource},
        {QStringLiteral("CopyDestination"), settings.CopyDestination},
        // The copy tool's arguments end at a NUL: "/XF a<NUL>b" would exclude "a".
        {QStringLiteral("RobocopyParameter"), settings.RobocopyParameter},
    };
    // Pairs are numbered from 0 and list entries from 1, as the generated names show.
    for (qsizetype i = 0; i < settings.DirPairs.size(); ++i) {
        values.append({QStringLiteral("Pair%1, Quelle").arg(i), settings.DirPairs[i].Source});
        values.append({QStringLiteral("Pair%1, Ziel").arg(i), settings.DirPairs[i].Destination});
    }
    // Pointers let the loop below walk the three lists without copying them.
    const std::pair<QString, const QStringList*> lists[] = {
        {QStringLiteral("RobocopyIncludeFiles"), &settings.RobocopyIncludeFiles},
        {QStringLiteral("RobocopyExcludeFiles"), &settings.RobocopyExcludeFiles},
        {QStringLiteral("RobocopyExcludeDirs"), &settings.RobocopyExcludeDirs},
    };
    for (const auto& [key, entries] : lists)
        for (qsizetype i = 0; i < entries->size(); ++i)
            values.append({QStringLiteral("%1, Eintrag %2").arg(key).arg(i + 1), entries->at(i)});
    return values;
}
}

QString ControlCharacterProblem(const ProjectSettings& settings)
{
    // Only the first problem is reported, in the order the list was built; a tab in the source
    // path gives "Zeichencode 9".
    for (const auto& [name, value] : pathsAndEntries(settings))
        if (const std::optional<char16_t> found = firstControlCharacter(value))
            return QStringLiteral("Die Einstellung \"%1\" enthält ein Steuerzeichen (Zeichencode %2)")
                .arg(name)
                .arg(int(*found));
    return QString();
}

bool HoldsControlCharacter(const QString& value)
{
    // The same test for a single value, with no setting name attached.
    return firstControlCharacter(value).has_value();
}
