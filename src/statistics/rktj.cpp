/*
 * Lists the receipt lines of one supplier over a period, narrows them by goods name and exports
 * them. build() queries the database and keeps the rows in m_cur; narrow() filters that copy in
 * memory without a new query. Both hand their rows to showList(), which fills the grid and stores
 * them in m_shown, the list that exportSheet() writes. Column positions tie the parts together:
 * the SELECT order, the headings and the index that narrow() compares have to agree. Narrowing and
 * export stay disabled until a first query has run.
 */
#include "statistics/rktj.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/QueryPreview.h"
#include "state/AppState.h"
#include "statistics/InquiryKit.h"
#include "statistics/PeriodReport.h"
#include "statistics/PeriodSelector.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace statistics {

// The order is that of the SELECT list in supplierReceipts(), from dh to ypsl. A column added to
// one needs its counterpart at the same position in the other.
QStringList receiptListColumns()
{
    return {QStringLiteral("进货单号"), QStringLiteral("进货日期"), QStringLiteral("供应商"), QStringLiteral("药品编号"),
            QStringLiteral("药品名称"), QStringLiteral("单位"),     QStringLiteral("批号"),   QStringLiteral("购进价"),
            QStringLiteral("销售价"),   QStringLiteral("数量")};
}

// The inner join on dh also drops headers that have no lines, so a receipt without goods gives no
// row.
QList<QVariantList> supplierReceipts(Database& db, const QString& supplier, const QDate& from, const QDate& to)
{
    // gys and rkrq are header columns only.
    const Predicate where = Predicate::prefix(QStringLiteral("gys"), text::trim(supplier))
        && Predicate::raw(QStringLiteral("rkrq >= ? AND rkrq <= ?"), {boundDate(from), boundDate(to)});
    QList<QVariantList> out;
    db.each(QStringLiteral("SELECT h.dh, h.rkrq, h.gys, l.ypbh, l.ypmc, l.ypdw, l.ypph, l.gjdj, l.xsj, l.ypsl "
                           "FROM jhzb h JOIN yprk l ON l.dh = h.dh")
                + where.where() + QStringLiteral(" ORDER BY l.ypsl DESC, h.recno, l.recno"),
            where.binds(), [&](const Row& r) {
                QVariantList row;
                // Index 1 is rkrq, turned from its stored text into a date value; the other
                // columns keep the value the database returned.
                for (int i = 0; i < r.size(); ++i)
                    row << (i == 1 ? QVariant(text::dateFromStored(r.text(i))) : r.value(i));
                out << row;
            });
    return out;
}

Rktj::Rktj(QWidget* parent)
    : WorkWindow(codeName(), QStringLiteral("查某段某供应商供应某商品入库查询"), parent)
{
    PeriodCaptions captions;
    captions.year = QStringLiteral("年");
    m_period = new PeriodSelector(this, captions);
    m_supplier = named<QComboBox>(this, "Combo1");
    m_goods = named<QComboBox>(this, "Combo2");
    m_supplier->setMinimumWidth(170);
    m_goods->setMinimumWidth(170);
    m_goods->setEnabled(false);

    auto* run = named<QPushButton>(this, "Command1", QStringLiteral("确定"));
    run->setToolTip(QStringLiteral("请先选择前面时间范围"));
    m_narrow = named<QPushButton>(this, "Command2", QStringLiteral("查询"));
    m_export = named<QPushButton>(this, "Command3", QStringLiteral("导出EXCEL"));
    // Push buttons in a QDialog are auto-default, so without this Enter could press one of them.
    for (QPushButton* b : {run, m_narrow, m_export})
        b->setAutoDefault(false);
    m_narrow->setEnabled(false);
    m_export->setEnabled(false);

    m_grid = named<QTableWidget>(this, "Grid1");
    // Filling with no rows still sets the headings; the grid itself stays hidden until build() has
    // rows to offer.
    QueryPreview::fill(m_grid, receiptListColumns(), {});
    m_grid->hide();

    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("选择供货商"), this));
    choice->addWidget(m_supplier);
    choice->addWidget(run);
    choice->addSpacing(20);
    choice->addWidget(new QLabel(QStringLiteral("选择品名"), this));
    choice->addWidget(m_goods);
    choice->addWidget(m_narrow);
    choice->addStretch();
    choice->addWidget(m_export);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(m_period);
    layout->addLayout(choice);
    layout->addWidget(m_grid, 1);
    resize(1000, 600);

    onGuarded(run, &QPushButton::clicked, [this] { build(); });
    onGuarded(m_narrow, &QPushButton::clicked, [this] { narrow(); });
    onGuarded(m_export, &QPushButton::clicked, [this] { exportSheet(); });

    load([this] {
        Database& db = Database::shared();
        fillList(m_supplier, db, QStringLiteral("gys"), QStringLiteral("供应商"));
        fillList(m_goods, db, QStringLiteral("ypb"), QStringLiteral("ypmc"));
    });
}

void Rktj::showList(const QList<QVariantList>& rows)
{
    m_shown = rows;
    QueryPreview::fill(m_grid, receiptListColumns(), rows);
    m_grid->resizeColumnsToContents();
}

// Both checks come before anything is changed, so a refused run leaves the earlier list and m_cur
// as they were.
void Rktj::build()
{
    if (chosen(m_supplier).isEmpty()) {
        Messages::hint(QStringLiteral("请先选择供应商"));
        return;
    }
    if (!m_period->check())
        return;
    m_cur = supplierReceipts(Database::shared(), chosen(m_supplier), m_period->start(), m_period->end());
    showList(m_cur);
    m_grid->show();
    m_goods->setEnabled(true);
    m_narrow->setEnabled(true);
    m_export->setEnabled(true);
}

// Starts from m_cur and not from the rows on screen, so choosing a second goods name searches the
// whole result again and not just what the first choice left.
void Rktj::narrow()
{
    const QString name = chosen(m_goods);
    if (name.isEmpty()) {
        Messages::hint(QStringLiteral("请先选择药品"));
        return;
    }
    QList<QVariantList> rows;
    // Index 4 is l.ypmc. The trimmed name must match in full, unlike the supplier, which is
    // matched by prefix.
    for (const QVariantList& r : m_cur)
        if (text::trim(r[4].toString()) == name)
            rows << r;
    showList(rows);
}

void Rktj::exportSheet()
{
    ExportSpec spec;
    spec.nameParts = {chosen(m_supplier), chosen(m_goods), QStringLiteral("进货统计")};
    spec.keepFolderIn = &appState().dir1;
    ExportTarget target;
    if (!ExportDialog::choose(spec, target))
        return;
    // The completion message depends on save() reporting success.
    if (!ExportDialog::save(target.path(), receiptListColumns(), m_shown))
        return;
    Messages::hint(QStringLiteral("数 据 转 出 完 毕!查看或编辑请打开你选择的文件夹即可。"));
}

}
