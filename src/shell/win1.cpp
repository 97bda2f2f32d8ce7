/*
 * Shows itself from its constructor and hides in its destructor, so a local variable in the
 * caller's scope is enough to frame a long job.
 */
#include "shell/win1.h"
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

// With only the title hint asked for, the window has no close button, and it is shown without
// taking the focus from the window that started the work.
Win1::Win1(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("win1"));
    setWindowTitle(title);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("text"));
    QFont f = m_text->font();
    f.setPointSize(12);
    m_text->setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(60, 24, 60, 40);
    layout->addWidget(m_text);
    layout->addStretch();
    resize(qMax(sizeHint().width(), 420), 120);

    // With 1920 x 1040 free at the origin and a 420 x 120 window, the centres are (959, 519) and
    // (209, 59), so it moves to (750, 460).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // One line, painted now: the copy that follows keeps the event loop busy.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

Win1::~Win1()
{
    hide();
}

QString Win1::text() const
{
    return m_text->text();
}
