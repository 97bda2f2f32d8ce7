/*
 * Gives document windows their shared steps: frame and background, Esc handling, first focus,
 * lifting of table filters and showing the opened number. The functions keep no state of their own
 * and act on the widgets passed in.
 */
#include "platform/ui/DocumentWindow.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pictures.h"
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace DocumentWindow {

namespace {
// Takes the Esc that reaches the window after its controls passed it on.
class EscapeKeeper : public QObject {
public:
    using QObject::QObject;
    // Installed on the window itself, it sees an Esc only when the focused control has ignored it.
    // Returning true keeps the key from QDialog, which would otherwise reject and close.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape)
            return false;
        e->accept();
        return true;
    }
};
}

void keepOnEscape(QDialog* window)
{
    window->installEventFilter(new EscapeKeeper(window));
}

void setFrame(QDialog* window, const QString& background)
{
    // Changing the flags hides a window that is already visible, so this belongs before it is
    // shown.
    window->setWindowFlags((window->windowFlags() | Qt::WindowCloseButtonHint) & ~Qt::WindowMaximizeButtonHint
                           & ~Qt::WindowContextHelpButtonHint);
    if (background.isEmpty())
        return;
    window->setWindowIcon(ui::programIcon());
    ui::setBackgroundPicture(window, background);
}

void openIn(QWidget* box)
{
    // Taken as the window's focus widget when it is first activated.
    box->setFocus(Qt::OtherFocusReason);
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
    // Nothing here enables the button again, and the number box keeps its former text.
    save->setEnabled(false);
    Messages::hint(usedUpText);
    return false;
}

}
