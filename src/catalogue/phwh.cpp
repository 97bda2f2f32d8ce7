/*
 * Finds batches without stock and deletes them while holding the batch table in sole use. The
 * constructor takes the hold in m_use, and exec() refuses to open the window without it. The
 * search narrows the grid through SharedFilters, and both delete paths ask first, run their own
 * SQL and refresh. done() packs the database, then gives up the hold and clears the filter.
 */
#include "catalogue/phwh.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include "state/AppState.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace catalogue {

namespace {
const QString kBatches = QStringLiteral("yphb");

bool askDelete()
{
    return Messages::askYesNo(QStringLiteral("是否确认删除当前记录？"), QStringLiteral("删除记录"));
}

void deleted()
{
    Messages::show(QStringLiteral("该药品批号删除成功。"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
}
}

Phwh::Phwh(QWidget* parent)
    : WorkWindow(QStringLiteral("phwh"), QStringLiteral("商品批号为零删除窗口"), parent, QString::fromUtf8(ErrorConvention::kDefaultText))
{
    m_rows = new PagedTableModel(Database::shared(), kBatches, this);
    m_rows->setColumns({{QStringLiteral("ypbh"), QStringLiteral("商品编号")}, {QStringLiteral("ypmc"), QStringLiteral("商品名称")},
                        {QStringLiteral("yppy"), QStringLiteral("拼音")}, {QStringLiteral("ypsl"), QStringLiteral("数量")},
                        {QStringLiteral("ypph"), QStringLiteral("批号")}, {QStringLiteral("ypyxq"), QStringLiteral("有效期")}});
    m_grid = named<QTableView>(this, "grdYphb");
    m_grid->setModel(m_rows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setColumnWidth(0, 125);
    m_grid->setColumnWidth(1, 150);

    auto* find = named<QPushButton>(this, "Command1", QStringLiteral("搜索批号为零"));
    auto* one = named<QPushButton>(this, "Command12", QStringLiteral("逐个删除"));
    auto* all = named<QPushButton>(this, "Command2", QStringLiteral("成批删除"));
    for (QPushButton* b : {find, one, all})
        b->setAutoDefault(false);
    auto* hint = named<QLabel>(this, "Label1", QStringLiteral("逐个删除提示：搜索后选中要删除的商品再点删除即可"));
    hint->setStyleSheet(QStringLiteral("color: #a00000;"));

    auto* row = new QHBoxLayout;
    row->addWidget(find);
    row->addWidget(hint, 1);
    row->addWidget(one);
    row->addWidget(all);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(row);
    resize(820, 560);

    on(find, &QPushButton::clicked, [this] {
        // The search also lists negative quantities, which the bulk delete leaves alone. Of
        // batches with 5, 0 and -2 it shows the last two; removeZeros() deletes the 0, and
        // removeCurrent() can delete either.
        SharedFilters::instance().set(kBatches, TableFilter(Predicate::raw(QStringLiteral("ypsl <= 0"))));
        m_rows->refresh();
    });
    // Wraps both deletes so that their errors are reported with kFoundText. The handlers capture
    // it by value, since this local is gone once the constructor ends.
    const auto found = [this](const std::function<void()>& f) {
        ErrorConvention::guarded(this, QString::fromUtf8(ErrorConvention::kFoundText), f);
    };
    connect(one, &QPushButton::clicked, this, [this, found] { found([this] { removeCurrent(); }); });
    connect(all, &QPushButton::clicked, this, [this, found] { found([this] { removeZeros(); }); });

    load([this] {
        m_use = std::make_unique<TableUse>(TableUse::lockDirFor(appState().programDir), kBatches, TableUse::Mode::Sole);
        // On failure m_use is reset, because exec() reads an empty m_use as "do not open". The
        // filter is cleared and rows are loaded only once the hold is gained.
        if (!m_use->acquire()) {
            m_use.reset();
            Messages::show(QString::fromUtf8(kBatchesInUse), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("提示"));
            return;
        }
        SharedFilters::instance().clear(kBatches);
        m_rows->refresh();
        // Makes the first row current so that removeCurrent() has a row to work on from the start.
        if (m_rows->rowCount() > 0)
            m_grid->setCurrentIndex(m_rows->index(0, 0));
    });
}

Phwh::~Phwh() = default;

int Phwh::exec()
{
    if (!m_use)
        return Rejected;
    return WorkWindow::exec();
}

void Phwh::removeCurrent()
{
    if (!askDelete())
        return;
    const int row = m_grid->currentIndex().row();
    const qint64 recno = m_rows->recnoAt(row);
    // With no current row the index gives row -1, and a negative recno ends the delete here.
    if (recno < 0)
        return;
    // Only a batch that holds nothing may go: its quantity is part of the stock.
    const int gone = Database::shared().exec(QStringLiteral("DELETE FROM yphb WHERE recno = ? AND ypsl <= 0"), {recno});
    if (gone == 0) {
        Messages::warn(QStringLiteral("该批号仍有库存，不能删除！"));
        return;
    }
    deleted();
    m_rows->refresh();
}

// Works on the whole table, whatever the grid is narrowed to or has selected.
void Phwh::removeZeros()
{
    if (!askDelete())
        return;
    Database::shared().exec(QStringLiteral("DELETE FROM yphb WHERE ypsl = 0"));
    deleted();
    m_rows->refresh();
}

void Phwh::done(int result)
{
    if (m_use) {
        // The deleted rows are gone from every read already; a pack that another
        // copy's open read prevents is said, and the window still closes.
        runUnguarded([] { Database::shared().vacuum(); });
        // The hold is given up only after the pack, so the table stays in sole use while the file
        // is rewritten.
        m_use.reset();
    }
    SharedFilters::instance().clear(kBatches);
    WorkWindow::done(result);
}

}
