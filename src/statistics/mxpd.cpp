/*
 * Narrows three grids to one goods item, and two of them to a period as well, through filters kept
 * in SharedFilters under the table names. query() sets the filters and reset() lifts them, each
 * refreshing the models afterwards; lookUpCode and exportLines read them back, so both follow the
 * last query. As the filters lie outside the window, they are cleared at load and again at its
 * end. The drop-down lists merely fill the code and name fields, which are what query() reads.
 */
#include "statistics/mxpd.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/Schema.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "state/AppState.h"
#include "statistics/InquiryKit.h"
#include "statistics/PeriodReport.h"
#include "statistics/PeriodSelector.h"
#include "statistics/StockCount.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace statistics {

namespace {
const QString kGoods = QStringLiteral("ypb");
const QString kReceipts = QStringLiteral("yprk");
const QString kAllocations = QStringLiteral("ckmx");

// Code and name compared exactly, both sides trimmed.
Predicate trimmedIs(const QString& field, const QString& value)
{
    // The field is trimmed in SQL and the value here, so "A01 " typed in the box finds a row
    // holding " A01". The value travels as a bind and only the quoted field name enters the text.
    return Predicate::raw(QStringLiteral("trim(%1) = ?").arg(schema::quoted(field)), {text::trim(value)});
}

// Both bounds belong to the period. The condition needs an rq field, so query() and exportLines
// leave it off the goods table.
Predicate datedIn(const QDate& from, const QDate& to)
{
    return Predicate::raw(QStringLiteral("rq >= ? AND rq <= ?"), {boundDate(from), boundDate(to)});
}

QList<PagedTableModel::Column> columnsOf(std::initializer_list<std::pair<const char*, const char*>> list)
{
    QList<PagedTableModel::Column> out;
    for (const auto& [field, header] : list)
        out.append({QString::fromUtf8(field), QString::fromUtf8(header), false});
    return out;
}
}

Mxpd::Mxpd(QWidget* parent)
    : WorkWindow(codeName(), QStringLiteral("按具体时段查具体商品进销明细及库存窗口"), parent,
                 QString::fromUtf8(ErrorConvention::kFoundText))
{
    m_period = new PeriodSelector(this);
    m_code = named<QLineEdit>(this, "Text3");
    m_name = named<QLineEdit>(this, "Text4");
    m_codeList = named<QComboBox>(this, "Combo1");
    m_nameList = named<QComboBox>(this, "Combo2");
    for (QComboBox* c : {m_codeList, m_nameList})
        c->setMinimumWidth(200);
    m_code->setFixedWidth(130);
    m_name->setFixedWidth(170);

    auto* queryButton = named<QPushButton>(this, "Command1", QStringLiteral("查该品该段进出明细"));
    auto* resetButton = named<QPushButton>(this, "Command2", QStringLiteral("重置时间和品名"));
    auto* receiptExport = named<QPushButton>(this, "Command3", QStringLiteral("导出该段该品进货明细"));
    auto* allocationExport = named<QPushButton>(this, "Command4", QStringLiteral("导出该段该品调拔明细"));
    auto* goodsExport = named<QPushButton>(this, "Command5", QStringLiteral("导出该段该品库存"));
    auto* exitButton = named<QPushButton>(this, "Command6", QStringLiteral("退出"));
    // Keeps Enter in one of the text fields from pressing a button, as auto-default buttons of a
    // dialog would.
    for (QPushButton* b : {queryButton, resetButton, receiptExport, allocationExport, goodsExport, exitButton})
        b->setAutoDefault(false);

    // The models are refreshed in the load step below, once filters left on their tables have been
    // cleared.
    Database& db = Database::shared();
    m_goods = new PagedTableModel(db, kGoods, this);
    m_goods->setColumns(columnsOf({{"ypbh", "商品编号"}, {"ypmc", "商品名称"}, {"yplb", "种类"}, {"ypxf", "小类"},
                                   {"ypgg", "规格"}, {"ypdw", "大单位"}, {"xdw", "小单位"}, {"dxbs", "倍数"},
                                   {"ypsl", "数量"}, {"zjjj", "最近进价"}, {"gjdj", "购进单价"}, {"jcl", "加成率"},
                                   {"xsj", "销售价"}, {"kcje", "库存金额"}, {"cs", "厂商"}, {"aqcl", "安全存量"},
                                   {"kcwz", "库存位置"}}));
    m_receipts = new PagedTableModel(db, kReceipts, this);
    m_receipts->setColumns(columnsOf({{"dh", "入库单号"}, {"rq", "入库日期"}, {"yk", "库别"}, {"yplb", "种类"},
                                      {"ypbh", "商品编号"}, {"ypmc", "商品名称"}, {"ypgg", "规格"}, {"ypdw", "单位"},
                                      {"ypsl", "数量"}, {"ypph", "生产批号"}, {"gjdj", "购进单价"}, {"xsj", "销售价"}}));
    m_allocations = new PagedTableModel(db, kAllocations, this);
    m_allocations->setColumns(columnsOf({{"dh", "单号"}, {"rq", "出库日期"}, {"yk", "库别"}, {"yh", "调出单位"},
                                         {"yplb", "种类"}, {"ypbh", "商品编号"}, {"ypmc", "商品名称"}, {"ypgg", "规格"},
                                         {"ypdw", "单位"}, {"ypsl", "数量"}, {"gjdj", "进价"}, {"xsj", "销售价"},
                                         {"ypph", "生产批号"}, {"cs", "厂商"}}));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(m_period);
    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(QStringLiteral("请输入商品编号"), this), 0, 0);
    choice->addWidget(m_code, 0, 1);
    choice->addWidget(m_codeList, 0, 2);
    choice->addWidget(new QLabel(QStringLiteral("或请输入商品名称"), this), 1, 0);
    choice->addWidget(m_name, 1, 1);
    choice->addWidget(m_nameList, 1, 2);
    choice->addWidget(named<QLabel>(this, "Label1", QStringLiteral("只能输入一种查询方式")), 0, 3);
    choice->addWidget(queryButton, 0, 4);
    choice->addWidget(resetButton, 1, 4);
    choice->setColumnStretch(3, 1);
    layout->addLayout(choice);
    const struct {
        const char* name;
        const char* caption;
        PagedTableModel* model;
    } grids[] = {{"Grid1", "商品库存", m_goods}, {"Grid2", "入库明细", m_receipts}, {"Grid3", "出库明细", m_allocations}};
    for (const auto& g : grids) {
        layout->addWidget(new QLabel(QString::fromUtf8(g.caption), this));
        auto* grid = new DataGrid(g.model, this);
        grid->setObjectName(QString::fromUtf8(g.name));
        grid->setEditable(false);
        m_grids << grid;
        // Spare height is shared 2 : 3 : 3, so the goods grid gets a quarter and each of the line
        // grids three eighths.
        layout->addWidget(grid, g.model == m_goods ? 2 : 3);
    }
    layout->addLayout(buttonRow({receiptExport, allocationExport, goodsExport, exitButton}));
    resize(1000, 700);

    // textEdited fires for typing but not for setText, so filling the field from the list does not
    // come through here; codeChosen calls the lookup itself.
    onGuarded(m_code, &QLineEdit::textEdited, [this] { lookUpCode(); });
    onGuarded(m_codeList, qOverload<int>(&QComboBox::activated), [this](int row) { codeChosen(row); });
    onGuarded(m_nameList, qOverload<int>(&QComboBox::activated), [this](int row) { nameChosen(row); });
    onGuarded(queryButton, &QPushButton::clicked, [this] { query(); });
    onGuarded(resetButton, &QPushButton::clicked, [this] { reset(); });
    onGuarded(receiptExport, &QPushButton::clicked, [this] {
        // The sheet has a field list of its own, in column order, independent of the columns of
        // the grid.
        exportLines(kReceipts,
                    {QStringLiteral("dh"), QStringLiteral("rq"), QStringLiteral("yk"), QStringLiteral("ypbh"),
                     QStringLiteral("ypmc"), QStringLiteral("ypgg"), QStringLiteral("ypdw"), QStringLiteral("ypsl"),
                     QStringLiteral("gjdj"), QStringLiteral("xsj"), QStringLiteral("ypph")},
                    QStringLiteral("进货明细"));
    });
    onGuarded(allocationExport, &QPushButton::clicked, [this] {
        exportLines(kAllocations,
                    {QStringLiteral("dh"), QStringLiteral("rq"), QStringLiteral("yk"), QStringLiteral("yh"),
                     QStringLiteral("ypbh"), QStringLiteral("ypmc"), QStringLiteral("ypgg"), QStringLiteral("ypdw"),
                     QStringLiteral("ypsl"), QStringLiteral("gjdj"), QStringLiteral("xsj"), QStringLiteral("ypph")},
                    QStringLiteral("调拔明细"));
    });
    onGuarded(goodsExport, &QPushButton::clicked, [this] { exportLines(kGoods, countFields(), QStringLiteral("库存盘点表")); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    load([this] {
        // A filter left by another window would narrow the grids from the start, so this precedes
        // the first refresh. yphb is cleared too, although no grid here shows it.
        for (const QString& t : {kGoods, QStringLiteral("yphb"), kReceipts, kAllocations})
            SharedFilters::instance().clear(t);
        QStringList codeEntries, nameEntries;
        // One pass fills four parallel lists: code 001 with name X gives the entries "001  X" and
        // "X  001", and both stand at the same row as their m_codes and m_names values. codeChosen
        // and nameChosen index by that row, so the entries must keep this order. The statement
        // carries no filter and lists the goods of the whole table.
        Database::shared().each(QStringLiteral("SELECT ypbh, ypmc FROM ypb ORDER BY recno"), {}, [&](const Row& r) {
            m_codes << r.text(0);
            m_names << r.text(1);
            codeEntries << r.text(0) + QStringLiteral("  ") + r.text(1);
            nameEntries << r.text(1) + QStringLiteral("  ") + r.text(0);
        });
        fillEntries(m_codeList, codeEntries);
        fillEntries(m_nameList, nameEntries);
        refreshGrids();
        for (DataGrid* g : m_grids)
            g->fitColumns();
    });
}

// Covers a window deleted without passing through done(), whose filters would otherwise stay on
// the shared tables.
Mxpd::~Mxpd()
{
    for (const QString& t : {kGoods, kReceipts, kAllocations})
        SharedFilters::instance().clear(t);
}

// Accepting, rejecting and closing a QDialog come through here, the exit button's reject included.
// The filters go before the base class ends the dialog, so whoever continues after it finds the
// tables without them.
void Mxpd::done(int result)
{
    for (const QString& t : {kGoods, kReceipts, kAllocations})
        SharedFilters::instance().clear(t);
    WorkWindow::done(result);
}

// Has to follow a change of filters, or the grids go on showing the rows of the earlier ones.
void Mxpd::refreshGrids()
{
    for (PagedTableModel* m : {m_goods, m_receipts, m_allocations})
        m->refresh();
}

void Mxpd::lookUpCode()
{
    // Among the goods the window shows: after a query only the queried item.
    const Predicate p = SharedFilters::instance().predicate(kGoods) && trimmedIs(QStringLiteral("ypbh"), m_code->text());
    // When several goods share the code, the one with the lowest recno gives the name.
    const QVariant name = Database::shared().scalar(QStringLiteral("SELECT ypmc FROM ypb") + p.where()
                                                        + QStringLiteral(" ORDER BY recno LIMIT 1"),
                                                    p.binds());
    // A null result empties the name, so a half-typed code does not keep the name of an earlier
    // match.
    m_name->setText(name.isNull() ? QString() : name.toString());
}

void Mxpd::codeChosen(int row)
{
    if (row < 0)
        return;
    m_code->setText(m_codes.value(row));
    // setText does not emit textEdited, so the name has to be fetched explicitly.
    lookUpCode();
    // Both lists stay locked until reset(), so a second choice cannot be mixed into the first; the
    // text fields can still be edited.
    m_codeList->setEnabled(false);
    m_nameList->setEnabled(false);
}

void Mxpd::nameChosen(int row)
{
    if (row < 0)
        return;
    // Leaves the code field alone. query() goes by name only while that field is empty.
    m_name->setText(m_names.value(row));
    m_codeList->setEnabled(false);
    m_nameList->setEnabled(false);
}

void Mxpd::query()
{
    const QString code = text::trim(m_code->text());
    const QString name = text::trim(m_name->text());
    // With both fields filled the code decides, since the lookup puts the name beside a code it
    // finds: 001 with name X filters on ypbh = 001. A name alone is matched against ypmc. A code
    // alone, as left by a lookup without a match, or two empty fields return before any filter is
    // touched, and the grids keep their rows.
    Predicate item;
    if (!code.isEmpty() && !name.isEmpty())
        item = trimmedIs(QStringLiteral("ypbh"), code);
    else if (!name.isEmpty())
        item = trimmedIs(QStringLiteral("ypmc"), name);
    else
        return;
    const Predicate period = datedIn(m_period->start(), m_period->end());
    SharedFilters& filters = SharedFilters::instance();
    // The goods row shows present stock and takes no period, while the lines must match item and
    // period: with March chosen, a receipt of 5 April drops out but the goods row stays.
    filters.set(kGoods, TableFilter(item));
    filters.set(kReceipts, TableFilter(item && period));
    filters.set(kAllocations, TableFilter(item && period));
    refreshGrids();
}

void Mxpd::reset()
{
    m_code->clear();
    m_name->clear();
    // Lifting the filters also widens lookUpCode, which after a query searches only the queried
    // item.
    for (const QString& t : {kGoods, kReceipts, kAllocations})
        SharedFilters::instance().clear(t);
    m_codeList->setEnabled(true);
    m_nameList->setEnabled(true);
    refreshGrids();
}

void Mxpd::exportLines(const QString& table, const QStringList& fields, const QString& suffix)
{
    // Passes dir1, unlike the export of jxc, which passes no folder variable and leaves dir1 as it
    // was.
    const ExportSpec spec = generatingExport({m_name->text(), suffix}, &appState().dir1);
    ExportTarget target;
    if (!ExportDialog::choose(spec, target))
        return;
    // The lines the grid shows that lie in the period as the boxes now hold it.
    Predicate where = SharedFilters::instance().predicate(table);
    // The filter keeps the period of the last query, and the boxes may have moved since, so a line
    // must lie in both: queried for March, with the boxes now at 15 March to 15 April, the sheet
    // holds 15 to 31 March. Before a query or after a reset the boxes alone set the period, for
    // the lines of all goods.
    if (table != kGoods)
        where = where && datedIn(m_period->start(), m_period->end());
    // The same field list selects the values and is given to the sheet, which keeps the two in
    // step. A false result skips the message of completion.
    if (!ExportDialog::save(target.path(), fields, tableRows(Database::shared(), table, where, fields)))
        return;
    Messages::hint(QStringLiteral("数 据 转 出 完 毕!查看或编辑请打开你选择的文件夹即可。"));
}

}
