#pragma once

// The mail selectors of the window, as operations on the project.

// "Keine" 25, "SSL/TLS" 465, "STARTTLS" 587 into SMTPPort, and the index into
// SMTPEncryption. The connection itself always requires STARTTLS.
void comboEncryptionChange(int index);
// Entry 0, 1, 2 ("satNone", "satDefault", "satSASL") into SMTPAuthentification.
void comboSMTPAuthChange(int index);
