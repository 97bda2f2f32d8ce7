/*
 * Shows the goods table and singles out items whose stock is under the safety stock. The first
 * button puts a condition into the filter shared under the table name and refreshes the grid; the
 * export reads that same filter, so it follows what the grid was last told to show. Browsing and
 * the report preview apply the shortage condition themselves and work whether or not the grid is
 * filtered. Because the filter outlives the window object, it is cleared on opening and again in
 * done().
 */
#include "receipts/ypcg.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ExportDialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/QueryPreview.h"
#include "platform/ui/ReportService.h"
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace receipts {

namespace {
const QString kGoods = QStringLiteral("ypb");

// Strictly less: stock equal to the safety stock is enough.
Predicate isShort()
{
    // Used by the grid filter and the report; browseShort() spells out the same comparison in its
    // SQL, so a change here must be made there too. A null on either side makes the comparison
    // null, and the row is left out.
    return Predicate::raw(QStringLiteral("ypsl < aqcl"));
}
}

Ypcg::Ypcg(QWidget* parent)
    : WorkWindow(codeName(), QStringLiteral("商品采购"), parent, QString::fromUtf8(ErrorConvention::kFoundText))
{
    auto* showButton = named<QPushButton>(this, "Command1", QStringLiteral("查询库存不足商品"));
    auto* browseButton = named<QPushButton>(this, "Command2", QStringLiteral("浏览库存不足商品"));
    auto* previewButton = named<QPushButton>(this, "Command3", QStringLiteral("预览库存不足采购表"));
    auto* exportButton = named<QPushButton>(this, "Command4", QStringLiteral("导出EXCEL编辑"));
    auto* exitButton = named<QPushButton>(this, "Command6", QStringLiteral("退出"));
    // Without this, Enter in the dialog could click a button.
    for (QPushButton* b : {showButton, browseButton, previewButton, exportButton, exitButton})
        b->setAutoDefault(false);

    m_grid = named<QTableView>(this, "grdYpb");
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing on a cell starts editing as well as a double click, in columns the model lets the
    // user change.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_model = new PagedTableModel(Database::shared(), kGoods, this);
    // Stock, prices and codes change only through documents; the safety stock is the user's.
    const char* columns[][2] = {{"yplb", "库别"}, {"ypxf", "类别"}, {"ypbh", "商品编号"}, {"ypmc", "商品名称"},
                                {"ypbm", "商品别名"}, {"ypgg", "规格"}, {"yphl", "含量"}, {"ypdw", "单位"},
                                {"ypsl", "数量"}, {"xsj", "销售价"}, {"cs", "厂商"}, {"aqcl", "安全存量"}};
    QList<PagedTableModel::Column> list;
    // The third value is true for aqcl alone, which leaves the safety stock as the editable
    // column.
    for (const auto& c : columns)
        list.append({QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), qstrcmp(c[0], "aqcl") == 0});
    m_model->setColumns(list);
    m_grid->setModel(m_model);
    // A failed cell write arrives as a signal, outside the button handlers, so it is reported
    // here.
    connect(m_model, &PagedTableModel::writeFailed, this, [](const QString& message) {
        Messages::show(message, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("提示"));
    });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {showButton, browseButton, previewButton, exportButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(1000, 620);

    onGuarded(showButton, &QPushButton::clicked, [this] { showShort(); });
    onGuarded(browseButton, &QPushButton::clicked, [this] { browseShort(); });
    onGuarded(previewButton, &QPushButton::clicked, [this] { previewShort(); });
    on(exportButton, &QPushButton::clicked, [this] { exportSheet(); });
    // reject() ends in done(), so leaving by this button also clears the shared filter.
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    load([this] {
        // Every goods item at opening, whatever another window left on the table.
        SharedFilters::instance().clear(kGoods);
        m_model->refresh();
        m_grid->resizeColumnsToContents();
    });
}

void Ypcg::showShort()
{
    // The filter must be set before refresh(), which reloads the grid under it. It also narrows
    // what exportRows() returns from now on.
    SharedFilters::instance().set(kGoods, isShort());
    m_shortOnly = true;
    m_model->refresh();
}

void Ypcg::browseShort()
{
    QList<QVariantList> rows;
    // Queries the table directly, so the list holds the shortages even while the grid shows the
    // whole catalogue.
    Database::shared().each(QStringLiteral("SELECT ypmc, ypsl, aqcl FROM ypb WHERE ypsl < aqcl ORDER BY recno"), {},
                            [&](const Row& r) { rows << QVariantList {r.value(0), r.value(1), r.value(2)}; });
    QueryPreview::show(QStringLiteral("查询"), {QStringLiteral("药品名称"), QStringLiteral("库存数量"), QStringLiteral("安全存量")},
                       rows, this);
}

void Ypcg::previewShort()
{
    ReportRequest request;
    request.layout = QStringLiteral("ypcgd");
    request.table = kGoods;
    request.where = isShort();
    // A layout that cannot be shown is the button's error: its handler alone tells the user.
    request.throwsOnFailure = true;
    // A failure ends as an exception whether preview() throws or returns false, and the guarded
    // click handler deals with both alike.
    if (!ReportService::preview(request))
        throw std::runtime_error("report layout could not be shown");
}

const QStringList& Ypcg::exportFields()
{
    // These names serve both as the SELECT list and as the sheet's heading row, so their order
    // fixes the order of the values too.
    static const QStringList fields {QStringLiteral("yplb"), QStringLiteral("ypxf"), QStringLiteral("ypmc"),
                                     QStringLiteral("ypgg"), QStringLiteral("ypdw"), QStringLiteral("ypsl"),
                                     QStringLiteral("aqcl"), QStringLiteral("cs")};
    return fields;
}

QList<QVariantList> Ypcg::exportRows() const
{
    QVariantList binds;
    // Fills binds as well as returning the text, so it has to run before the query that uses them.
    const QString where = SharedFilters::instance().whereClause(kGoods, binds);
    QList<QVariantList> rows;
    const int n = int(exportFields().size());
    // The clause follows the table name with no space between, so it must bring its own leading
    // space or be empty. Passing both texts to one arg() call keeps a percent sign in the clause
    // from being taken for a placeholder.
    Database::shared().each(QStringLiteral("SELECT %1 FROM ypb%2 ORDER BY recno").arg(exportFields().join(u','), where), binds,
                            [&](const Row& r) {
                                QVariantList row;
                                for (int i = 0; i < n; ++i)
                                    row << r.value(i);
                                rows << row;
                            });
    return rows;
}

void Ypcg::exportSheet()
{
    ExportSpec spec;
    spec.nameParts = {QStringLiteral("药品采购表")};
    spec.keepFolderIn = nullptr; // this export keeps its folder to itself
    ExportTarget target;
    if (!ExportDialog::choose(spec, target))
        return;
    // exportRows() runs after the folder is chosen, so the sheet holds the table as it is at that
    // moment.
    if (!ExportDialog::save(target.path(), exportFields(), exportRows()))
        return;
    Messages::hint(QStringLiteral("已生成药品采购表并保存在选择文件夹里。查看或编辑请打开你选择的文件夹即可看到药品采购EXCEL报表，你可对报表进行修改成你所要的报表样式。"));
}

void Ypcg::done(int result)
{
    // The shortage filter ends with the window.
    SharedFilters::instance().clear(kGoods);
    // The base call comes last because it closes the dialog.
    WorkWindow::done(result);
}

}
