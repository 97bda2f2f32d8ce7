#pragma once
// 主表单: the desktop under the menu for the whole signed-in run: today's date
// and the fifteen picture buttons of the most used work.
#include <QString>
#include <QWidget>
#include <array>

class QLabel;
class QToolButton;

class MainForm : public QWidget {
    Q_OBJECT
public:
    struct PictureButton {
        const char* control;
        const char* file;
        int flag;          // 0 = open to every operator
        const char* code;  // window or procedure; nullptr = the menu quit
        const char* caption;
    };
    // In reading order of the desktop, three rows of five.
    static const std::array<PictureButton, 15>& buttons();

    explicit MainForm(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clicked(const PictureButton& button);

    QLabel* m_background = nullptr;
    QWidget* m_header = nullptr;
    QLabel* m_headerBackground = nullptr;
};
