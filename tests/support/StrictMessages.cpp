/*
 * Turns each message shown into a test failure, through one shared instance.
 */
#include "StrictMessages.h"
#include <QTest>

MsgAnswer testsupport::StrictMessages::show(const MessageSpec& spec)
{
    unexpected << spec.text;
    // qFail records the failure but does not end show(), so an answer must follow.
    QTest::qFail(qPrintable(QStringLiteral("unexpected message: ") + spec.text), __FILE__, __LINE__);
    return Messages::defaultAnswer(spec);
}

testsupport::StrictMessages& testsupport::strictMessages()
{
    static StrictMessages strict;
    return strict;
}
