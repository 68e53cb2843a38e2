#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

// The options for scripts and operators ("--help", "--print-command", ...).
// They never open a window; everything else on the command line is the
// program's classic switches (/P:, /S:, /AUTO, ...).
struct ProgramOptions {
    bool help = false;
    bool version = false;
    bool printCommand = false;
    bool preview = false; // "--preview": the trial run, listed on the console
    bool listVersions = false; // "--list-versions": the run folders of the project's pairs
    QString restoreVersion;    // "--restore-version <run>": put that run back (with --preview: its trial)
    QString saveProject;
    QString exportRobocopyScript;
    QString exportSelfScript;
    bool checkUpdate = false;
    bool createTask = false;
    bool deleteTask = false;
    QTime taskTime; // "--at HH:MM"; invalid: the current time
    QStringList classicArguments;
    QString error; // not empty: the options could not be read

    bool hasConsoleAction() const;
};

ProgramOptions ParseProgramOptions(const QStringList& arguments);

QString HelpText();
QString VersionLine();

// Runs the console action of the options after the normal start-up; returns
// the process exit code.
int RunConsoleAction(const ProgramOptions& options);
