#pragma once
// The program's screen: the frame that holds the menu and the main window after
// sign-in. The user cannot close it; only the quit paths end the program.
#include <QMainWindow>

class MainScreen : public QMainWindow {
    Q_OBJECT
public:
    explicit MainScreen(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
};
