/*
 * Builds the program's file-choosing function. Each call opens a modal QFileDialog set up from the
 * FileRequest and returns the first selected path, or an empty string on cancel. A proxy model
 * rewrites the dialog's size and date columns in the program's QLocale.
 */
#include "ui/FileChooser.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {
// Qt's own file dialog writes sizes and times in the system's locale, which
// is often "C" ("1.46 MiB", "2 Mar 2026") whatever the program's German
// default says; these columns are written again in the program's locale.
class GermanFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant shown = QIdentityProxyModel::data(index, role);
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Empty cells, such as the size of a folder, stay empty instead of getting a formatted
        // zero.
        if (role != Qt::DisplayRole || !files || shown.toString().isEmpty())
            return shown;
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        // Column 1 holds sizes and column 3 the modification time in QFileSystemModel's layout.
        case 1: return QLocale().formattedDataSize(files->size(source));
        case 3: return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default: return shown;
        }
    }
};
}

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
        // The dialog is the proxy's parent and deletes it.
        dialog.setProxyModel(new GermanFileColumns(&dialog));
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
        // Overwrite confirmation is off unless the request asks for it.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        // An accepted dialog with no selection is treated like a cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
}
