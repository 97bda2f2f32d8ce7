/*
 * Lets the user step through the suppliers and record a payment to the one shown. Opening reads
 * just the record numbers into m_rows; m_pos moves over that list, and showPosition() reads the
 * current row afresh on each move. The position may also stand one past the last row, where the
 * boxes are blank and pay() refuses. A payment goes through paySupplier(), after which the row is
 * read again so that the balance shown is current.
 */
#include "receipts/供商付款.h"
#include "platform/db/Database.h"
#include "platform/text/Decimal.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "receipts/SupplierPayment.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace receipts {

namespace {
// Each name serves as label, object name and gys column name, so it must match the table exactly.
// kWidths runs parallel to it.
const char* kFields[] = {"供商编号", "供应商", "联系人", "电话", "手机", "开户行", "帐号", "应付余额"};
const int kWidths[] = {6, 20, 10, 13, 11, 18, 28, 16};

void navSays(const QString& text)
{
    Messages::show(text, MsgIcon::None, MsgButtons::Ok, QStringLiteral("记录信息"));
}
}

Gsfk::Gsfk(QWidget* parent)
    : WorkWindow(codeName(), QStringLiteral("供应商付款窗口"), parent, QString())
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    for (int i = 0; i < 8; ++i) {
        const QString field = QString::fromUtf8(kFields[i]);
        auto* b = new QLineEdit(this);
        b->setObjectName(field);
        b->setReadOnly(true);
        // Widths are in characters at 9 pixels each, with a floor of 120: 6 gives 54 and becomes
        // 120, while 28 gives 252.
        b->setMinimumWidth(qMax(120, kWidths[i] * 9));
        auto* label = new QLabel(field, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Two fields to a row, each a label and a box: i = 5 lands in row 2, columns 2 and 3.
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(b, i / 2, (i % 2) * 2 + 1);
        m_boxes << b;
    }

    m_amount = named<QLineEdit>(this, "Text1");
    // Allows up to six digits and two decimals, so 999999.99 is the largest amount that can be
    // typed and a minus sign is impossible. An empty box or a zero still passes, which is why
    // pay() checks again.
    m_amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}(\\.\\d{0,2})?")), m_amount));
    m_amount->setAlignment(Qt::AlignRight);
    m_amount->setText(QStringLiteral("0.00"));
    m_amount->setMaximumWidth(140);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(new QLabel(QStringLiteral("本次付货款"), this));
    amountRow->addWidget(m_amount);
    auto* payButton = named<QPushButton>(this, "Command2", QStringLiteral("付款"));
    amountRow->addWidget(payButton);
    amountRow->addStretch();

    auto* firstButton = named<QPushButton>(this, "Command5", QStringLiteral("首条"));
    auto* previousButton = named<QPushButton>(this, "Command7", QStringLiteral("上条"));
    auto* nextButton = named<QPushButton>(this, "Command6", QStringLiteral("下条"));
    auto* lastButton = named<QPushButton>(this, "Command4", QStringLiteral("尾条"));
    for (QPushButton* b : {payButton, firstButton, previousButton, nextButton, lastButton}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(72);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(14);
    layout->addLayout(grid);
    layout->addLayout(amountRow);
    layout->addLayout(buttonRow({firstButton, previousButton, nextButton, lastButton}));

    // The window carries no error handler of its own.
    on(payButton, &QPushButton::clicked, [this] { pay(); });
    on(firstButton, &QPushButton::clicked, [this] { first(); });
    on(previousButton, &QPushButton::clicked, [this] { previous(); });
    on(nextButton, &QPushButton::clicked, [this] { next(); });
    on(lastButton, &QPushButton::clicked, [this] { last(); });

    runUnguarded([this] {
        loadRows();
        showPosition();
    });
}

void Gsfk::loadRows()
{
    m_rows.clear();
    // The list is a snapshot: a supplier added later does not appear until it is loaded again.
    Database::shared().each(QStringLiteral("SELECT recno FROM gys ORDER BY recno"), {},
                            [this](const Row& r) { m_rows << r.value(0).toLongLong(); });
    m_pos = 0;
    m_atBegin = false;
}

qint64 Gsfk::shownRecno() const
{
    // The bounds check covers both the end position and an empty list, where m_pos is 0 and the
    // size is 0 as well.
    return m_pos >= 0 && m_pos < m_rows.size() ? m_rows[m_pos] : -1;
}

void Gsfk::showPosition()
{
    const qint64 recno = shownRecno();
    QVariantMap row;
    if (recno >= 0) {
        // The row may have gone since the list was loaded; the map then stays empty and the boxes
        // are blanked.
        const auto found = Database::shared().rows(QStringLiteral("SELECT * FROM gys WHERE recno = ?"), {recno});
        if (!found.isEmpty())
            row = found.first();
    }
    for (int i = 0; i < m_boxes.size(); ++i) {
        const QString field = QString::fromUtf8(kFields[i]);
        const QVariant v = row.value(field);
        // The balance is shown with two decimals, but left empty when there is no row, so that a
        // blank position does not read as a balance of 0.00.
        if (field == QStringLiteral("应付余额"))
            m_boxes[i]->setText(row.isEmpty() ? QString() : Decimal::fromVariant(v).toString(2));
        else
            m_boxes[i]->setText(v.toString());
    }
}

void Gsfk::first()
{
    m_pos = 0;
    m_atBegin = false;
    showPosition();
    navSays(QStringLiteral("记录已经在第一条"));
}

void Gsfk::last()
{
    // The floor of 0 keeps an empty list from giving position -1.
    m_pos = qMax(0, int(m_rows.size()) - 1);
    m_atBegin = false;
    showPosition();
    navSays(QStringLiteral("记录已经在未尾了"));
}

void Gsfk::previous()
{
    if (m_atBegin) {
        navSays(QStringLiteral("记录已经在第一条了"));
        return;
    }
    // The first move back from the first row only sets the flag and leaves that row showing; the
    // second brings the message. From the end position of three rows, m_pos goes from 3 to 2, the
    // last row.
    if (m_pos == 0)
        m_atBegin = true;
    else
        --m_pos;
    showPosition();
}

void Gsfk::next()
{
    // From the last row one more step is allowed, to the blank end position; the message comes on
    // the step after that.
    if (m_pos >= m_rows.size()) {
        navSays(QStringLiteral("记录已经在未尾了"));
        return;
    }
    ++m_pos;
    // Coming from the flagged state this shows the second row, since the first was still on
    // display.
    m_atBegin = false;
    showPosition();
}

void Gsfk::pay()
{
    const Decimal amount = Decimal::fromString(m_amount->text().trimmed());
    if (amount <= Decimal(0)) {
        Messages::hint(QStringLiteral("你还未录入本次付款金额！"));
        return;
    }
    // Nothing to lower at the end position or without suppliers.
    if (shownRecno() < 0) {
        Messages::hint(QStringLiteral("请选择供应商"));
        return;
    }
    if (!Messages::askYesNo(QStringLiteral("确实要付这个供应商货款吗!"), QStringLiteral("提示")))
        return;
    // Uses the record number of the row on display, which the check above has shown to exist.
    const SupplierPaymentResult paid = paySupplier(Database::shared(), shownRecno(), amount, Clock::today());
    // Runs before the status is tested, so the boxes are refreshed even when the payment was not
    // made.
    showPosition();
    if (paid.status != SupplierPaymentResult::Status::Paid) {
        Messages::hint(QStringLiteral("请选择供应商"));
        return;
    }
    Messages::hint(QStringLiteral("该笔付款录入成功！"));
}

}
