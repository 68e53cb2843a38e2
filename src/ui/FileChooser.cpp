#include "ui/FileChooser.h"

#include <QFileDialog>

QString AllFilesFilter()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Alle Dateien (*.*)");
#else
    return QStringLiteral("Alle Dateien (*)");
#endif
}

FileChooser DialogFileChooser(QWidget* parent)
{
    return [parent](const FileRequest& request) {
        QFileDialog dialog(parent, QString(), request.directory, request.filter);
        switch (request.kind) {
        case FileRequest::OpenFile:
            dialog.setFileMode(QFileDialog::AnyFile);
            break;
        case FileRequest::SaveFile:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            break;
        case FileRequest::Directory:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
        }
        dialog.setDefaultSuffix(request.defaultSuffix);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
}
