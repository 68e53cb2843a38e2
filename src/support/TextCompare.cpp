/*
 * ASCII-only helpers: trimming of blanks and control characters, and folding and comparing of a to
 * z, independent of locale.
 */
#include "support/TextCompare.h"

namespace {
bool isBlankOrControl(QChar c)
{
    // Covers NUL, tab, CR, LF and the other C0 controls, and DEL.
    return c.unicode() <= 0x20 || c.unicode() == 0x7F;
}

QChar upperAscii(QChar c)
{
    return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
}
}

QString TrimText(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString UpperAscii(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = upperAscii(c);
    return result;
}

int CompareAsciiCaseInsensitive(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = upperAscii(a[i]).unicode();
        const char16_t y = upperAscii(b[i]).unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    // A shared prefix puts the shorter string first, so "ab" compares below "ABC"; folding to
    // upper case puts "z" below "_".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
