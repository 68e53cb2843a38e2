// The desktop's notification at the end of a run, on a session bus of the
// test's own (dbus-daemon) with a notification service in this process that
// records what it is sent. The session bus is chosen at its first use, so
// each test needs a process of its own, as ctest runs them.
#include "WindowFixture.h"
#include "FakeCopyProject.h"
#include "project/ProjectModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The freedesktop notification service, as far as a notification goes.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList received; // "summary|body"
    QString application;

public Q_SLOTS:
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int)
    {
        application = app;
        received.append(summary + QLatin1Char('|') + body);
        return uint(received.size());
    }
};

class NotificationTest : public testing::Test {
protected:
    void SetUp() override
    {
        static bool used = false;
        if (used)
            GTEST_SKIP() << "needs a process of its own (run it alone or through ctest)";
        used = true;
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon (Debian package dbus-daemon) is not installed";
        appState() = AppState{};
        setFrontEnd(&window);
        ASSERT_NO_FATAL_FAILURE(pointProjectAtFakeTool(dir));
        qunsetenv("FAKE_COPY_SCRIPT");
        // The result box is closed as soon as it shows.
        QObject::connect(&boxWatch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.append(box->text());
                box->accept();
            }
        });
        boxWatch.start(20);
        window.show();
    }
    void TearDown() override
    {
        setFrontEnd(nullptr);
        appState().Modified = false;
        if (bus.state() != QProcess::NotRunning) {
            bus.kill();
            bus.waitForFinished(5000);
        }
    }

    // A bus of this test; the program's session bus and the service's
    // connection both use it.
    bool startBus()
    {
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
        if (!bus.waitForReadyRead(10000))
            return false;
        const QByteArray address = bus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QDBusConnection service = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("dienst"));
        return service.isConnected() && service.registerService(QStringLiteral("org.freedesktop.Notifications"))
               && service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                         QDBusConnection::ExportAllSlots);
    }

    // Starts a run, with another window active when `elsewhere`, and waits a
    // moment for what the service gets.
    void runJob(bool elsewhere)
    {
        QWidget other;
        if (elsewhere) {
            other.show();
            QApplication::setActiveWindow(&other);
        } else {
            QApplication::setActiveWindow(&window);
        }
        window.findChild<QAbstractButton*>(QStringLiteral("barItemStartCopy"))->click();
        QElapsedTimer moment;
        moment.start();
        while (moment.elapsed() < 1500 && notifications.received.isEmpty())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QTemporaryDir dir;
    MainWindow window;
    QProcess bus;
    NotificationService notifications;
    QTimer boxWatch;
    QStringList boxes;
};

// The notice names the project: the desktop shows those of every program.
TEST_F(NotificationTest, ARunThatEndsWhileThePersonIsElsewhereIsNotified)
{
    ASSERT_TRUE(startBus());
    appState().ProjectFile = dir.filePath(QStringLiteral("Nachtsicherung.prj"));
    runJob(true);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Vorgang erfolgreich abgeschlossen.")});
    EXPECT_EQ(notifications.received,
              QStringList{QStringLiteral("Tralvisync|Projekt \u201ENachtsicherung.prj\u201C: Vorgang erfolgreich abgeschlossen.")});
    EXPECT_EQ(notifications.application, QStringLiteral("Tralvisync"));
}

TEST_F(NotificationTest, ARunWatchedInTheWindowIsNotNotified)
{
    ASSERT_TRUE(startBus());
    runJob(false);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Vorgang erfolgreich abgeschlossen.")});
    EXPECT_TRUE(notifications.received.isEmpty());
}

// No session bus: no notification, no error, the run ends as ever.
TEST_F(NotificationTest, WithoutABusNothingIsSaidAboutIt)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.filePath(QStringLiteral("kein-bus"))));
    runJob(true);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Vorgang erfolgreich abgeschlossen.")});
}

} // namespace

#include "NotificationTest.moc"
