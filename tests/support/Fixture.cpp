/*
 * Gives each test its own copy of an installed program folder and points the process-wide state at
 * it: shared connection, appState(), filters and lifecycle. The constructor swaps the
 * program-ending hooks for ones that count or only set state, and the destructor takes them out
 * again. Since that state is shared, two fixtures must not be alive at once.
 */
#include "Fixture.h"
#include "state/Lifecycle.h"
#include "data/Install.h"
#include "data/Tables.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/text/Digest.h"
#include "shell/Operators.h"
#include "shell/Permissions.h"
#include "support/ModalHelper.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <memory>
#include <stdexcept>

namespace {
// One installation per initial password and test process; each fixture gets a copy.
QString templateFolder(const QString& initialPassword)
{
    static std::map<QString, std::unique_ptr<QTemporaryDir>> templates;
    // The slot is filled only after the installation returns, so a throw leaves it null and the
    // next call installs again.
    auto& slot = templates[initialPassword];
    if (!slot) {
        auto dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            throw std::runtime_error("no temporary folder");
        data::installProgramFolder(QDir(dir->path()).absolutePath() + '/', initialPassword);
        slot = std::move(dir);
    }
    return QDir(slot->path()).absolutePath();
}

void copyFolder(const QString& from, const QString& to)
{
    // Hidden files are listed only on request. Directories are not listed, so an empty one is
    // missing from the copy.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            throw std::runtime_error("cannot copy the template program folder");
    }
}
}

ProgramFolderFixture::ProgramFolderFixture(const QString& initialPassword)
    : m_ends(std::make_shared<int>(0))
{
    if (!m_tmp.isValid())
        throw std::runtime_error("no temporary folder");
    data::registerSchema();
    Database::shared().close();
    copyFolder(templateFolder(initialPassword), dir());
    Database::shared().close();
    Database::shared().open(dir() + data::kDatabaseFile);
    appState().resetForStart(dir());
    SharedFilters::instance().clearAll();
    Lifecycle::resetForTests();
    // The hooks hold the counter itself, not this, so it stays valid for as long as a hook does.
    auto ends = m_ends;
    Lifecycle::setEndHook([ends] { ++*ends; });
    // The error convention's end counts as an end too; the real one would end
    // the nested event loops of the tests that follow.
    ErrorConvention::setQuietQuitHook([] { appState().shutdownHandler = ShutdownHandler::OnQuit2; });
    ErrorConvention::setFatalHook([ends] { ++*ends; });
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    testsupport::stopModalHelpers(true);
    // Must come before the members are destroyed, since m_tmp then deletes the folder with the
    // database in it.
    Database::shared().close();
    Lifecycle::resetForTests();
    ErrorConvention::setQuietQuitHook({});
    ErrorConvention::setFatalHook({});
}

QString ProgramFolderFixture::dir() const
{
    // absolutePath() ends without a slash; callers append file names directly, as in dir() +
    // data::kDatabaseFile.
    return QDir(m_tmp.path()).absolutePath() + '/';
}

qint64 ProgramFolderFixture::addOperator(const QString& name, const QString& password, qint64 dom)
{
    return db().insert(QStringLiteral("mmtbl"),
                       {{QStringLiteral("uid"), name}, {QStringLiteral("pwd"), md5(password)}, {QStringLiteral("dom"), dom}});
}

void ProgramFolderFixture::signInAs(const QString& name)
{
    // The operator must already be in the table, for instance through addOperator(); no password
    // is checked.
    auto op = operators::find(db(), name);
    if (!op)
        throw std::runtime_error("no such operator");
    appState().g_uid = op->uid;
    appState().signedInRecno = op->recno;
    appState().g_dom = permissions::unpack(op->dom);
    appState().shutdownHandler = ShutdownHandler::OnQuit;
}
