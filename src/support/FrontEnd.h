#pragma once

#include "support/TextFileLines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>

// Button identifiers of the question boxes, as the platform's message box
// returns them.
// MB_SAVEDISCARDCANCEL: "Speichern" answers IDYES, "Verwerfen" IDNO.
// MB_REMOVECANCEL: "Entfernen" answers IDYES, "Abbrechen" (the default) IDCANCEL.
enum MessageBoxButtons { MB_YESNOCANCEL = 3, MB_YESNO = 4, MB_SAVEDISCARDCANCEL = 0x100, MB_REMOVECANCEL = 0x101 };
enum MessageBoxAnswer { IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Everything a job needs of the window: the output view, the status line, the
// progress bar, message boxes, the event loop, tabs and closing. The main
// window implements it; the console front end stands in where there is no
// display.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    virtual void appendOutputLine(const QString& line) = 0;
    virtual void clearOutput() = 0;
    virtual qsizetype outputLineCount() const = 0;
    virtual QString outputLine(qsizetype index) const = 0;
    // The same for a line as (valid) UTF-8 bytes, for a front end that keeps
    // its output as UTF-8: a large copy tool output then needs no QString per
    // line on its way to the view and the report log.
    virtual void appendOutputUtf8(QByteArrayView line) { appendOutputLine(QString::fromUtf8(line)); }
    // Appends line `index` in UTF-8 to `target`.
    virtual void copyOutputLineUtf8(qsizetype index, QByteArray& target) const { target += outputLine(index).toUtf8(); }
    // Writes every output line from `firstLine` on in UTF-8, each ended by
    // CR LF, to `target` (the report log); false when a write failed. A front
    // end that keeps its output in that form copies it in large blocks.
    virtual bool writeOutputLines(QIODevice& target, qsizetype firstLine = 0) const
    {
        constexpr qsizetype pieceBytes = 1 << 20;
        QByteArray piece;
        piece.reserve(pieceBytes + 4096);
        const qsizetype count = outputLineCount();
        for (qsizetype i = firstLine; i < count; ++i) {
            copyOutputLineUtf8(i, piece);
            piece += "\r\n";
            if (piece.size() >= pieceBytes) {
                if (target.write(piece) != piece.size())
                    return false;
                piece.resize(0); // keeps the memory, unlike clear()
            }
        }
        return target.write(piece) == piece.size();
    }

    virtual void setStatusText(const QString& text) = 0;
    virtual void setProgress(int position) = 0;
    // The progress bar's maximum; a front end without a bar ignores it.
    virtual void setProgressMaximum(int) {}
    // The text on the progress bar; empty: its share in percent.
    virtual void setProgressText(const QString&) {}
    // The output of one pair of a job begins, and ends with its result.
    virtual void beginPairOutput() {}
    virtual void endPairOutput(const QString&) {}
    // An empty progress bar without text, as before the first run.
    virtual void clearProgress() {}
    // Hides the progress bar for the rest of the program's run.
    virtual void hideProgress() {}
    virtual void processEvents() = 0;

    // An OK box with the given caption.
    virtual void showMessage(const QString& text, const QString& caption) = 0;
    // A question box; returns IDYES, IDNO or IDCANCEL.
    virtual int askQuestion(const QString& text, const QString& caption, int buttons) = 0;
    // Opens a document or address with its default program; false on failure.
    virtual bool openExternally(const QString& target) = 0;

    virtual void showReportLogTab() = 0;
    // Shows the file's content in the run-log view (empty text: clear it).
    virtual void showRunLog(const QString& content) = 0;
    // Shows the lines that `readLines` hands to its consumer instead; a front
    // end that keeps its views in UTF-8 lines takes them one by one, so a
    // large RunLog needs neither one block of memory nor a QString.
    virtual void showRunLogLines(const std::function<void(const LineConsumer&)>& readLines)
    {
        QString content;
        readLines([&](QByteArrayView line) { content += QString::fromUtf8(line) + QStringLiteral("\r\n"); });
        showRunLog(content);
    }
    virtual void bringToFront() = 0;
    virtual void closeWindow() = 0;
};

FrontEnd& frontEnd();
// Shows an existing file's content in the run-log view, of a huge one only
// its last 128 MiB, saying so; for a missing file, or one that is no regular
// file, the view keeps what it showed.
void ShowRunLogFile(const QString& fileName);
// The front end in use; nullptr returns to the console front end.
void setFrontEnd(FrontEnd* frontEnd);
