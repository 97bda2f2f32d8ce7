#include "Fixture.h"
#include "app/Lifecycle.h"
#include "data/Install.h"
#include "data/Tables.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/ErrorConvention.h"
#include "shell/Digest.h"
#include "shell/Operators.h"
#include "shell/Permissions.h"
#include <QDir>
#include <stdexcept>

ProgramFolderFixture::ProgramFolderFixture(const QString& initialPassword)
    : m_ends(std::make_shared<int>(0))
{
    if (!m_tmp.isValid())
        throw std::runtime_error("no temporary folder");
    data::registerSchema();
    data::installProgramFolder(dir(), initialPassword);
    Database::shared().close();
    Database::shared().open(dir() + data::kDatabaseFile);
    appState().resetForStart(dir());
    SharedFilters::instance().clearAll();
    Lifecycle::resetForTests();
    auto ends = m_ends;
    Lifecycle::setEndHook([ends] { ++*ends; });
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    Database::shared().close();
    Lifecycle::resetForTests();
}

QString ProgramFolderFixture::dir() const
{
    return QDir(m_tmp.path()).absolutePath() + '/';
}

qint64 ProgramFolderFixture::addOperator(const QString& name, const QString& password, qint64 dom)
{
    return db().insert(QStringLiteral("mmtbl"),
                       {{QStringLiteral("uid"), name}, {QStringLiteral("pwd"), md5(password)}, {QStringLiteral("dom"), dom}});
}

void ProgramFolderFixture::signInAs(const QString& name)
{
    auto op = operators::find(db(), name);
    if (!op)
        throw std::runtime_error("no such operator");
    appState().g_uid = op->uid;
    appState().signedInRecno = op->recno;
    appState().g_dom = permissions::unpack(op->dom);
    appState().shutdownHandler = ShutdownHandler::OnQuit;
}
