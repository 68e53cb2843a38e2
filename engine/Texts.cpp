/*
 * Holds the engine's printed texts in English and German and chooses between them.
 * languageFromEnvironment reads the locale variables, texts returns the matching table, and
 * skippedForm lowers the first letter of a file-class text. Both tables are filled by position, so
 * each entry lines up with a member of Texts by its place. Adding, removing or swapping a line in
 * one table silently shifts every later text, so both tables must change in step.
 */
#include "Texts.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace engine {

Language languageFromEnvironment() {
    // The first of these that is set and not empty decides, even when a later one says otherwise.
    // For example, LC_ALL "en_US" beats LANG "de_DE".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // Only the first two letters count: "de_DE.UTF-8" and "de" give German, "C" or "fr_FR"
        // give English.
        if (value && *value) return std::strncmp(value, "de", 2) == 0 ? Language::German : Language::English;
    }
    // With none of the three variables set, English is used.
    return Language::English;
}

namespace {

// The format texts carry conversions (%d, %s, %lld) that callers fill with the same arguments in
// either language. waitForRunHours, for example, passes one "hh:mm" string to the
// waiting-for-hours text.
const Texts kEnglish = {
    Language::English,
    "Tralvisync copy engine  ::  Robocopy-compatible file copy for POSIX",
    "Started",
    "Source",
    "Dest",
    "Files",
    "Exc Files",
    "Exc Dirs",
    "Options",

    "New File",
    "Newer",
    "Older",
    "Changed",
    "Same",
    "Tweaked",
    "Modified",
    "lonely",
    "*EXTRA File",
    "*EXTRA Dir",
    "*Mismatch",
    "named",
    "attrib",
    "large",
    "small",
    "too old",
    "too new",
    "New Dir",
    "*link",
    "special file",
    "link loop",

    {"Total", "Copied", "Skipped", "Mismatch", "FAILED", "Extras"},
    "Dirs",
    "Files",
    "Bytes",
    "Times",
    "Speed",
    "Bytes/sec.",
    "MegaBytes/min.",
    "Ended",

    "ERROR",
    "Copying File",
    "Scanning Source Directory",
    "Accessing Source Entry",
    "Accessing Source Directory",
    "Creating Destination Directory",
    "Accessing Destination Directory",
    "Deleting Extra File",
    "Deleting Extra Directory",
    "Deleting Source",
    "Opening Log File",
    "Waiting %d seconds... Retrying...",
    "ERROR: RETRY LIMIT EXCEEDED.",
    "Stopped by request: the current file was abandoned.",
    "No Source Directory Specified.",
    "No Destination Directory Specified.",
    "Usage :: robocopy <source> <destination> [file ...] [options]    (robocopy /? or --help for help)",
    "Invalid Parameter #",
    "Skipped, the link leads back into a directory already being copied",
    "Skipped, this is the destination directory",
    "Kept, the source directory lies inside",
    "Skipped, this destination directory is the source or lies inside it",
    "Source and destination are the same directory",
    "NOTE : The destination's file system keeps no ACLs or extended attributes; they were left out.",
    "NOTE : The destination's file system allows no unbuffered I/O (/J); the files are copied buffered.",
    "Waiting for the run hours to begin at %s ...",
    "The run hours are over: the run stops here.",
    "Low free space on the destination: waiting until %s are free ...",
    "Reading Job File",
    "Writing Job File",
    "\t\t\t\t  ETA %s",
    "Kept, another file system is mounted here",

    "Kept",
    "Versions",
    "%lld files, %lld bytes in %s",
    "Keeping File in the Versions Folder",
    "Deleting Old Versions",
    "The versions folder lies inside the source",
    "The versions folder is the destination or holds it",
};

// Must keep the same number of entries and the same conversions, in the same order, as the English
// table.
const Texts kGerman = {
    Language::German,
    "Tralvisync-Kopiermodul  ::  Robocopy-kompatibles Kopieren für POSIX",
    "Gestartet",
    "Quelle",
    "Ziel",
    "Dateien",
    "Ausg. Dateien",
    "Ausg. Verz.",
    "Optionen",

    "Neue Datei",
    "Neuer",
    "Älter",
    "Geändert",
    "Gleich",
    "Optimiert",
    "Modifiziert",
    "einzeln",
    "*EXTRA Datei",
    "*EXTRA Verz.",
    "*Konflikt",
    "benannt",
    "Attribut",
    "zu groß",
    "zu klein",
    "zu alt",
    "zu neu",
    "Neues Verz.",
    "*Link",
    "speziell",
    "Linkschleife",

    {"Insgesamt", "Kopiert", "Übersprungen", "Keine Übereinstimmung", "FEHLER", "Extras"},
    "Verzeich.",
    "Dateien",
    "Bytes",
    "Zeiten",
    "Geschwindigkeit",
    "Bytes/Sek.",
    "Megabytes/Min.",
    "Beendet",

    "FEHLER",
    "Kopieren der Datei",
    "Durchsuchen des Quellverzeichnisses",
    "Zugriff auf den Quelleintrag",
    "Zugriff auf das Quellverzeichnis",
    "Erstellen des Zielverzeichnisses",
    "Zugriff auf das Zielverzeichnis",
    "Löschen der zusätzlichen Datei",
    "Löschen des zusätzlichen Verzeichnisses",
    "Löschen in der Quelle",
    "Öffnen der Protokolldatei",
    "Wartezeit %d Sekunden... Wiederholung...",
    "FEHLER: WIEDERHOLUNGSLIMIT ÜBERSCHRITTEN.",
    "Auf Anforderung abgebrochen: die aktuelle Datei wurde verworfen.",
    "Kein Quellverzeichnis angegeben.",
    "Kein Zielverzeichnis angegeben.",
    "Aufruf :: robocopy <Quelle> <Ziel> [Datei ...] [Optionen]    (robocopy /? oder --help zeigt die Hilfe)",
    "Ungültiger Parameter Nr. ",
    "Übersprungen, der Link führt zurück in ein Verzeichnis, das gerade kopiert wird",
    "Übersprungen, dies ist das Zielverzeichnis",
    "Behalten, das Quellverzeichnis liegt darin",
    "Übersprungen, dieses Zielverzeichnis ist die Quelle oder liegt in ihr",
    "Quelle und Ziel sind dasselbe Verzeichnis",
    "HINWEIS : Das Dateisystem des Ziels speichert keine ACLs oder erweiterten Attribute; sie wurden ausgelassen.",
    "HINWEIS : Das Dateisystem des Ziels erlaubt keine ungepufferte Ein-/Ausgabe (/J); die Dateien werden gepuffert kopiert.",
    "Warten auf den Beginn der Laufzeit um %s ...",
    "Die Laufzeit ist zu Ende: der Lauf endet hier.",
    "Wenig freier Speicher im Ziel: warten, bis %s frei sind ...",
    "Lesen der Auftragsdatei",
    "Schreiben der Auftragsdatei",
    "\t\t\t\t  voraussichtlich fertig um %s",
    "Behalten, hier ist ein anderes Dateisystem eingehängt",

    "Aufbewahrt",
    "Aufbewahrt",
    "%lld Dateien, %lld Bytes in %s",
    "Aufbewahren der Datei im Versionsordner",
    "Löschen alter Versionen",
    "Der Versionsordner liegt in der Quelle",
    "Der Versionsordner ist das Ziel oder enthält es",
};

}  // namespace

// Lowers only the first character, so "Newer" becomes "newer" and the rest of the text is left
// alone.
std::string skippedForm(const char* cls) {
    std::string s = cls;
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = char(s[0] - 'A' + 'a');
    // Ä Ö Ü in UTF-8: C3 84, C3 96, C3 9C; their small forms are 0x20 above.
    if (s.size() >= 2 && static_cast<unsigned char>(s[0]) == 0xC3 && static_cast<unsigned char>(s[1]) >= 0x80 &&
        static_cast<unsigned char>(s[1]) <= 0x9E)
        s[1] = char(static_cast<unsigned char>(s[1]) + 0x20);
    // Any second byte from 0x80 to 0x9E after 0xC3 is raised by 0x20. For example, "Älter" (C3 84)
    // becomes "älter" (C3 A4). Other leading bytes are returned unchanged.
    return s;
}

const Texts& texts(Language language) {
    // Every language other than German falls back to English. The tables are static, so the
    // reference stays valid for the whole run.
    return language == Language::German ? kGerman : kEnglish;
}

}  // namespace engine
