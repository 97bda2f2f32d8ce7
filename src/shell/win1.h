#pragma once
// win1: the small centred window with one line of text shown while files are
// copied or appended. Up from construction until destruction.
#include <QWidget>

class QLabel;

class Win1 : public QWidget {
    Q_OBJECT
public:
    Win1(const QString& title, const QString& text, QWidget* parent = nullptr);
    ~Win1() override;
    QString text() const;

private:
    QLabel* m_text = nullptr;
};
