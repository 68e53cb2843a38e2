#pragma once

#include <QObject>
#include <QStringList>

class QMenu;
class QPushButton;

// The last eight projects loaded or saved, newest first, kept with the window
// placement in the user's settings (group "RecentProjects"). They are offered
// in a menu on a task bar item; choosing one asks the window to load it.
class RecentProjects : public QObject {
    Q_OBJECT
public:
    static constexpr int Count = 8;

    RecentProjects(QPushButton* item, QObject* parent);

    // Puts the file at the top of the list (an absolute path, once).
    void add(const QString& fileName);
    // Takes a file that is gone off the list.
    void remove(const QString& fileName);
    QStringList files() const { return m_files; }

Q_SIGNALS:
    void chosen(const QString& fileName);

private:
    void showFiles();
    void store() const;

    QPushButton* m_item;
    QMenu* m_menu;
    QStringList m_files;
};
