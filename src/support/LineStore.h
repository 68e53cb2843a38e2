#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>

class QIODevice;
class QTemporaryFile;

// The output of a run as the report log takes it: lines in UTF-8, each
// followed by CR LF, one after the other. They are kept in a temporary file
// without a name, so that a copy tool printing a million lines costs disk
// cache rather than fresh process memory (which, filled byte by byte, costs
// several times as much as writing the same bytes to a file). Where no such
// file can be had, or writing it fails, the lines stay in memory in the same
// form and nothing is lost.
//
// Every 256th line's start is indexed; the lines between are found by their
// line feeds, so the index stays small however many lines come.
class LineStore {
public:
    // `directory`: where the temporary file goes; empty: the temporary
    // directory.
    explicit LineStore(const QString& directory = QString());
    ~LineStore();
    LineStore(LineStore&&) noexcept;
    LineStore& operator=(LineStore&&) noexcept;

    // `line` holds no line feed.
    void append(QByteArrayView line);
    void clear();

    qsizetype lineCount() const { return m_lineCount; }
    // Bytes of all lines with their CR LF.
    qint64 byteCount() const { return m_storedBytes; }
    // True while the lines are kept in the temporary file, not in memory.
    bool keepsInFile() const { return m_file != nullptr; }

    // Where line `index` begins; byteCount() for an index behind the last
    // line.
    qint64 lineStart(qsizetype index) const;
    // The line that holds byte `offset` (its CR LF included); lineCount() for
    // an offset behind the last line.
    qsizetype lineAtOffset(qint64 offset) const;
    // Lines `first` to `first + count - 1`, as far as there are, each with
    // its CR LF.
    QByteArray lines(qsizetype first, qsizetype count) const;
    // Appends line `index` without its CR LF to `target`.
    void copyLine(qsizetype index, QByteArray& target) const;
    // Copies `length` stored bytes from `offset` on into `target`; false when
    // they could not be read.
    bool read(qint64 offset, qsizetype length, char* target) const;
    // Writes every line from `firstLine` on with its CR LF to `target`; false
    // when a write failed.
    bool writeTo(QIODevice& target, qsizetype firstLine = 0) const;

private:
    void openFile();
    // Moves the collected lines into the file; on a failed write everything
    // goes back into memory.
    void storePending();
    void moveToMemory();
    // The offset behind the `lines`-th line feed from `offset` on.
    qint64 skipLines(qint64 offset, qsizetype lines) const;

    QString m_directory;
    bool m_fileTried = false;
    std::unique_ptr<QTemporaryFile> m_file; // null: everything is in m_pending
    qint64 m_fileBytes = 0;                 // bytes in the file; the rest is in m_pending
    QByteArray m_pending;                   // the stored bytes not in the file yet
    qint64 m_storedBytes = 0;
    qsizetype m_lineCount = 0;
    QList<qint64> m_chunkStarts; // where every 256th line begins
};
