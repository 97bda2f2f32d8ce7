/*
 * Encodes rows into the bytes of a .dbf table and decodes them back. write() builds the whole
 * image in memory, a header from header() and then one cell() per field and row, and touches the
 * disk only once nothing can be refused any more. read() loads the whole file, checks the header
 * and field descriptors against each other and the file size, and only then cuts records into
 * cells for readCell(). Both directions depend on fixed widths: a record is one flag byte plus its
 * field widths, with no separators.
 */
#include "platform/dbf/DbfFile.h"

#include "platform/db/DbError.h"
#include "platform/text/Text.h"

#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace dbf {

namespace {
constexpr char kVersion = 0x03;
constexpr char kGbkDriver = 0x7A;
constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr int kNameBytes = 10;

// Zero marks a type that cannot be written, and header() turns it into an error. M falls in that
// group, although read() accepts it.
char typeChar(FieldType t)
{
    switch (t) {
    case FieldType::C: return 'C';
    case FieldType::N: return 'N';
    case FieldType::D: return 'D';
    case FieldType::L: return 'L';
    default: return 0;
    }
}

// Dates and logicals have a fixed size whatever width the definition gives. header() and cell()
// must agree on these sizes, or later columns shift.
int storedWidth(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::D: return 8;
    case FieldType::L: return 1;
    default: return f.width;
    }
}

void putLe16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void putLe32(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// Validates the fields while adding up the record length, which starts at 1 for the deleted flag.
// Fields C 10, N 8, D and L give 1+10+8+8+1 = 28 bytes, with a header of 32+4*32+1 = 161 bytes.
QByteArray header(const QString& path, const QList<FieldDef>& fields, int rowCount)
{
    int recordLength = 1;
    for (const FieldDef& f : fields) {
        if (!typeChar(f.type))
            throw DbError(QStringLiteral("字段“%1”的类型不能写入表文件%2").arg(f.name, path));
        const int w = storedWidth(f);
        // The width is stored in a single byte. For N the decimals must stay below the width, the
        // same condition read() imposes on files.
        if (w < 1 || w > 254 || (f.type == FieldType::N && (w > 20 || f.decimals < 0 || f.decimals >= w)))
            throw DbError(QStringLiteral("字段“%1”的宽度不能写入表文件%2").arg(f.name, path));
        recordLength += w;
    }
    const int headerLength = kHeaderSize + kDescriptorSize * int(fields.size()) + 1;
    if (recordLength > 0xFFFF)
        throw DbError(QStringLiteral("记录太长，不能写入表文件%1").arg(path));

    QByteArray h(headerLength, '\0');
    const QDate today = QDate::currentDate();
    h[0] = kVersion;
    h[1] = char(today.year() - 1900);
    h[2] = char(today.month());
    h[3] = char(today.day());
    putLe32(h, 4, quint32(rowCount));
    putLe16(h, 8, quint16(headerLength));
    putLe16(h, 10, quint16(recordLength));
    h[29] = kGbkDriver;
    int at = kHeaderSize;
    for (const FieldDef& f : fields) {
        const QByteArray name = text::toGbk(f.name);
        // The limit counts GBK bytes, not characters. Converting back and comparing refuses names
        // with characters GBK cannot hold, which would otherwise be stored under another name.
        if (name.isEmpty() || name.size() > kNameBytes || text::fromGbk(name) != f.name)
            throw DbError(QStringLiteral("字段名“%1”不能写入表文件%2").arg(f.name, path));
        // Replaces bytes one for one, so the header keeps its size and the zeros after the name
        // act as its terminator.
        h.replace(at, int(name.size()), name);
        h[at + 11] = typeChar(f.type);
        h[at + 16] = char(storedWidth(f));
        h[at + 17] = char(f.type == FieldType::N ? f.decimals : 0);
        at += kDescriptorSize;
    }
    h[at] = 0x0D;
    return h;
}

QByteArray cell(const QString& path, const FieldDef& f, const QVariant& raw)
{
    const QVariant v = schema::normalise(f, raw);
    switch (f.type) {
    case FieldType::C: {
        // Width is in GBK bytes, so the padding comes from the encoded size: two Chinese
        // characters in a width of 10 take 4 bytes and 6 blanks.
        QByteArray b = text::toGbk(text::gbkLeft(v.toString(), f.width));
        return b + QByteArray(f.width - int(b.size()), ' ');
    }
    case FieldType::N: {
        // Whole numbers stay exact past the 53 bits of a double.
        QString s = f.decimals == 0 && v.typeId() == QMetaType::LongLong ? QString::number(v.toLongLong())
                                                                          : QString::number(v.toDouble(), 'f', f.decimals);
        // Rounding can leave a signed zero: -0.004 with 2 decimals prints as "-0.00" and is stored
        // as "0.00".
        if (s.startsWith(QLatin1Char('-')) && text::numberFromText(s) == 0.0)
            s.remove(0, 1);
        // A number is never cut to fit, since losing digits would change its value: 1234.5 with
        // width 5 and 2 decimals needs 7 characters and is refused.
        if (s.size() > f.width)
            throw DbError(QStringLiteral("字段“%1”的数值%2超出宽度，不能写入表文件%3").arg(f.name, s, path));
        return s.rightJustified(f.width, QLatin1Char(' ')).toLatin1();
    }
    case FieldType::D: {
        const QDate d = text::dateFromStored(v.toString());
        // An empty or invalid date becomes eight blanks, which readCell() turns back into the
        // empty date.
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray(8, ' ');
    }
    case FieldType::L:
        return QByteArray(1, v.toInt() != 0 ? 'T' : 'F');
    default:
        return {};
    }
}

[[noreturn]] void damaged(const QString& path)
{
    throw DbError(QStringLiteral("表文件%1已损坏，无法读取").arg(path));
}

QByteArray trimmed(const QByteArray& raw)
{
    qsizetype from = 0, to = raw.size();
    while (from < to && (raw.at(from) == ' ' || raw.at(from) == '\0'))
        ++from;
    while (to > from && (raw.at(to - 1) == ' ' || raw.at(to - 1) == '\0'))
        --to;
    return raw.mid(from, to - from);
}

// Sign, digits and at most one point; blanks alone are no value (0).
bool isNumber(const QByteArray& t)
{
    // Accepts "12.", ".5" and "-3"; refuses a lone sign or point, "1.2.3" and exponents such as
    // "1E5".
    qsizetype i = t.startsWith('-') || t.startsWith('+') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const char c = t.at(i);
        if (c == '.' && !point)
            point = true;
        else if (c >= '0' && c <= '9')
            digits = true;
        else
            return false;
    }
    return digits;
}

// A cell as stored; a number or date field whose bytes are neither refuses the file,
// as a silent 0 or empty date would be imported as data.
QVariant readCell(const QString& path, quint32 record, const FieldDef& f, const QByteArray& raw)
{
    const auto refuse = [&](const char* what) {
        throw DbError(QStringLiteral("表文件%1第%2行的字段“%3”%4：“%5”")
                          .arg(path)
                          .arg(record)
                          .arg(f.name, QString::fromUtf8(what), text::fromGbk(trimmed(raw))));
    };
    switch (f.type) {
    case FieldType::C: {
        QByteArray b = raw;
        // Only the end is stripped, so leading blanks survive. Working on bytes before decoding
        // cannot split a character, because the second byte of a GBK pair is never a blank or
        // zero.
        while (!b.isEmpty() && (b.endsWith(' ') || b.endsWith('\0')))
            b.chop(1);
        return text::fromGbk(b);
    }
    case FieldType::N: {
        const QByteArray t = trimmed(raw);
        if (t.isEmpty())
            return 0.0;
        if (!isNumber(t))
            refuse("不是数值");
        return text::numberFromText(QString::fromLatin1(t));
    }
    case FieldType::D: {
        // Blanks or zeros: the empty date, as xBase writes it.
        if (trimmed(raw).isEmpty() || raw.count('0') + raw.count(' ') == raw.size())
            return QString();
        const QDate d = QDate::fromString(QString::fromLatin1(raw), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            refuse("不是日期");
        return text::dateToStored(d);
    }
    case FieldType::L: {
        // Anything but T or Y in either case, including a blank or an undecided mark, reads as
        // false.
        const char c = raw.isEmpty() ? ' ' : raw.at(0);
        return (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? 1 : 0;
    }
    default:
        return QString();
    }
}
}

void write(const QString& path, const QList<FieldDef>& fields, const QList<QVariantMap>& rows)
{
    QByteArray out = header(path, fields, int(rows.size()));
    for (const QVariantMap& row : rows) {
        out += ' ';
        for (const FieldDef& f : fields)
            out += cell(path, f, row.value(f.name));
    }
    out += char(0x1A);

    // QSaveFile replaces the target only in commit(), so an existing file stays as it was when
    // opening or writing fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw DbError(QStringLiteral("无法写入表文件%1：%2").arg(path, file.errorString()));
}

Content read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法打开表文件%1：%2").arg(path, file.errorString()));
    const QByteArray data = file.readAll();
    const qint64 size = data.size();
    if (size < kHeaderSize + 1)
        damaged(path);

    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const uchar version = bytes[0];
    if (version != 0x03 && version != 0x83 && version != 0x8B && version != 0x30 && version != 0x31 && version != 0xF5)
        damaged(path);
    const quint32 count = qFromLittleEndian<quint32>(bytes + 4);
    const int headerLength = qFromLittleEndian<quint16>(bytes + 8);
    const int recordLength = qFromLittleEndian<quint16>(bytes + 10);
    // The smallest header accepted holds one descriptor and its end mark: 32+32+1 = 65 bytes.
    if (headerLength < kHeaderSize + kDescriptorSize + 1 || headerLength > size || recordLength < 2)
        damaged(path);

    Content content;
    int at = kHeaderSize;
    int widths = 1;
    bool terminated = false;
    while (at < headerLength) {
        if (bytes[at] == 0x0D) {
            terminated = true;
            break;
        }
        // A descriptor must leave at least one byte for the 0x0D mark. With a header of 65 bytes,
        // the one at 32 passes (64 < 65), and byte 64 must then be the mark.
        if (at + kDescriptorSize >= headerLength)
            damaged(path);
        const QByteArray nameBytes(data.constData() + at, kNameBytes + 1);
        const qsizetype nul = nameBytes.indexOf('\0');
        FieldDef f;
        f.name = text::trimRight(text::fromGbk(nul < 0 ? nameBytes : nameBytes.left(nul)));
        const int width = bytes[at + 16];
        f.decimals = bytes[at + 17];
        switch (bytes[at + 11]) {
        case 'C': f.type = FieldType::C; break;
        case 'N': f.type = FieldType::N; break;
        case 'D': f.type = FieldType::D; break;
        case 'L': f.type = FieldType::L; break;
        case 'M': f.type = FieldType::M; break;
        default: damaged(path);
        }
        if (f.name.isEmpty() || width < 1 || (f.type == FieldType::D && width != 8)
            || (f.type == FieldType::L && width != 1) || (f.type == FieldType::N && f.decimals >= width))
            damaged(path);
        if (f.type != FieldType::N)
            f.decimals = 0;
        f.width = width;
        widths += width;
        content.fields << f;
        at += kDescriptorSize;
    }
    // The widths plus the flag byte must equal the declared record length, so the cells cut below
    // fill each record exactly.
    if (!terminated || content.fields.isEmpty() || widths != recordLength)
        damaged(path);
    // Computed in 64 bits, as a 32-bit count times the record length can exceed 32 bits. Bytes
    // beyond the last record are not examined, so the end mark may be absent.
    if (qint64(headerLength) + qint64(count) * recordLength > size)
        damaged(path);

    // Records start at the declared header length, not just after 0x0D, so extra header bytes are
    // skipped. Record numbers in cell errors start at 1 and count deleted records.
    for (quint32 r = 0; r < count; ++r) {
        const qint64 start = headerLength + qint64(r) * recordLength;
        const char flag = data.at(start);
        if (flag != ' ' && flag != '*')
            damaged(path);
        if (flag == '*')
            continue;
        QVariantMap row;
        qint64 pos = start + 1;
        for (const FieldDef& f : content.fields) {
            row.insert(f.name, readCell(path, r + 1, f, data.mid(pos, f.width)));
            pos += f.width;
        }
        content.rows << row;
    }
    return content;
}

}
