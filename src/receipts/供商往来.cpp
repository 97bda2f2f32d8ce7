/*
 * Shows the supplier ledger in a read-only grid and narrows it to the supplier picked in a combo
 * box. The choice is not passed to the grid's model directly: it is stored as a filter in the
 * program-wide SharedFilters under the ledger's name, and the refresh that follows reads the rows
 * again. Because that filter is shared, it is cleared both on opening and on closing.
 */
#include "receipts/供商往来.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace receipts {

namespace {
// Serves both as the table the model reads and as the key its filter is stored under.
const QString kLedger = QStringLiteral("供商往来");
}

Gswl::Gswl(QWidget* parent)
    : WorkWindow(codeName(), QStringLiteral("供应商往来窗口"), parent, QString())
{
    m_suppliers = named<QComboBox>(this, "Combo1");
    m_suppliers->setMinimumWidth(220);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("选择供货商"), this));
    top->addWidget(m_suppliers);
    top->addStretch();

    m_grid = named<QTableView>(this, "grd供商往来");
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_model = new PagedTableModel(Database::shared(), kLedger, this);
    QList<PagedTableModel::Column> columns;
    for (const char* f : {"进货日期", "进货单号", "供应商", "进货金额", "付款金额", "未付金额", "应付余额"})
        columns.append({QString::fromUtf8(f), QString::fromUtf8(f), false});
    m_model->setColumns(columns);
    m_grid->setModel(m_model);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(top);
    layout->addWidget(m_grid);
    resize(820, 480);

    on(m_suppliers, &QComboBox::activated, [this](int index) { choose(index); });

    runUnguarded([this] {
        SharedFilters::instance().clear(kLedger);
        Database::shared().each(QStringLiteral("SELECT \"供应商\" FROM gys ORDER BY recno"), {},
                                [this](const Row& r) { m_suppliers->addItem(r.text(0)); });
        // Adding the first item to an empty combo box makes it current, so the selection is taken
        // away again to match the unfiltered ledger.
        m_suppliers->setCurrentIndex(-1);
        m_model->refresh();
        m_grid->resizeColumnsToContents();
    });
}

void Gswl::choose(int index)
{
    if (index < 0)
        return;
    const QString name = text::trim(m_suppliers->itemText(index));
    // The trimmed name is captured by value because the filter's function may run after choose()
    // has returned.
    SharedFilters::instance().set(kLedger, TableFilter::whileAlive(this, [name] {
        return Predicate::raw(QStringLiteral("trim(\"供应商\") = ?"), {name});
    }));
    m_model->refresh();
}

void Gswl::done(int result)
{
    // A narrowed ledger would otherwise follow the user into the next window.
    SharedFilters::instance().clear(kLedger);
    WorkWindow::done(result);
}

}
