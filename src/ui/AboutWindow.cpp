/*
 * Shows the program's help dialog at a fixed size with its own background, fonts, and the HTML
 * help document compiled into the resources. Links in the vendor label and in the help text are
 * passed to ShellOpen rather than followed inside the dialog. Each time the dialog is shown,
 * showEvent reads the title and version from appState() again and scrolls the help back to its
 * start, so one instance can be reused.
 */
#include "ui/AboutWindow.h"

#include "support/AppState.h"
#include "support/Dialogs.h"
#include "ui_AboutWindow.h"

#include <QFile>
#include <QFont>
#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>
#include <QUrl>

namespace {
const QColor background(214, 223, 247);

QFont pixelFont(const QString& family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The help text (German, HTML) compiled into the program.
QString helpDocumentHtml()
{
    // A resource path; if it cannot be opened, the help view is given an empty string and stays
    // blank.
    QFile file(QStringLiteral(":/hilfe/Hilfe.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::AboutWindow>())
{
    m_ui->setupUi(this);
    setFixedSize(852, 512);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    setAutoFillBackground(true);

    m_ui->Label4->setFont(pixelFont(QStringLiteral("Verdana"), 27, true));
    m_ui->Label1->setFont(pixelFont(QStringLiteral("Arial"), 9));

    QPalette helpColours = m_ui->rtfCopyrights->palette();
    // The help text takes the tool-tip colours of the current palette, so it stands apart from the
    // fixed window background.
    helpColours.setColor(QPalette::Base, helpColours.color(QPalette::ToolTipBase));
    helpColours.setColor(QPalette::Text, helpColours.color(QPalette::ToolTipText));
    m_ui->rtfCopyrights->setPalette(helpColours);
    m_ui->rtfCopyrights->setHtml(helpDocumentHtml());

    // Addresses open in the desktop's browser, never inside the help view.
    connect(m_ui->ProUrlLabel1, &QLabel::linkActivated, this, [](const QString& link) { ShellOpen(link); });
    connect(m_ui->rtfCopyrights, &QTextBrowser::anchorClicked, this,
            [](const QUrl& link) { ShellOpen(link.toString()); });
    connect(m_ui->cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::showEvent(QShowEvent* event)
{
    const AppState& state = appState();
    setWindowTitle(state.AppTitle + QStringLiteral(" - Hilfe & Info"));
    m_ui->lbVersion->setText(state.VersionText);
    QTextBrowser* help = m_ui->rtfCopyrights;
    // Moving the cursor alone may leave the view scrolled, so both scroll bars are also reset to
    // 0.
    help->moveCursor(QTextCursor::Start);
    help->verticalScrollBar()->setValue(0);
    help->horizontalScrollBar()->setValue(0);
    QDialog::showEvent(event);
}
