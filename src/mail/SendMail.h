#pragma once

// Composes the report mail of the last copy run and sends it over SMTP with
// STARTTLS; true when the server accepted it.
bool SendMail();
