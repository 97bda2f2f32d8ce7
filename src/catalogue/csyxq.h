#pragma once
// csyxq / yxq 查询有效期: batches that have expired or expire within 90 days.
// csyxq lets the cells be corrected; yxq is read-only, also finds the batches
// that took returned goods, and exports what it shows as a spreadsheet.
#include "platform/db/Predicate.h"
#include "platform/ui/WorkWindow.h"

class QLineEdit;
class PagedTableModel;
class QTableView;

namespace catalogue {

// The narrowings of the batch table (widget-free). A batch without an expiry
// date is neither expired nor expiring.
namespace expiry {
Predicate expired();
Predicate expiringWithin90Days();
Predicate expiredOfGoods(const QString& code);
Predicate returned();
}

class ExpiryWindow : public WorkWindow {
    Q_OBJECT
public:
    PagedTableModel* rows() const { return m_rows; }

protected:
    ExpiryWindow(const QString& code, QWidget* parent, const QString& errorText);
    void narrow(const Predicate& p);
    void done(int result) override;
    PagedTableModel* m_rows = nullptr;
    QTableView* m_grid = nullptr;
    QLineEdit* m_code = nullptr;
};

class Csyxq : public ExpiryWindow {
    Q_OBJECT
public:
    explicit Csyxq(QWidget* parent = nullptr);
};

class Yxq : public ExpiryWindow {
    Q_OBJECT
public:
    explicit Yxq(QWidget* parent = nullptr);

private:
    void exportShown();
};

}
