#!/bin/sh
# Installs the built program into a scratch root (DESTDIR) as the package
# lays it out and runs it from there through bin/tralvisync: --version,
# --print-command and a small /AUTO job with the installed engine; then an
# installed program whose directory is not writable. Checks the menu entry and
# the AppStream data with the freedesktop tools.
#   install_test.sh <build directory> <source directory> <version>
set -eu
build=$1
source=$2
version=$3

scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
root=$scratch/root
work=$scratch/work
mkdir -p "$work/quelle/unter" "$work/ziel"
fail() { echo "FEHLER: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
program=$root/usr/bin/tralvisync
programDir=$root/usr/lib/tralvisync
[ -L "$program" ] || fail "bin/tralvisync ist kein Link"
for file in tralvisync robocopy MailBody.txt; do
    [ -f "$programDir/$file" ] || fail "$file fehlt im Programmverzeichnis"
done
for file in applications/de.sorbellin.Tralvisync.desktop mime/packages/tralvisync.xml \
            icons/hicolor/scalable/apps/de.sorbellin.Tralvisync.svg metainfo/de.sorbellin.Tralvisync.metainfo.xml \
            man/man1/tralvisync.1.gz man/man1/tralvisync-robocopy.1.gz \
            doc/tralvisync/copyright doc/tralvisync/changelog.gz; do
    [ -f "$root/usr/share/$file" ] || fail "$file fehlt"
done
head -n 1 "$root/usr/share/doc/tralvisync/copyright" \
    | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    || fail "copyright ist nicht maschinenlesbar"
command -v robocopy >/dev/null 2>&1 && [ "$(command -v robocopy)" = "$programDir/robocopy" ] \
    && fail "das Kopiermodul steht im PATH"

# No window: the program runs on the console.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

"$program" --version | grep -q "$version" || fail "--version nennt nicht $version"

# Through the link the program finds the engine beside its real executable.
"$program" --print-command /S:"$work/quelle" /D:"$work/ziel" >"$work/befehl.txt"
grep -q "$programDir/robocopy" "$work/befehl.txt" || fail "--print-command nennt das installierte Kopiermodul nicht: $(cat "$work/befehl.txt")"

echo "Inhalt" >"$work/quelle/unter/datei.txt"
status=0
"$program" /AUTO /S:"$work/quelle" /D:"$work/ziel" /L:"$work/report.log" >"$work/auto.txt" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "/AUTO endete mit $status: $(cat "$work/auto.txt")"
cmp -s "$work/quelle/unter/datei.txt" "$work/ziel/unter/datei.txt" || fail "/AUTO hat die Datei nicht kopiert"
[ -s "$work/report.log" ] || fail "/AUTO hat kein Report-Log geschrieben"

# An installed program cannot write into its directory: the diagnostic log
# goes to $XDG_STATE_HOME/tralvisync/, and a relative /P: means the current
# directory. Root can write everywhere, so as root the program runs as
# "nobody" for this.
if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$scratch"
    as="runuser -u nobody --"
else
    chmod -R a-w "$programDir"
    as=""
fi
cat >"$work/auftrag.prj" <<PRJ
[Email]
EmailNotification=0
SMTPServer=127.0.0.1
SMTPPort=1
Receipt=empfaenger@example.org
Sender=absender@example.org
[Robocopy]
RobocopyDebugLogging=1
CopySource=$work/quelle
CopyDestination=$work/ziel2
PRJ
[ -z "$as" ] || chown -R nobody "$work"
status=0
(cd "$work" && $as env XDG_STATE_HOME="$work/state" "$program" /AUTO /P:auftrag.prj /L:"$work/report2.log" \
    >"$work/auto2.txt" 2>&1) || status=$?
# 4: the mail to the closed port failed, after the copy ran.
[ "$status" -eq 4 ] || fail "/AUTO mit schreibgeschütztem Programmverzeichnis endete mit $status: $(cat "$work/auto2.txt")"
[ -f "$work/ziel2/unter/datei.txt" ] || fail "das relativ genannte Projekt wurde nicht geladen"
grep -q "Starte SendMail" "$work/state/tralvisync/Tralvisync-DebugLogfile.log" \
    || fail "kein Diagnoseprotokoll unter XDG_STATE_HOME"
[ ! -e "$programDir/Tralvisync-DebugLogfile.log" ] || fail "Diagnoseprotokoll im Programmverzeichnis"

desktop-file-validate "$root/usr/share/applications/de.sorbellin.Tralvisync.desktop"
appstreamcli validate --strict --no-net "$root/usr/share/metainfo/de.sorbellin.Tralvisync.metainfo.xml" >/dev/null \
    || appstreamcli validate --strict --no-net "$root/usr/share/metainfo/de.sorbellin.Tralvisync.metainfo.xml"
echo "Installation geprüft: $root"
