/*
 * Builds a complete worksheet in memory as a run of binary records and then saves it in one step.
 * writeTable() reads a database table, gives each value the type that decides its kind of cell,
 * and passes the rows to write(). There cell() adds one record per value to the shared Records
 * buffer, between the opening and closing records. A cell that cannot be stored throws while the
 * buffer is still being filled, so the target file has not been touched by then.
 */
#include "platform/xls/XlsWriter.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"
#include <QDate>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

namespace xls {

namespace {

enum : quint16 {
    kDimensions = 0x0000,
    kBlank = 0x0001,
    kNumber = 0x0003,
    kLabel = 0x0004,
    kBof = 0x0009,
    kEof = 0x000A,
    kFormat = 0x001E,
    kFont = 0x0031,
    kCodePage = 0x0042,
    kXf = 0x0043,
};

// Collects one record at a time: begin() starts a body, the append methods extend it, and end()
// moves it to the output behind its id and length. A body without end() is lost at the next
// begin().
class Records {
public:
    void put16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_body.append(b, 2);
    }
    void begin(quint16 id) { m_id = id; m_body.clear(); }
    void end()
    {
        char head[4];
        qToLittleEndian(m_id, head);
        qToLittleEndian(quint16(m_body.size()), head + 2);
        m_out.append(head, 4);
        m_out.append(m_body);
    }
    // Leaves the record open, so the caller appends the value and calls end(). The casts lose
    // nothing because write() has already limited rows and columns.
    void cellHead(quint16 id, int row, int col)
    {
        begin(id);
        put16(quint16(row));
        put16(quint16(col));
        m_body.append(3, '\0'); // cell attributes: unlocked, default format and font
    }
    void bytes(const QByteArray& b) { m_body.append(b); }
    void number(double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        char b[8];
        qToLittleEndian(bits, b);
        m_body.append(b, 8);
    }
    const QByteArray& data() const { return m_out; }

private:
    quint16 m_id = 0;
    QByteArray m_body;
    QByteArray m_out;
};

// A byte string with its length in one byte, as the format's records hold names.
QByteArray shortString(const QByteArray& b)
{
    // The length must fit one byte, so callers pass at most 255 bytes. "Arial" becomes the byte 5
    // and its five letters.
    return char(quint8(b.size())) + b;
}

// Goes by the variant's type, not its content: the string "007" stays text and keeps its zeros.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString cellText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return v.toString();
    }
}

void cell(Records& r, int row, int col, const QVariant& v)
{
    if (isNumber(v)) {
        r.cellHead(kNumber, row, col);
        r.number(v.toDouble());
        r.end();
        return;
    }
    const QString s = cellText(v);
    if (s.isEmpty()) {
        r.cellHead(kBlank, row, col);
        r.end();
        return;
    }
    const QByteArray gbk = text::toGbk(s);
    // The limit counts bytes. A Chinese character takes two in GBK, so 127 of them (254 bytes) fit
    // and 128 (256 bytes) are refused.
    if (gbk.size() > kMaxTextBytes)
        throw XlsError(QStringLiteral("第%1行第%2列的文字超过%3个字节，电子表格无法保存。").arg(row + 1).arg(col + 1).arg(kMaxTextBytes));
    if (!text::gbkCanHold(s))
        throw XlsError(QStringLiteral("第%1行第%2列的文字含有GBK不能表示的字符，电子表格无法保存。").arg(row + 1).arg(col + 1));
    r.cellHead(kLabel, row, col);
    r.bytes(QByteArray(1, char(quint8(gbk.size()))));
    r.bytes(gbk);
    r.end();
}

}

void write(const QString& path, const QStringList& header, const QList<QVariantList>& rows)
{
    // The header takes a row of its own, so at most 16383 entries fit.
    const qsizetype rowCount = rows.size() + 1;
    if (rowCount > kMaxRows)
        throw XlsError(QStringLiteral("共%1行，超过电子表格的%2行上限，无法保存。").arg(rowCount).arg(kMaxRows));
    qsizetype cols = header.size();
    for (const QVariantList& row : rows)
        cols = std::max(cols, row.size());
    if (cols > kMaxColumns)
        throw XlsError(QStringLiteral("共%1列，超过电子表格的%2列上限，无法保存。").arg(cols).arg(kMaxColumns));

    Records r;
    r.begin(kBof);
    r.put16(0x0002); // BIFF2
    r.put16(0x0010); // worksheet
    r.end();
    r.begin(kCodePage);
    // Code page 936 is GBK and has to match the encoding that cell() gives its text.
    r.put16(936);
    r.end();
    // Every cell points to font 0, format 0 and cell format 0; readers that
    // honour formats (gnumeric) drop cells whose format is not there.
    r.begin(kFont);
    r.put16(200); // 10 points, in twips
    r.put16(0);
    r.bytes(shortString(QByteArrayLiteral("Arial")));
    r.end();
    r.begin(kFormat);
    r.bytes(shortString(QByteArrayLiteral("General")));
    r.end();
    r.begin(kXf);
    r.bytes(QByteArray(4, '\0')); // font 0, format 0, general alignment, no borders
    r.end();
    r.begin(kDimensions);
    r.put16(0);
    r.put16(quint16(rowCount)); // last row + 1
    r.put16(0);
    r.put16(quint16(cols));
    r.end();
    for (int c = 0; c < header.size(); ++c)
        cell(r, 0, c, header[c]);
    // Entry i lands in sheet row i + 1, so an error in the first entry names row 2.
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c)
            cell(r, i + 1, c, rows[i][c]);
    r.begin(kEof);
    r.end();

    // QSaveFile writes beside the target and renames over it: an existing file is
    // replaced only by a complete one.
    QSaveFile file(path);
    // The order matters: commit() runs only after every byte was accepted, and without it
    // QSaveFile discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(r.data()) != r.data().size() || !file.commit())
        throw XlsError(QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString()));
}

void writeTable(Database& db, const QString& table, const QString& path)
{
    const TableDef& def = schema::get(table);
    QStringList header, cols;
    for (const FieldDef& f : def.fields) {
        header << f.name;
        cols << schema::quoted(f.name);
    }
    QList<QVariantList> rows;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY recno").arg(cols.join(QLatin1Char(',')), schema::quoted(def.name));
    db.each(sql, {}, [&](const Row& m) {
        QVariantList row;
        row.reserve(def.fields.size());
        for (int i = 0; i < def.fields.size(); ++i) {
            const FieldDef& f = def.fields[i];
            // Position i matches the SELECT list because both follow def.fields. A null number
            // becomes 0.0 and so a number cell, while a null text ends as a blank cell.
            const QVariant v = m.value(i);
            if (f.type == FieldType::D)
                row << QVariant(text::dateFromStored(v.toString()));
            else if (f.type == FieldType::N || f.type == FieldType::I)
                row << (v.isNull() ? QVariant(0.0) : QVariant(v.toDouble()));
            else if (f.type == FieldType::L)
                row << QVariant(v.toInt() != 0);
            else
                row << QVariant(v.toString());
        }
        rows << row;
    });
    write(path, header, rows);
}

}
