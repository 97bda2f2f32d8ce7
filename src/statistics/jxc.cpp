/*
 * Lists the figures of a period for one storehouse and category and then closes the period, in two
 * variants told apart by full(). run() checks the choices, reads the list into m_cur, shows it and
 * then closes; exportSheet writes the kept m_cur, while the two prints query again at each click.
 * The query, the grid and the export must get the same full(), since it decides which columns the
 * rows have.
 */
#include "statistics/jxc.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/QueryPreview.h"
#include "platform/ui/ReportService.h"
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

namespace {
const QString kListTable = QStringLiteral("进销存报表");
const QString kSummaryTable = QStringLiteral("进销汇总表");

// Replaces the report table in the program folder, then previews its layout over all its
// rows; the layout's head names what the rows cover.
void printTable(const QString& table, const QList<QVariantList>& rows, const PeriodQuery& covered)
{
    ReportRequest request;
    request.layout = table;
    request.table = table;
    // The table is written before the preview, which gets the result of the writing in its
    // request.
    request.rows = writeReportTable(appState().programDir, table, rows);
    // Taken from the query behind the rows, so the head cannot name another period than the one
    // queried.
    request.globals = {{QStringLiteral("库别"), covered.store}, {QStringLiteral("类别"), covered.category},
                       {QStringLiteral("开始日期"), covered.from}, {QStringLiteral("结束日期"), covered.to}};
    ReportService::preview(request);
}
}

// Code name and caption come from the parameter, because m_variant is not yet set while the base
// class is built; full() can be used only in the body.
Jxc::Jxc(Variant variant, QWidget* parent)
    : WorkWindow(codeName(variant), variant == Variant::Jxc ? QStringLiteral("进销存分类统计窗口") : QStringLiteral("进销存统计"),
                 parent, QString())
    , m_variant(variant)
{
    m_store = named<QComboBox>(this, "Combo1");
    m_category = named<QComboBox>(this, "Combo2");
    for (QComboBox* c : {m_store, m_category})
        c->setMinimumWidth(130);
    PeriodCaptions captions;
    captions.start = QStringLiteral("上次结账时间");
    captions.end = QStringLiteral("至本次结账时间");
    m_period = new PeriodSelector(this, captions);
    // jxchl's start moves only by its arrows.
    m_period->startBox()->setReadOnly(!full());

    auto* runButton = named<QPushButton>(this, "Command1", QStringLiteral("确定"));
    auto* exitButton = named<QPushButton>(this, "Command2", QStringLiteral("退出"));
    m_export = named<QPushButton>(this, "Command3", QStringLiteral("导出EXCEL报表"));
    // There is nothing to export until run() has filled m_cur.
    m_export->setEnabled(false);
    QList<QPushButton*> buttons {runButton, m_export};
    if (full()) {
        auto* listPrint = named<QPushButton>(this, "Command4", QStringLiteral("按大类打印"));
        auto* summaryPrint = named<QPushButton>(this, "Command5", QStringLiteral("分类汇总"));
        buttons << listPrint << summaryPrint;
        on(listPrint, &QPushButton::clicked, [this] { printList(); });
        on(summaryPrint, &QPushButton::clicked, [this] { printSummary(); });
    }
    // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press one;
    // Command1 closes a period.
    for (QPushButton* b : buttons)
        b->setAutoDefault(false);
    exitButton->setAutoDefault(false);

    m_grid = named<QTableWidget>(this, "Grid1");
    // No rows are passed, so this sets up the headings alone; the grid stays hidden until the
    // first run.
    QueryPreview::fill(m_grid, periodColumns(full()), {});
    m_grid->hide();

    QHBoxLayout* lists = classLists(this, m_store, m_category);
    lists->addStretch();
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons)
        row->addWidget(b);
    row->addStretch();
    row->addWidget(exitButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addLayout(lists);
    layout->addWidget(m_period);
    layout->addLayout(row);
    layout->addWidget(m_grid, 1);
    layout->addStretch(0);
    resize(1000, 620);

    // The window carries no error handler of its own.
    on(runButton, &QPushButton::clicked, [this] { run(); });
    on(m_export, &QPushButton::clicked, [this] { exportSheet(); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last because it fills widgets made above: the two lists and the start, which is the
    // last closing.
    runUnguarded([this] {
        Database& db = Database::shared();
        fillList(m_store, db, QStringLiteral("yplb"), QStringLiteral("yplb"));
        fillList(m_category, db, QStringLiteral("ypzl"), QStringLiteral("ypzl"));
        m_period->setStart(lastClosing(db));
    });
}

// The checks come before any reading or writing, so a missing choice or a refused period leaves
// the grid, m_cur and the goods as they were.
void Jxc::run()
{
    if (chosen(m_store).isEmpty()) {
        Messages::hint(full() ? QStringLiteral("请先选择库") : QStringLiteral("请先选择药库"));
        return;
    }
    if (chosen(m_category).isEmpty()) {
        Messages::hint(QStringLiteral("请先选择大类"));
        return;
    }
    if (!m_period->check())
        return;
    Database& db = Database::shared();
    // The list shows the figures of the previous close; the close follows it.
    m_cur = periodList(db, {chosen(m_store), chosen(m_category), m_period->start(), m_period->end(), full()});
    QueryPreview::fill(m_grid, periodColumns(full()), m_cur);
    m_grid->resizeColumnsToContents();
    m_grid->show();
    m_export->setEnabled(true);
    // Gets the end date but neither storehouse nor category, so the close is not limited to the
    // goods listed. If it throws, the list is already on screen and can be exported.
    closePeriod(db, m_period->end());
}

// Takes the boxes as they stand at the click and queries afresh, so the print can differ from the
// grid, which shows the last run.
void Jxc::printList()
{
    const PeriodQuery query {chosen(m_store), chosen(m_category), m_period->start(), m_period->end(), true};
    printTable(kListTable, periodList(Database::shared(), query), query);
}

void Jxc::printSummary()
{
    // Every storehouse and category.
    const PeriodQuery query {QString(), QString(), m_period->start(), m_period->end(), true};
    // Only the two dates reach the summary; the query's empty storehouse and category serve the
    // globals of the layout's head.
    printTable(kSummaryTable, categorySummary(Database::shared(), query.from, query.to), query);
}

void Jxc::exportSheet()
{
    // The folder is this click's own: dir1 stays as it was.
    ExportSpec spec = generatingExport({QStringLiteral("药品进销存报表")}, nullptr);
    spec.firstPrompt = QStringLiteral("请选择要生成EXCEL进销存报表的文件夹路径：");
    ExportTarget target;
    if (!ExportDialog::choose(spec, target))
        return;
    // Writes the rows kept by the last run, not a new query, since the close that followed them
    // may have changed the figures. A false result ends the export without the closing hint.
    if (!ExportDialog::save(target.path(), periodColumns(full()), m_cur))
        return;
    Messages::hint(QStringLiteral("已生成进销存报表并保存在选择文件夹里。查看或编辑请打开你选择的文件夹即可看到进销存报表，"
                                  "你可对报表进行修改成你所要的报表样式。"));
}

}
