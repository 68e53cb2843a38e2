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
