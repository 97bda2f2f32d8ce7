#include "platform/ui/Application.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Style.h"
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

ui::Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setStyleSheet(ui::styleSheet());
    // Qt's own dialogs (print, preview, files) speak Chinese like the rest of the program.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
}

bool ui::Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // An error while the first one is being reported changes nothing more.
        if (m_failing)
            return false;
        m_failing = true;
        QWidget* window = QApplication::activeModalWidget();
        if (!window)
            window = QApplication::activeWindow();
        ErrorConvention::fail(window, QString::fromUtf8(ErrorConvention::kDefaultText), error);
        m_failing = false;
        return false;
    }
}
