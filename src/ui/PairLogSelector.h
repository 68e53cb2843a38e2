#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class LogView;
class QComboBox;

// After a job over several pairs the report log view can show one pair at a
// time: a selector above it names each pair with its result, "alle Paare"
// shows the whole report. The pair's lines are shown in a view of their own;
// the whole report stays where it is.
class PairLogSelector : public QWidget {
    Q_OBJECT
public:
    // Puts itself above `whole` in its layout, with the pair view below.
    explicit PairLogSelector(LogView* whole);

    // A job starts its output anew: no pairs to choose from.
    void clear();
    void beginPair();
    void endPair(const QString& label);

private:
    void show(int choice);

    struct Pair {
        QString label;
        qsizetype firstLine;
        qsizetype endLine;
    };
    LogView* m_whole;
    LogView* m_pairView;
    QComboBox* m_choice;
    QList<Pair> m_pairs;
    qsizetype m_pairStart = 0;
};
