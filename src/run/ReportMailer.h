#pragma once

#include <functional>

// Sends the report mail of the last copy run; true when the server accepted
// it. The job reaches the mail module only through here, so that its tests
// can put a double in place of SendMail.
using ReportMailer = std::function<bool()>;

bool SendReportMail();
// Replaces the sender; an empty function returns to SendMail.
void SetReportMailer(ReportMailer mailer);
