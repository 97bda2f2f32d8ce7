#pragma once
// The flow of a document entered a screen at a time and completed at the end
// (receipt, allocation, receipt without markup). The window gives its steps; the
// flow runs the save in order: the window's checks, the screen's posting, the
// completion question; No keeps the number for the next screen, Yes completes.
// A completion that was refused or failed (an error, the database busy) leaves
// the document completable: the next save of an empty screen goes straight to
// the question.
//
//   m_flow = std::make_unique<ScreenFlow>(ScreenFlow::Steps {
//       [this] { return headerChecks(); }, [this] { return postScreen(); },
//       [this] { return m_rows->firstFree() == &m_rows->row(1) && ...; },
//       {kCompleteQuestion, QStringLiteral("提示"), 1}, [this] { return complete(); }, {}});
//   on(m_save, &QPushButton::clicked, [this] { m_flow->save(); });
//   on(code, &EntryBox::left, [this, &row] { if (ScreenFlow::emptiedCode(row, keys, clearRow)) return; lookup(row); });
#include <QString>
#include <QStringList>
#include <functional>

class EntryRow;

class ScreenFlow {
public:
    struct Question {
        QString text;
        QString title = QStringLiteral("提示");
        int defaultButton = 1; // 1 = Yes, 2 = No
    };
    struct Steps {
        std::function<bool()> checks;      // the window's checks before posting; false: refused (it said why)
        std::function<bool()> postScreen;  // posts the rows and clears the screen; false: refused (it said why)
        std::function<bool()> screenEmpty; // no row holds goods
        Question question;                 // whether the document is complete
        std::function<bool()> complete;    // writes the header; false: refused (it said why); may throw
        std::function<void()> completed;   // after a completion
    };

    explicit ScreenFlow(Steps steps);

    // The save, as above. An error thrown by a step goes to the caller's error
    // handling; a completion that threw stays to be retried.
    void save();
    // A completion was tried and did not succeed: an empty screen may complete.
    bool retryPending() const { return m_retry; }
    bool completed() const { return m_completed; }

    // The emptied-code step of a row's code box: true when the code is blank (the
    // caller does no look-up); a row that still held any of `keys` is cleared by
    // `clear` first.
    static bool emptiedCode(EntryRow& row, const QStringList& keys, const std::function<void(EntryRow&)>& clear,
                            const QString& codeKey = QStringLiteral("code"));

private:
    Steps m_steps;
    bool m_retry = false;
    bool m_completed = false;
};
