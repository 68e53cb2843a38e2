#pragma once

#include <QDate>
#include <QObject>

class QDateEdit;

// A date field that can hold "no date": its earliest date, shown empty. Delete
// and Backspace set it, and so does "Kein Datum" in its context menu; with no
// date set, the calendar opens at today rather than at that earliest date.
class NoDateField : public QObject {
    Q_OBJECT
public:
    NoDateField(QDateEdit* edit, const QDate& noDate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clear();
    void leave(bool forward);
    void showContextMenu(const QPoint& globalPosition);

    QDateEdit* m_edit;
    QDate m_noDate;
};
