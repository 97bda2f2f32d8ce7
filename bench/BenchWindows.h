#pragma once
// What the benches that build windows share: an offscreen application (unless a
// platform is chosen) and the generated folder's database as the shared connection.
#include "BenchOutput.h"
#include "data/Install.h"
#include "data/Tables.h"
#include "platform/db/Database.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>

class QLineEdit;
class QWidget;

namespace bench {

class WidgetApp {
public:
    WidgetApp()
        : m_app((offscreenUnlessChosen(), s_argc), s_argv)
    {
    }

private:
    static void offscreenUnlessChosen()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    inline static int s_argc = 1;
    inline static char s_name[] = "clgl-bench";
    inline static char* s_argv[] = {s_name, nullptr};
    QApplication m_app;
};

// The generated goods all carry one pinyin code; gives each the initials of its
// name (once: the folder keeps them). bench_pick.cpp.
void fillPinyin(Database& db);
// One typed character, as the keyboard sends it. bench_pick.cpp.
void press(QLineEdit* box, QChar c);
// The box set to `typed`, then the key timed to the painted first screen of the
// window's grid grdYpb: the box's edit, the filter, the read and the paint.
// `shown`: the grid's rows. bench_pick.cpp.
double keyToScreen(QWidget& window, const QString& box, const QString& typed, QChar key, int& shown);

// False, having said why, when the folder holds no database.
inline bool openShared(const QString& dir)
{
    const QString file = QDir(dir).filePath(QString::fromLatin1(data::kDatabaseFile));
    if (!QFileInfo::exists(file)) {
        say(QStringLiteral("%1 holds no database; run clgl-bench generate %1 first").arg(dir));
        return false;
    }
    data::registerSchema();
    Database::shared().open(file);
    return true;
}

}
