/*
 * Lists the batches of yphb and narrows them to expired, soon expiring or returned ones. The
 * expiry functions build the conditions and touch no widget; ExpiryWindow holds the model, grid
 * and code box, and its two subclasses add columns, buttons and layout. A narrowing button goes
 * through narrow(), which puts the condition into SharedFilters under the table name and refreshes
 * the model. That filter is not owned by the window, so it is cleared when a window opens and
 * again in done().
 */
#include "catalogue/csyxq.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/ExportDialog.h"
#include "platform/ui/Messages.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace catalogue {

namespace {
// Names the table for the model and is the key in SharedFilters. Both subclass constructors spell
// the name out when they clear the filter, so a change has to reach them too.
const QString kBatches = QStringLiteral("yphb");

// Year, month and day with leading zeros make text order equal to day order, which lets the
// conditions below compare ypyxq as text. They rely on ypyxq being kept in the same form.
QString isoDay(int daysFromToday)
{
    return Clock::today().addDays(daysFromToday).toString(Qt::ISODate);
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = named<QPushButton>(parent, name, QString::fromUtf8(caption));
    b->setAutoDefault(false);
    return b;
}
}

namespace expiry {
// The comparison is strict, so a batch dated today is not yet expired. The empty text has to be
// ruled out because it sorts before any date.
Predicate expired()
{
    return Predicate::raw(QStringLiteral("ypyxq <> '' AND ypyxq < ?"), {isoDay(0)});
}

// There is no lower bound, so batches already expired are listed too. A date 89 days ahead is
// found, one 90 days ahead is not.
Predicate expiringWithin90Days()
{
    return Predicate::raw(QStringLiteral("ypyxq <> '' AND ypyxq < ?"), {isoDay(90)});
}

// Spaces around the code are dropped on both sides of the comparison, so a padded ypbh still
// matches a code typed without padding.
Predicate expiredOfGoods(const QString& code)
{
    return Predicate::raw(QStringLiteral("trim(ypbh, ' ') = ?"), {text::trim(code)}) && expired();
}

// The first character of bz alone decides; whatever follows it is ignored.
Predicate returned()
{
    return Predicate::raw(QStringLiteral("substr(bz, 1, 1) = ?"), {QStringLiteral("退")});
}
}

// Leaves the columns, the layout and the first refresh to the subclass, which sets the columns
// before it sizes them by index.
ExpiryWindow::ExpiryWindow(const QString& code, QWidget* parent, const QString& errorText)
    : WorkWindow(code, QStringLiteral("查询有效期"), parent, errorText)
{
    m_rows = new PagedTableModel(Database::shared(), kBatches, this);
    m_grid = named<QTableView>(this, "grdYphb");
    m_grid->setModel(m_rows);
    m_grid->setItemDelegate(new GridTextDelegate(m_rows, m_grid));
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_code = named<QLineEdit>(this, "Text1");
    m_code->setMaximumWidth(160);
    resize(820, 560);
}

void ExpiryWindow::narrow(const Predicate& p)
{
    // Other windows over the batches see the narrowing too, until this one closes.
    SharedFilters::instance().set(kBatches, TableFilter(p));
    m_rows->refresh();
}

// accept() and reject() of a dialog both pass through done(), so the narrowing is lifted whichever
// of them closes the window.
void ExpiryWindow::done(int result)
{
    SharedFilters::instance().clear(kBatches);
    WorkWindow::done(result);
}

Csyxq::Csyxq(QWidget* parent)
    : ExpiryWindow(QStringLiteral("csyxq"), parent, QString::fromUtf8(ErrorConvention::kDefaultText))
{
    m_rows->setColumns({{QStringLiteral("ypbh"), QStringLiteral("商品编号"), true}, {QStringLiteral("yppy"), QStringLiteral("拼音"), true},
                        {QStringLiteral("ypsl"), QStringLiteral("数量"), true}, {QStringLiteral("ypph"), QStringLiteral("批号"), true},
                        {QStringLiteral("ypyxq"), QStringLiteral("有效期"), true}});
    m_rows->setEditable(true);
    m_grid->setColumnWidth(0, 125);
    // A cell edit is written by the model, outside the button handlers, so a failed write is
    // reported through this signal.
    connect(m_rows, &PagedTableModel::writeFailed, this, [](const QString& m) { Messages::error(m); });
    auto* expiredButton = button(this, "Command1", "有效期过期药品");
    auto* soonButton = button(this, "Command2", "有效期不足三个月");
    auto* goodsButton = button(this, "Command3", "查该药品是否过期");
    auto* exit = button(this, "Command6", "退出");

    auto* top = new QHBoxLayout;
    top->addWidget(expiredButton);
    top->addWidget(soonButton);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("商品编号"), this));
    top->addWidget(m_code);
    top->addWidget(goodsButton);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow({exit}));

    onGuarded(expiredButton, &QPushButton::clicked, [this] { narrow(expiry::expired()); });
    onGuarded(soonButton, &QPushButton::clicked, [this] { narrow(expiry::expiringWithin90Days()); });
    on(goodsButton, &QPushButton::clicked, [this] { narrow(expiry::expiredOfGoods(m_code->text())); });
    on(exit, &QPushButton::clicked, [this] { reject(); });
    // Clearing comes before the refresh, so that a narrowing set by another window over yphb does
    // not hide rows here.
    load([this] {
        SharedFilters::instance().clear(QStringLiteral("yphb"));
        m_rows->refresh();
    });
}

Yxq::Yxq(QWidget* parent)
    : ExpiryWindow(QStringLiteral("yxq"), parent, QString())
{
    m_rows->setColumns({{QStringLiteral("ypbh"), QStringLiteral("商品编号")}, {QStringLiteral("ypmc"), QStringLiteral("商品名称")},
                        {QStringLiteral("yppy"), QStringLiteral("拼音")}, {QStringLiteral("ypsl"), QStringLiteral("数量")},
                        {QStringLiteral("ypph"), QStringLiteral("批号")}, {QStringLiteral("ypyxq"), QStringLiteral("有效期")},
                        {QStringLiteral("bz"), QStringLiteral("备注")}});
    // Keeps this window read-only: no key or click opens a cell for editing.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setColumnWidth(0, 125);
    m_grid->setColumnWidth(1, 150);
    auto* expiredButton = button(this, "Command4", "查询过期商品");
    auto* soonButton = button(this, "Command5", "有效期不足三个月");
    auto* returnedButton = button(this, "Command1", "查询退货商品");
    auto* goodsButton = button(this, "Command3", "查该商品是否过期");
    auto* exportButton = button(this, "Command8", "导出EXCEL打印");
    auto* exit = button(this, "Command6", "退出");

    auto* top = new QHBoxLayout;
    top->addWidget(expiredButton);
    top->addWidget(soonButton);
    top->addWidget(returnedButton);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("药品编号"), this));
    top->addWidget(m_code);
    top->addWidget(goodsButton);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow({exportButton, exit}));

    on(expiredButton, &QPushButton::clicked, [this] { narrow(expiry::expired()); });
    on(soonButton, &QPushButton::clicked, [this] { narrow(expiry::expiringWithin90Days()); });
    on(returnedButton, &QPushButton::clicked, [this] { narrow(expiry::returned()); });
    on(goodsButton, &QPushButton::clicked, [this] { narrow(expiry::expiredOfGoods(m_code->text())); });
    on(exportButton, &QPushButton::clicked, [this] { exportShown(); });
    on(exit, &QPushButton::clicked, [this] { reject(); });
    runUnguarded([this] {
        SharedFilters::instance().clear(QStringLiteral("yphb"));
        m_rows->refresh();
    });
}

void Yxq::exportShown()
{
    ExportSpec spec;
    spec.question = QStringLiteral("是否已新建要生成的文件夹，如建好了请点是进入选择要生成的文件夹路径");
    spec.firstPrompt = QStringLiteral("请选择要生成EXCEL报表的文件夹路径：");
    spec.againPrompt = QStringLiteral("提示：要先新建生成文件夹然后再选择要生成的文件夹。\n建好了请选择要生成EXCEL报表文件夹路径：");
    spec.cancelQuestion = QStringLiteral("您没有选择要生成的路径。\n是否要取消生成？");
    spec.cancelTitle = QStringLiteral("取消");
    spec.nameParts = QStringList {QStringLiteral("查询有效期")};
    ExportTarget target;
    // Without a chosen target nothing is written and no message follows from here.
    if (!ExportDialog::choose(spec, target))
        return;
    // The same list goes to allRows() and save(), so the rows read and the file written agree on
    // the columns and their order. yppy is on the grid but not exported.
    const QStringList fields {QStringLiteral("ypbh"), QStringLiteral("ypmc"), QStringLiteral("ypsl"),
                              QStringLiteral("ypph"), QStringLiteral("ypyxq"), QStringLiteral("bz")};
    if (!ExportDialog::save(target.path(), fields, m_rows->allRows(fields)))
        return;
    Messages::show(QStringLiteral("已生成查询有效期表并保存在选择文件夹里。查看或编辑请打开你选择的文件夹即可看到药品盘点EXCEL报表，你可对报表进行修改成你所要的报表样式。"),
                   MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
}

}
