/*
 * Builds a table dialog from column names and rows of variants. The static show creates the dialog
 * on the stack and blocks in exec; the constructor creates the table and passes it to fill, which
 * works on whatever table it is given. Cell text and alignment follow the type of each variant.
 */
#include "platform/ui/QueryPreview.h"
#include "platform/text/Decimal.h"
#include "platform/text/Text.h"
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

QueryPreview::QueryPreview(const QString& caption, const QStringList& columns, const QList<QVariantList>& rows,
                           QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("queryPreview"));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("queryRows"));
    fill(m_table, columns, rows);
    // Widths are measured from the cells, so this has to come after fill.
    m_table->resizeColumnsToContents();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_table);
    resize(560, 420);
}

void QueryPreview::fill(QTableWidget* table, const QStringList& columns, const QList<QVariantList>& rows)
{
    // clear() removes items and headers but keeps the dimensions, so both counts are set anew
    // before the headers and cells.
    table->clear();
    table->setRowCount(int(rows.size()));
    table->setColumnCount(int(columns.size()));
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setDefaultSectionSize(22);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            // A row shorter than the column list gives an invalid variant here, shown as an empty
            // cell; values beyond the columns are left out.
            const QVariant v = rows[r].value(c);
            // Numbers as decimals: a double's own text may come out as 1e+06.
            const QString shown = v.typeId() == QMetaType::Double ? Decimal::fromVariant(v).toString()
                : v.typeId() == QMetaType::QDate                  ? text::formatDate(v.toDate())
                                                                  : v.toString();
            auto* item = new QTableWidgetItem(shown);
            // A number that arrives as a string keeps the default alignment.
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it.
            table->setItem(r, c, item);
        }
    }
}

// This name hides QWidget::show() for the class, so the plain call without arguments does not
// compile on a QueryPreview.
void QueryPreview::show(const QString& caption, const QStringList& columns, const QList<QVariantList>& rows,
                        QWidget* parent)
{
    QueryPreview preview(caption, columns, rows, parent);
    preview.exec();
}
