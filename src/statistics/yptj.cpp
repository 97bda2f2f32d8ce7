/*
 * Shows the goods table in an editable grid and counts, prints and exports the stock by class or
 * as a whole. The parts share the standing filter that SharedFilters keeps for the goods table:
 * count() sets it to the chosen storehouse and category, and the total, the sheet print and both
 * exports then read through it. Loading clears it, so until a count these cover all goods, and
 * afterwards the class counted last. Since the filter lives outside the window, it is cleared
 * again on closing and on destruction.
 */
#include "statistics/yptj.h"
#include "platform/db/Database.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "state/AppState.h"
#include "statistics/InquiryKit.h"
#include "statistics/StatisticsTables.h"
#include "statistics/StockCount.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace statistics {

namespace {
// The same name keys the model, the standing filter and the queries; with differing names a filter
// set by count() would not reach the exports.
const QString kGoods = QStringLiteral("ypb");

// The goods the window shows: those the standing filter lets through.
Predicate shown()
{
    // Read anew at each call, so a caller gets the filter as the last count left it.
    return SharedFilters::instance().predicate(kGoods);
}
}

Yptj::Yptj(QWidget* parent)
    : WorkWindow(codeName(), QStringLiteral("库存盘点"), parent, QString::fromUtf8(ErrorConvention::kFoundText))
{
    m_store = named<QComboBox>(this, "Combo1");
    m_category = named<QComboBox>(this, "Combo2");
    for (QComboBox* c : {m_store, m_category})
        c->setMinimumWidth(130);

    m_model = new PagedTableModel(Database::shared(), kGoods, this);
    // Pairs of field name and heading, in grid order.
    const char* columns[][2] = {{"ypk", "库别"},  {"yplb", "大类"},     {"ypxf", "小类"},    {"ypmc", "商品名称"},
                                {"ypbm", "商品别名"}, {"ypgg", "规格"}, {"yphl", "含量"},    {"ypdw", "单位"},
                                {"ypsl", "数量"}, {"xsj", "销售价"},    {"cs", "厂商"},      {"aqcl", "安全存量"},
                                {"kcwz", "库存位置"}};
    QList<PagedTableModel::Column> list;
    for (const auto& c : columns)
        list.append({QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), true});
    m_model->setColumns(list);
    m_grid = new DataGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    // What is typed is written as it stands: no check, nothing recomputed.
    m_grid->setEditable(true);
    // A failed cell write is reported by this signal, as it does not happen inside one of the
    // button handlers.
    connect(m_model, &PagedTableModel::writeFailed, this, [](const QString& message) {
        Messages::show(message, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("提示"));
    });

    m_result = named<QLabel>(this, "Label1");
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* hint = named<QLabel>(this, "Label2", QStringLiteral("如报送主管部门，点击有上报按钮即可"));

    auto* countButton = named<QPushButton>(this, "Command1", QStringLiteral("按类盘点统计"));
    m_printCounts = named<QPushButton>(this, "Command2", QStringLiteral("打印统计预览"));
    m_printCounts->setEnabled(false);
    auto* sheetButton = named<QPushButton>(this, "Command3", QStringLiteral("打印商品盘点表"));
    auto* totalButton = named<QPushButton>(this, "Command4", QStringLiteral("统计总库存"));
    auto* classExport = named<QPushButton>(this, "Command5", QStringLiteral("导出按类库存"));
    auto* allExport = named<QPushButton>(this, "Command6", QStringLiteral("导出所有库存及上报"));
    auto* exitButton = named<QPushButton>(this, "Command7", QStringLiteral("退出"));
    // Enter is also pressed while typing in the grid, and an auto-default button could react to
    // it.
    for (QPushButton* b : {countButton, m_printCounts, sheetButton, totalButton, classExport, allExport, exitButton})
        b->setAutoDefault(false);

    QHBoxLayout* lists = classLists(this, m_store, m_category);
    lists->addWidget(hint);
    lists->addStretch();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {countButton, m_printCounts, sheetButton, totalButton, classExport, allExport})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exitButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(lists);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_result);
    layout->addLayout(buttons);
    resize(1000, 620);

    onGuarded(countButton, &QPushButton::clicked, [this] { count(); });
    // Names its error text itself, kDefaultText, where the other actions go through onGuarded().
    connect(m_printCounts, &QPushButton::clicked, this, [this] {
        ErrorConvention::guarded(this, QString::fromUtf8(ErrorConvention::kDefaultText), [this] { printCounts(); });
    });
    onGuarded(sheetButton, &QPushButton::clicked, [this] { printSheet(); });
    onGuarded(totalButton, &QPushButton::clicked, [this] { totalStock(); });
    onGuarded(classExport, &QPushButton::clicked, [this] { exportClass(); });
    onGuarded(allExport, &QPushButton::clicked, [this] { exportAll(); });
    // reject() ends in done(), so this button also commits an open edit and clears the filter.
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    load([this] {
        // Has to come before refresh(): a filter left standing on the goods table would otherwise
        // limit the first list.
        SharedFilters::instance().clear(kGoods);
        Database& db = Database::shared();
        fillList(m_store, db, QStringLiteral("yplb"), QStringLiteral("yplb"));
        fillList(m_category, db, QStringLiteral("ypzl"), QStringLiteral("ypzl"));
        m_model->refresh();
        m_grid->fitColumns();
    });
}

// Covers a window destroyed without passing through done(), so that its filter does not outlast
// it.
Yptj::~Yptj()
{
    SharedFilters::instance().clear(kGoods);
}

// The open cell is committed first, while the filter the user was working under still stands; only
// then is the filter dropped and the dialog closed.
void Yptj::done(int result)
{
    m_grid->commitOpenEdit();
    SharedFilters::instance().clear(kGoods);
    WorkWindow::done(result);
}

// Both lists must be chosen before anything changes. The count then replaces the standing filter,
// which also decides what later totals, prints and exports cover.
void Yptj::count()
{
    const QString store = chosen(m_store);
    const QString category = chosen(m_category);
    if (store.isEmpty()) {
        Messages::hint(QStringLiteral("请先选择库"));
        return;
    }
    if (category.isEmpty()) {
        Messages::hint(QStringLiteral("请先选择大类"));
        return;
    }
    Database& db = Database::shared();
    const Predicate cls = goodsOfClass(store, category);
    SharedFilters::instance().set(kGoods, TableFilter(cls));
    m_model->refresh();
    // Summed with the very predicate given to the filter, so the result line and the grid speak of
    // the same goods.
    const StockSums sums = sumGoods(db, cls);
    m_result->setText(countLine(store, category, sums));
    appendCount(db, reportingUnit(db), Clock::today(), store, category, sums, appState().g_uid);
    m_printCounts->setEnabled(true);
    Messages::hint(QStringLiteral("该类盘点和统计请点击导出按钮"));
}

// The preview has to come before the DELETE, and throwsOnFailure matters here: a failed preview
// leaves by exception, so the counts are still in kctj for another attempt.
void Yptj::printCounts()
{
    ReportRequest request;
    request.layout = QStringLiteral("kctj");
    request.table = QStringLiteral("kctj");
    request.where = Predicate::equals(QStringLiteral("统计日期"), text::dateToStored(Clock::today()));
    request.throwsOnFailure = true;
    ReportService::preview(request);
    // Rows of every date go, not only those shown.
    Database::shared().exec(QStringLiteral("DELETE FROM kctj"));
}

void Yptj::printSheet()
{
    ReportRequest request;
    request.layout = QStringLiteral("yppd");
    request.table = kGoods;
    // The goods the last count let through, narrowed by the lists as they stand.
    request.where = shown() && goodsOfClass(chosen(m_store), chosen(m_category));
    request.throwsOnFailure = true;
    ReportService::preview(request);
}

// Follows the standing filter alone; changing the lists without a new count does not change the
// total.
void Yptj::totalStock()
{
    m_result->setText(totalLine(sumGoods(Database::shared(), shown())));
}

// The lists are read once, before the dialog, so the file name and the exported rows come from the
// same choice. The query runs only after a target has been chosen.
void Yptj::exportClass()
{
    const QString store = chosen(m_store);
    const QString category = chosen(m_category);
    const ExportSpec spec = generatingExport({store, category, QStringLiteral("盘点表")}, &appState().dir1);
    ExportTarget target;
    if (!ExportDialog::choose(spec, target))
        return;
    const QList<QVariantList> rows = tableRows(Database::shared(), kGoods, shown() && goodsOfClass(store, category), countFields());
    if (!ExportDialog::save(target.path(), countFields(), rows))
        return;
    Messages::hint(QStringLiteral("已生成药品盘点表并保存在选择文件夹里。查看或编辑请打开你选择的文件夹即可看到药品盘点EXCEL报表，"
                                  "你可对报表进行修改成你所要的报表样式。"));
}

// Writes two files into the chosen folder: the spreadsheet with countFields(), then ypb.dbf with
// the full field list of the goods table. The second is attempted only if the first was saved, and
// the closing message needs both.
void Yptj::exportAll()
{
    const ExportSpec spec = generatingExport({QStringLiteral("总库存盘点表")}, &appState().dir1);
    ExportTarget target;
    if (!ExportDialog::choose(spec, target))
        return;
    Database& db = Database::shared();
    if (!ExportDialog::save(target.path(), countFields(), tableRows(db, kGoods, shown(), countFields())))
        return;
    const TableDef& goods = schema::get(kGoods);
    const QList<QVariantMap> copy = tableMaps(db, kGoods, shown(), goods.fieldNames());
    // The file name is appended directly, so target.folder must already end with a separator.
    if (!saveCopy(target.folder + QStringLiteral("ypb.dbf"), goods.fields, copy))
        return;
    Messages::hint(QStringLiteral("数 据 转 出 完 毕!查看或编辑请打开你选择的文件夹即可。"));
}

}
