#pragma once
// The period of the statistics and inquiry windows: a start box and an end box
// (Text1, Text2), each with three arrows that move its date by 365, 30 and 1
// days (Spinner2, Spinner1, Spinner3 beside the start; Spinner4, Spinner5,
// Spinner6 beside the end), and the check that the start is earlier than the end.
#include <QDate>
#include <QString>
#include <QWidget>

class DateBox;

namespace statistics {

inline constexpr const char* kPeriodMessage = "你还未选择时间段或后面的时间比前面的时间还早";

struct PeriodCaptions {
    QString start = QStringLiteral("时间从");
    QString end = QStringLiteral("至");
    QString year = QStringLiteral("调年");
};

class PeriodSelector : public QWidget {
    Q_OBJECT
public:
    // Both boxes start with today's date.
    explicit PeriodSelector(QWidget* parent = nullptr, const PeriodCaptions& captions = {});

    DateBox* startBox() const { return m_start; }
    DateBox* endBox() const { return m_end; }
    // Invalid for an empty box (or text that is no date).
    QDate start() const;
    QDate end() const;
    void setStart(const QDate& date);
    void setEnd(const QDate& date);

    // The start is earlier than the end; the empty date is earlier than every
    // date, and nothing is earlier than an empty end.
    bool isValid() const;
    // isValid(), or the period message (OK, "提示") and false.
    bool check() const;

private:
    DateBox* m_start = nullptr;
    DateBox* m_end = nullptr;
};

}
