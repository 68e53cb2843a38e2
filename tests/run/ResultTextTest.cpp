/*
 * Checks that ResultText turns each exit code of the copy tool into its German description
 * followed by a flag line, and that ShortResultText reduces a code to one word by its range. Codes
 * 0 to 15 combine the four flags shown in the flag line: 8 is FAIL, 4 is MISM, 2 is XTRA and 1 is
 * COPY. Codes 16 and 259 have texts of their own. Every other code, negative ones included, gives
 * the unknown-error text with the code in parentheses.
 */
#include "robocopy/Placeholders.h"

#include <QList>

#include <gtest/gtest.h>

namespace {
TEST(ResultText, NamesEveryRobocopyCode)
{
    struct Case {
        int code;
        QString text;
    };
    // Codes 17 and 258 lie right next to the named codes 16 and 259. They show that those two
    // texts are matched by exact value and not by a range or a bit test.
    const QList<Case> cases = {
        {0, "Erfolgreich - keine Änderungen gefunden und somit nichts kopiert\r\n(   --no change--   )"},
        {1, "Erfolgreich\r\n(               COPY)"},
        {2, "Erfolgreich - aber zusätzliche Dateien im Ziel\r\n(          XTRA     )"},
        {3, "Erfolgreich - aber zusätzliche Dateien im Ziel\r\n(          XTRA COPY)"},
        {4, "Überprüfen: Dateien/Ordner mit identischen Namen\r\n(     MISM          )"},
        {5, "Überprüfen: Dateien/Ordner mit identischen Namen und korrekt kopierte Dateien\r\n(     MISM      COPY)"},
        {6, "Überprüfen: Dateien/Ordner mit identischen Namen, zusätzliche Dateien im Ziel.\r\n(     MISM XTRA     )"},
        {7, "Überprüfen: Dateien/Ordner mit identischen Namen, zusätzliche Dateien im Ziel und korrekt kopierte Dateien\r\n(     MISM XTRA COPY)"},
        {8, "Fehler: Nicht kopierte Dateien\r\n(FAIL               )"},
        {9, "Fehler: Nicht kopierte Dateien und korrekt kopierte Dateien\r\n(FAIL           COPY)"},
        {10, "Fehler: Nicht kopierte Dateien und zusätzliche Dateien im Ziel\r\n(FAIL      XTRA     )"},
        {11, "Fehler: Nicht kopierte Dateien, zusätzliche Dateien im Ziel und korrekt kopierte Dateien\r\n(FAIL      XTRA COPY)"},
        {12, "Fehler: Nicht kopierte Dateien, Dateien/Ordner mit identischen Namen\r\n(FAIL MISM          )"},
        {13, "Fehler: Nicht kopierte Dateien, Dateien/Ordner mit identischen Namen und korrekt kopierte Dateien\r\n(FAIL MISM      COPY)"},
        {14, "Fehler: Nicht kopierte Dateien, Dateien/Ordner mit identischen Namen, zusätzliche Dateien im Ziel\r\n(FAIL MISM XTRA     )"},
        {15, "Fehler: Nicht kopierte Dateien, Dateien/Ordner mit identischen Namen, zusätzliche Dateien im Ziel und korrekt kopierte Dateien\r\n(FAIL MISM XTRA COPY)"},
        {16, "Fehler: Es wurde nichts kopiert, evtl. stimmen die RoboCopyParameter nicht.\r\n(***FATAL ERROR  ***)"},
        {259, "Fehler: Der Kopiervorgang wurde abgebrochen\r\n(***CANCELD      ***)"},
        {17, "Unbekannter Fehler: (17)"},
        {258, "Unbekannter Fehler: (258)"},
        {-1, "Unbekannter Fehler: (-1)"},
        {-3, "Unbekannter Fehler: (-3)"},
    };
    // Streaming the code names the failing case, because one test runs every case.
    for (const Case& c : cases)
        EXPECT_EQ(ResultText(c.code), c.text) << c.code;
}

TEST(ResultText, ShortResultFollowsTheCodeRange)
{
    // Traced by range: negative codes give an empty word, 0 to 3 give success, and 4 to 7 give
    // check. Codes from 8 up, including 16 and 259, give an error.
    const QList<std::pair<int, QString>> cases = {
        {-3, ""}, {-1, ""}, {0, "Erfolgreich"}, {3, "Erfolgreich"}, {4, "Überprüfen"},
        {7, "Überprüfen"}, {8, "Fehler"}, {16, "Fehler"}, {259, "Fehler"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ShortResultText(code), text) << code;
}
}
