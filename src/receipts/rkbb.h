#pragma once
// rkbb 某时段所有供应商进货报表窗口: the completed receipts of a period,
// totalled by supplier name.
#include "platform/text/Decimal.h"
#include "platform/ui/WorkWindow.h"
#include <QDate>
#include <QList>

class Database;
class QDateEdit;
class QPushButton;
class QTableWidget;

namespace receipts {

struct SupplierTotal {
    QString supplier; // 供应商
    Decimal purchase; // 进额
    Decimal sale;     // 销额
};

// Receipt headers dated from..to (both inclusive), one row per supplier name,
// the largest sale total first (equal totals: the supplier met first).
QList<SupplierTotal> supplierTotals(Database& db, const QDate& from, const QDate& to);

class Rkbb : public WorkWindow {
    Q_OBJECT
public:
    explicit Rkbb(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("rkbb"); }
    const QList<SupplierTotal>& result() const { return m_cur; }

private:
    void query();
    void showResult();
    void exportSheet();
    void step(QDateEdit* box, int days, int direction);

    QDateEdit* m_from = nullptr; // Text1
    QDateEdit* m_to = nullptr;   // Text2
    QTableWidget* m_grid = nullptr; // Grid1
    QPushButton* m_export = nullptr; // Command8
    QList<SupplierTotal> m_cur;
};

}
