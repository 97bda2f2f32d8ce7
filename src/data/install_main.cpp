// clgl-install <program folder>: creates the program folder with its data folder,
// database, initial data, free tables and pictures.
#include "data/Install.h"
#include "platform/db/DbError.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

namespace {
// The text goes out in the local 8-bit encoding, which is what a console expects, and the line end
// is written separately.
void say(FILE* to, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as the first argument, so exactly one folder must follow. Exit code
    // 2 marks wrong usage, 1 a failure.
    if (args.size() != 2) {
        say(stderr, QStringLiteral("用法：clgl-install <程序文件夹>"));
        return 2;
    }
    const QString programDir = QDir(args.at(1)).absolutePath();

    // An unset variable and an empty one both lead to the default password.
    QString password = qEnvironmentVariable("CLGL_INITIAL_PASSWORD");
    if (password.isEmpty())
        password = QString::fromLatin1(data::kDefaultInitialPassword);
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    // The password is checked as text, so 012345 keeps its leading zero and passes, while 12345 is
    // refused.
    if (!sixDigits.match(password).hasMatch()) {
        say(stderr, QStringLiteral("初始密码必须是六位数字"));
        return 1;
    }

    const QString dbFile = QDir(programDir).filePath(QString::fromLatin1(data::kDatabaseFile));
    // An existing database ends the run with code 0 before anything is written, so a second run
    // leaves the data alone. A malformed password is still reported first.
    if (QFileInfo::exists(dbFile)) {
        say(stdout, QStringLiteral("%1 已有数据，未作改动").arg(dbFile));
        return 0;
    }
    try {
        data::installProgramFolder(programDir, password);
    } catch (const DbError& e) {
        say(stderr, QStringLiteral("安装失败：%1").arg(e.message()));
        return 1;
    }
    say(stdout, QStringLiteral("已创建程序文件夹 %1").arg(programDir));
    say(stdout, QStringLiteral("  数据库 %1（含初始数据，操作员“管理员”）").arg(dbFile));
    say(stdout, QStringLiteral("  自由表 %1").arg(QDir(programDir).filePath(QStringLiteral("经营单位.dbf"))));
    say(stdout, QStringLiteral("  图片 %1、%2")
                    .arg(QDir(programDir).filePath(QStringLiteral("pic")), QDir(programDir).filePath(QStringLiteral("graphics"))));
    say(stdout, QStringLiteral("  设置 %1").arg(QDir(programDir).filePath(QString::fromLatin1(data::kSettingsFile))));
    return 0;
}
