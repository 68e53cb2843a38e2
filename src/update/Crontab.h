#pragma once

#include <QByteArray>
#include <QString>

// The user's crontab, read and replaced through the crontab command (the
// program named by TRALVISYNC_CRONTAB when set, else "crontab" from PATH).
// Both report failure with a German text in `error`.

// A user without a crontab has an empty one.
bool ReadCrontab(QByteArray& text, QString& error);
bool WriteCrontab(const QByteArray& text, QString& error);
