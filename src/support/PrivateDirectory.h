#pragma once

#include <QString>

// The directories where the program keeps the user's own files. Each is
// written into only after it was checked: a directory (not a link), owned
// by the user, and closed to everyone else (no permission bits for group
// and others). On a shared machine another user could otherwise read a
// report or plant a link under a name the program is going to write.

// Makes `path` when it is missing (missing parents too, the last one 0700)
// and checks it as above, opened without following a link. False with the
// reason in German in `problem`.
bool MakePrivateDirectory(const QString& path, QString& problem);

// The directory for the run locks: "tralvisync" in $XDG_RUNTIME_DIR, or in
// /run/user/<uid> when the variable is not set (a job from cron sees the
// same directory as the desktop session), each only when the base itself
// passes the check; else "/tmp/tralvisync-<uid>". Made and checked here;
// empty with the reason in `problem` when it fails the check.
QString RuntimeDirectory(QString& problem);
