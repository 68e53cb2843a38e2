/*
 * Keeps the replaceable report sender in a function-local static; SendReportMail falls back to
 * SendMail while it is empty.
 */
#include "run/ReportMailer.h"

#include "mail/SendMail.h"

namespace {
ReportMailer& currentMailer()
{
    static ReportMailer mailer;
    return mailer;
}
}

bool SendReportMail()
{
    const ReportMailer& mailer = currentMailer();
    return mailer ? mailer() : SendMail();
}

void SetReportMailer(ReportMailer mailer)
{
    currentMailer() = std::move(mailer);
}
