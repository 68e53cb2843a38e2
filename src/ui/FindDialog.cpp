/*
 * Builds the modeless find dialog: a search field plus a default find button that emits
 * findRequested, and a cancel button that only hides the dialog. The caller reads searchText when
 * the signal arrives.
 */
#include "ui/FindDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent), m_searchText(new QLineEdit)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Suchen"));
    setModal(false);
    m_searchText->setObjectName(QStringLiteral("edFindText"));

    auto* buttons = new QDialogButtonBox;
    QPushButton* find = buttons->addButton(QStringLiteral("&Weitersuchen"), QDialogButtonBox::ActionRole);
    find->setObjectName(QStringLiteral("cmdFind"));
    // Return in the search field presses the find button.
    find->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(find, &QPushButton::clicked, this, &FindDialog::findRequested);
    // Hiding rather than closing keeps the dialog and its text for the next search.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Suchen nach:"), m_searchText);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

QString FindDialog::searchText() const
{
    return m_searchText->text();
}
