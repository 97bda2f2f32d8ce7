#pragma once
// memn: the program's menu bar after sign-in. Ten pads; a guarded bar is
// selectable only while the signed-in operator holds its flag, worked out each
// time its pad opens.
#include <QMenuBar>
#include <QString>
#include <array>

class QMainWindow;
class QMenu;

class Memn : public QMenuBar {
    Q_OBJECT
public:
    struct Bar {
        int pad;            // index into pads()
        const char* prompt; // '&' marks the access key
        int flag;           // 0 = open to every operator
        const char* code;   // window or procedure of the window registry
    };
    static const std::array<const char*, 10>& pads();
    // Every bar of the nine drop-down pads, pad by pad, in menu order.
    static const std::array<Bar, 63>& bars();
    // objectName of a bar's action: its code, with "p<pad>_" before it where one
    // entry sits behind two bars.
    static QString actionName(const Bar& bar);
    // The pad 系统退出 on the bar itself.
    static constexpr const char* kQuitAction = "_2sa1a4pm3";

    explicit Memn(QWidget* parent = nullptr);
    // Replaces the screen's menu bar with memn.
    static Memn* build(QMainWindow* screen);

private:
    void refresh(QMenu* pad);
    void run(const Bar& bar);
};
