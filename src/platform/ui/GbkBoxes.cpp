#include "platform/ui/GbkBoxes.h"
#include "platform/text/Text.h"
#include "platform/ui/WorkWindow.h"
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

GbkValidator::GbkValidator(QObject* parent, int width)
    : QValidator(parent)
    , m_width(width)
{
}

QValidator::State GbkValidator::validate(QString& input, int&) const
{
    if (!text::gbkCanHold(input))
        return Invalid;
    return m_width <= 0 || text::gbkWidth(input) <= m_width ? Acceptable : Invalid;
}

void GbkValidator::fixup(QString& input) const
{
    if (m_width > 0)
        input = text::gbkLeft(input, m_width);
}

void gbkOnly(QLineEdit* box, int width)
{
    box->setValidator(new GbkValidator(box, width));
}

namespace {

// A grid's cell editor: the grid refuses what its cell cannot hold with a message
// of its own when the cell is left.
bool isCellEditor(const QLineEdit* box)
{
    const QWidget* viewport = box->parentWidget();
    const auto* view = viewport ? qobject_cast<const QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    return view && view->viewport() == viewport;
}

void cover(QLineEdit* box)
{
    if (!box || box->validator() || !box->inputMask().isEmpty())
        return;
    // A spin box validates its own box; Qt's own dialogs (files, printing) keep theirs.
    if (qobject_cast<QAbstractSpinBox*>(box->parentWidget()) || isCellEditor(box) || !qobject_cast<WorkWindow*>(box->window()))
        return;
    gbkOnly(box);
}

// Sees a box before its first showing (polish), and before the first text it is
// given otherwise (a box polished before it joined its window, or typed into
// unshown). Typing into a drop-down reaches the drop-down, which hands it to its
// box directly.
class BoxCover : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Polish:
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                cover(box);
            else if (auto* combo = qobject_cast<QComboBox*>(watched))
                cover(combo->lineEdit());
            break;
        default:
            break;
        }
        return false;
    }
};

}

void coverWorkWindowBoxes()
{
    static QPointer<QObject> installed;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new BoxCover(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}
