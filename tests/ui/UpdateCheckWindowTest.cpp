// The update check from the window, against servers on the loopback address
// of this process: one that accepts connections and never answers, and a
// port where nothing listens.
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace {

const QString failed = QStringLiteral("Die Suche nach einer neueren Version ist fehlgeschlagen:\n");

// Sets the update address for the lifetime of the object.
class UpdateAddress {
public:
    explicit UpdateAddress(const QString& url) { qputenv("TRALVISYNC_UPDATE_URL", url.toUtf8()); }
    ~UpdateAddress() { qunsetenv("TRALVISYNC_UPDATE_URL"); }
};

class UpdateCheckWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        // Connections are taken and kept, and nothing is ever sent.
        QObject::connect(&silent, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = silent.nextPendingConnection())
                socket->setParent(&silent);
        });
    }
    QString silentUrl() const
    {
        return QStringLiteral("https://127.0.0.1:%1/files/tralvisync.update").arg(silent.serverPort());
    }

    // Clicks "Auf Update prüfen" and, once the check's dialog shows, does
    // `whileChecking`; returns how long the click took.
    qint64 checkWhile(const std::function<void(QProgressDialog&)>& whileChecking)
    {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = window.findChild<QProgressDialog*>(QStringLiteral("frmUpdateCheck"));
            if (!dialog || !dialog->isVisible())
                return;
            watch.stop();
            dialogWasModal = dialog->isModal() || QApplication::activeModalWidget();
            startEnabled = control<QWidget>(QStringLiteral("barItemStartCopy"))->isEnabled();
            whileChecking(*dialog);
        });
        watch.start(50);
        QElapsedTimer clock;
        clock.start();
        control<QAbstractButton>(QStringLiteral("menCheckUpdate"))->click();
        return clock.elapsed();
    }

    QTcpServer silent;
    bool dialogWasModal = true;
    bool startEnabled = true;
};

// The server never answers. The window is not blocked meanwhile and closing
// it ends the check at once, without a message.
TEST_F(UpdateCheckWindow, ClosingTheWindowDuringTheCheckEndsIt)
{
    const UpdateAddress address(silentUrl());
    bool closed = false;
    const qint64 took = checkWhile([&](QProgressDialog&) { closed = window.close(); });
    EXPECT_TRUE(closed);
    EXPECT_LT(took, 10000) << "the check went on after the window was closed";
    EXPECT_FALSE(dialogWasModal);
    EXPECT_FALSE(startEnabled) << "no job may start inside the check";
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
}

TEST_F(UpdateCheckWindow, TheCancelButtonEndsTheCheckQuietly)
{
    const UpdateAddress address(silentUrl());
    const qint64 took = checkWhile([](QProgressDialog& dialog) {
        dialog.findChild<QPushButton*>()->click();
    });
    EXPECT_LT(took, 10000);
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
    EXPECT_TRUE(control<QWidget>(QStringLiteral("barItemStartCopy"))->isEnabled());
    EXPECT_TRUE(control<QWidget>(QStringLiteral("menCheckUpdate"))->isEnabled());
}

// Nothing listens on the port: the check fails and says so, never that the
// newest version is installed.
TEST_F(UpdateCheckWindow, AClosedPortIsToldAsAFailureWithItsReason)
{
    const quint16 port = silent.serverPort();
    silent.close();
    const UpdateAddress address(QStringLiteral("https://127.0.0.1:%1/files/tralvisync.update").arg(port));
    control<QAbstractButton>(QStringLiteral("menCheckUpdate"))->click();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].startsWith(failed)) << recorder.messages[0].toStdString();
    EXPECT_GT(recorder.messages[0].size(), failed.size());
}

} // namespace
