#pragma once

#include <QString>

#include <functional>

class QWidget;

// What one file dialog of the window asks for.
struct FileRequest {
    enum Kind {
        OpenFile,    // a file to read; a typed name of a missing file is accepted too
        SaveFile,    // a file to write; asks before overwriting when confirmOverwrite is set
        Directory,
    };
    Kind kind = OpenFile;
    QString directory;
    // Qt filter text, e.g. "Einstellungen (*.prj);;Alle Dateien (*)".
    QString filter;
    QString defaultSuffix;
    bool confirmOverwrite = false;
};

// Answers a request with the chosen path, or an empty text when the user
// cancelled. The window uses the platform's dialogs; tests answer directly.
using FileChooser = std::function<QString(const FileRequest&)>;

FileChooser DialogFileChooser(QWidget* parent);

// The filter entry that shows every file: on POSIX also files without a dot.
QString AllFilesFilter();
