/*
 * Fills the main screen with a dated header band and a grid of picture buttons, and turns a click
 * into a window, a procedure or the end of the program. The table in buttons() drives the grid:
 * the constructor makes a button from each entry, and clicked() checks that entry's flag and then
 * opens its code through the window registry. The two background pictures lie outside the layouts,
 * so resizeEvent and eventFilter have to size them.
 */
#include "shell/mainform.h"
#include "platform/ui/Clock.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pictures.h"
#include "state/AppState.h"
#include "state/Lifecycle.h"
#include "state/WindowRegistry.h"
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// Each entry gives object name, picture file, permission flag, registry code and caption. Flag 0
// means that no right is asked for, and a null code means quit. Two entries may share a code, as
// with cgrk and cleanup. The order here is the order on the screen.
const std::array<MainForm::PictureButton, 15>& MainForm::buttons()
{
    static const std::array<PictureButton, 15> table{{
        {"Image2", "a32.gif", 12, "ypcg", "商品采购"},
        {"Image30", "a102.gif", 13, "cgrk", "进货入库"},
        {"Image31", "a53.gif", 13, "cgrk", "采购入库"},
        {"Image32", "a54.gif", 15, "jhth", "进货退货"},
        {"Image10", "a29.gif", 12, "供商往来", "供商往来"},
        {"Image28", "a31.gif", 2, "ypgl", "商品维护"},
        {"Image4", "a28.gif", 19, "jhmx", "入库明细"},
        {"Image33", "a51.gif", 21, "ckck", "商品调拨"},
        {"Image34", "a104.gif", 23, "yktk", "部门退货"},
        {"Image12", "a30.gif", 38, "yptj", "库存盘点"},
        {"Image41", "a10.gif", 29, "backup", "数据备份"},
        {"Image27", "a09.gif", 0, "repair", "数据修复"},
        {"Image14", "a08.gif", 0, "cleanup", "数据整理"},
        {"Image13", "a11.gif", 0, "cleanup", "系统整理"},
        {"Image1", "a20.gif", 0, nullptr, "退出系统"},
    }};
    return table;
}

namespace {
QLabel* dateLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPointSize(16);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #1f4e79; background: transparent;"));
    return label;
}
}

MainForm::MainForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("主表单"));
    setWindowTitle(QString());

    m_background = new QLabel(this);
    m_background->setObjectName(QStringLiteral("Image5"));
    m_background->setPixmap(ui::loadPicture(QStringLiteral("pic/a19.gif")));
    m_background->setScaledContents(true);
    m_background->lower();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // A header band with today's date at its right, set once.
    m_header = new QWidget(this);
    m_header->setFixedHeight(64);
    // m_header is a plain QWidget, so its resizing is followed from outside, through this filter.
    m_header->installEventFilter(this);
    m_headerBackground = new QLabel(m_header);
    m_headerBackground->setObjectName(QStringLiteral("Image3"));
    m_headerBackground->setPixmap(ui::loadPicture(QStringLiteral("pic/a19.gif")));
    m_headerBackground->setScaledContents(true);
    auto* dateFrame = new QFrame(m_header);
    dateFrame->setObjectName(QStringLiteral("Shape2"));
    dateFrame->setStyleSheet(QStringLiteral(
        "#Shape2 { background: rgba(255,255,255,150); border: 1px solid #b9cde2; border-radius: 8px; }"));
    auto* dateRow = new QHBoxLayout(dateFrame);
    dateRow->setContentsMargins(16, 4, 16, 4);
    dateRow->setSpacing(2);
    // Read once, so that year, month and day come from the same date even around midnight.
    const QDate today = Clock::today();
    // The second argument is a minimum width, filled with spaces on the left: month 3 gives " 3",
    // month 12 gives "12".
    dateRow->addWidget(dateLabel(dateFrame, "Label2", QStringLiteral("%1").arg(today.year(), 4)));
    dateRow->addWidget(dateLabel(dateFrame, "Label6", QStringLiteral("年")));
    dateRow->addWidget(dateLabel(dateFrame, "Label17", QStringLiteral("%1").arg(today.month(), 2)));
    dateRow->addWidget(dateLabel(dateFrame, "Label18", QStringLiteral("月")));
    dateRow->addWidget(dateLabel(dateFrame, "Label19", QStringLiteral("%1").arg(today.day(), 2)));
    dateRow->addWidget(dateLabel(dateFrame, "Label20", QStringLiteral("日")));
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(40, 8, 40, 8);
    headerRow->addStretch();
    headerRow->addWidget(dateFrame);
    outer->addWidget(m_header);

    // The picture buttons on a framed panel.
    auto* body = new QVBoxLayout;
    body->setContentsMargins(48, 28, 48, 36);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Shape1"));
    panel->setStyleSheet(QStringLiteral(
        "#Shape1 { background: rgba(255,255,255,110); border: 1px solid #b9cde2; border-radius: 14px; }"));
    body->addWidget(panel);
    outer->addLayout(body, 1);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(20);
    const QCursor hand = ui::handCursor();
    int index = 0;
    for (const PictureButton& b : buttons()) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(b.control));
        button->setText(QString::fromUtf8(b.caption));
        const QPixmap pixmap = ui::loadPicture(QStringLiteral("pic/") + QString::fromLatin1(b.file));
        // Without its picture a button still works and shows its caption alone.
        if (!pixmap.isNull()) {
            button->setIcon(QIcon(pixmap));
            button->setIconSize(QSize(96, 96));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        } else {
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        button->setAutoRaise(true);
        button->setCursor(hand);
        // Keeps the buttons out of the Tab order, and a click leaves the focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(136, 136);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QFont font = button->font();
        font.setPointSize(12);
        button->setFont(font);
        button->setStyleSheet(QStringLiteral(
            "QToolButton { color: #1d3557; border: 1px solid transparent; border-radius: 10px; padding: 4px; }"
            "QToolButton:hover { background: rgba(255,255,255,170); border-color: #9fbbd8; }"
            "QToolButton:pressed { background: rgba(200,220,240,200); }"));
        // This points into the static table of buttons(), so it is still valid when a click comes
        // long after the loop has ended.
        const PictureButton* entry = &b;
        connect(button, &QToolButton::clicked, this, [this, entry] { clicked(*entry); });
        // Five to a row, filled from the left: index 7 goes to row 1, column 2, and the 15 entries
        // make three full rows.
        grid->addWidget(button, index / 5, index % 5);
        ++index;
    }
}

void MainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
}

// The event is only watched, not consumed: the base class returns false, so the header still
// handles its own resize.
bool MainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header && event->type() == QEvent::Resize) {
        m_headerBackground->setGeometry(m_header->rect());
        // Kept below dateFrame, a sibling that must stay visible.
        m_headerBackground->lower();
    }
    return QWidget::eventFilter(watched, event);
}

void MainForm::clicked(const PictureButton& button)
{
    ErrorConvention::unguarded([&] {
        // The right is read at the click, so rights saved meanwhile count at once.
        if (button.flag != 0 && !appState().flag(button.flag)) {
            Messages::hint(QStringLiteral("你没有被授权打开该窗口"));
            return;
        }
        if (!button.code) {
            // The quit entry has no code, so it must branch off before the registry is asked.
            Lifecycle::menuQuit();
            return;
        }
        // window() is the top-level window that holds this form, so what opens gets that as its
        // parent rather than the form. The code goes through fromUtf8 because one of them is
        // Chinese.
        WindowRegistry::instance().open(QString::fromUtf8(button.code), window());
    });
}
