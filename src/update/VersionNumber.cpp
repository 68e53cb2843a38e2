#include "update/VersionNumber.h"

quint64 VersionToNumber(const QString& text)
{
    quint64 result = 0;
    QStringView rest(text);
    for (int place = 3; place >= 0; --place) {
        qsizetype i = 0;
        while (i < rest.size() && rest[i] == QLatin1Char(' '))
            ++i;
        bool negative = false;
        if (i < rest.size() && (rest[i] == QLatin1Char('+') || rest[i] == QLatin1Char('-')))
            negative = rest[i++] == QLatin1Char('-');
        quint32 number = 0;
        for (; i < rest.size() && rest[i] >= QLatin1Char('0') && rest[i] <= QLatin1Char('9'); ++i)
            number = (number * 10 + quint32(rest[i].unicode() - '0')) & 0xFFFF;
        if (negative)
            number = (0x10000 - number) & 0xFFFF;
        result |= quint64(number) << (16 * place);
        if (i >= rest.size())
            break;
        // The number and the one character that ended it are used up.
        rest = rest.mid(i + 1);
    }
    return result;
}
