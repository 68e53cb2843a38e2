/*
 * Keeps a list of up to Count recently used project paths, newest first, shows them as a numbered
 * menu on a push button and emits chosen() with the full path when an entry is picked. The list is
 * read from the user's settings once in the constructor; add() and remove() change it in memory,
 * write the whole list back with store() and rebuild the menu with showFiles(), in that order.
 */
#include "ui/RecentProjects.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSettings>

namespace {
// In the store of the window placement, a group of its own.
const QString group = QStringLiteral("RecentProjects");
// The whole list is saved as one string list under this key inside the group.
const QString key = QStringLiteral("Files");
}

RecentProjects::RecentProjects(QPushButton* item, QObject* parent)
    : QObject(parent), m_item(item), m_menu(new QMenu(item))
{
    // The menu is a child of the button, so it is deleted with the button.
    m_menu->setObjectName(QStringLiteral("menuRecentProjects"));
    m_item->setMenu(m_menu);
    QSettings settings(QStringLiteral("Sorbellin-Software"), QStringLiteral("Tralvisync"));
    settings.beginGroup(group);
    // Stored entries keep their saved order, but blanks, repeats and anything past Count are
    // dropped: a stored list "a", "", "a", "b" loads as "a", "b". Loaded paths are not made
    // absolute here.
    for (const QString& file : settings.value(key).toStringList())
        if (!file.isEmpty() && !m_files.contains(file) && m_files.size() < Count)
            m_files.append(file);
    showFiles();
}

void RecentProjects::add(const QString& fileName)
{
    // Comparing absolute paths means a relative name and the absolute path of the same file count
    // as one entry.
    const QString file = QFileInfo(fileName).absoluteFilePath();
    // Taking out an older copy first makes re-adding a listed file move it to the top rather than
    // list it twice.
    m_files.removeAll(file);
    m_files.prepend(file);
    // With eight entries already listed, adding a new file drops the oldest, which is the last
    // one.
    while (m_files.size() > Count)
        m_files.removeLast();
    store();
    showFiles();
}

void RecentProjects::remove(const QString& fileName)
{
    // A file not on the list leaves both the stored list and the menu untouched.
    if (m_files.removeAll(QFileInfo(fileName).absoluteFilePath()) == 0)
        return;
    store();
    showFiles();
}

void RecentProjects::store() const
{
    // Writes the complete list, replacing whatever was stored before.
    QSettings settings(QStringLiteral("Sorbellin-Software"), QStringLiteral("Tralvisync"));
    settings.beginGroup(group);
    settings.setValue(key, m_files);
}

// Each entry with its number as the accelerator; the full path is its tip.
void RecentProjects::showFiles()
{
    // QMenu::clear() deletes the actions the menu owns, and their connections go with them, so
    // rebuilding never leaves two actions for one file.
    m_menu->clear();
    for (int index = 0; index < m_files.size(); ++index) {
        const QString file = m_files[index];
        // With at most eight entries the accelerators are the single digits 1 to 8; only the file
        // name is shown.
        QAction* action = m_menu->addAction(QStringLiteral("&%1  %2").arg(index + 1).arg(QFileInfo(file).fileName()));
        action->setToolTip(QDir::toNativeSeparators(file));
        action->setStatusTip(QDir::toNativeSeparators(file));
        action->setData(file);
        // The path is captured by value, so the action still emits its own path after m_files
        // changes.
        connect(action, &QAction::triggered, this, [this, file] { Q_EMIT chosen(file); });
    }
    // Qt menus hide action tooltips unless told otherwise.
    m_menu->setToolTipsVisible(true);
    // An empty list leaves the button disabled, so an empty menu is never offered.
    m_item->setEnabled(!m_files.isEmpty());
}
