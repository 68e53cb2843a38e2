#include "update/CronTable.h"

#include <QRegularExpression>

namespace {
// The comment of a shell command line: from the first "#" that begins a word
// outside quotes to the end; empty when there is none.
QString shellComment(const QString& line)
{
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (quote == QLatin1Char('"') && c == QLatin1Char('\\'))
                ++i;
        } else if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('#') && (i == 0 || line[i - 1].isSpace())) {
            return line.mid(i);
        }
    }
    return QString();
}

const QRegularExpression jobLine(QStringLiteral(R"(^\s*(\S+)\s+(\S+)\s+\S+\s+\S+\s+(\S+)\s+(.*)$)"));
// A line with a nickname for its time ("@daily", "@reboot") has one field.
const QRegularExpression nicknameLine(QStringLiteral(R"(^\s*@\S+\s+(.*)$)"));

// A day-of-week field: "*" or a list of days 0 to 7 and ranges of them; all
// days when it reads as neither.
quint8 readDays(const QString& field)
{
    if (field == QLatin1String("*"))
        return AllDays;
    quint8 days = 0;
    for (const QString& part : field.split(QLatin1Char(','))) {
        const QStringList range = part.split(QLatin1Char('-'));
        bool firstOk = false, lastOk = true;
        const int first = range.value(0).toInt(&firstOk);
        const int last = range.size() == 2 ? range[1].toInt(&lastOk) : first;
        if (!firstOk || !lastOk || range.size() > 2 || first < 0 || last > 7 || first > last)
            return AllDays;
        for (int day = first; day <= last; ++day)
            days |= quint8(1u << (day % 7));
    }
    return days;
}

QString writeDays(quint8 days)
{
    if ((days & AllDays) == AllDays)
        return QStringLiteral("*");
    QStringList list;
    for (int day = 0; day < 7; ++day)
        if (days & (1u << day))
            list.append(QString::number(day));
    return list.join(QLatin1Char(','));
}

int readNumber(const QString& field, int maximum)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    return ok && value >= 0 && value <= maximum ? value : 0;
}
}

QString CronEscape(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('%'), QStringLiteral("'\\%'"));
}

QString TaskMarker(const QString& name)
{
    return QStringLiteral("# ") + CronEscape(name);
}

QString TaskLine(const ScheduledTask& task)
{
    return QStringLiteral("%1 %2 * * %3 %4")
        .arg(task.schedule.minute)
        .arg(task.schedule.hour)
        .arg(writeDays(task.schedule.days), task.command);
}

CronTable::CronTable(const QByteArray& text) : m_lines(text.split('\n'))
{
}

QByteArray CronTable::text() const
{
    return m_lines.join('\n');
}

qsizetype CronTable::indexOf(const QString& name, qsizetype from) const
{
    const QString marker = TaskMarker(name);
    for (qsizetype i = from; i < m_lines.size(); ++i) {
        const QString line = QString::fromUtf8(m_lines[i]);
        const QString comment = shellComment(line);
        // A comment line of its own is no task, whatever it says.
        if (comment == marker && !line.left(line.size() - comment.size()).trimmed().isEmpty())
            return i;
    }
    return -1;
}

std::optional<ScheduledTask> CronTable::find(const QString& name) const
{
    const qsizetype index = indexOf(name);
    if (index < 0)
        return std::nullopt;
    ScheduledTask task;
    task.name = name;
    const QString line = QString::fromUtf8(m_lines[index]);
    const QRegularExpressionMatch nickname = nicknameLine.match(line);
    const QRegularExpressionMatch fields = jobLine.match(line);
    if (nickname.hasMatch()) {
        task.command = nickname.captured(1);
    } else if (fields.hasMatch()) {
        task.schedule = {readNumber(fields.captured(2), 23), readNumber(fields.captured(1), 59),
                         readDays(fields.captured(3))};
        task.command = fields.captured(4);
    } else {
        task.command = line.trimmed();
    }
    return task;
}

void CronTable::put(const ScheduledTask& task)
{
    const QByteArray line = TaskLine(task).toUtf8();
    const qsizetype index = indexOf(task.name);
    if (index >= 0) {
        m_lines[index] = line;
        for (qsizetype next = indexOf(task.name, index + 1); next >= 0; next = indexOf(task.name, next))
            m_lines.removeAt(next);
        return;
    }
    // Cron needs every line ended by a line feed, the last one too.
    if (!m_lines.last().isEmpty())
        m_lines.append(QByteArray());
    m_lines.insert(m_lines.size() - 1, line);
}

QStringList CronTable::remove(const QString& name)
{
    QStringList removed;
    for (qsizetype index = indexOf(name); index >= 0; index = indexOf(name, index)) {
        removed.append(QString::fromUtf8(m_lines[index]));
        m_lines.removeAt(index);
    }
    return removed;
}
