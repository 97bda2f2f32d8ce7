#pragma once
// First, previous, next and last over rows in stored order. Previous on the
// first row and next on the last stay there and say so; the owner moves the
// window (and may refuse, e.g. when held edits cannot be written).
#include <QList>
#include <QWidget>
#include <functional>

class QPushButton;

class NavButtons : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString onFirst;   // shown by 首条 after moving (empty: nothing)
        QString onLast;    // shown by 尾条 after moving
        QString atFirst = QStringLiteral("记录已经在第一条了");
        QString atLast = QStringLiteral("记录已经在未尾了");
        QString title = QStringLiteral("记录信息");
    };
    // Object names of the first, previous, next and last buttons.
    NavButtons(const QStringList& names, const Texts& texts, QWidget* parent = nullptr);

    void setRows(const QList<qint64>& recnos) { m_rows = recnos; }
    const QList<qint64>& rows() const { return m_rows; }
    void setCurrent(qint64 recno) { m_current = recno; }
    qint64 current() const { return m_current; }

    // Moves the window to a row; false when it stays where it is.
    void setMover(std::function<bool(qint64 recno)> mover) { m_mover = std::move(mover); }

    QPushButton* firstButton() const { return m_buttons[0]; }
    QPushButton* previousButton() const { return m_buttons[1]; }
    QPushButton* nextButton() const { return m_buttons[2]; }
    QPushButton* lastButton() const { return m_buttons[3]; }

    void first();
    void previous();
    void next();
    void last();

private:
    bool moveTo(qint64 recno);
    void say(const QString& text) const;

    QList<QPushButton*> m_buttons;
    Texts m_texts;
    QList<qint64> m_rows;
    qint64 m_current = -1;
    std::function<bool(qint64)> m_mover;
};
