#pragma once

#include <QObject>

#include <array>

class FindDialog;
class LogView;
class QWidget;

// The search in the two log views with one shared find dialog. In either
// view Ctrl+F (Ctrl held, neither Shift nor Alt) opens the dialog for that
// view and starts a new search; Ctrl+Home makes the next search start at the
// top (and the view goes to its start as usual). Each press of the find
// button looks downward from behind the last hit (FindPosition), folding only
// the letters a to z; when nothing is found it says so, and the next press
// starts at the top again. The search runs over the view's own lines. The
// dialog moves aside when it would cover the hit.
class LogSearch : public QObject {
    Q_OBJECT
public:
    LogSearch(LogView* reportLogView, LogView* runLogView, QWidget* parent);

    FindDialog* dialog() const { return m_dialog; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openDialogFor(int target);
    void find();
    void moveDialogOffHit(const LogView& view);

    std::array<LogView*, 2> m_views;
    int m_target = 0; // 0 the report log view, 1 the RunLog view
    FindDialog* m_dialog;
};
