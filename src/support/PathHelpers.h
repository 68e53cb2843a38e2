#pragma once

#include <QDir>
#include <QString>

// The helpers are named for the backslash of the Windows original; they work
// on the platform's directory separator, or on the one given.
inline const QChar PathSeparator = QDir::separator();

QString AddTrailingBackslash(const QString& path, QChar separator = PathSeparator);
QString RemoveTrailingBackslash(const QString& path, QChar separator = PathSeparator);
QString RemoveLeadingBackslash(const QString& path, QChar separator = PathSeparator);
// The last component with the separator in front of it ("\Projekt"); empty when
// the path holds no separator once a trailing one is removed.
QString LastPathComponent(const QString& path, QChar separator = PathSeparator);

// The program's own directory with a trailing separator, and its full path.
QString ProgramDirectory();
QString ProgramPath();

// The user's directory for the files the program keeps (the default report
// log, the diagnostic log): $XDG_STATE_HOME/tralvisync/, by default
// ~/.local/state/tralvisync/, with a trailing separator. Not created here
// (see MakePrivateDirectory).
QString StateDirectory();
