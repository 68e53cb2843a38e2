/*
 * Tests the mail encoders one at a time: quoted-printable bodies, header text as plain or folded
 * encoded words, display names, file-name parameters, Base64 lines, address lists, envelope checks
 * and ASCII domain forms. Bodies are checked by decoding them with a separate decoder. Header
 * output is checked against line limits and for line breaks that could start a new header.
 */
#include "mail/MailAddress.h"
#include "mail/MimeEncoding.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
// Reverses quoted-printable, independently of the encoder.
QByteArray decodeQuotedPrintable(const QByteArray& encoded)
{
    // Works byte by byte: "=" followed by CRLF is a soft break and is dropped; any other "=" takes
    // the next two characters as a hex byte, so "=3D" gives '='. Skipping two and then the loop's
    // ++i moves past all three characters.
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '=') {
            out += encoded[i];
        } else if (encoded.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else {
            out += char(encoded.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// "[name] <address>" for each entry, one a line.
std::string describe(const QList<MailAddress>& entries)
{
    std::string text;
    for (const MailAddress& entry : entries)
        text += "[" + entry.name.toStdString() + "] <" + entry.address.toStdString() + ">\n";
    return text;
}

void expectLinesWithin(const QByteArray& text, int limit)
{
    // Splitting on LF leaves each line's CR in place, hence the limit plus one; the empty piece
    // after the last LF always passes.
    for (const QByteArray& line : text.split('\n'))
        EXPECT_LE(line.size(), limit + 1) << line.constData(); // +1: the CR
}
}

TEST(QuotedPrintable, EncodesTable)
{
    // The rules shown: "=" and non-ASCII bytes become =XX; a blank or tab becomes =20 or =09 only
    // at the end of a line; a lone LF or CR becomes CRLF; NUL is escaped; empty input gives empty
    // output.
    const struct { QString text; QByteArray encoded; } cases[] = {
        {"abc", "abc"},
        {"a=b", "a=3Db"},
        {QString::fromUtf8("Grüße"), "Gr=C3=BC=C3=9Fe"},
        {"blank at end ", "blank at end=20"},
        {"tab at end\t\r\nnext", "tab at end=09\r\nnext"},
        {"lf\nbreak", "lf\r\nbreak"},
        {"lone\rcr", "lone\r\ncr"},
        {"crlf\r\n", "crlf\r\n"},
        {QString("nul") + QChar(0) + "byte", "nul=00byte"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeQuotedPrintable(c.text), c.encoded) << c.text.toStdString();
}

TEST(QuotedPrintable, LongLinesBreakSoftlyAndDecodeBack)
{
    // 200 letters force soft breaks; 100 blanks before an "x" test blanks that fall before a
    // break; each of the 76 "=" signs becomes the three characters "=3D", so the breaks must not
    // split a triple or the round trip fails.
    const QString text = QString(200, 'a') + QString::fromUtf8("ÄÖÜ") + QString(100, ' ') + "x\r\n"
        + QString(76, '=') + "\r\n";
    const QByteArray encoded = EncodeQuotedPrintable(text);
    expectLinesWithin(encoded, 76);
    EXPECT_EQ(decodeQuotedPrintable(encoded), text.toUtf8());
}

TEST(HeaderText, KeepsAsciiAndEncodesTheRest)
{
    EXPECT_EQ(EncodeHeaderText("Report 2011 - Erfolgreich", 9), "Report 2011 - Erfolgreich");
    // Non-ASCII text becomes one B encoded word of its UTF-8 bytes.
    EXPECT_EQ(EncodeHeaderText(QString::fromUtf8("Grüße"), 9), "=?UTF-8?B?R3LDvMOfZQ==?=");
    // Something that looks like an encoded word is itself encoded.
    EXPECT_TRUE(EncodeHeaderText("=?x?Q?y?=", 9).startsWith("=?UTF-8?B?"));
}

TEST(HeaderText, LineBreaksNeverStartANewHeader)
{
    // Each text tries to bring in a new header line; after encoding, every CRLF must be followed
    // by a blank, so it only continues the current header.
    for (const QString& text : {QString("Betreff\r\nBcc: fremd@example.org"), QString("a\nb"),
                                QString::fromUtf8("ä\r\nBcc: x")}) {
        const QByteArray encoded = EncodeHeaderText(text, 9);
        EXPECT_FALSE(QRegularExpression("\r\n(?![ ])").match(QString::fromLatin1(encoded)).hasMatch())
            << encoded.constData();
        EXPECT_FALSE(encoded.contains("\r\nBcc"));
    }
}

TEST(HeaderText, LongValuesAreFoldedWithinTheLineLimit)
{
    // Forty "WortN " words run to over 300 characters, so the value must be folded.
    QString ascii;
    for (int i = 0; i < 40; ++i)
        ascii += QStringLiteral("Wort%1 ").arg(i);
    const QByteArray folded = EncodeHeaderText(ascii.trimmed(), 9);
    expectLinesWithin(folded, 78);
    // Removing the CRLFs gives back the text exactly, so folding only inserts CRLF before a blank
    // that was already there.
    EXPECT_EQ(QByteArray(folded).replace("\r\n", ""), ascii.trimmed().toLatin1());

    // 300 "ä" are 600 UTF-8 bytes, plus a four-byte character, so several encoded words are
    // needed.
    const QByteArray words = EncodeHeaderText(QString(300, QChar(0x00E4)) + QString::fromUtf8("😀"), 9);
    // Each line of encoded words stays within 78 minus the 9 passed as the second argument, and
    // each line holds whole words only.
    expectLinesWithin(words, 78 - 9);
    for (const QByteArray& line : words.split('\n'))
        EXPECT_TRUE(line.trimmed().startsWith("=?UTF-8?B?") && line.trimmed().endsWith("?=")) << line.constData();
}

TEST(DisplayName, ChoosesAtomQuotedStringOrEncodedWords)
{
    // An atom stays bare; a comma forces a quoted string, inside which quote and backslash get a
    // backslash; non-ASCII becomes an encoded word.
    EXPECT_EQ(EncodeDisplayName("Max Mustermann"), "Max Mustermann");
    EXPECT_EQ(EncodeDisplayName("Mustermann, Max"), "\"Mustermann, Max\"");
    EXPECT_EQ(EncodeDisplayName("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(EncodeDisplayName(QString::fromUtf8("Jürgen")), "=?UTF-8?B?SsO8cmdlbg==?=");
}

TEST(FileNameParameter, AsciiQuotedOtherwiseRfc2231)
{
    EXPECT_EQ(EncodeFileNameParameter("filename", "Tralvisync-Report.log"), "filename=\"Tralvisync-Report.log\"");
    // Non-ASCII switches to the filename* form with UTF-8'' and percent escapes, so the blank
    // becomes %20.
    EXPECT_EQ(EncodeFileNameParameter("filename", QString::fromUtf8("Bericht ä.log")),
              "filename*=UTF-8''Bericht%20%C3%A4.log");
    // 40 "ü" are 80 bytes and 240 escaped characters, too long for one line, so the value is split
    // into numbered segments.
    const QByteArray continued = EncodeFileNameParameter("filename", QString(40, QChar(0x00FC)) + ".log");
    EXPECT_TRUE(continued.startsWith("filename*0*=UTF-8''%C3%BC"));
    // The pattern would find a "%" or "%X" right before ";", which is what a triple cut at a
    // segment end would leave.
    EXPECT_TRUE(continued.contains(";\r\n filename*1*="));
    // No segment cuts a %XX triple.
    for (const QByteArray& segment : continued.split('\n'))
        EXPECT_FALSE(QRegularExpression("%[0-9A-F]?;").match(QString::fromLatin1(segment)).hasMatch());
}

TEST(Base64Lines, ChunksOfWholeLinesJoin)
{
    // 57 input bytes make one 76-character line plus CR, 77 characters after splitting on LF; 115
    // bytes give two full lines and one short one.
    const QByteArray chunk(57 * 2 + 1, 'x');
    const QList<QByteArray> lines = EncodeBase64Lines(chunk).split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines and the empty rest after the last break
    EXPECT_EQ(lines[0].size(), 77);
    EXPECT_EQ(lines[1].size(), 77);
    EXPECT_EQ(QByteArray::fromBase64(EncodeBase64Lines(chunk)), chunk);
}

TEST(MailAddress, ParsesListsAndEntries)
{
    // An entry without a name takes its address as its name.
    const MailAddress jOnly = {"j@example.org", "j@example.org"};
    const MailAddress joerg = {QString::fromUtf8("Müller, Jörg"), "j@example.org"};
    // Empty entries between, before and after commas are dropped, and a quoted name is unescaped.
    const struct { QString text; QList<MailAddress> entries; } cases[] = {
        {"a@example.org,b@example.org", {{"a@example.org", "a@example.org"}, {"b@example.org", "b@example.org"}}},
        {",a@example.org,,b@example.org,", {{"a@example.org", "a@example.org"}, {"b@example.org", "b@example.org"}}},
        {"Max <max@example.org>", {{"Max", "max@example.org"}}},
        {"\"Max M\" <max@example.org>", {{"Max M", "max@example.org"}}},
        {"", {}},
        {" , ", {}},
        // A comma inside quotes, or in a name before "<...>", does not end the entry.
        {QString::fromUtf8("\"Müller, Jörg\" <j@example.org>"), {joerg}},
        {QString::fromUtf8("Müller, Jörg <j@example.org>"), {joerg}},
        {QString::fromUtf8("\"Müller, Jörg\" <j@example.org>, j@example.org"), {joerg, jOnly}},
        {QString::fromUtf8("Müller,Jörg<j@example.org>"), {{QString::fromUtf8("Müller,Jörg"), "j@example.org"}}},
        {"\"Der \\\"Chef\\\", sagt man\" <c@example.org>", {{"Der \"Chef\", sagt man", "c@example.org"}}},
        {"\"<a@example.org>, b\" <c@example.org>", {{"<a@example.org>, b", "c@example.org"}}},
        // A word without an address before a plain address stays an entry of its own.
        {"root, j@example.org", {{"root", "root"}, jOnly}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(ParseAddressList(c.text)), describe(c.entries)) << c.text.toStdString();
    EXPECT_EQ(ParseMailAddress("\"Max M\" <max@example.org>").name, "Max M");
    EXPECT_EQ(ParseMailAddress("max@example.org"), (MailAddress{"max@example.org", "max@example.org"}));
    // Formatting joins entries with ", " and writes a name only when it differs from the address.
    EXPECT_EQ(FormatAddressList(ParseAddressList("a@x.org,Max <m@x.org>")), "a@x.org, Max <m@x.org>");
}

TEST(MailAddress, EnvelopeAddressesAreChecked)
{
    // Non-ASCII letters are accepted in both the local part and the domain.
    for (const QString good : {"a@example.org", "first.last+tag@sub.example.org", "info@müller.de", "jürgen@example.org"})
        EXPECT_TRUE(IsEnvelopeAddress(good)) << good.toStdString();
    // Rejected are missing parts, blanks, a line break that would end the SMTP command, "<", ",",
    // the no-break space U+00A0, the next-line character U+0085, and blanks inside the domain.
    for (const QString& bad : QStringList{"", "a", "@example.org", "a@", "a b@example.org", "a@example.org\r\nRCPT TO:<x@y>",
                               "a<b@example.org", "a,b@example.org", QString::fromUtf8("j\u00a0rg@example.org"),
                               QString::fromUtf8("j\u0085rg@example.org"), "a@exa mple.org", QString::fromUtf8("a@b\u00fc c.de")})
        EXPECT_FALSE(IsEnvelopeAddress(bad)) << bad.toStdString();
}

TEST(MailAddress, DomainsTakeTheirAsciiForm)
{
    // Only the domain changes: a non-ASCII domain takes its lowercase xn-- form, while an ASCII
    // domain keeps its case. SMTPUTF8 is needed only when the local part itself is non-ASCII.
    const struct { QString address; QString ascii; bool needsSmtpUtf8; } cases[] = {
        {"info@example.org", "info@example.org", false},
        {"Info@Example.ORG", "Info@Example.ORG", false},
        {"info@müller.de", "info@xn--mller-kva.de", false},
        {"info@MÜLLER.de", "info@xn--mller-kva.de", false},
        {"jörg@müller.de", "jörg@xn--mller-kva.de", true},
        {"jörg@example.org", "jörg@example.org", true},
    };
    // After this loop, EncodeAddressList shows that headers carry the ASCII domain and that a name
    // equal to its address is left out.
    for (const auto& c : cases) {
        EXPECT_EQ(AsciiDomainForm(c.address).toStdString(), c.ascii.toStdString());
        EXPECT_EQ(NeedsSmtpUtf8(c.address), c.needsSmtpUtf8) << c.address.toStdString();
    }
    // The header carries the ASCII form; a name that is the address adds nothing.
    EXPECT_EQ(EncodeAddressList({{"info@müller.de", "info@müller.de"}, {"Jörg", "j@müller.de"}}, 4),
              "info@xn--mller-kva.de, =?UTF-8?B?SsO2cmc=?= <j@xn--mller-kva.de>");
}
