#include "project/ProjectSettings.h"

#include "support/TextCompare.h"

#include <algorithm>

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
