#pragma once
// 主表单: the desktop under the menu for the whole signed-in run: today's date
// and the fifteen picture buttons of the most used work.
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>

class QLabel;
class QToolButton;

namespace shell {
// A picture of the program folder ("pic/a19.gif", "graphics/MIS.ICO"), else the
// copy built into the program; null when neither exists, which no window minds.
QPixmap picture(const QString& relativePath);
QIcon programIcon();
// The hand shown over picture buttons.
QCursor handCursor();
// Fills the widget's background with the picture, tiled.
void setBackgroundPicture(QWidget* widget, const QString& relativePath);
}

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
