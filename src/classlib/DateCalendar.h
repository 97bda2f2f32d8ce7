#pragma once
// A month calendar: six rows of seven day cells, Sunday first, with a year
// list and spinner, a month list and stepper and a today label. Inside a
// DateInput it folds its parent and writes the picked day into the date box.
#include <QDate>
#include <QFrame>
#include <QSpinBox>

class QComboBox;
class QLabel;
class DateInput;

// The month stepper: only its arrows count; the value it shows means nothing.
class MonthStepper : public QSpinBox {
    Q_OBJECT
public:
    explicit MonthStepper(QWidget* parent = nullptr);
    void stepBy(int steps) override;
Q_SIGNALS:
    void stepped(int direction);
};

class DateCalendar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kCells = 42;
    static constexpr int kFirstYear = 1940;
    static constexpr int kLastYear = 2040;
    static constexpr int kWidth = 154;
    static constexpr int kHeight = 149;

    explicit DateCalendar(QWidget* parent = nullptr);

    // The calendar's own date form (four-digit years); the program's yy.mm.dd
    // form elsewhere stays as it is.
    static QString formatDay(const QDate& d);
    static QDate parseDay(const QString& s);
    static QColor colourOf(int colourNumber);

    int selectDay() const { return m_selectDay; }
    QDate today() const { return m_today; }
    int shownYear() const;
    int shownMonth() const;

    // The day of the marked cell in the shown year and month; folds the
    // surrounding DateInput to its narrow width.
    QDate dateValue();

    // Draws the month the lists and spinner show.
    void drawMonth();
    // Clicking cell k (1 to 41) and the today label.
    void pickCell(int k);
    void pickToday();

    QLabel* cell(int k) const { return m_cells[k - 1]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DateInput* surroundingInput() const;
    void paintCell(QLabel* cell, bool marked);
    bool isMarked(const QLabel* cell) const;
    void hideEmptyCells();
    void stepMonth(int direction);

    QLabel* m_cells[kCells] = {};
    QLabel* m_header = nullptr;
    QFrame* m_rule = nullptr;
    QLabel* m_todayLabel = nullptr;
    QComboBox* m_yearList = nullptr;
    QSpinBox* m_yearSpinner = nullptr;
    QComboBox* m_monthList = nullptr;
    MonthStepper* m_monthStepper = nullptr;
    int m_selectDay = 0;
    QDate m_today;
};
