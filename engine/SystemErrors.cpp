/*
 * Gives system error texts in the output's language. English uses strerror. German looks the error
 * number up in a fixed table and falls back to a generic text with the number.
 */
#include "SystemErrors.h"

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Pairs an errno value with its German text.
struct GermanText {
    int error;
    const char* text;
};

// Searched front to back; the order only matters if a number appears twice, and then the first
// entry wins.
constexpr GermanText kGerman[] = {
    {EPERM, "Vorgang nicht erlaubt"},
    {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
    {EIO, "Ein-/Ausgabefehler"},
    {ENXIO, "Gerät oder Adresse nicht vorhanden"},
    {EBADF, "Ungültige Dateinummer"},
    {EAGAIN, "Die Ressource ist vorübergehend nicht verfügbar"},
    {ENOMEM, "Nicht genug Speicher"},
    {EACCES, "Zugriff verweigert"},
    {EBUSY, "Gerät oder Ressource belegt"},
    {EEXIST, "Die Datei ist schon vorhanden"},
    {EXDEV, "Verweis über die Grenze eines Dateisystems"},
    {ENODEV, "Gerät nicht vorhanden"},
    {ENOTDIR, "Kein Verzeichnis"},
    {EISDIR, "Ist ein Verzeichnis"},
    {EINVAL, "Ungültiges Argument"},
    {ENFILE, "Zu viele offene Dateien im System"},
    {EMFILE, "Zu viele offene Dateien"},
    {ETXTBSY, "Die Programmdatei ist in Benutzung"},
    {EFBIG, "Die Datei ist zu groß"},
    {ENOSPC, "Kein Platz mehr auf dem Gerät"},
    {EROFS, "Das Dateisystem ist nur lesbar"},
    {EMLINK, "Zu viele Links"},
    {ENAMETOOLONG, "Der Name ist zu lang"},
    {ENOTEMPTY, "Das Verzeichnis ist nicht leer"},
    {ELOOP, "Zu viele Ebenen symbolischer Links"},
    {EDQUOT, "Das Kontingent an Speicherplatz ist erschöpft"},
    {ESTALE, "Der Verweis auf die Datei ist veraltet"},
    {EOPNOTSUPP, "Der Vorgang wird nicht unterstützt"},
    {ENOSYS, "Die Funktion ist nicht vorhanden"},
    {EOVERFLOW, "Der Wert ist zu groß für den Datentyp"},
    {ETIMEDOUT, "Zeitüberschreitung"},
    {EINTR, "Der Systemaufruf wurde unterbrochen"},
    {ENOTCONN, "Keine Verbindung"},
};

}  // namespace

std::string systemErrorText(int error, Language language) {
    // Any language other than German gets strerror's text.
    if (language != Language::German) return std::strerror(error);
    for (const auto& entry : kGerman)
        if (entry.error == error) return entry.text;
    // For example, an unlisted error 42 gives "Systemfehler 42".
    return "Systemfehler " + std::to_string(error);
}

}  // namespace engine
