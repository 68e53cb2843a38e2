#include "project/ProjectSettings.h"

#include "support/TextCompare.h"

#include <algorithm>
#include <cmath>

bool IsDayNumber(double days)
{
    constexpr double lastDay = 2958465;
    return days >= 1 && days <= lastDay && std::floor(days) == days; // false for NaN
}

void SortNameFilterList(QStringList& list)
{
    // Trimmed first: an entry's blanks would decide its place, and a save,
    // which trims, would then change the order.
    for (QString& entry : list)
        entry = TrimText(entry);
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return CompareAsciiCaseInsensitive(a, b) < 0;
    });
}

void SortNameFilterLists(ProjectSettings& settings)
{
    SortNameFilterList(settings.RobocopyIncludeFiles);
    SortNameFilterList(settings.RobocopyExcludeFiles);
    SortNameFilterList(settings.RobocopyExcludeDirs);
}
