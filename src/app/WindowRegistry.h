#pragma once
// Windows are created by their code name ("dlck", "qxsz", "cgrk" ...): the menu,
// the main window and the tests all go through here.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QDialog;

class WindowRegistry {
public:
    using Factory = std::function<QDialog*(QWidget* parent)>;
    static WindowRegistry& instance();

    void add(const QString& code, Factory factory);
    bool has(const QString& code) const;
    // nullptr when the window is not available in this build.
    QDialog* create(const QString& code, QWidget* parent = nullptr) const;
    // Creates the window, runs it modal and deletes it. When the window is not
    // available, says so in a message. Returns false then.
    bool open(const QString& code, QWidget* parent = nullptr) const;
    QStringList codes() const;

private:
    std::vector<std::pair<QString, Factory>> m_factories;
};

// Registers every window of the system (app/WindowList.cpp).
void registerAllWindows();
