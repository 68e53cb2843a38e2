#include "update/CronTable.h"

#include "support/TextCompare.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {
const QRegularExpression jobLine(QStringLiteral(R"(^\s*(\S+)\s+(\S+)\s+\S+\s+\S+\s+(\S+)\s+(.*)$)"));
// A line with a nickname for its time ("@daily", "@reboot") has one field.
const QRegularExpression nicknameLine(QStringLiteral(R"(^\s*@\S+\s+(.*)$)"));

// The time fields of a task as the program writes them: minute, hour, any
// day of the month, any month, the days of the week.
const QRegularExpression plainTimeLine(QStringLiteral(R"(^\s*(\d{1,2})\s+(\d{1,2})\s+\*\s+\*\s+(\S+)\s)"));

// A day-of-week field: "*" or a list of days 0 to 7 and ranges of them; none
// when it reads as neither.
std::optional<quint8> readDaysField(const QString& field)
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
            return std::nullopt;
        for (int day = first; day <= last; ++day)
            days |= quint8(1u << (day % 7));
    }
    return days;
}

// All days when the field reads as no list of days.
quint8 readDays(const QString& field)
{
    return readDaysField(field).value_or(AllDays);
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

// The command of a job line (after its time fields or nickname); none for a
// comment, an environment setting or a blank line.
std::optional<QString> jobCommand(const QString& line)
{
    if (line.trimmed().startsWith(QLatin1Char('#')))
        return std::nullopt;
    const QRegularExpressionMatch nickname = nicknameLine.match(line);
    if (nickname.hasMatch())
        return nickname.captured(1);
    const QRegularExpressionMatch fields = jobLine.match(line);
    if (fields.hasMatch())
        return fields.captured(4);
    return std::nullopt;
}

// The text as cron hands it to the shell: up to the first unescaped "%",
// with "\%" made "%".
QString cronCommandText(const QString& command)
{
    QString text;
    for (qsizetype i = 0; i < command.size(); ++i) {
        if (command[i] == QLatin1Char('\\') && i + 1 < command.size() && command[i + 1] == QLatin1Char('%')) {
            text += QLatin1Char('%');
            ++i;
        } else if (command[i] == QLatin1Char('%')) {
            break;
        } else {
            text += command[i];
        }
    }
    return text;
}

// Unquoted, these make the shell do more than run one program with plain
// words: operators, expansions, patterns.
bool isSpecialToTheShell(QChar c)
{
    return QStringView(u";&|<>()$`*?[]{}~").contains(c);
}

// The text inside double quotes from `i` (behind the opening quote) to the
// closing one, added to `word`; false for an expansion or no closing quote.
bool takeDoubleQuoted(const QString& text, qsizetype& i, QString& word)
{
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"'))
            return true;
        if (c == QLatin1Char('$') || c == QLatin1Char('`'))
            return false;
        if (c == QLatin1Char('\\') && i + 1 < text.size() && QStringView(u"$`\"\\").contains(text[i + 1]))
            ++i;
        word += text[i];
    }
    return false;
}

bool isOwnedBy(const QString& line, const TaskOwner& owner)
{
    const std::optional<QString> command = jobCommand(line);
    const std::optional<QStringList> words = command ? CommandWords(*command) : std::nullopt;
    if (!words || words->size() < 3 || QFileInfo(words->at(0)).fileName() != owner.programName)
        return false;
    const auto isAuto = [](const QString& word) { return UpperAscii(word) == QLatin1String("/AUTO"); };
    const auto isProject = [&](const QString& word) {
        return UpperAscii(word.left(3)) == QLatin1String("/P:") && word.mid(3) == owner.project;
    };
    // A task may carry the overrides it was made with, and nothing else.
    const auto isOverride = [](const QString& word) {
        return QStringList{"/S:", "/D:", "/L:", "/R:", "/B:"}.contains(UpperAscii(word.left(3)));
    };
    if (!std::all_of(words->begin() + 3, words->end(), isOverride))
        return false;
    return (isAuto(words->at(1)) && isProject(words->at(2))) || (isProject(words->at(1)) && isAuto(words->at(2)));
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

qsizetype CronTable::indexOf(const TaskOwner& owner, qsizetype from) const
{
    for (qsizetype i = from; i < m_lines.size(); ++i)
        if (isOwnedBy(QString::fromUtf8(m_lines[i]), owner))
            return i;
    return -1;
}

std::optional<TaskSchedule> PlainSchedule(const QString& line)
{
    const QRegularExpressionMatch fields = plainTimeLine.match(line);
    if (!fields.hasMatch())
        return std::nullopt;
    const int minute = fields.captured(1).toInt();
    const int hour = fields.captured(2).toInt();
    const std::optional<quint8> days = readDaysField(fields.captured(3));
    if (minute > 59 || hour > 23 || !days)
        return std::nullopt;
    return TaskSchedule{hour, minute, *days};
}

std::optional<QString> CronTable::findLine(const TaskOwner& owner) const
{
    const qsizetype index = indexOf(owner);
    if (index < 0)
        return std::nullopt;
    return QString::fromUtf8(m_lines[index]);
}

std::optional<ScheduledTask> CronTable::find(const TaskOwner& owner) const
{
    const qsizetype index = indexOf(owner);
    if (index < 0)
        return std::nullopt;
    ScheduledTask task;
    task.project = owner.project;
    const QString line = QString::fromUtf8(m_lines[index]);
    const QRegularExpressionMatch nickname = nicknameLine.match(line);
    const QRegularExpressionMatch fields = jobLine.match(line);
    if (nickname.hasMatch()) {
        task.command = nickname.captured(1);
    } else {
        task.schedule = {readNumber(fields.captured(2), 23), readNumber(fields.captured(1), 59),
                         readDays(fields.captured(3))};
        task.command = fields.captured(4);
    }
    return task;
}

void CronTable::put(const TaskOwner& owner, const ScheduledTask& task)
{
    const QByteArray line = TaskLine(task).toUtf8();
    const qsizetype index = indexOf(owner);
    if (index >= 0) {
        m_lines[index] = line;
        for (qsizetype next = indexOf(owner, index + 1); next >= 0; next = indexOf(owner, next))
            m_lines.removeAt(next);
        return;
    }
    // Cron needs every line ended by a line feed, the last one too.
    if (!m_lines.last().isEmpty())
        m_lines.append(QByteArray());
    m_lines.insert(m_lines.size() - 1, line);
}

QStringList CronTable::remove(const TaskOwner& owner)
{
    QStringList removed;
    for (qsizetype index = indexOf(owner); index >= 0; index = indexOf(owner, index)) {
        removed.append(QString::fromUtf8(m_lines[index]));
        m_lines.removeAt(index);
    }
    return removed;
}

std::optional<QStringList> CommandWords(const QString& command)
{
    const QString text = cronCommandText(command);
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
            continue;
        }
        if (c == QLatin1Char('#') && !inWord)
            break; // a comment to the end of the line
        if (isSpecialToTheShell(c))
            return std::nullopt;
        inWord = true;
        if (c == QLatin1Char('\'')) {
            const qsizetype close = text.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0)
                return std::nullopt;
            word += text.mid(i + 1, close - i - 1);
            i = close;
        } else if (c == QLatin1Char('"')) {
            if (!takeDoubleQuoted(text, ++i, word))
                return std::nullopt;
        } else if (c == QLatin1Char('\\')) {
            if (++i == text.size())
                return std::nullopt;
            word += text[i];
        } else {
            word += c;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}
