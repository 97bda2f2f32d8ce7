/*
 * Gives inquiry windows their common steps: filling combo boxes, wording the export questions,
 * reading table rows and writing rows to a DBF file. tableRows() runs the query, and tableMaps()
 * turns its lists into maps keyed by field name, the form saveCopy() takes. Table and field names
 * pass through schema::quoted(), while condition values travel separately as binds.
 */
#include "statistics/InquiryKit.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/dbf/DbfFile.h"
#include "platform/text/Text.h"
#include "platform/ui/Messages.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace statistics {

// The list begins with an empty entry, so a choice can be taken back. Values follow in recno
// order, and repeated ones are kept.
void fillList(QComboBox* list, Database& db, const QString& table, const QString& field)
{
    QStringList values {QString()};
    db.each(QStringLiteral("SELECT %1 FROM %2 ORDER BY recno").arg(schema::quoted(field), schema::quoted(table)), {},
            [&](const Row& r) { values << r.text(0); });
    fillEntries(list, values);
}

void fillEntries(QComboBox* list, const QStringList& entries)
{
    // A list may hold every goods row: sized by its box, not by measuring each entry.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(12);
    list->clear();
    list->addItems(entries);
    // addItems() on the cleared list selects the first entry; -1 leaves nothing selected.
    list->setCurrentIndex(-1);
}

// The returned layout has no parent, so the caller must add it to its own. The last spacing
// separates the lists from whatever is added next.
QHBoxLayout* classLists(QWidget* owner, QComboBox* store, QComboBox* category)
{
    auto* lists = new QHBoxLayout;
    lists->addWidget(new QLabel(QStringLiteral("选择库"), owner));
    lists->addWidget(store);
    lists->addSpacing(16);
    lists->addWidget(new QLabel(QStringLiteral("选择大类"), owner));
    lists->addWidget(category);
    lists->addSpacing(16);
    return lists;
}

// No selection and the empty entry both give empty text, so callers need a single test for 'no
// choice'.
QString chosen(const QComboBox* list)
{
    return text::trim(list->currentText());
}

// Only the pointer keepFolderIn is stored, so the string it points to must outlive the use of the
// spec.
ExportSpec generatingExport(const QStringList& nameParts, QString* keepFolderIn)
{
    ExportSpec spec;
    spec.question = QStringLiteral("是否已新建要生成的文件夹，如建好了请点是进入选择要生成的文件夹路径");
    spec.cancelQuestion = QStringLiteral("您没有选择要生成的路径。\n是否要取消生成？");
    spec.againPrompt = QStringLiteral("提示：要先新建生成文件夹然后再选择要生成的文件夹。\n建好了请选择要生成EXCEL报表文件夹路径：");
    spec.nameParts = nameParts;
    spec.keepFolderIn = keepFolderIn;
    return spec;
}

// Each inner list holds its values in the order of fields, which tableMaps() relies on.
QList<QVariantList> tableRows(Database& db, const QString& table, const Predicate& where, const QStringList& fields)
{
    QStringList quoted;
    for (const QString& f : fields)
        quoted << schema::quoted(f);
    QList<QVariantList> out;
    // The condition follows the table name directly, so where() must bring its own leading space.
    // All three parts go into one arg() call, so a percent sign within one of them is not taken
    // for a placeholder.
    db.each(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY recno")
                .arg(quoted.join(QStringLiteral(", ")), schema::quoted(table), where.where()),
            where.binds(), [&](const Row& r) {
                QVariantList row;
                row.reserve(r.size());
                for (int i = 0; i < r.size(); ++i)
                    row << r.value(i);
                out << row;
            });
    return out;
}

QList<QVariantMap> tableMaps(Database& db, const QString& table, const Predicate& where, const QStringList& fields)
{
    QList<QVariantMap> out;
    for (const QVariantList& row : tableRows(db, table, where, fields)) {
        QVariantMap m;
        for (int i = 0; i < fields.size(); ++i)
            m.insert(fields[i], row[i]);
        out << m;
    }
    return out;
}

// A DbError is shown here and becomes false, so the caller need not report it again; other
// exceptions pass through to the caller.
bool saveCopy(const QString& path, const QList<FieldDef>& fields, const QList<QVariantMap>& rows)
{
    try {
        dbf::write(path, fields, rows);
        return true;
    } catch (const DbError& e) {
        Messages::error(e.message());
        return false;
    }
}

}
