/*
 * Writes .dbf files with dbf::write, reads them back with dbf::read and compares the values, and
 * in places the raw bytes, with what was put in. The damage tests start from a well-formed file,
 * change a few bytes through readAll and writeAll, and expect the reader to skip, blank or refuse
 * what it finds. The offsets they patch come from the two length constants, which hold only for
 * the five sample fields. The tests share one temporary folder and keep apart by file name.
 */
#include "platform/db/DbError.h"
#include "platform/dbf/DbfFile.h"
#include "platform/text/Text.h"
#include "support/TestRegistry.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {
FieldDef field(const QString& name, FieldType type, int width = 0, int decimals = 0)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.width = width;
    f.decimals = decimals;
    return f;
}

// The widths here are part of kRecordLength and the number of fields is part of kHeaderLength.
// Change a field and both constants, and the offsets built on them, must follow.
QList<FieldDef> sampleFields()
{
    return {field(QStringLiteral("ypbh"), FieldType::C, 4), field(QStringLiteral("品名"), FieldType::C, 10),
        field(QStringLiteral("进货总额"), FieldType::N, 10, 2), field(QStringLiteral("jzsj"), FieldType::D, 8),
        field(QStringLiteral("yes"), FieldType::L, 1)};
}

QVariantMap row(const QString& code, const QString& name, double amount, const QString& date, int flag)
{
    return {{QStringLiteral("ypbh"), code}, {QStringLiteral("品名"), name}, {QStringLiteral("进货总额"), amount},
        {QStringLiteral("jzsj"), date}, {QStringLiteral("yes"), flag}};
}

// A file that cannot be opened gives an empty array, which then fails the caller's size or byte
// comparison.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// A 32-byte file header, 32 bytes for each of the five fields and one terminator byte: 193.
constexpr int kHeaderLength = 32 + 32 * 5 + 1;
// One deletion flag byte, then the field widths in the order of sampleFields(): 1 + 4 + 10 + 10 +
// 8 + 1 = 34.
constexpr int kRecordLength = 1 + 4 + 10 + 10 + 8 + 1;
}

class DbfFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void roundTrip()
    {
        const QString file = path(QStringLiteral("cgtj.dbf"));
        // The first row fills its cells to the brim: five Chinese characters are 10 bytes in GBK,
        // and 1234567.89 is 10 characters. The last row leaves text and date empty.
        dbf::write(file, sampleFields(),
            {row("0001", QStringLiteral("管理员药品"), 1234567.89, QStringLiteral("2026-12-20"), 1),
                row("2", QStringLiteral("a药品名称超长"), -12.5, QString(), 0),
                row("", QString(), 0, QString(), 0)});
        const dbf::Content c = dbf::read(file);
        QCOMPARE(c.fields.size(), 5);
        const QList<FieldDef> wanted = sampleFields();
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(c.fields[i].name, wanted[i].name);
            QCOMPARE(c.fields[i].type, wanted[i].type);
            QCOMPARE(c.fields[i].width, wanted[i].width);
            QCOMPARE(c.fields[i].decimals, wanted[i].decimals);
        }
        QCOMPARE(c.rows.size(), 3);
        QCOMPARE(c.rows[0].value("ypbh").toString(), QStringLiteral("0001"));
        QCOMPARE(c.rows[0].value("品名").toString(), QStringLiteral("管理员药品"));
        QCOMPARE(c.rows[0].value("进货总额").toDouble(), 1234567.89);
        QCOMPARE(c.rows[0].value("jzsj").toString(), QStringLiteral("2026-12-20"));
        QCOMPARE(c.rows[0].value("yes").toInt(), 1);
        QCOMPARE(c.rows[1].value("ypbh").toString(), QStringLiteral("2"));
        // 11 bytes for a width of 10: cut before the character that would be split.
        QCOMPARE(c.rows[1].value("品名").toString(), QStringLiteral("a药品名称"));
        QCOMPARE(c.rows[1].value("进货总额").toDouble(), -12.5);
        // An empty date is stored as blanks and must come back as empty text, not as some default
        // day.
        QCOMPARE(c.rows[1].value("jzsj").toString(), QString());
        QCOMPARE(c.rows[1].value("yes").toInt(), 0);
        QCOMPARE(c.rows[2].value("品名").toString(), QString());
    }

    void valuesAreNormalisedFirst()
    {
        const QString file = path(QStringLiteral("normalised.dbf"));
        const QList<FieldDef> fields = {field(QStringLiteral("mc"), FieldType::C, 6), field(QStringLiteral("je"), FieldType::N, 8, 2),
            field(QStringLiteral("rq"), FieldType::D, 8), field(QStringLiteral("bz"), FieldType::L, 1),
            field(QStringLiteral("sl"), FieldType::N, 20, 0)};
        // The values arrive in other shapes than the file holds: trailing blanks, a QDate, a bool,
        // and 1.005, which as a double lies just under the half and would round down to 1.00 if
        // taken literally. The 17-digit integer is beyond what a double holds exactly, so a detour
        // through double would change its last digit.
        dbf::write(file, fields,
            {{{"mc", QStringLiteral("ab  ")}, {"je", 1.005}, {"rq", QDate(2026, 1, 2)}, {"bz", true},
                {"sl", qlonglong(12345678901234567)}}});
        // Reads the first record, which starts right after the terminator of the five-field
        // header. Text is padded on the right and numbers on the left: "ab" and four blanks, then
        // four blanks and "1.01".
        const QByteArray b = readAll(file);
        QCOMPARE(b.mid(32 + 5 * 32 + 1, 1 + 6 + 8 + 8 + 1 + 20),
            QByteArray(" ab        1.0120260102T   12345678901234567"));
        const dbf::Content c = dbf::read(file);
        QCOMPARE(c.rows[0].value("mc").toString(), QStringLiteral("ab"));
        QCOMPARE(c.rows[0].value("je").toDouble(), 1.01);
        QCOMPARE(c.rows[0].value("rq").toString(), QStringLiteral("2026-01-02"));
        QCOMPARE(c.rows[0].value("bz").toInt(), 1);
    }

    void headerBytes()
    {
        const QString file = path(QStringLiteral("header.dbf"));
        dbf::write(file, sampleFields(),
            {row("0001", QStringLiteral("管理员药品"), -12.5, QStringLiteral("2026-12-20"), 1),
                row("2", QStringLiteral("药"), 3, QString(), 0)});
        const QByteArray b = readAll(file);
        // 193 header bytes, two records of 34 and one end byte make 262.
        QCOMPARE(b.size(), kHeaderLength + 2 * kRecordLength + 1);
        const auto* u = reinterpret_cast<const uchar*>(b.constData());
        QCOMPARE(int(u[0]), 0x03);
        // Numbers in the header are little-endian: four bytes of record count at 4, two of header
        // length at 8 and two of record length at 10.
        QCOMPARE(qFromLittleEndian<quint32>(u + 4), quint32(2));
        QCOMPARE(int(qFromLittleEndian<quint16>(u + 8)), kHeaderLength);
        QCOMPARE(int(qFromLittleEndian<quint16>(u + 10)), kRecordLength);
        QCOMPARE(int(u[29]), 0x7A);
        // Descriptor 2: GBK name zero-padded to 11 bytes, type, width, decimals.
        QCOMPARE(b.mid(64, 11), QByteArray("\xC6\xB7\xC3\xFB\0\0\0\0\0\0\0", 11));
        QCOMPARE(b.at(64 + 11), 'C');
        QCOMPARE(int(u[64 + 16]), 10);
        // Descriptor n, counted from 0, starts at 32 + 32 * n, so the third field lies at 96.
        // Within a descriptor the type is at 11, the width at 16 and the decimals at 17.
        const int amount = 32 + 2 * 32;
        QCOMPARE(b.mid(amount, 11), text::toGbk(QStringLiteral("进货总额")) + QByteArray(3, '\0'));
        QCOMPARE(b.at(amount + 11), 'N');
        QCOMPARE(int(u[amount + 16]), 10);
        QCOMPARE(int(u[amount + 17]), 2);
        QCOMPARE(b.at(32 + 3 * 32 + 11), 'D');
        QCOMPARE(int(u[32 + 3 * 32 + 16]), 8);
        QCOMPARE(b.at(32 + 4 * 32 + 11), 'L');
        QCOMPARE(int(u[kHeaderLength - 1]), 0x0D);
        // The leading blank is the deletion flag of a live row. The date loses its dashes and the
        // flag 1 becomes T.
        QCOMPARE(b.mid(kHeaderLength, kRecordLength),
            QByteArray(" 0001") + text::toGbk(QStringLiteral("管理员药品")) + QByteArray("    -12.5020261220T"));
        // The Chinese character takes two bytes, so eight blanks fill its cell of 10. The empty
        // date is eight blanks.
        QCOMPARE(b.mid(kHeaderLength + kRecordLength, kRecordLength),
            QByteArray(" 2   ") + text::toGbk(QStringLiteral("药")) + QByteArray(8, ' ') + QByteArray("      3.00") + QByteArray(8, ' ') + "F");
        QCOMPARE(int(u[b.size() - 1]), 0x1A);
    }

    void deletedRowsAreSkipped()
    {
        const QString file = path(QStringLiteral("deleted.dbf"));
        dbf::write(file, sampleFields(),
            {row("1", "一", 1, {}, 0), row("2", "二", 2, {}, 0), row("3", "三", 3, {}, 0)});
        QByteArray b = readAll(file);
        // Byte 227 is the first of the second record, its deletion flag. A star there marks the
        // row as deleted while the record count in the header still says three.
        b[kHeaderLength + kRecordLength] = '*';
        writeAll(file, b);
        const dbf::Content c = dbf::read(file);
        QCOMPARE(c.rows.size(), 2);
        QCOMPARE(c.rows[0].value("品名").toString(), QStringLiteral("一"));
        QCOMPARE(c.rows[1].value("品名").toString(), QStringLiteral("三"));
    }

    void memoIsReadAsEmptyText()
    {
        const QString file = path(QStringLiteral("memo.dbf"));
        dbf::write(file, sampleFields(), {row("1", "备注", 1, {}, 0)});
        QByteArray b = readAll(file);
        // Turns the second field into a memo in place. Its width stays 10, so the record length
        // still adds up and the field after it is read from the right offset.
        b[64 + 11] = 'M';
        writeAll(file, b);
        const dbf::Content c = dbf::read(file);
        QCOMPARE(c.fields[1].type, FieldType::M);
        QCOMPARE(c.rows[0].value("品名").toString(), QString());
        QCOMPARE(c.rows[0].value("ypbh").toString(), QStringLiteral("1"));
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("truncated in the rows") << 0;
        QTest::newRow("truncated in the header") << 1;
        QTest::newRow("header length beyond the file") << 2;
        QTest::newRow("record count beyond the file") << 3;
        QTest::newRow("unknown field type") << 4;
        QTest::newRow("record length not the fields'") << 5;
        QTest::newRow("not a table file") << 6;
        QTest::newRow("empty file") << 7;
        QTest::newRow("no terminator") << 8;
        QTest::newRow("row out of step") << 9;
    }
    void damagedFilesAreRefused()
    {
        QFETCH(int, damage);
        // Each kind of damage gets its own file name, which the error message must repeat.
        const QString name = QStringLiteral("bad%1.dbf").arg(damage);
        const QString file = path(name);
        dbf::write(file, sampleFields(), {row("1", "一", 1, {}, 0), row("2", "二", 2, {}, 0)});
        QByteArray b = readAll(file);
        switch (damage) {
        // Cuts 18 bytes: the end byte and the last 17 of the second record, leaving the first row
        // whole.
        case 0: b.chop(kRecordLength / 2 + 1); break;
        // 100 bytes end inside the third descriptor, well short of the 193 the header claims.
        case 1: b.truncate(100); break;
        // The header length is set one past the end of the file, 263 for 262 bytes.
        case 2: qToLittleEndian<quint16>(quint16(b.size() + 1), b.data() + 8); break;
        case 3: qToLittleEndian<quint32>(3, b.data() + 4); break;
        case 4: b[64 + 11] = 'X'; break;
        // The header claims 35 bytes a record while the field widths add up to 34.
        case 5: qToLittleEndian<quint16>(quint16(kRecordLength + 1), b.data() + 10); break;
        case 6: b = QByteArray("这不是表文件，只是一段文字。").repeated(20); break;
        case 7: b.clear(); break;
        case 8: b[kHeaderLength - 1] = ' '; break;
        // The flag of the second record is neither a blank nor a star, as happens when rows have
        // slipped against the record length.
        case 9: b[kHeaderLength + kRecordLength] = 'x'; break;
        }
        writeAll(file, b);
        try {
            const dbf::Content c = dbf::read(file);
            QFAIL(qPrintable(QStringLiteral("read %1 rows").arg(c.rows.size())));
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("已损坏")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(name), qPrintable(e.message()));
        }
    }

    void missingFile()
    {
        const QString file = path(QStringLiteral("bstj.dbf"));
        // Proves that the read throws. The try below only looks at the message and would pass if
        // nothing were thrown.
        QVERIFY_THROWS_EXCEPTION(DbError, dbf::read(file));
        try {
            dbf::read(file);
        } catch (const DbError& e) {
            QVERIFY(e.message().contains(QStringLiteral("bstj.dbf")));
        }
    }

    void failedWriteKeepsTheOldFile()
    {
        const QString file = path(QStringLiteral("keep.dbf"));
        dbf::write(file, sampleFields(), {row("1", "旧", 1, {}, 0)});
        const QByteArray before = readAll(file);
        // 12345678901.5 needs more than 10 characters.
        QVERIFY_THROWS_EXCEPTION(DbError, dbf::write(file, sampleFields(), {row("2", "新", 12345678901.5, {}, 0)}));
        QCOMPARE(readAll(file), before);
        // The pattern would also catch a half-written file left beside the old one under a similar
        // name.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("keep*")}, QDir::Files), QStringList{"keep.dbf"});
    }

    // The name slot in a descriptor is 11 bytes with a closing zero, so 10 bytes is the longest
    // name. The limit counts GBK bytes, not characters: six Chinese characters are already 12.
    void unwritableFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("name of 11 bytes") << QStringLiteral("abcdefghijk") << int(FieldType::C);
        QTest::newRow("chinese name of 12 bytes") << QStringLiteral("进货总额合计") << int(FieldType::C);
        QTest::newRow("empty name") << QString() << int(FieldType::C);
        QTest::newRow("memo") << QStringLiteral("bz") << int(FieldType::M);
    }
    void unwritableFields()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        const QString file = path(QStringLiteral("fields.dbf"));
        // The cases share this file name, so a file left from an earlier one would spoil the check
        // below that nothing was created.
        QFile::remove(file);
        QVERIFY_THROWS_EXCEPTION(DbError, dbf::write(file, {field(name, FieldType(type), 10)}, {}));
        QVERIFY(!QFile::exists(file));
    }

    void emptyTableAndReplace()
    {
        const QString file = path(QStringLiteral("replace.dbf"));
        dbf::write(file, sampleFields(), {row("1", "一", 1, {}, 0), row("2", "二", 2, {}, 0)});
        dbf::write(file, sampleFields(), {});
        const dbf::Content c = dbf::read(file);
        QCOMPARE(c.fields.size(), 5);
        QVERIFY(c.rows.isEmpty());
        // 193 header bytes and the end byte: nothing of the two earlier rows may remain behind the
        // shorter table.
        QCOMPARE(readAll(file).size(), kHeaderLength + 1);
    }
};

CLGL_TEST(DbfFileTest)
#include "DbfFileTest.moc"
