/*
 * Builds a modeless help dialog: the tool's help text goes into a LogView, a Close button under it
 * closes the dialog, and the dialog deletes itself once closed. It is sized from the view's font
 * so that the fixed-width help text fits.
 */
#include "ui/RobocopyHelpWindow.h"

#include "ui/LogView.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>

RobocopyHelpWindow::RobocopyHelpWindow(QWidget* parent, const QString& toolPath, const QString& text)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRobocopyHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The title shows the tool path with the platform's separators.
    setWindowTitle(QStringLiteral("Hilfe zu ") + QDir::toNativeSeparators(toolPath));
    auto* view = new LogView(this);
    view->setObjectName(QStringLiteral("memoRobocopyHelp"));
    view->setContent(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The button's label is set by hand, so it does not follow the platform's translation of the
    // Close button.
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    // Clicking Close emits rejected(); close() then triggers the delete-on-close set above.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addWidget(buttons);
    // Wide enough for the tool's 80 columns.
    const int columns = view->fontMetrics().horizontalAdvance(QString(84, QLatin1Char('M')));
    resize(columns + 40, 560);
}
