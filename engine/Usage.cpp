/*
 * Holds the command's help text as two fixed raw string constants, one English and one German, and
 * hands out the one for a requested language. The texts only describe switches, exit codes and the
 * stop signals; nothing in this code parses or checks them. A change in behaviour elsewhere
 * therefore needs matching wording here, in both texts.
 */
#include "Usage.h"

namespace engine {
namespace {

// English help text as a raw string literal with an empty delimiter. Quotes and backslashes need
// no escaping, so "*.*" and ".<name>.tvpart" appear as written. The sequence of a closing
// parenthesis followed by a double quote would end the literal early, so an edit must never
// contain it. The literal opens with a newline right after the opening parenthesis and closes
// after a final newline, so the returned text starts and ends with a line break. The pointer sits
// in the unnamed namespace, which gives it internal linkage: only usageText below can reach it.
const char* const kEnglish = R"(
 Usage :: robocopy <source> <destination> [file ...] [options]
        robocopy /? | --help

  source       Source directory.
  destination  Destination directory.
  file         Files to copy: names or wildcards (* ?), default "*.*".
               Switches are not case-sensitive; a value follows a colon.

 Copy options
  /S            copy subdirectories, but not empty ones.
  /E            copy subdirectories, including empty ones.
  /LEV:n        copy only the top n levels of the source tree.
  /Z            restartable: a stopped copy keeps its partial file
                (".<name>.tvpart") and the next run continues it.
  /B, /ZB       backup mode: no such privilege on POSIX; /B copies normally,
                /ZB works as /Z.
  /J            unbuffered I/O (O_DIRECT) where the file system allows it;
                where not, one line says so and the copy is buffered.
  /EFSRAW       accepted: there is no EFS encryption here; files are copied
                as they read.
  /COPY:flags   what to copy of a file: D data, A attributes (the permission
                bits), T times, S security: the POSIX ACLs and the extended
                attributes (user., and where permitted trusted. and
                security.), O owner and group (where permitted), X leave the
                extended attributes out (S then carries the ACLs only);
                U is accepted: no auditing information exists here.
                Default /COPY:DAT.
  /SEC          copy with security (/COPY:DATS).
  /COPYALL      copy everything (/COPY:DATSOU).
  /DCOPY:flags  what to copy of a directory: D and A (it is made and gets
                its permission bits with /COPY:A), T times, E extended
                attributes; X is accepted (no alternate streams here). Its
                ACLs follow /COPY:S. Default /DCOPY:DA.
  /NODCOPY      copy no directory information: new directories get the
                default permissions, no times, no extended attributes.
  A destination file system without ACLs or extended attributes is named
  in one line per run; the files are copied all the same.
  /SECFIX       apply the permission bits (with S also the ACLs and extended
                attributes) also to files that are skipped.
  /TIMFIX       apply the times also to files that are skipped.
  /MOV          move files: delete each from the source after a verified copy.
  /MOVE         move files and directories (the source directory itself stays).
  /PURGE        delete destination files and directories that the source no
                longer has (never through a link, never outside the
                destination).
  /MIR          mirror a tree (/E plus /PURGE).
  /CREATE       create the tree with zero-length files only.
  /NOCOPY       copy nothing (useful with /PURGE).
  /SL           copy symbolic links as links, with their target text
                unchanged (also a link to nothing, to a directory or to a
                device); without /SL a link is followed.
  /A+:[RASHCNETO]  add attributes to copied files. /A-:[...] remove them.
                R = read-only: /A+:R removes every write permission, /A-:R
                gives the owner write permission. The other letters change
                nothing on POSIX.
  /FAT, /256, /TBD  accepted; they have no meaning on POSIX and do nothing
                (no 8.3 names, no path length limit, no undefined share names).
  /NOOFFLOAD, /NOCLONE  no copy offload and no block cloning (reflink,
                server-side copy): plain reads and writes.
  /COMPRESS     accepted: there is no network compression here.
  /SPARSE:y|n   y (default): holes of sparse files stay holes; n: they are
                written out as zeros.
  /SJ           copy links to directories as links; here the same as /SL.
  /MT[:n]       copy with n threads (default 8, 1 to 128).
  /MON:n        monitor: run again when at least n changes are seen.
  /MOT:m        monitor: look for changes every m minutes (default 1).
  /R:n          retries on a failed copy (default 1000000).
  /W:n          seconds to wait between retries (default 30).
  /REG          accepted: there is no registry here; /R and /W keep their
                defaults.

 Throughput and run hours
  /IPG:n        pause n milliseconds after every 64 KiB block (slow lines).
  /IoRate:n[KMG]  copy at most n bytes per second, all copies together.
  /IoMaxSize:n[KMG]  read and write at most n bytes at a time.
  /Threshold:n[KMG]  /IPG, /IoRate and /IoMaxSize apply to files of at
                least n bytes (default: to every file).
  /RH:hhmm-hhmm run hours: copies start only inside this daily window (it
                may span midnight); a run started outside it waits until it
                opens.
  /PF           check the run hours per file: a run that reaches the end of
                the window stops there, as a stopped run (8).
  /LFSM[:n[KMG]]  low free space mode: before a copy that would leave less
                than n bytes free on the destination (default 10 % of its
                file system) the run pauses, and goes on once there is room.

 File selection
  /A            only files with the archive attribute: POSIX has no archive
                attribute, so /A and /M select no file.
  /M            as /A, resetting the attribute (selects no file here).
  /IA:[RASHCNETO]  include only files with any of these attributes.
  /XA:[RASHCNETO]  exclude files with any of these attributes.
                On POSIX R = no write permission for the owner, H = the name
                begins with "."; A S N T C E O match no file.
  /IF file ...  include these names too.  /XF file ...  exclude files.
  /XD dirs ...  exclude directories (names, wildcards or paths); excluded
                names are also kept from /PURGE.
  /XC /XN /XO   exclude changed, newer (source newer) or older files.
  /XX           exclude extra files and directories (nor report nor purge).
  /XL           exclude lonely files and directories (not in the destination).
  /IS           include same files.  /IT  include tweaked files (same time
                and size, other permission bits).
  /IM           include modified files: same time and size, but the source's
                change time (chmod, owner, ACLs, attributes) is later than
                the destination's.
  /MAX:n /MIN:n exclude files bigger / smaller than n bytes.
  /MAXAGE:n /MINAGE:n  exclude files older / newer than n (n below 1900:
                days, else a date yyyymmdd). /MAXLAD:n /MINLAD:n the same
                for the last access date.
  /XJ           exclude symbolic links (otherwise followed, or kept with /SL).
  /XJD /XJF     exclude symbolic links to directories / to files.
  /FFT          assume 2-second file times.  /DST  ignore 1-hour differences.

 Output
  /L            list only: copy, delete, change or write nothing, no log or job file either.
  /X /V         report all extra files / also skipped files.
  /TS /FP       file times / full path names in file lines.
  /NC /NS       no file classes / no sizes.  /BYTES  sizes in bytes.
  /NFL /NDL     no file lines / no directory lines.
  /NJH /NJS     no header / no summary.
  /NP           accepted: no progress percentages are ever printed.
  /LOG:file     write the output to a file (/LOG+:file appends).
  /UNILOG:file  the same in UTF-16LE with a byte order mark, as on Windows
                (/UNILOG+:file appends).
  /TEE          with /LOG or /UNILOG, write to the console as well.
  /ETA          show the estimated time of arrival of each file copied (by
                the rate of the copies so far: from the second file on).
  /UNICODE      accepted: the output is UTF-8 here anyway.

 Job files
  /SAVE:name    write the switches of this line to name.RCJ (source as /SD,
                destination as /DD, file names as /IF, one per line).
  /JOB:name     take switches from name.RCJ (UTF-8 or UTF-16 with a byte
                order mark, CR LF or LF; "::" begins a comment); switches
                on the line itself come after them.
  /QUIT         end after processing the line (with /SAVE: save only).
  /NOSD /NODD   no source / destination directory in the job file: it
                comes from the line that uses the job.

 Versions folder (switches of this engine's own, not Robocopy's):
  /VERSIONS:folder  keep every file the run deletes or replaces (/PURGE,
                /MIR, a file copied over an existing one) in the run folder
                <root>/yyyy-MM-dd HHmmss/<its path in the destination>, with
                its mode and times; a link stays a link. The root: a relative
                folder lies inside the destination and is never copied into,
                listed as an extra or purged; an absolute folder gets one
                subfolder per destination, named after its path with "/" as
                "_". A folder inside the source is refused. On the same file
                system a file is renamed there (or linked, when replaced),
                elsewhere copied and then removed. A file that cannot be kept
                is neither deleted nor replaced (an error, exit code 8).
                /L lists the files as "Kept"; the summary ends with
                "Versions : n files, n bytes in <run folder>".
  /VERSIONDAYS:n  at the end of the run remove the run folders more than n
                days old (0 = keep them for ever, the default); nothing else
                in the root is touched.

 Links and special files:
  Without /SL a symbolic link is followed, as Windows follows a junction: a
  link to a file is copied as a plain file with the target's data, a link to
  a directory as a directory with the target's contents (never into a loop).
  A link to nothing is left out; links that lead in a circle are skipped
  with a "link loop" line. With /SL (as cp -a and rsync -a do) every link is
  copied as a link with its target text unchanged, compared by target text
  and time, and purged as a link. /XJ, /XJD, /XJF leave links out either
  way. Deleting (/PURGE, /MIR, /MOV, /MOVE) removes a link itself, never its
  target. Hard links are not kept: each name becomes a file of its own.
  FIFOs, sockets and devices are never opened: they are skipped with a
  "special file" line. Holes of sparse files stay holes. Directories get
  the source's permission bits once their contents are in. A destination
  directory that is the source or lies inside it (a source inside the
  destination that holds a directory of its own name) is never written
  into: it is skipped with a line and counts as a mismatch.

 Exit code: 1 files copied, 2 extra files or directories, 4 mismatches,
 8 failures or a stop, 16 fatal error; bits are added. /? and --help end
 with 0, a call without arguments with 16.
 Stop: SIGINT, SIGTERM or eight bytes of value 3 on standard input.
)";

// German help text, built like kEnglish: a raw string with the same sections and the same switches
// in the same order, translated line by line. The same empty-delimiter rule holds: a closing
// parenthesis followed by a double quote must not appear inside it. It likewise begins and ends
// with a newline. A switch added, removed or reworded in one text needs the same change in the
// other, or the two languages will describe different behaviour.
const char* const kGerman = R"(
 Aufruf :: robocopy <Quelle> <Ziel> [Datei ...] [Optionen]
         robocopy /? | --help

  Quelle       Quellverzeichnis.
  Ziel         Zielverzeichnis.
  Datei        Zu kopierende Dateien: Namen oder Platzhalter (* ?), Vorgabe "*.*".
               Groß-/Kleinschreibung der Optionen ist egal; ein Wert folgt nach ":".

 Kopieroptionen
  /S            Unterverzeichnisse kopieren, leere nicht.
  /E            Unterverzeichnisse kopieren, auch leere.
  /LEV:n        nur die obersten n Ebenen der Quelle kopieren.
  /Z            neu startbar: eine abgebrochene Kopie behält ihre Teildatei
                (".<Name>.tvpart"), der nächste Lauf setzt sie fort.
  /B, /ZB       Sicherungsmodus: unter POSIX gibt es dieses Recht nicht; /B
                kopiert normal, /ZB wirkt wie /Z.
  /J            ungepufferte Ein-/Ausgabe (O_DIRECT), wo das Dateisystem sie
                erlaubt; sonst sagt es eine Zeile, und es wird gepuffert kopiert.
  /EFSRAW       wird angenommen: hier gibt es keine EFS-Verschlüsselung; die
                Dateien werden so kopiert, wie sie sich lesen.
  /COPY:Flags   was kopiert wird: D Daten, A Attribute (die Rechte-Bits),
                T Zeiten, S Sicherheit: die POSIX-ACLs und die erweiterten
                Attribute (user., wo erlaubt auch trusted. und security.),
                O Besitzer und Gruppe (wo erlaubt), X die erweiterten Attribute
                auslassen (S überträgt dann nur die ACLs); U wird angenommen:
                Überwachungsdaten gibt es hier nicht. Vorgabe /COPY:DAT.
  /SEC          mit Sicherheit kopieren (/COPY:DATS).
  /COPYALL      alles kopieren (/COPY:DATSOU).
  /DCOPY:Flags  was von einem Verzeichnis kopiert wird: D und A (es wird
                angelegt und erhält mit /COPY:A seine Rechte-Bits), T Zeiten,
                E erweiterte Attribute; X wird angenommen (keine alternativen
                Datenströme hier). Seine ACLs folgen /COPY:S. Vorgabe /DCOPY:DA.
  /NODCOPY      keine Verzeichnisinformationen kopieren: neue Verzeichnisse
                erhalten die Standardrechte, keine Zeiten, keine erweiterten
                Attribute.
  Ein Zieldateisystem ohne ACLs oder erweiterte Attribute wird einmal je Lauf
  in einer Zeile genannt; die Dateien werden trotzdem kopiert.
  /SECFIX       Rechte-Bits (mit S auch ACLs und erweiterte Attribute) auch bei
                übersprungenen Dateien setzen.
  /TIMFIX       Zeiten auch bei übersprungenen Dateien setzen.
  /MOV          Dateien verschieben: nach geprüfter Kopie in der Quelle löschen.
  /MOVE         Dateien und Verzeichnisse verschieben (die Quelle selbst bleibt).
  /PURGE        Dateien und Verzeichnisse im Ziel löschen, die die Quelle nicht
                mehr hat (nie über einen Link, nie außerhalb des Ziels).
  /MIR          Baum spiegeln (/E und /PURGE).
  /CREATE       nur den Baum mit leeren Dateien anlegen.
  /NOCOPY       nichts kopieren (sinnvoll mit /PURGE).
  /SL           symbolische Links als Links kopieren, mit unverändertem Ziel-
                text (auch einen Link ins Leere, auf ein Verzeichnis oder auf
                ein Gerät); ohne /SL wird einem Link gefolgt.
  /A+:[RASHCNETO]  Attribute der kopierten Dateien setzen, /A-:[...] entfernen.
                R = schreibgeschützt: /A+:R nimmt alle Schreibrechte, /A-:R
                gibt dem Besitzer Schreibrecht. Die übrigen Buchstaben ändern
                unter POSIX nichts.
  /FAT, /256, /TBD  werden angenommen; unter POSIX ohne Bedeutung und Wirkung
                (keine 8.3-Namen, keine Grenze der Pfadlänge, keine
                undefinierten Freigabenamen).
  /NOOFFLOAD, /NOCLONE  keine Kopierauslagerung und kein Klonen von Blöcken
                (Reflink, Kopie auf dem Server): einfaches Lesen und Schreiben.
  /COMPRESS     wird angenommen: hier gibt es keine Netzwerkkomprimierung.
  /SPARSE:y|n   y (Vorgabe): Löcher in Dateien bleiben Löcher; n: sie werden
                als Nullen geschrieben.
  /SJ           Links auf Verzeichnisse als Links kopieren; hier dasselbe wie /SL.
  /MT[:n]       mit n Threads kopieren (Vorgabe 8, 1 bis 128).
  /MON:n        überwachen: erneut laufen, wenn mindestens n Änderungen da sind.
  /MOT:m        überwachen: alle m Minuten nach Änderungen sehen (Vorgabe 1).
  /R:n          Wiederholungen einer fehlgeschlagenen Kopie (Vorgabe 1000000).
  /W:n          Sekunden Wartezeit zwischen Wiederholungen (Vorgabe 30).
  /REG          wird angenommen: hier gibt es keine Registrierung; /R und /W
                behalten ihre Vorgaben.

 Durchsatz und Laufzeiten
  /IPG:n        nach jedem Block von 64 KiB n Millisekunden Pause (langsame
                Leitungen).
  /IoRate:n[KMG]  höchstens n Bytes je Sekunde kopieren, alle Kopien zusammen.
  /IoMaxSize:n[KMG]  höchstens n Bytes auf einmal lesen und schreiben.
  /Threshold:n[KMG]  /IPG, /IoRate und /IoMaxSize gelten für Dateien ab n
                Bytes (Vorgabe: für jede Datei).
  /RH:hhmm-hhmm Laufzeiten: Kopien beginnen nur in diesem täglichen Zeitfenster
                (auch über Mitternacht); ein Lauf außerhalb wartet, bis es
                beginnt.
  /PF           die Laufzeiten je Datei prüfen: ein Lauf, der das Ende des
                Fensters erreicht, endet dort wie ein abgebrochener Lauf (8).
  /LFSM[:n[KMG]]  Modus für wenig freien Speicher: vor einer Kopie, nach der
                weniger als n Bytes im Ziel frei blieben (Vorgabe 10 % seines
                Dateisystems), hält der Lauf an und macht weiter, sobald
                Platz ist.

 Dateiauswahl
  /A            nur Dateien mit Archiv-Attribut: POSIX kennt es nicht, daher
                wählen /A und /M keine Datei aus.
  /M            wie /A, mit Zurücksetzen (wählt hier keine Datei aus).
  /IA:[RASHCNETO]  nur Dateien mit einem dieser Attribute.
  /XA:[RASHCNETO]  Dateien mit einem dieser Attribute ausschließen.
                Unter POSIX ist R = kein Schreibrecht des Besitzers, H = der
                Name beginnt mit "."; A S N T C E O treffen auf keine Datei zu.
  /IF Datei ... diese Namen auch einschließen. /XF Datei ...  Dateien ausschließen.
  /XD Verz. ... Verzeichnisse ausschließen (Namen, Platzhalter oder Pfade);
                ausgeschlossene Namen bleiben auch bei /PURGE erhalten.
  /XC /XN /XO   geänderte, neuere (Quelle neuer) oder ältere Dateien ausschließen.
  /XX           zusätzliche Dateien und Verzeichnisse ausschließen.
  /XL           einzelne Dateien und Verzeichnisse ausschließen (nicht im Ziel).
  /IS           gleiche Dateien einschließen. /IT  optimierte Dateien (gleiche
                Zeit und Größe, andere Rechte-Bits) einschließen.
  /IM           geänderte Metadaten einschließen: gleiche Zeit und Größe, aber
                die Änderungszeit der Quelle (Rechte, Besitzer, ACLs,
                Attribute) ist später als die des Ziels.
  /MAX:n /MIN:n Dateien größer / kleiner als n Bytes ausschließen.
  /MAXAGE:n /MINAGE:n  Dateien älter / neuer als n ausschließen (n unter 1900:
                Tage, sonst ein Datum jjjjmmtt). /MAXLAD:n /MINLAD:n ebenso für
                den letzten Zugriff.
  /XJ           symbolische Links ausschließen (sonst gefolgt, mit /SL behalten).
  /XJD /XJF     Links auf Verzeichnisse / auf Dateien ausschließen.
  /FFT          Dateizeiten mit 2 Sekunden Genauigkeit. /DST  1 Stunde Versatz ignorieren.

 Ausgabe
  /L            nur auflisten: nichts kopieren, löschen, ändern, kein Log, keine Job-Datei.
  /X /V         alle zusätzlichen Dateien / auch übersprungene Dateien melden.
  /TS /FP       Dateizeiten / vollständige Pfade in den Dateizeilen.
  /NC /NS       keine Dateiklassen / keine Größen. /BYTES  Größen in Bytes.
  /NFL /NDL     keine Datei- / keine Verzeichniszeilen.
  /NJH /NJS     kein Kopf / keine Zusammenfassung.
  /NP           wird angenommen: Fortschritt in Prozent wird nie ausgegeben.
  /LOG:Datei    Ausgabe in eine Datei schreiben (/LOG+:Datei hängt an).
  /UNILOG:Datei dasselbe in UTF-16LE mit Byte-Order-Mark, wie unter Windows
                (/UNILOG+:Datei hängt an).
  /TEE          mit /LOG oder /UNILOG zusätzlich auf die Konsole schreiben.
  /ETA          die voraussichtliche Ankunftszeit jeder kopierten Datei zeigen
                (nach dem Tempo der bisherigen Kopien: ab der zweiten Datei).
  /UNICODE      wird angenommen: die Ausgabe ist hier ohnehin UTF-8.

 Auftragsdateien
  /SAVE:Name    die Optionen dieser Zeile in Name.RCJ schreiben (Quelle als
                /SD, Ziel als /DD, Dateinamen als /IF, eine je Zeile).
  /JOB:Name     Optionen aus Name.RCJ übernehmen (UTF-8 oder UTF-16 mit
                Byte-Order-Mark, CR LF oder LF; "::" beginnt einen Kommentar);
                Optionen der Zeile selbst gelten danach.
  /QUIT         nach dem Verarbeiten der Zeile enden (mit /SAVE: nur speichern).
  /NOSD /NODD   kein Quell- / Zielverzeichnis in der Auftragsdatei: es kommt
                aus der Zeile, die den Auftrag benutzt.

 Versionsordner (eigene Optionen dieses Kopiermoduls, keine von Robocopy):
  /VERSIONS:Ordner  jede Datei, die der Lauf löscht oder ersetzt (/PURGE,
                /MIR, eine über eine vorhandene kopierte Datei), im Laufordner
                <Wurzel>/yyyy-MM-dd HHmmss/<ihr Pfad im Ziel> aufbewahren, mit
                Rechten und Zeiten; ein Link bleibt ein Link. Die Wurzel: ein
                relativer Ordner liegt im Ziel und wird nie beschrieben, als
                zusätzlich gemeldet oder gelöscht; ein absoluter Ordner erhält
                je Ziel einen Unterordner, benannt nach dessen Pfad mit "_"
                statt "/". Ein Ordner in der Quelle wird abgelehnt. Im selben
                Dateisystem wird eine Datei dorthin umbenannt (oder, wenn sie
                ersetzt wird, verknüpft), sonst kopiert und dann entfernt. Eine
                Datei, die nicht aufbewahrt werden kann, wird weder gelöscht
                noch ersetzt (ein Fehler, Rückgabewert 8). /L zeigt die
                Dateien als "Aufbewahrt"; die Zusammenfassung endet mit
                "Aufbewahrt : n Dateien, n Bytes in <Laufordner>".
  /VERSIONDAYS:n  am Ende des Laufs die Laufordner entfernen, die älter als
                n Tage sind (0 = für immer behalten, die Vorgabe); sonst wird
                in der Wurzel nichts angerührt.

 Links und Sonderdateien:
  Ohne /SL wird einem symbolischen Link gefolgt, wie Windows einer Verzeich-
  nisverbindung folgt: ein Link auf eine Datei wird als gewöhnliche Datei mit
  den Daten des Ziels kopiert, ein Link auf ein Verzeichnis als Verzeichnis
  mit dessen Inhalt (nie im Kreis). Ein Link ins Leere wird ausgelassen;
  Links, die im Kreis aufeinander zeigen, werden mit einer Zeile
  "Linkschleife" übersprungen. Mit /SL (wie bei cp -a und rsync -a) wird
  jeder Link als Link mit unverändertem Zieltext kopiert, nach Zieltext und
  Zeit verglichen und als Link gelöscht. /XJ, /XJD, /XJF lassen Links in
  beiden Fällen aus. Beim Löschen (/PURGE, /MIR, /MOV, /MOVE) wird der Link
  selbst entfernt, nie sein Ziel. Harte Links bleiben nicht erhalten: jeder
  Name wird eine eigene Datei.
  FIFOs, Sockets und Geräte werden nie geöffnet: sie werden mit einer Zeile
  "speziell" übersprungen. Löcher in Dateien (sparse) bleiben Löcher.
  Verzeichnisse erhalten die Rechte-Bits der Quelle, sobald ihr Inhalt da ist.
  In ein Zielverzeichnis, das die Quelle ist oder in ihr liegt (eine Quelle
  im Ziel mit einem Verzeichnis ihres eigenen Namens), wird nie geschrieben:
  es wird mit einer Zeile übersprungen und zählt als Konflikt.

 Rückgabewert: 1 Dateien kopiert, 2 zusätzliche Dateien oder Verzeichnisse,
 4 Konflikte, 8 Fehler oder Abbruch, 16 schwerer Fehler; die Werte addieren sich.
 /? und --help enden mit 0, ein Aufruf ohne Argumente mit 16.
 Abbruch: SIGINT, SIGTERM oder acht Bytes mit dem Wert 3 auf der Standardeingabe.
)";

}  // namespace

// Chooses the text by a single comparison: only Language::German yields kGerman. Every other
// value, including any Language value added later, falls back to kEnglish. The result is a
// std::string built from the chosen C string, so each call returns its own copy of the whole text.
// The caller may change or keep that copy without touching the constants.
std::string usageText(Language language) { return language == Language::German ? kGerman : kEnglish; }

}  // namespace engine
