#pragma once
// A date box typed as yy.mm.dd (empty allowed: the empty date), and the up and
// down arrows beside it that move its date by a fixed number of days per step.
#include <QAbstractSpinBox>
#include <QDate>
#include <QLineEdit>
#include <functional>

class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    // Invalid for the empty box or text that is no date.
    QDate date() const;
    void setDate(const QDate& date);
    // Steps from the box's date, or from today when it holds none.
    void moveBy(int days);
};

// Arrows without a value of their own: the number never shows and means nothing.
class DaySpinner : public QAbstractSpinBox {
    Q_OBJECT
public:
    DaySpinner(std::function<void(int steps)> stepped, QWidget* parent = nullptr);
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    std::function<void(int)> m_stepped;
};
