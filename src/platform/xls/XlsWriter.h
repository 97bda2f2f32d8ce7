#pragma once
// Worksheets in the old BIFF2 format: one sheet, GBK text, which every common
// spreadsheet program still opens. The file appears only once it is complete.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

class Database;

namespace xls {

// Limits of the format: worksheets of this generation hold 16384 rows (readers
// refuse more), a column index is one byte, a text cell's length is one byte.
constexpr int kMaxRows = 16384;
constexpr int kMaxColumns = 256;
constexpr int kMaxTextBytes = 255;

// A refused sheet or a file that could not be written; message() is for the user.
class XlsError : public std::runtime_error {
public:
    explicit XlsError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The header row, then one row per entry. Numbers (ints, doubles, Decimal
// through its double) become number cells; null and empty text blank cells;
// dates their yyyy-mm-dd text; booleans T/F; anything else its text.
void write(const QString& path, const QStringList& header, const QList<QVariantList>& rows);

// Every row of a table in stored order, its field names in the first row.
void writeTable(Database& db, const QString& table, const QString& path);

}
