/*
 * Applies the mail selector choices to the project, each as one model change marked as a mail
 * setting.
 */
#include "mail/MailSelectors.h"

#include "project/ProjectModel.h"

#include <array>

void comboEncryptionChange(int index)
{
    // The encryption is the index itself cast to MailEncryption, so the entries must keep the
    // order of its values; index 2 sets port 587.
    static constexpr std::array<int, 3> standardPorts = {25, 465, 587};
    if (index < 0 || index >= int(standardPorts.size()))
        return; // no choice (the selector cleared): nothing to apply
    projectModel().change(SettingKind::Mail, [&](ProjectSettings& s) {
        s.MailAccount.SMTPPort = standardPorts[size_t(index)];
        s.MailAccount.SMTPEncryption = MailEncryption(index);
    });
}

void comboSMTPAuthChange(int index)
{
    // Indices outside satNone to satSASL, such as the -1 of a cleared selector, change nothing.
    if (index < satNone || index > satSASL)
        return;
    projectModel().change(SettingKind::Mail, [&](ProjectSettings& s) {
        s.MailAccount.SMTPAuthentification = SMTPAuthentificationType(index);
    });
}
