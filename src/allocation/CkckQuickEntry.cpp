/*
 * Builds the quick-entry area of the allocation window: two mnemonic boxes and a goods grid, tied
 * to the entry rows by one QuickEntry. The callbacks set here decide what a found, picked or
 * missed goods item does to its row, and the window's own methods carry it out. load() refreshes
 * the goods behind the grid.
 */
#include "allocation/CkckQuickEntry.h"
#include "allocation/ckck.h"
#include "catalogue/QuickEntry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EntryRows.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace allocation {

using catalogue::QuickEntry;

CkckQuickEntry::CkckQuickEntry(Ckck& window)
    : m_window(window)
{
    QVBoxLayout* room = window.quickEntryRoom();
    m_grid = named<QTableView>(&window, "grdYpb");

    // The callbacks capture this, so the object has to live as long as m_quick can call them.
    QuickEntry::Setup s;
    s.mapping = catalogue::stockOutFill();
    // A pick from the grid may land in any row, while each box below serves its own range.
    s.gridFrom = 1;
    s.gridTo = Ckck::kRows;
    // A fill goes into a free row only; it starts the row afresh all the same.
    s.fill = [this](EntryRow& row, const QVariantMap& goods) {
        m_window.emptyRow(row);
        m_window.fillRow(row, goods);
    };
    s.filled = [this](EntryRow& row, const QVariantMap&, QuickEntry::Source source) {
        // Totals are renewed for every source; saving and focus below concern grid picks alone.
        m_window.recompute();
        if (source != QuickEntry::Source::Grid)
            return;
        // Among grid picks, only one that fills the first row enables saving.
        if (row.number() == 1)
            m_window.enableSave();
        row.box(QStringLiteral("quantity"))->setFocus();
    };
    // Nothing found: no stale goods stay in the row.
    s.missed = [this](EntryRow& row) {
        m_window.emptyRow(row);
        m_window.recompute();
    };
    // Needs the finished grid and setup, and must exist before addMnemonicBox(), which registers
    // each box with it.
    m_quick = new QuickEntry(&window, window.rows(), m_grid,
                             {{QStringLiteral("yppy"), QStringLiteral("助记代码")},
                              {QStringLiteral("ypmc"), QStringLiteral("商品名称")},
                              {QStringLiteral("ypbm"), QStringLiteral("商品别名")},
                              {QStringLiteral("yphl"), QStringLiteral("含量")},
                              {QStringLiteral("ypsl"), QStringLiteral("数量")},
                              {QStringLiteral("cs"), QStringLiteral("厂商")}},
                             s);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->hide();
    m_grid->setMinimumHeight(200);
    // Column index and width, in the order of the column list above: 0 is yppy, 5 is cs.
    for (const auto& [col, w] : QList<QPair<int, int>> {{0, 64}, {1, 110}, {2, 90}, {3, 50}, {4, 56}, {5, 120}})
        m_grid->setColumnWidth(col, w);

    // The order of these calls is the order on screen: first box, grid, second box, hint.
    addMnemonicBox({"Text13", "Label16", "Label10", QStringLiteral("《=上7行"), 1, 7,
                    QStringLiteral("录入药品首拼后右边会显示该药品信息，但药品库存量为0时不显示。"), true});
    room->addWidget(m_grid, 1);
    // Starts where the first box's range ends, so no row answers to both.
    addMnemonicBox({"Text248", "Label7", "Label14", QStringLiteral("《=下8行"), 8, Ckck::kRows, QString(), false});
    auto* hint = named<QLabel>(&window, "Label15", QStringLiteral("录首拼后到唯一个商品后回车即可录到下面"));
    hint->setWordWrap(true);
    room->addWidget(hint);
}

QLineEdit* CkckQuickEntry::addMnemonicBox(const MnemonicBox& spec)
{
    auto* box = named<QLineEdit>(&m_window, spec.box);
    box->setFixedWidth(100);
    box->setToolTip(spec.toolTip);
    auto* line = new QHBoxLayout;
    line->addWidget(named<QLabel>(&m_window, spec.caption, QStringLiteral("助记码")));
    line->addWidget(box);
    line->addWidget(named<QLabel>(&m_window, spec.rangeLabel, spec.rangeText));
    line->addStretch();
    m_window.quickEntryRoom()->addLayout(line);

    QuickEntry::Box rule;
    rule.filter = catalogue::TypedFilter::stockOutPinyin();
    rule.from = spec.from;
    rule.to = spec.to;
    // An unguarded box drops the error text; a guarded one keeps the default of QuickEntry::Box.
    if (!spec.guarded)
        rule.errorText.reset();
    m_quick->addBox(box, rule);
    return box;
}

void CkckQuickEntry::load()
{
    m_quick->goods()->refresh();
}

void CkckQuickEntry::endNarrowing()
{
    m_quick->endNarrowing();
}

}
