#pragma once
// rktj 查某段某供应商供应某商品入库查询: one supplier's receipt lines of a
// period, narrowed to one goods name on demand, exported as a spreadsheet.
#include "platform/ui/WorkWindow.h"
#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariantList>

class Database;
class QComboBox;
class QPushButton;
class QTableWidget;

namespace statistics {

class PeriodSelector;

// The columns of the receipt list.
QStringList receiptListColumns();
// Lines of the receipts whose supplier begins with the name and whose date lies
// in the period (both ends included), one row per line, the largest quantity
// first (equal ones in stored order). Lines without a header are not seen.
QList<QVariantList> supplierReceipts(Database& db, const QString& supplier, const QDate& from, const QDate& to);

class Rktj : public WorkWindow {
    Q_OBJECT
public:
    explicit Rktj(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("rktj"); }
    // The list as the grid shows it now.
    const QList<QVariantList>& shownRows() const { return m_shown; }

private:
    void build();
    void narrow();
    void exportSheet();
    void showList(const QList<QVariantList>& rows);

    PeriodSelector* m_period = nullptr;
    QComboBox* m_supplier = nullptr;   // Combo1
    QComboBox* m_goods = nullptr;      // Combo2
    QPushButton* m_narrow = nullptr;   // Command2
    QPushButton* m_export = nullptr;   // Command3
    QTableWidget* m_grid = nullptr;    // Grid1
    QList<QVariantList> m_cur;
    QList<QVariantList> m_shown;
};

}
