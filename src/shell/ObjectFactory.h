#pragma once
// Objects made by class name, from the modules built into the program. Modules
// are never loaded from files: a module name that no built-in module answers
// to gives no object.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>

namespace shell {

class ObjectFactory {
public:
    // The initialisation values arrive by reference and may be changed.
    using Maker = std::function<QObject*(QVariantList& params)>;
    static ObjectFactory& instance();

    void add(const QString& module, const QString& className, Maker maker);
    void clear(); // tests
    QStringList modules() const;

    // Class names compare without regard to case, as module names do.
    const Maker* find(const QString& module, const QString& className) const;
    const Maker* findAnywhere(const QString& className) const;

private:
    struct Entry {
        QString module;
        QString className;
        Maker maker;
    };
    QList<Entry> m_entries;
};

// The new object (owned by the caller), or nullptr: no class name, or a module
// that is not loaded. The module counts as loaded when it is empty or when its
// name, in upper case, occurs anywhere in the names of the built-in modules. A
// loaded module without the class throws std::invalid_argument. `application`
// (where to seek the module) has no meaning for built-in modules; at most six
// initialisation values are passed on.
QObject* makeobject(const QString& className, const QString& module = QString(),
                    const QString& application = QString(), QVariantList* params = nullptr);

}
