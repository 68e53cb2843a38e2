#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QPlainTextEdit>
#include <QString>

class QIODevice;

// A read-only log view: the report log (output of the copy runs) and the
// RunLog. It holds its lines itself, so the job reads them back for the report
// log and the mail summary, and a search works on the same text the user sees:
// every line followed by CR LF, positions counted in characters.
class LogView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    void appendLine(const QString& line);
    void appendUtf8Line(QByteArrayView line);
    void clearLines();
    qsizetype lineCount() const;
    QString line(qsizetype index) const;
    void copyLineUtf8(qsizetype index, QByteArray& target) const;
    // Every line in UTF-8, each ended by CR LF; false when a write failed.
    bool writeLines(QIODevice& target) const;
    // Replaces the content by `text`, split at its line breaks.
    void setContent(const QString& text);

    // Selects `length` characters from `start` (counted from 0 in the text of
    // lines ended by CR LF) and scrolls the selection into view.
    void selectRange(qsizetype start, qsizetype length);

private:
    QStringList m_lines;
};
