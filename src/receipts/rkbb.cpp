/*
 * Adds up purchase and sale amounts per supplier for a period and shows or exports the result. The
 * user sets two dates with arrow steppers, and query() checks them, has supplierTotals() read the
 * headers, and keeps the list in m_cur. The grid and the spreadsheet are both filled from m_cur,
 * so they agree without a second read. Export stays disabled until a query has got through.
 */
#include "receipts/rkbb.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ExportDialog.h"
#include "platform/ui/Messages.h"
#include "state/AppState.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace receipts {

namespace {
const QStringList kColumns {QStringLiteral("供应商"), QStringLiteral("进额"), QStringLiteral("销额")};

// Up or down by one step per arrow click; the value itself means nothing, so
// it is not shown.
class Stepper : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // An empty text hides the counter while the arrows go on changing it.
    QString textFromValue(int) const override { return QString(); }
};

QSpinBox* stepper(QWidget* parent, const char* name)
{
    auto* s = named<Stepper>(parent, name);
    // The counter starts midway in a very wide range, because a spin box at its limit stops
    // sending valueChanged and the date would no longer move.
    s->setRange(-1000000, 1000000);
    s->setValue(0);
    s->setFixedWidth(20);
    s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Holds the value before the latest change, so the handler can tell up from down.
    s->setProperty("last", 0);
    return s;
}
}

QList<SupplierTotal> supplierTotals(Database& db, const QDate& from, const QDate& to)
{
    QList<SupplierTotal> out;
    // Maps a supplier name to its index in out. An index stays valid when append() moves the
    // elements; a pointer would not.
    QHash<QString, int> at;
    db.each(QStringLiteral("SELECT gys, jhje, jhxe FROM jhzb WHERE rkrq >= ? AND rkrq <= ? AND rkrq <> '' ORDER BY recno"),
            {text::dateToStored(from), text::dateToStored(to)}, [&](const Row& r) {
                const QString name = r.text(0);
                auto it = at.find(name);
                if (it == at.end()) {
                    it = at.insert(name, int(out.size()));
                    out.append({name, Decimal(), Decimal()});
                }
                // Headers A 100, B 250, A 200 in sale give A index 0 and B index 1; the third
                // header finds A again, so A ends at 300 and B at 250.
                out[*it].purchase += Decimal::fromVariant(r.value(1));
                out[*it].sale += Decimal::fromVariant(r.value(2));
            });
    // Stability matters: rows were appended in recno order, and equal sale totals must keep it.
    std::stable_sort(out.begin(), out.end(), [](const SupplierTotal& a, const SupplierTotal& b) { return a.sale > b.sale; });
    return out;
}

Rkbb::Rkbb(QWidget* parent)
    : WorkWindow(codeName(), QStringLiteral("某时段所有供应商进货报表窗口"), parent, QString())
{
    m_from = named<QDateEdit>(this, "Text1");
    m_to = named<QDateEdit>(this, "Text2");
    for (QDateEdit* d : {m_from, m_to}) {
        d->setDisplayFormat(QStringLiteral("yy.MM.dd"));
        d->setDate(Clock::today());
        d->setButtonSymbols(QAbstractSpinBox::NoButtons);
        d->setMinimumWidth(90);
    }

    auto* period = new QGridLayout;
    period->addWidget(new QLabel(QStringLiteral("时间从"), this), 0, 0);
    period->addWidget(m_from, 0, 1);
    period->addWidget(new QLabel(QStringLiteral("至"), this), 0, 8);
    period->addWidget(m_to, 0, 9);
    const struct {
        const char* name;
        QDateEdit* box;
        int days;
        const char* label;
    } steppers[] = {{"Spinner2", m_from, 365, "年"}, {"Spinner1", m_from, 30, "月"}, {"Spinner3", m_from, 1, "日"},
                    {"Spinner4", m_to, 365, "年"},   {"Spinner5", m_to, 30, "月"},   {"Spinner6", m_to, 1, "日"}};
    for (int i = 0; i < 6; ++i) {
        QSpinBox* s = stepper(this, steppers[i].name);
        // Each stepper takes two columns, itself and its label. The first date's run from 2 to 7,
        // the second's from 10 to 15; i = 4 gives 10 + 1 * 2 = 12, with its label in 13.
        const int column = (i < 3 ? 2 : 10) + (i % 3) * 2;
        period->addWidget(s, 0, column);
        period->addWidget(new QLabel(QString::fromUtf8(steppers[i].label), this), 0, column + 1);
        QDateEdit* box = steppers[i].box;
        const int days = steppers[i].days;
        on(s, &QSpinBox::valueChanged, [this, s, box, days](int value) {
            const int last = s->property("last").toInt();
            // Stored before the date moves, so the next change compares with this value. Just the
            // direction counts: a jump from 0 to 5 is still one step.
            s->setProperty("last", value);
            step(box, days, value > last ? 1 : -1);
        });
    }
    period->setColumnMinimumWidth(7, 24);
    period->setColumnStretch(16, 1);

    auto* run = named<QPushButton>(this, "Command1", QStringLiteral("确定"));
    run->setToolTip(QStringLiteral("请先选择前面时间范围"));
    m_export = named<QPushButton>(this, "Command8", QStringLiteral("导出EXCEL"));
    m_export->setEnabled(false);
    for (QPushButton* b : {run, m_export})
        b->setAutoDefault(false);

    auto* hint = new QLabel(QStringLiteral("如要看供应商该段时间进货情况再导出否则直接就可导出供应商该段进货情况。"), this);
    hint->setWordWrap(true);

    m_grid = named<QTableWidget>(this, "Grid1");
    m_grid->setColumnCount(int(kColumns.size()));
    m_grid->setHorizontalHeaderLabels(kColumns);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addLayout(period);
    layout->addWidget(hint);
    layout->addLayout(buttonRow({run, m_export}));
    layout->addWidget(m_grid, 1);
    resize(640, 480);

    // The window carries no error handler of its own.
    on(run, &QPushButton::clicked, [this] { query(); });
    on(m_export, &QPushButton::clicked, [this] { exportSheet(); });
}

void Rkbb::step(QDateEdit* box, int days, int direction)
{
    // Steps are fixed day counts, not calendar units: a year up from 2024-01-01 gives 2024-12-31,
    // and a month up from 31 January in a common year gives 2 March.
    box->setDate(box->date().addDays(qint64(days) * direction));
}

void Rkbb::query()
{
    // Equal dates are refused too. Both boxes open on today, so one must be moved first. A refusal
    // leaves the earlier result and grid as they were.
    if (m_from->date() >= m_to->date()) {
        Messages::hint(QStringLiteral("你还未选择时间段或后面的时间比前面的时间还早"));
        return;
    }
    // Replaces the previous result. Moving the dates afterwards does not touch it until the next
    // successful query.
    m_cur = supplierTotals(Database::shared(), m_from->date(), m_to->date());
    showResult();
    m_grid->show();
    m_export->setEnabled(true);
}

void Rkbb::showResult()
{
    m_grid->setRowCount(int(m_cur.size()));
    for (int r = 0; r < m_cur.size(); ++r) {
        const SupplierTotal& t = m_cur[r];
        const QString cells[] = {t.supplier, t.purchase.toString(), t.sale.toString()};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table owns the item and deletes the one it replaces, so repeated queries need no
            // clearing.
            m_grid->setItem(r, c, item);
        }
    }
}

void Rkbb::exportSheet()
{
    ExportSpec spec;
    spec.nameParts = {QStringLiteral("进货统计")};
    spec.keepFolderIn = &appState().dir1;
    ExportTarget target;
    if (!ExportDialog::choose(spec, target))
        return;
    QList<QVariantList> rows;
    // Amounts go out as numbers instead of text, in the column order of kColumns.
    for (const SupplierTotal& t : m_cur)
        rows << QVariantList {t.supplier, t.purchase.toDouble(), t.sale.toDouble()};
    // The closing message appears only if save() reports success; a cancelled choice has already
    // returned above.
    if (!ExportDialog::save(target.path(), kColumns, rows))
        return;
    Messages::hint(QStringLiteral("数 据 转 出 完 毕!查看或编辑请打开你选择的文件夹即可。"));
}

}
