/*
 * Checks that a RecordBinder refuses a value its database field cannot hold as soon as it is
 * typed. A stored row is shown in a bound, editable QLineEdit and an unsuitable text is entered;
 * one exclamation message has to appear, and nothing may be left pending.
 */
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordBinder.h"
#include <QLineEdit>
#include <QTest>

class RecordBinderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valueTheFieldCannotHoldIsRefusedWhereTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text outside GBK") << QStringLiteral("供应商") << QString::fromUtf8("甲\xF0\x9F\x98\x80") << QStringLiteral("甲");
        // The refused number gives way to the stored 5, shown as 5.00.
        QTest::newRow("number too wide") << QStringLiteral("应付余额") << QStringLiteral("123456789012345") << QStringLiteral("5.00");
    }
    void valueTheFieldCannotHoldIsRefusedWhereTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ProgramFolderFixture fx;
        const qint64 r = fx.db().insert(QStringLiteral("gys"), {{QStringLiteral("供应商"), QStringLiteral("甲")}, {QStringLiteral("应付余额"), 5}});
        RecordBinder binder(fx.db(), QStringLiteral("gys"));
        QLineEdit box;
        binder.bind(&box, field, 2);
        binder.show(r);
        binder.setEditable(true);
        RecordingMessages rec;
        box.setText(typed);
        // QLineEdit sends textEdited for a user's typing but not for setText, so the signal is
        // emitted by hand to pass as typing.
        Q_EMIT box.textEdited(typed);
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(box.text(), shown);
        QVERIFY(!binder.pending());
    }
};

CLGL_TEST(RecordBinderTest)
#include "RecordBinderTest.moc"
