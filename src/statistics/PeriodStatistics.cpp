/*
 * Builds a statistics window from a PeriodKind and drives its three actions. run() checks the
 * choices, sums the matching lines, narrows the grid to the same lines and appends one row to the
 * kind's statistics table. The buttons for print() and exportFiles() start disabled and are
 * enabled at the end of a run. Both then work on the statistics table, not on the grid: print()
 * previews its rows for the dates in the boxes and empties it after a successful preview, while
 * exportFiles() writes it out in two forms. An export of the same rows therefore has to come
 * before the preview.
 */
#include "statistics/PeriodStatistics.h"
#include "platform/db/Database.h"
#include "platform/dbf/TableFiles.h"
#include "platform/text/Text.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ExportDialog.h"
#include "platform/ui/Messages.h"
#include "state/AppState.h"
#include "state/ExchangeVariables.h"
#include "statistics/PeriodSelector.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace statistics {

namespace {
// Takes the kind as a parameter because the base class is constructed with this text before m_kind
// is initialised.
QString errorTextOf(const PeriodKind& kind)
{
    return QString::fromUtf8(kind.variantErrors ? ErrorConvention::kFoundText : ErrorConvention::kDefaultText);
}
}

// m_kind is a reference, so the kind passed in must outlive the window; the entries of
// periodKinds() do, being static.
PeriodStatistics::PeriodStatistics(const PeriodKind& kind, QWidget* parent)
    : WorkWindow(kind.code, kind.caption, parent, errorTextOf(kind))
    , m_kind(kind)
{
    Database& db = Database::shared();
    m_period = new PeriodSelector(this);

    const auto combo = [&](const char* name) {
        auto* box = named<CodeCombo>(this, name);
        box->setMinimumWidth(130);
        return box;
    };
    m_storehouse = combo("Combo1");
    m_category = combo("Combo2");
    // For the other kinds m_department stays null; the layout and the binding below test it, and
    // boxText() accepts it.
    if (kind.department)
        m_department = combo("Combo3");

    auto* run = named<QPushButton>(this, "Command1", QStringLiteral("统计"));
    run->setToolTip(QStringLiteral("请先选择前面时间范围"));
    m_print = named<QPushButton>(this, "Command2", QStringLiteral("打印预览"));
    m_export = named<QPushButton>(this, "Command8", QStringLiteral("导出EXCEL及上报数据"));
    for (QPushButton* b : {run, m_print, m_export}) {
        // In a QDialog, Enter would press an auto-default button, so confirming a date or a list
        // entry could start an action.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    m_print->setEnabled(false);
    m_export->setEnabled(false);

    m_purchase = named<QLabel>(this, "Label9");
    m_sale = named<QLabel>(this, "Label11");
    for (QLabel* l : {m_purchase, m_sale}) {
        l->setMinimumWidth(260);
        l->setStyleSheet(QStringLiteral("color: #0000a0;"));
    }
    auto* hint = new QLabel(QStringLiteral("如报送主管部门，点击有上报按钮即可"), this);
    hint->setStyleSheet(QStringLiteral("color: #b00000;"));

    // The model reads the line table the sums come from (kind.lines), not the statistics table
    // that run() appends to.
    m_model = new PagedTableModel(db, kind.lines, this);
    m_model->setColumns(kind.columns);
    m_grid = named<DataGrid>(this, "Grid1", m_model);
    m_grid->setEditable(kind.editableGrid);
    m_grid->fitColumns();

    auto* choices = new QHBoxLayout;
    choices->setSpacing(6);
    const auto addChoice = [&](const QString& label, CodeCombo* box) {
        choices->addWidget(new QLabel(label, this));
        choices->addWidget(box);
        choices->addSpacing(10);
    };
    addChoice(QStringLiteral("选择库"), m_storehouse);
    addChoice(kind.categoryLabel, m_category);
    if (m_department)
        addChoice(QStringLiteral("选择部门"), m_department);
    choices->addWidget(run);
    choices->addStretch();

    auto* results = new QHBoxLayout;
    results->addWidget(m_purchase);
    results->addSpacing(20);
    results->addWidget(m_sale);
    results->addStretch();
    results->addWidget(m_print);
    results->addWidget(m_export);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(m_period);
    layout->addLayout(choices);
    layout->addLayout(results);
    layout->addWidget(hint);
    layout->addWidget(m_grid, 1);
    resize(1000, 660);

    // cgthtj's 统计 has no handler of its own; yhthtj's (empty in the forms it
    // follows) ends the program like the others, with its own text.
    if (kind.code == QLatin1String("cgthtj"))
        on(run, &QPushButton::clicked, [this] { this->run(); });
    else
        onGuarded(run, &QPushButton::clicked, [this] { this->run(); });
    onGuarded(m_print, &QPushButton::clicked, [this] { print(); });
    on(m_export, &QPushButton::clicked, [this] { exportFiles(); });

    load([this, &db] {
        m_storehouse->bind(db, QStringLiteral("yplb"), {QStringLiteral("yplb")});
        m_category->bind(db, QStringLiteral("ypzl"), {QStringLiteral("ypzl")});
        if (m_department)
            m_department->bind(db, QStringLiteral("ypkh"), {QStringLiteral("ypkh")});
        m_model->refresh();
    });
}

void PeriodStatistics::done(int result)
{
    // A cell still being typed in cgthtj's grid is written as if it had been left.
    if (m_kind.editableGrid)
        runUnguarded([this] { m_grid->commitOpenEdit(); });
    WorkWindow::done(result);
}

// Answers an empty text for a null box, so run() and exportFiles() can pass m_department for every
// kind.
QString PeriodStatistics::boxText(CodeCombo* box) const
{
    return box ? text::trim(box->currentText()) : QString();
}

void PeriodStatistics::run()
{
    Selection s;
    s.storehouse = boxText(m_storehouse);
    // Only the storehouse is compulsory; category and department may stay empty.
    if (s.storehouse.isEmpty()) {
        Messages::hint(QStringLiteral("请先选择库"));
        return;
    }
    if (!m_period->check())
        return;
    s.from = m_period->start();
    s.to = m_period->end();
    s.category = boxText(m_category);
    s.department = boxText(m_department);

    Database& db = Database::shared();
    // The grid's own condition: the shared line table stays unfiltered for every other window.
    const Predicate lines = selectedLines(m_kind, s);
    // Must come before the sums: a value still being typed in an editable grid is then written
    // first and counted, instead of changing a line after its amount was summed.
    m_grid->commitOpenEdit();
    // Declared outside the block because the labels and the appended row need the sums after the
    // read has ended.
    Sums sums;
    {
        // One read: the grid takes the count of the lines summed instead of counting again.
        Transaction read(db);
        sums = sumLines(db, m_kind, s);
        // A new selection starts at its first line.
        m_model->setCurrentRow(-1);
        m_model->setFilter(lines.sql(), lines.binds(), sums.lines);
        read.commit();
    }
    m_purchase->setText(m_kind.purchaseLabel + sumText(sums.purchase) + QStringLiteral("元"));
    m_sale->setText(m_kind.saleLabel + sumText(sums.sale) + QStringLiteral("元"));
    // Each run appends, also when the selection is the same as before: two runs over one period
    // leave two rows, and the preview selects both.
    appendRow(db, m_kind, s, sums, reportingUnit(db), appState().g_uid);
    m_print->setEnabled(true);
    m_export->setEnabled(true);
}

void PeriodStatistics::print()
{
    // The dates come from the boxes as they stand now, and printRequest() looks for exactly these
    // two. Changing a box after the run means that the row of that run is no longer selected.
    const QDate from = m_period->start(), to = m_period->end();
    exchange().declare({"sj1", "sj2"});
    exchange().setDate(QStringLiteral("sj1"), from);
    exchange().setDate(QStringLiteral("sj2"), to);
    // A report that could not be shown has said why; the rows stay for the next try.
    if (!ReportService::preview(printRequest(m_kind, from, to)))
        return;
    // Removes the rows of every period, not just those previewed, which is why a failed preview
    // has to return before this line.
    clearTable(Database::shared(), m_kind);
}

void PeriodStatistics::exportFiles()
{
    ExportSpec spec;
    spec.nameParts = exportNameParts(m_kind, boxText(m_category), boxText(m_storehouse), boxText(m_department));
    // A kind with ownFolder passes no place to keep the folder in; the others hand over the shared
    // appState().dir1.
    spec.keepFolderIn = m_kind.ownFolder ? nullptr : &appState().dir1;
    ExportTarget target;
    if (!ExportDialog::choose(spec, target))
        return;
    Database& db = Database::shared();
    // The spreadsheet comes first and the table copy follows only if it succeeded; the closing
    // message needs both. If the copy fails, the spreadsheet already written stays where it is.
    if (!ExportDialog::saveTable(db, m_kind.code, target.path()))
        return;
    try {
        dbf::writeTable(db, m_kind.code, target.folder);
    } catch (const DbError& e) {
        Messages::error(e.message());
        return;
    }
    Messages::show(QStringLiteral("数 据 转 出 完 毕!查看或编辑请打开你选择的文件夹即可。"), MsgIcon::None, MsgButtons::Ok,
                   QStringLiteral("提示"));
}

}
