#pragma once

#include "ui/LogLines.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QElapsedTimer>
#include <QByteArrayView>
#include <QString>

class QIODevice;

// A read-only log view: the report log (output of the copy runs) and the
// RunLog. It holds its lines itself (LogLines), so the job reads them back
// for the report log and the mail summary, and a search works on the same
// text the user sees: every line followed by CR LF, positions counted in
// characters.
//
// It draws only the lines in sight, straight from its store, in a fixed-pitch
// font without wrapping; new lines are taken in at once but shown at most
// every 50 ms, so a copy tool that prints a million lines costs a few
// repaints a second, not one per line. While the view shows its last line it
// follows the lines that come in.
class LogView : public QAbstractScrollArea {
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
    bool writeLines(QIODevice& target, qsizetype firstLine = 0) const;
    // Replaces the content by `text`, split at its line breaks.
    void setContent(const QString& text);
    // The same for UTF-8 text.
    void setContentUtf8(QByteArrayView text);

    // Selects `length` characters from `start` (counted from 0 in the text of
    // lines ended by CR LF) and scrolls the selection into view.
    void selectRange(qsizetype start, qsizetype length);
    // Where the selection's first line is drawn, in viewport coordinates;
    // empty without a selection.
    QRect selectionRectangle() const;
    qint64 selectionStart() const { return m_selectionStart; }
    qint64 selectionLength() const { return m_selectionLength; }
    const LogLines& lines() const { return m_lines; }
    // The first line in sight.
    qsizetype firstVisibleLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void contentChanged();
    void showAddedLines();
    void updateScrollRanges();
    int visibleLineCount() const;
    int lineHeight() const;
    int characterWidth() const;
    // A line as drawn: tabs expanded to stops of eight columns.
    static QString displayText(const QString& text);
    // Where character `offset` of a line begins, from the line's start.
    qreal xOf(const QString& text, qsizetype offset) const;
    void paintSelection(QPainter& painter, qsizetype index, const QString& text, int y, int x0) const;
    void copySelection() const;

    LogLines m_lines;
    bool m_showPending = false;
    QElapsedTimer m_sinceShown;
    qint64 m_selectionStart = 0;
    qint64 m_selectionLength = 0;
};
