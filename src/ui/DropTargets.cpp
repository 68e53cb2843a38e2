/*
 * Filters drag and drop events on the window, the two path fields and the pair table's viewport.
 * acceptedPaths decides what a drop may carry onto each target, and take applies it. A folder goes
 * into a field, folders go into the pair list, and a .prj file is passed on through
 * projectDropped.
 */
#include "ui/DropTargets.h"

#include "ui/BusyLock.h"

#include <QAbstractButton>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTableWidget>
#include <QUrl>

#include <algorithm>

namespace {
QStringList localPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(QDir::toNativeSeparators(url.toLocalFile()));
    return paths;
}

bool allFolders(const QStringList& paths)
{
    return std::all_of(paths.begin(), paths.end(), [](const QString& path) { return QFileInfo(path).isDir(); });
}
}

DropTargets::DropTargets(QWidget* window, QLineEdit* source, QLineEdit* destination, QTableWidget* pairs,
                         QAbstractButton* addPair)
    : QObject(window), m_window(window), m_source(source), m_destination(destination), m_pairs(pairs),
      m_addPair(addPair)
{
    m_window->setAcceptDrops(true);
    m_pairs->setAcceptDrops(true);
    // The table's viewport is filtered because a drop over the rows arrives at the viewport, not
    // at the table.
    for (QObject* target : {static_cast<QObject*>(m_window), static_cast<QObject*>(m_source),
                            static_cast<QObject*>(m_destination), static_cast<QObject*>(m_pairs->viewport())})
        target->installEventFilter(this);
}

QStringList DropTargets::acceptedPaths(QObject* target, const QMimeData* data) const
{
    const QStringList paths = localPaths(data);
    // While a BusyLock is held, nothing is accepted on any target.
    if (paths.isEmpty() || BusyLock::active())
        return {};
    if (target == m_source || target == m_destination)
        return paths.size() == 1 && allFolders(paths) ? paths : QStringList();
    if (target == m_pairs->viewport())
        return paths.size() <= 2 && allFolders(paths) ? paths : QStringList();
    // Any other watched object is the window, which accepts exactly one existing file with the
    // suffix .prj in any case.
    const QFileInfo file(paths.first());
    const bool project = paths.size() == 1 && file.isFile() && file.suffix().compare(QLatin1String("prj"), Qt::CaseInsensitive) == 0;
    return project ? paths : QStringList();
}

// Drops of files are decided here; a field keeps taking plain text as usual
// (but never while the window is busy).
bool DropTargets::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    // A drop without URLs goes to the widget's own handling unless the window is busy. In that
    // case it falls through and is refused below.
    if (!drop->mimeData()->hasUrls() && !BusyLock::active())
        return QObject::eventFilter(watched, event);
    const QStringList paths = acceptedPaths(watched, drop->mimeData());
    if (paths.isEmpty()) {
        drop->ignore();
        // Returning true stops the field's own handling, so a refused drop leaves no text in it
        // either.
        return true;
    }
    drop->acceptProposedAction();
    // DragEnter and DragMove only accept; the paths are taken on Drop alone.
    if (type == QEvent::Drop)
        take(watched, paths);
    return true;
}

void DropTargets::take(QObject* target, const QStringList& paths)
{
    if (target == m_source || target == m_destination) {
        static_cast<QLineEdit*>(target)->setText(paths.first());
    } else if (target == m_pairs->viewport()) {
        m_source->setText(paths.first());
        if (paths.size() == 2) {
            m_destination->setText(paths[1]);
            // Adding through the button runs the editor's checks and messages, just as a manual
            // add does.
            m_addPair->click();
        }
    } else {
        Q_EMIT projectDropped(paths.first());
    }
}
