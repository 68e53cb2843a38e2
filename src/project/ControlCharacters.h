#pragma once

#include "project/ProjectSettings.h"

#include <QString>

// A path or name filter entry that holds a NUL or another control character
// is refused before anything runs or is exported: the display, the copy tool
// (whose arguments end at a NUL) and a script would each take it for another
// name. The paths and entries are looked at as they are used, trimmed.
//
// Returns "Die Einstellung "<name>" enthält ein Steuerzeichen (Zeichencode
// <n>)" for the first such setting (the copy tool, the logs, source and
// destination, the extra parameters, each pair, each list entry), empty when
// there is none.
QString ControlCharacterProblem(const ProjectSettings& settings);

// Whether the trimmed value holds a NUL or another control character.
bool HoldsControlCharacter(const QString& value);
