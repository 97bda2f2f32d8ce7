/*
 * Maps code names to callbacks in two lists, window factories and procedures, and runs the entry
 * asked for. The two registering methods remove the code from the other list, so it stands in at
 * most one. open() tries the procedures first, then builds a window through create(), runs it
 * modal and deletes it.
 */
#include "state/WindowRegistry.h"
#include "state/Lifecycle.h"
#include "platform/ui/Messages.h"
#include <QDialog>
#include <QPointer>
#include <algorithm>

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

namespace {
// A template, so that it serves both lists and both const and changing callers. It returns end()
// when the code is absent.
template <typename Entries>
auto findEntry(Entries& entries, const QString& code)
{
    return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == code; });
}
}

// A code names one entry: registering it again replaces the earlier one, window or procedure.
void WindowRegistry::add(const QString& code, Factory factory)
{
    // open() looks at procedures first, so one left behind here would hide the new window.
    if (auto p = findEntry(m_procedures, code); p != m_procedures.end())
        m_procedures.erase(p);
    // Replacing in place keeps the entry's position in codes().
    if (auto f = findEntry(m_factories, code); f != m_factories.end())
        f->second = std::move(factory);
    else
        m_factories.emplace_back(code, std::move(factory));
}

void WindowRegistry::addProcedure(const QString& code, Procedure procedure)
{
    if (auto f = findEntry(m_factories, code); f != m_factories.end())
        m_factories.erase(f);
    if (auto p = findEntry(m_procedures, code); p != m_procedures.end())
        p->second = std::move(procedure);
    else
        m_procedures.emplace_back(code, std::move(procedure));
}

// Tells only that the code is registered: an entry with an empty callback counts here, yet open()
// returns false for it.
bool WindowRegistry::has(const QString& code) const
{
    return findEntry(m_factories, code) != m_factories.end() || findEntry(m_procedures, code) != m_procedures.end();
}

// Gives nullptr for an unknown code, for the code of a procedure and for an empty factory, whose
// call would throw. The caller has to dispose of the window returned.
QDialog* WindowRegistry::create(const QString& code, QWidget* parent) const
{
    auto f = findEntry(m_factories, code);
    if (f == m_factories.end() || !f->second)
        return nullptr;
    return f->second(parent);
}

bool WindowRegistry::open(const QString& code, QWidget* parent) const
{
    if (auto p = findEntry(m_procedures, code); p != m_procedures.end() && p->second) {
        p->second(parent);
        return true;
    }
    QDialog* window = create(code, parent);
    if (!window) {
        Messages::hint(QStringLiteral("该功能尚未提供。"));
        return false;
    }
    // A window may delete itself on closing.
    QPointer<QDialog> guard(window);
    // An error while the window loaded may already have ended the program.
    if (!Lifecycle::ended())
        window->exec();
    // If the window has already deleted itself, the guard is null and the delete does nothing.
    delete guard.data();
    return true;
}

// Windows come first, then procedures, each in the order first added to its list.
QStringList WindowRegistry::codes() const
{
    QStringList result;
    for (const auto& [code, factory] : m_factories)
        result << code;
    for (const auto& [code, procedure] : m_procedures)
        result << code;
    return result;
}

void WindowRegistry::clear()
{
    m_factories.clear();
    m_procedures.clear();
}
