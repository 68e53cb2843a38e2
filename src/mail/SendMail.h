#pragma once

// Composes the report mail of the last copy run and sends it over SMTP with
// STARTTLS; true when the server accepted it.
bool SendMail();

// The connect and read timeouts of SendMail, 30000 ms unless a test shortens
// them; 0 restores the standard.
void SetSmtpTimeoutForTesting(int milliseconds);
