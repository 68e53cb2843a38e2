#pragma once

#include <QProgressDialog>

class HttpGet;

// The progress of the setup download, with a cancel button that ends the
// download (a cancelled download counts as failed). Window-modal, so the main
// window takes no input meanwhile; it deletes itself when the download ends.
class DownloadProgress : public QProgressDialog {
    Q_OBJECT
public:
    DownloadProgress(QWidget* window, HttpGet& download);

private:
    void showProgress(qint64 received, qint64 total);
};
