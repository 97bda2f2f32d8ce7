/*
 * Lets the user pick one batch of one goods item from a tree and a grid. build() hangs the rows of
 * ypb under their major class and stores a key in each node; a click on a goods node goes from
 * nodeClicked() to showGoods(), which fills the boxes and narrows the batch grid. A click on a
 * batch reaches picked(), which sets or blanks the exchange variables and closes the window.
 * m_recno links the steps: it names the goods shown and is -1 until one has been shown.
 */
#include "catalogue/xzyp.h"
#include "catalogue/GoodsPick.h"
#include "catalogue/GoodsPlaces.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/Schema.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include "state/ExchangeVariables.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace catalogue {

namespace {
constexpr int kKeyRole = Qt::UserRole;
const char* const kShown[][2] = {{"ypbh", "编号"}, {"yplb", "种类"}, {"ypmc", "名称"}, {"ypbm", "别名"}, {"ypgg", "规格"},
                                 {"yphl", "含量"}, {"ypdw", "单位"}, {"ypsl", "库存数量"}, {"cs", "生产厂商"}};
const char* const kHidden[] = {"dxbs", "gjdj", "xsj"};

// Upper-cases the first letter of the field: ypbh gives txtYpbh.
QString boxName(const char* field)
{
    QString f = QString::fromLatin1(field);
    return QStringLiteral("txt") + f.left(1).toUpper() + f.mid(1);
}
}

Xzyp::Xzyp(QWidget* parent)
    : WorkWindow(QStringLiteral("xzyp"), QStringLiteral("选择商品"), parent, QString::fromUtf8(ErrorConvention::kFoundText))
{
    m_tree = named<QTreeWidget>(this, "OleTree");
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(220);
    auto* hint = named<QLabel>(this, "Label1", QStringLiteral("点击相应的生产批号即可录入。"));
    hint->setStyleSheet(QStringLiteral("color: #a00000;"));

    auto* form = new QGridLayout;
    int i = 0;
    for (const auto& s : kShown) {
        auto* b = named<QLineEdit>(this, boxName(s[0]).toUtf8().constData());
        b->setReadOnly(true);
        m_boxes.insert(QString::fromLatin1(s[0]), b);
        // Two pairs of label and box share a row: i = 3 goes to row 1, with the label in column 2
        // and the box in column 3.
        form->addWidget(new QLabel(QString::fromUtf8(s[1]), this), i / 2, (i % 2) * 2);
        form->addWidget(b, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    for (const char* f : kHidden) {
        auto* b = named<QLineEdit>(this, boxName(f).toUtf8().constData());
        b->hide();
        m_boxes.insert(QString::fromLatin1(f), b);
    }

    m_batches = new PagedTableModel(Database::shared(), QStringLiteral("yphb"), this);

    m_batches->setMinimumPlaces(goodsPlaces());
    m_batches->setUseSharedFilter(false);
    m_batches->setOrder({QStringLiteral("ypbh")});
    m_batches->setColumns({{QStringLiteral("ypbh"), QStringLiteral("商品编号")}, {QStringLiteral("ypsl"), QStringLiteral("数量")},
                           {QStringLiteral("ypph"), QStringLiteral("批号")}, {QStringLiteral("ypyxq"), QStringLiteral("有效期")},
                           {QStringLiteral("bz"), QStringLiteral("备注")}});
    // The condition 0 is false for every row, so the grid stays empty until showGoods() sets a
    // filter.
    m_batches->setFilter(Predicate::raw(QStringLiteral("0")));
    m_batches->refresh(); // from here on a new filter reads the rows at once
    m_grid = named<QTableView>(this, "grdYphb");
    m_grid->setModel(m_batches);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setColumnWidth(0, 125);

    auto* right = new QVBoxLayout;
    right->addWidget(hint);
    right->addLayout(form);
    right->addWidget(m_grid, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 2);
    layout->addLayout(right, 3);
    resize(900, 560);

    onGuarded(m_tree, &QTreeWidget::itemClicked, [this](QTreeWidgetItem* node, int) { nodeClicked(node); });
    // A double-click acts on its first click, which already closed the window.
    onGuarded(m_grid, &QAbstractItemView::clicked, [this](const QModelIndex& index) { picked(index.row()); });

    load([this] {
        if (!m_use.acquire())
            return;
        build();
    });
}

// A window whose load() could not acquire the goods is not opened; the caller gets the same result
// as for a cancel.
int Xzyp::exec()
{
    if (!m_use.held())
        return Rejected;
    return WorkWindow::exec();
}

// Runs for accept and reject alike. The shared filter of ypb is cleared if this window got hold of
// the goods, so a refused window leaves it alone.
void Xzyp::done(int result)
{
    if (m_use.held())
        SharedFilters::instance().clear(QStringLiteral("ypb"));
    WorkWindow::done(result);
}

QString Xzyp::keyOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

// One pass builds the tree, which works because ORDER BY yplb puts the goods of a class next to
// each other; without it a class could get several nodes.
void Xzyp::build()
{
    const QIcon rootIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon classIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon goodsIcon = style()->standardIcon(QStyle::SP_FileIcon);
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, QStringList {QStringLiteral("药品信息")});
    root->setData(0, kKeyRole, QStringLiteral("_"));
    root->setIcon(0, rootIcon);
    int classes = 0;
    QTreeWidgetItem* current = nullptr;
    QVariant previous; // no class has a null value
    Database::shared().each(QStringLiteral("SELECT recno, yplb, ypmc FROM ypb ORDER BY yplb, recno"), {}, [&](const Row& r) {
        const QVariant major = r.value(1).toString();
        if (!current || major != previous) {
            ++classes;
            current = new QTreeWidgetItem(root, QStringList {text::trim(major.toString())});
            current->setData(0, kKeyRole, QStringLiteral("_%1").arg(classes));
            current->setIcon(0, classIcon);
        }
        auto* goods = new QTreeWidgetItem(current, QStringList {text::trim(r.text(2))});
        // The key joins the running class number and the recno: goods 123 in the second class get
        // _2_123. nodeClicked() takes it apart again, so both must keep this form.
        goods->setData(0, kKeyRole, QStringLiteral("_%1_%2").arg(classes).arg(r.value(0).toLongLong()));
        goods->setIcon(0, goodsIcon);
        previous = major;
    });
    root->setExpanded(true);
}

void Xzyp::nodeClicked(QTreeWidgetItem* node)
{
    // The root has no parent and a class node has no grandparent, so this lets through goods nodes
    // alone.
    if (!node || !node->parent() || !node->parent()->parent())
        return;
    const QString parentKey = keyOf(node->parent());
    // For parent key _2 and node key _2_123 the first 2 + 1 characters are skipped and 123 is
    // left. Text that is no number gives 0, which the next test drops.
    const qint64 recno = keyOf(node).mid(parentKey.size() + 1).toLongLong();
    if (recno > 0)
        showGoods(recno);
}

void Xzyp::showGoods(qint64 recno)
{
    const auto found = Database::shared().rows(QStringLiteral("SELECT * FROM ypb WHERE recno = ?"), {recno});
    if (found.isEmpty())
        return;
    // Set after the row was found: goods deleted meanwhile leave the earlier goods, their boxes
    // and m_recno in step.
    m_recno = recno;
    const QVariantMap& g = found.first();
    const TableDef& def = schema::get(QStringLiteral("ypb"));
    const QHash<QString, int> places = goodsPlaces();
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setText(PagedTableModel::displayText(def.field(it.key()), g.value(it.key()), places.value(it.key())));
    m_batches->setFilter(trimmedEquals(QStringLiteral("ypbh"), g.value(QStringLiteral("ypbh")).toString()));
}

// Either answer closes the window: yes fills the exchange variables, no blanks the same names so
// that the caller sees no earlier pick.
void Xzyp::picked(int row)
{
    if (row < 0 || m_recno < 0)
        return;
    const bool yes = Messages::show(QStringLiteral("您要确认选择该药品吗？\n请确认"), MsgIcon::Exclamation, MsgButtons::YesNo,
                                    QStringLiteral("提示"), 2)
        == MsgAnswer::Yes;
    ExchangeVariables& x = exchange();
    if (yes) {
        // The numbers are read again from the table because the boxes hold text formatted for
        // display. If the row has gone, value(0) gives an empty map.
        const QVariantMap g = Database::shared().rows(QStringLiteral("SELECT xsj, gjdj, dxbs FROM ypb WHERE recno = ?"), {m_recno}).value(0);
        // Code, batch number and expiry come from the clicked batch row, the rest from the goods.
        x.setText(QStringLiteral("bh"), m_batches->value(row, QStringLiteral("ypbh")).toString());
        x.setText(QStringLiteral("ph"), m_batches->value(row, QStringLiteral("ypph")).toString());
        x.setDate(QStringLiteral("sj"), text::dateFromStored(m_batches->value(row, QStringLiteral("ypyxq")).toString()));
        for (const auto& [name, field] : {std::pair {"mc", "ypmc"}, {"gg", "ypgg"}, {"hl", "yphl"}, {"dw", "ypdw"}, {"lb", "yplb"}})
            x.setText(QString::fromLatin1(name), text::trim(m_boxes.value(QString::fromLatin1(field))->text()));
        x.setNumber(QStringLiteral("jg"), Decimal::fromVariant(g.value(QStringLiteral("xsj"))));
        x.setNumber(QStringLiteral("jj"), Decimal::fromVariant(g.value(QStringLiteral("gjdj"))));
        x.setNumber(QStringLiteral("bl"), Decimal::fromVariant(g.value(QStringLiteral("dxbs"))));
    } else {
        for (const char* n : {"bh", "mc", "gg", "dw", "lb", "hl", "ph"})
            x.setText(QString::fromLatin1(n), QString());
        for (const char* n : {"jg", "jj", "bl"})
            x.setNumber(QString::fromLatin1(n), Decimal());
        x.setDate(QStringLiteral("sj"), QDate());
    }
    accept();
}

}
