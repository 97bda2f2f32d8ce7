#pragma once
// dlck: the sign-in window. Three attempts per start; 退出 ends the program.
#include "platform/ui/WorkWindow.h"
#include <QPixmap>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Dlck : public WorkWindow {
    Q_OBJECT
    Q_PROPERTY(int times READ times WRITE setTimes)
public:
    // signedIn builds the menu and the main window; it runs before the globals are set.
    explicit Dlck(std::function<void()> signedIn = {}, QWidget* parent = nullptr);

    int times() const { return m_times; }
    void setTimes(int times) { m_times = times; }

    void reject() override; // Esc and a close from outside take the exit path

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void loadNames();
    void signIn();
    void exitProgram();
    void chooseName(int index);
    bool stillInitial(const QString& storedDigest) const;
    bool adminStillInitial() const;

    std::function<void()> m_signedIn;
    int m_times = 3;
    bool m_leaving = false;
    QString m_initialPassword;
    QPixmap m_background;

    QLabel* m_label1 = nullptr;
    QLineEdit* m_uid = nullptr;
    QComboBox* m_names = nullptr;
    QLabel* m_label2 = nullptr;
    QLineEdit* m_pwd = nullptr;
    QPushButton* m_signIn = nullptr;
    QPushButton* m_exit = nullptr;
    QLabel* m_label3 = nullptr;
};
