#include "project/ProjectSettings.h"

#include "support/TextCompare.h"

#include <algorithm>

void SortSpecificationList(QStringList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return CompareAsciiCaseInsensitive(a, b) < 0;
    });
}

void SortSpecificationLists(ProjectSettings& settings)
{
    SortSpecificationList(settings.RobocopyIncludeFiles);
    SortSpecificationList(settings.RobocopyExcludeFiles);
    SortSpecificationList(settings.RobocopyExcludeDirs);
}
