#include "platform/ui/DocumentWindow.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pictures.h"
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace DocumentWindow {

void setFrame(QDialog* window, const QString& background)
{
    window->setWindowFlags((window->windowFlags() | Qt::WindowCloseButtonHint) & ~Qt::WindowMaximizeButtonHint
                           & ~Qt::WindowContextHelpButtonHint);
    if (background.isEmpty())
        return;
    window->setWindowIcon(ui::programIcon());
    ui::setBackgroundPicture(window, background);
}

void clearFilters(const QStringList& tables)
{
    for (const QString& t : tables)
        SharedFilters::instance().clear(t);
}

bool showOpenedNumber(QLineEdit* numberBox, QPushButton* save, const std::optional<QString>& number,
                      const QString& usedUpText)
{
    if (number) {
        numberBox->setText(*number);
        return true;
    }
    save->setEnabled(false);
    Messages::hint(usedUpText);
    return false;
}

}
