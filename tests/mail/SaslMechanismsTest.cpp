/*
 * Checks the SASL helpers and the dot-stuffing writer as plain functions, with no server involved.
 * OneTimePassword is compared against fixed hex results for three hash algorithms.
 * SaslInitialResponse and SaslResponse are stepped through each mechanism's exchange, with the
 * step index as their last argument. IsSaslMechanismUsable is held to the rule that credential
 * mechanisms need a user name. DotStuffingWriter is fed a stream cut at awkward places, which
 * shows that its line-start state carries over from one write call to the next.
 */
#include "mail/DotStuffingWriter.h"
#include "mail/SaslMechanisms.h"

#include <gtest/gtest.h>

TEST(OneTimePassword, MatchesTheVectorsOfRfc2289)
{
    // Each row fixes algorithm, pass phrase, seed and sequence count; the expected value is the
    // 8-byte result as 16 lower-case hex digits.
    const struct { QByteArray algorithm; QString passPhrase; QByteArray seed; int sequence; QByteArray hex; } cases[] = {
        {"md4", "This is a test.", "TeSt", 0, "d1854218ebbb0b51"},
        {"md4", "This is a test.", "TeSt", 1, "63473ef01cd0b444"},
        {"md4", "This is a test.", "TeSt", 99, "c5e612776e6c237a"},
        {"md5", "This is a test.", "TeSt", 0, "9e876134d90499dd"},
        {"md5", "This is a test.", "TeSt", 1, "7965e05436f5029f"},
        {"md5", "This is a test.", "TeSt", 99, "50fe1962c4965880"},
        {"md5", "AbCdEfGhIjK", "alpha1", 0, "87066dd9644bf206"},
        {"sha1", "This is a test.", "TeSt", 0, "bb9e6ae1979d8ff4"},
        {"sha1", "This is a test.", "TeSt", 1, "63d936639734385b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OneTimePassword(c.algorithm, c.passPhrase, c.seed, c.sequence), c.hex)
            << c.algorithm.constData() << " " << c.sequence;
    // An algorithm name outside md4, md5 and sha1 yields an empty array instead of a result.
    EXPECT_TRUE(OneTimePassword("sha256", "x", "s", 1).isEmpty());
}

TEST(SaslMechanisms, AnswerTheirChallenges)
{
    const SaslCredentials tim{"tim", "tanstaaftanstaaf"};
    // The example exchange of RFC 2195.
    EXPECT_EQ(SaslResponse(SaslMechanism::CramMd5, tim, "<1896.697170952@postoffice.reston.mci.net>", 0),
              QByteArray("tim b913a602c7eda7a495b4e6e7334d3890"));
    // CRAM-SHA1 has no fixed result here, so only its shape is checked: 4 bytes for the user name
    // and space, plus 40 hex digits for the 20-byte SHA-1 digest.
    EXPECT_TRUE(SaslResponse(SaslMechanism::CramSha1, tim, "<x@y>", 0)->startsWith("tim "));
    EXPECT_EQ(SaslResponse(SaslMechanism::CramSha1, tim, "<x@y>", 0)->size(), 4 + 40);

    // PLAIN sends an empty authorization identity, the user and the password, each preceded by a
    // NUL byte. The explicit length is needed because the array would otherwise stop at the first
    // NUL: 1 + 3 + 1 + 16 = 21.
    EXPECT_EQ(SaslInitialResponse(SaslMechanism::Plain, tim), QByteArray("\0tim\0tanstaaftanstaaf", 21));
    // LOGIN has no initial response; user name and password go out only as answers to challenges,
    // picked by step index 0 and 1.
    EXPECT_EQ(SaslInitialResponse(SaslMechanism::Login, tim), std::nullopt);
    EXPECT_EQ(SaslResponse(SaslMechanism::Login, tim, "Username:", 0), QByteArray("tim"));
    EXPECT_EQ(SaslResponse(SaslMechanism::Login, tim, "Password:", 1), QByteArray("tanstaaftanstaaf"));
    EXPECT_EQ(SaslResponse(SaslMechanism::Login, tim, "?", 2), std::nullopt);
    // EXTERNAL gives an empty but present initial response, which differs from LOGIN's nullopt.
    EXPECT_EQ(SaslInitialResponse(SaslMechanism::External, tim), QByteArray());

    const SaslCredentials otp{"tester", "This is a test."};
    // The OTP initial response is a NUL for the empty authorization identity plus the user name: 1
    // + 6 = 7 bytes.
    EXPECT_EQ(SaslInitialResponse(SaslMechanism::Otp, otp), QByteArray("\0tester", 7));
    // The OTP challenge names the algorithm after "otp-", then the sequence and the seed; a
    // trailing word is ignored, and the answer is the md5 result for sequence 99 with a "hex:"
    // prefix. The SKEY challenge has no algorithm word, and its answer is the md4 result for 99
    // without a prefix.
    EXPECT_EQ(SaslResponse(SaslMechanism::Otp, otp, "otp-md5 99 TeSt ext", 0), QByteArray("hex:50fe1962c4965880"));
    EXPECT_EQ(SaslResponse(SaslMechanism::Skey, otp, "99 TeSt", 0), QByteArray("c5e612776e6c237a"));
    // Each of these gives nullopt: a missing sequence and seed, an unknown algorithm, a negative
    // sequence, a sequence that is too large, or no "otp-" prefix.
    for (const QByteArray& broken : {QByteArray("otp-md5"), QByteArray("otp-xyz 5 seed"), QByteArray("otp-md5 -1 s"),
                                     QByteArray("otp-md5 99999999 s"), QByteArray("md5 5 seed")})
        EXPECT_EQ(SaslResponse(SaslMechanism::Otp, otp, broken, 0), std::nullopt) << broken.constData();
}

TEST(SaslMechanisms, CredentialMechanismsNeedAUserName)
{
    const SaslCredentials none{"", "secret"};
    for (SaslMechanism m : {SaslMechanism::Plain, SaslMechanism::Login, SaslMechanism::CramMd5, SaslMechanism::CramSha1,
                            SaslMechanism::Otp, SaslMechanism::Skey})
        EXPECT_FALSE(IsSaslMechanismUsable(m, none)) << SaslMechanismName(m).constData();
    // ANONYMOUS and EXTERNAL need no user name. PLAIN with a user name but an empty password still
    // counts as usable, so only the user name is checked.
    EXPECT_TRUE(IsSaslMechanismUsable(SaslMechanism::Anonymous, none));
    EXPECT_TRUE(IsSaslMechanismUsable(SaslMechanism::External, none));
    EXPECT_TRUE(IsSaslMechanismUsable(SaslMechanism::Plain, {"u", ""}));
}

TEST(DotStuffingWriter, DoublesLeadingDotsAcrossWrites)
{
    QByteArray sent;
    // The sink appends to sent and returns true; returning false is how a sink reports failure.
    DotStuffingWriter writer([&](const QByteArray& bytes) {
        sent += bytes;
        return true;
    });
    // The pieces split CR from LF and put a lone dot in a write of its own. The writer must
    // therefore remember across calls whether it stands at a line start, as when "\n.after"
    // follows a piece that ended in CR.
    for (const QByteArray& piece : {QByteArray(".first\r\n"), QByteArray("mid.dle\r"), QByteArray("\n.after"),
                                    QByteArray(" split\r\n"), QByteArray("."), QByteArray("\r\n")})
        writer.write(piece);
    // A dot inside a line stays single; only a dot at the start of the stream or right after CRLF
    // is doubled.
    EXPECT_EQ(sent, QByteArray("..first\r\nmid.dle\r\n..after split\r\n..\r\n"));
    // written() counts the bytes taken from the caller, not those handed to the sink: 8+8+7+8+1+2
    // = 34 in, while 37 reach the sink after three dots are doubled.
    EXPECT_EQ(writer.written(), 34);

    DotStuffingWriter refusing([](const QByteArray&) { return false; });
    // When the sink refuses, write returns -1 instead of a count.
    EXPECT_EQ(refusing.write("x"), -1);
}
