#pragma once
// A date box with a drop-down button "v" that unfolds a month calendar beneath
// it; the day picked there goes into the box.
#include <QDate>
#include <QWidget>

class QLineEdit;
class QPushButton;
class DateCalendar;

class DateInput : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFoldedHeight = 20;
    static constexpr int kFoldedWidth = 108;
    static constexpr int kPickedWidth = 103;
    static constexpr int kUnfoldedHeight = 169;
    static constexpr int kUnfoldedWidth = 154;

    explicit DateInput(QWidget* parent = nullptr);

    DateCalendar* calendar() const { return m_calendar; }
    QLineEdit* dateBox() const { return m_box; }

    // The date in the box, in the calendar's form; invalid when it holds none.
    QDate value() const;

    bool isUnfolded() const { return height() > kFoldedHeight; }
    // The fold routine: back to one line; a calendar standing above the box
    // is moved below it.
    void fold(int width = kFoldedWidth);
    // The button "v": nothing while the box is disabled or read-only.
    void unfold();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusMoved(QWidget* from, QWidget* to);

    DateCalendar* m_calendar = nullptr;
    QLineEdit* m_box = nullptr;
    QPushButton* m_button = nullptr;
};
