/*
 * Shows the progress of an HttpGet download in a window-modal dialog. Cancel calls
 * HttpGet::cancel, and the download's finished signal hides the dialog and schedules its deletion.
 */
#include "ui/DownloadProgress.h"

#include "update/HttpGet.h"

DownloadProgress::DownloadProgress(QWidget* window, HttpGet& download)
    : QProgressDialog(QStringLiteral("Die Setupdatei wird heruntergeladen ..."), QStringLiteral("Abbrechen"), 0, 0,
                      window)
{
    setObjectName(QStringLiteral("frmDownloadProgress"));
    setWindowTitle(QStringLiteral("Update"));
    setWindowModality(Qt::WindowModal);
    // Shown at once, not after Qt's usual delay.
    setMinimumDuration(0);
    setAutoClose(false);
    // With autoClose and autoReset off, reaching 100% does not close the dialog; only the finished
    // signal does.
    setAutoReset(false);
    download.allowUserInput();
    connect(&download, &HttpGet::progress, this, &DownloadProgress::showProgress);
    connect(this, &QProgressDialog::canceled, &download, &HttpGet::cancel);
    connect(&download, &HttpGet::finished, this, [this] {
        hide();
        deleteLater();
    });
    show();
}

// In whole per cent: the byte counts do not fit the dialog's int range.
void DownloadProgress::showProgress(qint64 received, qint64 total)
{
    if (total <= 0) {
        setMaximum(0); // size unknown: a busy indicator
        return;
    }
    setMaximum(100);
    // Example: 512 of 2048 bytes gives 51200 / 2048 = 25.
    setValue(int(received * 100 / total));
}
