/*
 * Creates one database from the registered schema and compares what SQLite reports about it with
 * literal expectations: column order, the set of tables, stored types and defaults, and the
 * indexes chosen for common queries. The database is built once and shared by all cases, so rows
 * inserted by one stay visible to the others. Tables flagged as free are declared in the schema
 * but must be absent from the database file.
 */
#include "data/Install.h"
#include "data/Tables.h"
#include "platform/db/Database.h"
#include "support/TestRegistry.h"
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Every table of a created database, field by field in its defining order.
class TablesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fieldsInDefiningOrder_data();
    void fieldsInDefiningOrder();
    void everyDeclaredTableIsCreated();
    void freeTablesAreNotInTheDatabase();
    void storedTypesAndDefaults();
    void codeLookupUsesAnIndex_data();
    void codeLookupUsesAnIndex();

private:
    // Declared before the connection and so destroyed after it: the database file lives in this
    // directory.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

// The definitions are registered before the database is created, and the cases read them again
// through schema::get. Creating and opening are separate steps, so the cases see what was really
// left in the file.
void TablesTest::initTestCase()
{
    data::registerSchema();
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("cykdata.db"));
    data::createDatabase(file);
    m_db = std::make_unique<Database>(QStringLiteral("tables-test"));
    m_db->open(file);
}

// Closes the connection while the directory still exists, since an open file can keep a directory
// from being removed on some systems.
void TablesTest::cleanupTestCase()
{
    m_db.reset();
}

// The expected fields are written out here instead of being taken from the schema, so a field
// moved or renamed in the definition fails even though the created table follows it.
void TablesTest::fieldsInDefiningOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fields");
    // The table name doubles as the name of the data row, so a failure says which table is wrong.
    // Fields are parted by exactly one blank, because the split keeps empty parts.
    const auto row = [](const char* t, const char* f) { QTest::newRow(t) << QString::fromUtf8(t) << QString::fromUtf8(f); };
    row("ypb", "ypbh ypk yplb ypxf ypmc yppy ypbm ypgg yphl ypdw xdw dxbs ypsl aqcl gjdj zjjj jcl xsj kcje cs kcwz pzwh qcsl qcje jzsj");
    row("yphb", "ypbh ypmc yppy gjdj ypsl ypph ypyxq bz");
    row("yplb", "yplb");
    row("ypzl", "ypzl");
    row("xl", "ypxf");
    row("ypdw", "ypdw");
    row("jcl", "ypzl jcl");
    row("kcwz", "kcwz");
    row("cs", "cs");
    row("ypkh", "ypkh");
    row("ygb", "ygxm");
    row("药品分类", "yplb ypxf");
    row("gys", "供商编号 供应商 联系人 电话 手机 开户行 帐号 应付余额");
    row("mmtbl", "uid pwd dom");
    row("zcb", "单位名称 单位地址 地区 电话 传真 联系人");
    row("jhzb", "dh rkrq rkck cgy bgy lry jhje jhxe ys gys");
    row("yprk", "dh rq yk ypbh ypmc yphl yplb ypgg ypdw ypsl gjdj xsj ypph ypbm cs scrq yxq pzwh");
    row("ckzb", "dh ckrq dcyk dryh bgy qlr lry gjje xjje ys");
    row("ckmx", "dh rq yk yh yplb ypbh yppy ypyxq ypmc ypgg ypdw yphl gjdj ypsl xsj ypph dx cs pzwh");
    row("yhthzb", "dh tkrq yqlr shyk yh bgy lry thje thxe");
    row("yhthmx", "dh rq yk yh yplb ypbh ypmc ypgg yphl ypdw ypsl xsj gjdj");
    row("tkzb", "dh tkrq dcyk cgy bgy lry tkje tkxe gys");
    row("tkmx", "dh rq yk yplb ypbh ypmc yphl ypgg ypdw tksl gjdj xsj");
    row("bszb", "bsrq dh bssm bsje bsxe bgy lry bsyk");
    row("bsmx", "dh rq yk zl ypbh ypmc ypgg yphl ypdw ypsl gjdj xsj");
    row("byzb", "byrq dh bysm byje byxe bgy lry byyk");
    row("bymx", "dh rq yk zl ypbh ypmc ypgg yphl ypdw ypsl gjdj xsj");
    row("jxc", "录单时间 ypbh 进货数量 进货金额 进退数量 进退金额 调拨数量 调拨金额 退货数量 退货金额");
    row("供商往来", "进货日期 进货单号 供应商 进货金额 付款金额 未付金额 应付余额");
    row("cgtj", "报送单位 开始日期 结束日期 药品库别 药品种类 进价总额 销价总额 进销差额 制表人");
    row("cgthtj", "报送单位 开始日期 结束日期 药品库别 药品种类 退货进额 退货销额 进销差额 制表人");
    row("tbtj", "报送单位 开始日期 结束日期 药品库别 药房类别 药品种类 出库进额 出库销额 进销差额 制表人");
    row("yhthtj", "报送单位 开始日期 结束日期 药房类别 药品库别 药品种类 退货进额 退货销额 进销差额 制表人");
    row("bstj", "报送单位 开始日期 结束日期 药品库别 药品种类 报损进额 报损销额 进销差额 制表人");
    row("bytj", "报送单位 开始日期 结束日期 药品库别 药品种类 报溢进额 报溢销额 进销差额 制表人");
    row("kctj", "报送单位 统计日期 药品库别 药品种类 药品种数 进额 销额 进销差额 制表人");
    row("时间", "时间");
    row("bdb", "结束日期");
    row("jjbdb", "入库日期");
}

void TablesTest::fieldsInDefiningOrder()
{
    QFETCH(QString, table);
    QFETCH(QString, fields);
    const QStringList expected = fields.split(QLatin1Char(' '));
    QStringList columns;
    for (const auto& r : m_db->rows(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table}))
        columns << r.value(QStringLiteral("name")).toString();
    // SQLite answers with no rows for an unknown table, not with an error. The check also has to
    // come before first(), which needs a list that is not empty.
    QVERIFY2(!columns.isEmpty(), "table missing");
    QCOMPARE(columns.first(), QStringLiteral("recno"));
    // Two comparisons with the same list: the columns in the file after recno, and the field names
    // of the definition.
    QCOMPARE(columns.mid(1), expected);
    QCOMPARE(schema::get(table).fieldNames(), expected); // recno is no schema field
}

void TablesTest::everyDeclaredTableIsCreated()
{
    int inDatabase = 0;
    for (const TableDef& t : data::tables()) {
        if (t.freeTable)
            continue;
        ++inDatabase;
        QVERIFY2(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {t.name})
                         .toInt() == 1,
                 qPrintable(t.name));
    }
    // The data rows of the field check also number 39, so a table added to the schema needs a row
    // there and a new count here.
    QCOMPARE(inDatabase, 39);
    // Counting from the side of the database finds tables that no definition asked for. SQLite's
    // own sqlite_sequence would be counted too, if a table used AUTOINCREMENT.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt(), 39);
}

void TablesTest::freeTablesAreNotInTheDatabase()
{
    QStringList freeTables;
    for (const TableDef& t : data::tables())
        if (t.freeTable)
            freeTables << t.name;
    // The order of declaration counts in this comparison. The extra parentheses keep the macro
    // from taking the commas in the braces as separate arguments.
    QCOMPARE(freeTables, (QStringList {QStringLiteral("经营单位"), QStringLiteral("进销存报表"), QStringLiteral("进销汇总表")}));
    // No type is given in this query, so an index or a view under one of these names would fail as
    // well.
    for (const QString& name : freeTables)
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), {name}).toInt(), 0);
    QCOMPARE(schema::get(QStringLiteral("进销存报表")).fields.size(), 19);
    QCOMPARE(schema::get(QStringLiteral("进销汇总表")).fields.size(), 14);
    QCOMPARE(schema::get(QStringLiteral("经营单位")).fieldNames(),
             QStringLiteral("单位名称 公司网址 联系人 电话 手机 邮件 银行名称 户名 帐号").split(QLatin1Char(' ')));
}

void TablesTest::storedTypesAndDefaults()
{
    // An own-unit allocation line does not write dx: it must read true.
    const qint64 line = m_db->insert(QStringLiteral("ckmx"), {{QStringLiteral("dh"), QStringLiteral("ck0000000001")}});
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dx FROM ckmx WHERE recno = ?"), {line}).toInt(), 1);
    m_db->exec(QStringLiteral("INSERT INTO ckmx (dh) VALUES ('ck0000000002')"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dx FROM ckmx WHERE dh = 'ck0000000002'")).toInt(), 1);
    // The permission number keeps all fifteen digits.
    const qint64 op = m_db->insert(QStringLiteral("mmtbl"), {{QStringLiteral("uid"), QStringLiteral("x")}, {QStringLiteral("dom"), qint64(562949953421311)}});
    // The number is below 2 to the power 53, so a floating-point column would return it unchanged
    // too. Asking for the storage class is what tells the two apart.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT typeof(dom) FROM mmtbl WHERE recno = ?"), {op}).toString(), QStringLiteral("integer"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dom FROM mmtbl WHERE recno = ?"), {op}).toLongLong(), qint64(562949953421311));
    // A price as the masks allow it fits; a goods code keeps its 13 characters.
    const qint64 g = m_db->insert(QStringLiteral("ypb"), {{QStringLiteral("ypbh"), QStringLiteral("0000000000001")},
                                                         {QStringLiteral("gjdj"), 999999999.99},
                                                         {QStringLiteral("jcl"), 1.15}});
    const auto r = m_db->rows(QStringLiteral("SELECT ypbh, gjdj, jcl FROM ypb WHERE recno = ?"), {g}).first();
    // The leading zeros are the point: a column with numeric affinity would turn this code into 1.
    QCOMPARE(r.value(QStringLiteral("ypbh")).toString(), QStringLiteral("0000000000001"));
    // QCOMPARE lets doubles differ by about one part in 10 to the power 12, here about 0.001, so
    // the loss of a single cent would still be seen.
    QCOMPARE(r.value(QStringLiteral("gjdj")).toDouble(), 999999999.99);
    QCOMPARE(r.value(QStringLiteral("jcl")).toDouble(), 1.15);
}

// The index names are part of the expectation, so renaming an index fails here even if lookups
// stay fast.
void TablesTest::codeLookupUsesAnIndex_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("index");
    QTest::newRow("goods by code") << QStringLiteral("SELECT * FROM ypb WHERE ypbh = ? ORDER BY recno LIMIT 1") << QStringLiteral("ypb_ypbh");
    QTest::newRow("batches of goods") << QStringLiteral("SELECT * FROM yphb WHERE ypbh = ? ORDER BY recno") << QStringLiteral("yphb_ypbh");
    QTest::newRow("receipt lines") << QStringLiteral("SELECT * FROM yprk WHERE dh = ?") << QStringLiteral("yprk_dh");
    // A range instead of an equality: the index has to serve a period that starts at a given day.
    QTest::newRow("ledger period") << QStringLiteral("SELECT * FROM jxc WHERE \"录单时间\" >= ?") << QStringLiteral("jxc_录单时间");
}

void TablesTest::codeLookupUsesAnIndex()
{
    QFETCH(QString, sql);
    QFETCH(QString, index);
    QStringList plan;
    // EXPLAIN QUERY PLAN describes the query without running it, so empty tables do not matter.
    // The placeholder is still bound, to an arbitrary text.
    for (const auto& r : m_db->rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {QStringLiteral("x")}))
        plan << r.value(QStringLiteral("detail")).toString();
    // A plan that uses an index names it in the detail text, while a plain table scan names just
    // the table. On failure the whole plan is printed.
    QVERIFY2(plan.join(QLatin1Char(';')).contains(index), qPrintable(plan.join(QLatin1Char(';'))));
}

CLGL_TEST(TablesTest)
#include "TablesTest.moc"
