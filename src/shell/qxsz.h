#pragma once
// qxsz 权限设置: ticks the 49 permission flags of an operator on six pages.
#include "shell/Permissions.h"
#include "platform/ui/WorkWindow.h"
#include <QList>
#include <array>

class QCheckBox;
class QListWidget;
class QTabWidget;

class Qxsz : public WorkWindow {
    Q_OBJECT
public:
    struct Page {
        const char* caption;
        int firstFlag;
        int boxes;
    };
    static const std::array<Page, 6>& pages();
    // The box caption of each flag, 1..49.
    static QString flagCaption(int flag);

    explicit Qxsz(QWidget* parent = nullptr);

    // The check box that stands for flag 1..49.
    QCheckBox* box(int flag) const;

private:
    void choose();
    void save();
    QString chosenName() const;
    permissions::Flags ticks() const;

    QListWidget* m_list = nullptr;
    QTabWidget* m_pages = nullptr;
    std::array<QCheckBox*, permissions::kFlags + 1> m_boxes{};
};
