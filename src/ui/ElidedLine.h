#pragma once

#include <QLineEdit>

// A read-only line for a text that may be longer than its place: without the
// focus it shows the text with its middle left out, with the focus the whole
// text, to be selected and copied. The tool tip holds the whole text.
class ElidedLine : public QLineEdit {
    Q_OBJECT
public:
    explicit ElidedLine(QWidget* parent = nullptr);

    void setWholeText(const QString& text);
    QString wholeText() const { return m_whole; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showText();

    QString m_whole;
};
