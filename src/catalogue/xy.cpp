/*
 * Shows the goods table as a pick list and hands the chosen item back to the caller. Two class
 * combos and two text boxes narrow the list through SharedFilters, each followed by redraw(). A
 * double click leads to picked(), which asks, passes the fields on through handBack() for the
 * given PickKind and closes the window. The constructor must gain m_use first; without it no rows
 * are loaded and exec() returns at once.
 */
#include "catalogue/xy.h"
#include "catalogue/CodeTables.h"
#include "catalogue/GoodsLookup.h"
#include "catalogue/GoodsPlaces.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace catalogue {

namespace {
const QString kGoods = QStringLiteral("ypb");
// Counted in GBK bytes, where a Chinese character takes two: six Chinese characters or twelve
// Latin letters are the longest text that filters.
constexpr int kMaxFilterBytes = 12;
}

Xy::Xy(PickKind kind, QWidget* parent)
    : WorkWindow(kind == PickKind::Receipt ? QStringLiteral("xy") : QStringLiteral("xyck"), QStringLiteral("选择商品"), parent)
    , m_kind(kind)
{
    auto* hint = new QLabel(kind == PickKind::Receipt ? QStringLiteral("双击相应商品即可录入。") : QStringLiteral("选择相应商品后双击即可。"), this);
    hint->setStyleSheet(QStringLiteral("color: #a00000;"));

    auto* majors = named<CodeCombo>(this, "Combo3");
    auto* minors = named<CodeCombo>(this, "Combo1");
    auto* major = named<QLineEdit>(this, "Text1");
    auto* minor = named<QLineEdit>(this, "Text2");
    auto* name = named<QLineEdit>(this, "Text4");
    auto* pinyin = named<QLineEdit>(this, "Text3");
    const auto list = [](CodeCombo* c, const CodeTable& t) {
        c->bind(Database::shared(), QString::fromLatin1(t.table), {QString::fromLatin1(t.field)});
        c->setEditable(false);
        // Starts with no class chosen, in keeping with the unfiltered list that the window opens
        // with.
        c->setCurrentIndex(-1);
        c->setMinimumWidth(110);
    };
    list(majors, kMajors);
    list(minors, kMinors);
    pinyin->setInputMethodHints(Qt::ImhLatinOnly);

    m_rows = new PagedTableModel(Database::shared(), kGoods, this);

    m_rows->setMinimumPlaces(goodsPlaces());
    m_rows->setColumns({{QStringLiteral("ypbh"), QStringLiteral("商品编号")}, {QStringLiteral("ypk"), QStringLiteral("库别")},
                        {QStringLiteral("yplb"), QStringLiteral("大类")}, {QStringLiteral("ypxf"), QStringLiteral("小类")},
                        {QStringLiteral("ypmc"), QStringLiteral("商品名称")}, {QStringLiteral("ypbm"), QStringLiteral("别名")},
                        {QStringLiteral("ypgg"), QStringLiteral("规格")}, {QStringLiteral("ypdw"), QStringLiteral("单位")},
                        {QStringLiteral("ypsl"), QStringLiteral("数量")}, {QStringLiteral("xsj"), QStringLiteral("销售价")},
                        {QStringLiteral("cs"), QStringLiteral("厂商")}});
    // Not on the grid, but picked() reads them by name. A field added to its list must be either a
    // column above or an entry here.
    m_rows->setExtraFields({QStringLiteral("yphl"), QStringLiteral("zjjj"), QStringLiteral("gjdj"), QStringLiteral("dxbs"),
                            QStringLiteral("yppy"), QStringLiteral("pzwh")});
    m_grid = named<QTableView>(this, "grdYpb");
    m_grid->setModel(m_rows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->verticalHeader()->hide();
    // One width for each of the eleven columns set above, in the same order; a new column needs an
    // entry here and a higher loop bound.
    const int widths[] = {110, 60, 60, 60, 130, 80, 70, 45, 90, 90, 130};
    for (int i = 0; i < 11; ++i)
        m_grid->setColumnWidth(i, widths[i]);

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("按大类显示"), this), 0, 0);
    filters->addWidget(majors, 0, 1);
    filters->addWidget(major, 0, 2);
    filters->addWidget(new QLabel(QStringLiteral("按小类显示"), this), 0, 3);
    filters->addWidget(minors, 0, 4);
    filters->addWidget(minor, 0, 5);
    filters->addWidget(new QLabel(QStringLiteral("按品名显示"), this), 1, 0);
    filters->addWidget(name, 1, 1, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("按助记代码显示"), this), 1, 3);
    filters->addWidget(pinyin, 1, 4, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    resize(960, 600);

    // activated fires when the user chooses an entry, even the same one again, and not when code
    // sets the index, so the reset to -1 filters nothing.
    on(majors, &QComboBox::activated, [this, majors, major](int row) { classChosen(majors, major, QStringLiteral("yplb"), row); });
    on(minors, &QComboBox::activated, [this, minors, minor](int row) { classChosen(minors, minor, QStringLiteral("ypxf"), row); });
    on(name, &QLineEdit::textEdited, [this, name] { textEdited(name, QStringLiteral("ypmc")); });
    on(pinyin, &QLineEdit::textEdited, [this, pinyin] { textEdited(pinyin, QStringLiteral("yppy")); });
    on(m_grid, &QAbstractItemView::doubleClicked, [this](const QModelIndex& index) { picked(index.row()); });

    runUnguarded([this] {
        if (!m_use.acquire())
            return;
        SharedFilters::instance().clear(kGoods);
        redraw();
    });
}

Xy::~Xy() = default;

int Xy::exec()
{
    if (!m_use.held())
        return Rejected;
    return WorkWindow::exec();
}

void Xy::done(int result)
{
    // A window that never gained m_use leaves the filter alone, since it may belong to another
    // window over the goods.
    if (m_use.held())
        SharedFilters::instance().clear(kGoods);
    WorkWindow::done(result);
}

void Xy::redraw()
{
    m_rows->refresh();
    if (m_rows->rowCount() > 0)
        m_grid->setCurrentIndex(m_rows->index(0, 0));
}

// Builds the filter from this one field; what the other boxes hold is not looked at. Setting the
// box text by code raises no textEdited, so the filter is set here directly.
void Xy::classChosen(CodeCombo* combo, QLineEdit* box, const QString& field, int row)
{
    const QString value = combo->entry(row);
    box->setText(value);
    SharedFilters::instance().set(kGoods, TableFilter(trimmedEquals(field, value)));
    redraw();
}

void Xy::textEdited(QLineEdit* box, const QString& field)
{
    const int n = text::gbkWidth(text::trim(box->text()));
    // An empty or too long text leaves the filter and the rows as they are, so emptying the box
    // does not bring back the full list. Five Chinese characters count 10 and filter, seven count
    // 14 and do not.
    if (n < 1 || n > kMaxFilterBytes)
        return;
    // The function holds copies of field and n, so it stays valid after this call returns; n is
    // the width at this keystroke.
    SharedFilters::instance().set(kGoods, TableFilter::fromBox(box, [field, n](const QString& typed) { return typedFilter(TypedFilter::pickList(field), n, typed); }));
    redraw();
}

// Both answers close the window with accept(), so the result code does not tell whether goods were
// picked; that shows only in what was handed back. The values are copied out of the model before
// accept(), which leads to done() and the clearing of the filter.
void Xy::picked(int row)
{
    if (row < 0)
        return;
    m_grid->setCurrentIndex(m_rows->index(row, 0));
    const bool yes = Messages::show(QStringLiteral("您要确认选择该药品吗？\n请确认"), MsgIcon::Exclamation, MsgButtons::YesNo,
                                    QStringLiteral("提示"), 2)
        == MsgAnswer::Yes;
    if (yes) {
        QVariantMap goods;
        for (const char* f : {"ypbh", "ypmc", "ypgg", "yphl", "ypdw", "yplb", "zjjj", "gjdj", "xsj", "dxbs", "yppy", "cs", "ypbm", "pzwh"})
            goods.insert(QString::fromLatin1(f), m_rows->value(row, QString::fromLatin1(f)));
        handBack(m_kind, goods);
    } else {
        handBackNothing(m_kind);
    }
    accept();
}

}
