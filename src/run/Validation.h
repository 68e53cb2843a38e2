#pragma once

#include <QString>

// Checks the project before a job: no path or list entry holds a control
// character (ControlCharacterProblem, value 1), the copy tool is there, every source
// exists, every destination is given and differs from its source, monitoring
// is not combined with a list of pairs, and template and SMTP server are there
// when a mail may be sent. Stops at the first failure: its message (unless
// unattended), its debug line (when debug logging is on) and its value added
// to ExitStatus; then false.
bool ValidateProject();

// "ROBOCOPY.EXE wurde nicht gefunden." with the path that was looked at: the
// setting, or where the default copy tool would be when it is empty.
QString CopyToolNotFoundMessage(const QString& robocopyPath);

// The file the report mail is made from, beside the program.
inline constexpr const char* MailTemplateFileName = "MailBody.txt";
