#pragma once

#include <QString>

// The reactions to the SMTP client's events during a report mail: status
// line, progress bar and diagnostic lines, and the flags SendMail waits for.
void IdSMTPConnected();
void IdSMTPStatus(const QString& text);
void IdSMTPWorkBegin(qint64 total);
void IdSMTPWork(qint64 done);
void IdSMTPWorkEnd();
void IdSMTPDisconnected();
