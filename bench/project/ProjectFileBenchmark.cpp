// Reads project files of the largest size the reader takes (16 MiB), in the
// shapes that cost a line store the most, and one of 200 MB that it refuses.
// Each read runs in a child process of its own, so that the peak memory it
// prints is that of the read alone. Prints time, peak memory and the ratio to
// the file size, with the goal. Times are CPU seconds: the machine may be
// shared.
#include "project/IniProfile.h"
#include "project/ProjectFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {
constexpr double goalRatio = 8; // peak memory of a read, in file sizes

rusage usageNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

double cpuSeconds(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// `line` repeated up to `size` bytes, after a section header and one key.
QByteArray fileOf(const QByteArray& line, qint64 size)
{
    QByteArray bytes = "[Robocopy]\r\nCopySource=/quelle\r\n";
    bytes.reserve(size);
    while (bytes.size() + line.size() <= size)
        bytes += line;
    return bytes;
}

bool writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// In a child process: reads the file and prints one result line.
void measure(const char* shape, const QString& fileName)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child != 0) {
        int status = 0;
        waitpid(child, &status, 0);
        return;
    }
    const qint64 size = QFile(fileName).size();
    const rusage before = usageNow();
    QString problem;
    const ProjectSettings settings = ReadProjectFile(fileName, ProjectSettings(), &problem);
    const rusage after = usageNow();
    const double seconds = cpuSeconds(after) - cpuSeconds(before);
    const double grownMiB = double(after.ru_maxrss - before.ru_maxrss) / 1024;
    const double sizeMiB = double(size) / (1024 * 1024);
    if (!problem.isEmpty())
        std::printf("%-28s %8.1f MiB  abgewiesen, CPU %.3f s, Speicher +%.1f MiB\n", shape, sizeMiB, seconds, grownMiB);
    else
        std::printf("%-28s %8.1f MiB  CPU %6.3f s  Speicher +%6.1f MiB = %4.1f x Datei (Ziel: höchstens %.0f)%s\n",
                    shape, sizeMiB, seconds, grownMiB, grownMiB / sizeMiB, goalRatio,
                    settings.CopySource == QStringLiteral("/quelle") ? "" : "  FALSCH GELESEN");
    std::fflush(stdout);
    _exit(0);
}
}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.prj"));
    struct Shape { const char* name; QByteArray line; qint64 size; };
    const Shape shapes[] = {
        {"nur Zeilenvorschübe", "\n", MaxProfileFileBytes},
        {"kurze Schlüssel (k=v)", "k=v\n", MaxProfileFileBytes},
        {"kurze Abschnitte ([s])", "[s]\n", MaxProfileFileBytes},
        {"Projektzeilen", "RobocopyExcludeFiles=*.tmp;*.bak;Thumbs.db\r\n", MaxProfileFileBytes},
        {"200 MB Zeilenvorschübe", "\n", qint64(200) * 1000 * 1000},
    };
    for (const Shape& shape : shapes) {
        if (!writeFile(file, fileOf(shape.line, shape.size))) {
            std::fprintf(stderr, "Testdatei nicht geschrieben\n");
            return 1;
        }
        measure(shape.name, file);
    }
    return 0;
}
