#pragma once
// ggmm 更改密码: the signed-in operator changes his own password.
#include <QDialog>

class QLineEdit;

class Ggmm : public QDialog {
    Q_OBJECT
public:
    explicit Ggmm(QWidget* parent = nullptr);

private:
    void ok();

    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_new2 = nullptr;
};
