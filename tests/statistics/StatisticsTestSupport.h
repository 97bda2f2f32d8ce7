/*
 * Runs the six period statistics through one set of helpers, because a PeriodKind carries the
 * table and column names in which they differ. A test can take its codes from eachKind(), fill the
 * lines table with insertSample(), and open a Window for the same code. It then enters dates with
 * period() and list texts with choose() before run() clicks the button. The rows must go in
 * through the same kind as the window's, or they land in another statistic's table or columns.
 */
#pragma once
// Fixture document lines for the six period statistics, and the window driven
// through its controls' names.
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "statistics/PeriodStatistics.h"
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace stattest {

using statistics::PeriodKind;
using statistics::periodKind;

// The texts are pointers to UTF-8 literals and are not owned. A department given for a kind
// without a department column is dropped by insertLine().
struct Line {
    QDate date;
    const char* storehouse;
    const char* category;
    const char* department;
    double quantity;
    double purchasePrice;
    double salePrice;
};

inline qint64 insertLine(Database& db, const PeriodKind& kind, const Line& l, const QString& number = QStringLiteral("dh0000000001"))
{
    // Category and quantity are stored under column names taken from the kind; the other keys are
    // the same for all kinds. Lines inserted without a number share one dh.
    QVariantMap row {{QStringLiteral("dh"), number},
                     {QStringLiteral("rq"), text::dateToStored(l.date)},
                     {QStringLiteral("yk"), QString::fromUtf8(l.storehouse)},
                     {kind.category, QString::fromUtf8(l.category)},
                     {QStringLiteral("ypmc"), QStringLiteral("一次性注射器")},
                     {kind.quantity, l.quantity},
                     {QStringLiteral("gjdj"), l.purchasePrice},
                     {QStringLiteral("xsj"), l.salePrice}};
    if (kind.department)
        row.insert(QStringLiteral("yh"), QString::fromUtf8(l.department));
    return db.insert(kind.lines, row);
}

// Period 26.03.01 to 26.03.02; the lines around its ends, two storehouses that
// begin alike and one that does not, an empty category, two departments that begin alike.
inline void insertSample(Database& db, const PeriodKind& kind)
{
    // Four lines fall inside the period, worth 2.5 + 30 + 500 + 2 = 534.5 at purchase price, so a
    // line let in from outside shows at once by adding 1000. Begins-with on 药库 takes three of the
    // four: an exact match would lose 药库二, and a contains match would add 西药库.
    const Line lines[] = {
        {QDate(2026, 2, 28), "药库", "西药", "内科", 1, 1000, 2000},
        {QDate(2026, 3, 1), "药库", "西药", "内科", 2, 1.25, 1.5},
        {QDate(2026, 3, 2), "药库二", "", "外科", 3, 10, 12},
        {QDate(2026, 3, 2), "西药库", "西药", "内科", 5, 100, 120},
        {QDate(2026, 3, 3), "药库", "西药", "内科", 1, 1000, 2000},
        {QDate(2026, 3, 2), "药库", "中药", "外科二", 4, 0.5, 0.75},
    };
    for (const Line& l : lines)
        insertLine(db, kind, l);
}

struct Window {
    statistics::PeriodStatistics dialog;
    explicit Window(const QString& code)
        : dialog(periodKind(code))
    {
        dialog.show();
    }
    template <class T>
    T* find(const char* name)
    {
        T* w = dialog.findChild<T*>(QString::fromUtf8(name));
        // Stops the whole test program, so callers can use the result without a null check. A
        // control of the right name but another type counts as not found.
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    DateBox* from() { return find<DateBox>("Text1"); }
    DateBox* to() { return find<DateBox>("Text2"); }
    CodeCombo* box(const char* name) { return find<CodeCombo>(name); }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    QLabel* label(const char* name) { return find<QLabel>(name); }
    DataGrid* grid() { return find<DataGrid>("Grid1"); }
    void period(const QDate& start, const QDate& end)
    {
        from()->setDate(start);
        to()->setDate(end);
    }
    void choose(const QString& storehouse, const QString& category = {}, const QString& department = {})
    {
        box("Combo1")->setEditText(storehouse);
        box("Combo2")->setEditText(category);
        // Looked up without find(), which would abort on a dialog that has no Combo3. The
        // department is then ignored.
        if (auto* d = dialog.findChild<CodeCombo*>(QStringLiteral("Combo3")))
            d->setEditText(department);
    }
    void run() { button("Command1")->click(); }
};

inline const QStringList& codes()
{
    static const QStringList all {QStringLiteral("cgtj"), QStringLiteral("cgthtj"), QStringLiteral("tbtj"),
                                  QStringLiteral("yhthtj"), QStringLiteral("bstj"), QStringLiteral("bytj")};
    return all;
}

// One data row per configuration, named by its code.
inline void eachKind()
{
    QTest::addColumn<QString>("code");
    for (const QString& c : codes())
        QTest::newRow(c.toUtf8().constData()) << c;
}

inline QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The period of insertSample().
inline const QDate kStart(2026, 3, 1);
inline const QDate kEnd(2026, 3, 2);

inline qint64 rowCount(Database& db, const QString& table)
{
    // A table name cannot be a bound value, so it is put into the SQL text in quotes.
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
}

}
