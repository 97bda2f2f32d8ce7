#include "platform/ui/WorkWindow.h"
#include "platform/ui/GbkBoxes.h"

WorkWindow::WorkWindow(const QString& code, const QString& caption, QWidget* parent, const QString& errorText)
    : QDialog(parent)
    , m_errorText(errorText)
{
    setObjectName(code);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    coverWorkWindowBoxes();
}

bool WorkWindow::load(const std::function<void()>& step)
{
    if (m_failedToLoad)
        return false;
    // With no error text the error is ignored and the window opens all the same.
    if (!runGuarded(step) && !m_errorText.isEmpty())
        m_failedToLoad = true;
    return !m_failedToLoad;
}

int WorkWindow::exec()
{
    if (m_failedToLoad)
        return QDialog::Rejected;
    return QDialog::exec();
}
