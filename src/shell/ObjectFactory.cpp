/*
 * Keeps one program-wide list of maker functions under module and class names and creates objects
 * from it. Makers are registered with add; makeobject decides whether the wanted module counts as
 * loaded, looks up a maker and calls it.
 */
#include "shell/ObjectFactory.h"
#include <stdexcept>

namespace shell {

ObjectFactory& ObjectFactory::instance()
{
    static ObjectFactory factory;
    return factory;
}

void ObjectFactory::add(const QString& module, const QString& className, Maker maker)
{
    // Duplicates are kept, and the lookups return the first match, so the earlier registration
    // wins.
    m_entries.append({module, className, std::move(maker)});
}

void ObjectFactory::clear()
{
    m_entries.clear();
}

QStringList ObjectFactory::modules() const
{
    QStringList names;
    for (const Entry& e : m_entries)
        if (!e.module.isEmpty() && !names.contains(e.module))
            names << e.module;
    return names;
}

// The pointer leads into m_entries, so it must not be kept across add or clear.
const ObjectFactory::Maker* ObjectFactory::find(const QString& module, const QString& className) const
{
    for (const Entry& e : m_entries)
        if (e.module.compare(module, Qt::CaseInsensitive) == 0 && e.className.compare(className, Qt::CaseInsensitive) == 0)
            return &e.maker;
    return nullptr;
}

const ObjectFactory::Maker* ObjectFactory::findAnywhere(const QString& className) const
{
    for (const Entry& e : m_entries)
        if (e.className.compare(className, Qt::CaseInsensitive) == 0)
            return &e.maker;
    return nullptr;
}

QObject* makeobject(const QString& className, const QString& module, const QString& application, QVariantList* params)
{
    Q_UNUSED(application);
    if (className.trimmed().isEmpty())
        return nullptr;
    const ObjectFactory& factory = ObjectFactory::instance();
    const QString wanted = module.trimmed();
    const ObjectFactory::Maker* maker = nullptr;
    if (wanted.isEmpty()) {
        maker = factory.findAnywhere(className.trimmed());
    } else {
        // A substring test on the loaded modules, so a module's folder name counts as the module.
        if (!factory.modules().join(u';').toUpper().contains(wanted.toUpper()))
            return nullptr;
        // A part of a name passes the test above but equals no module here: "main" for a module
        // "mainlib" finds nothing, and the class is then sought in all modules.
        maker = factory.find(wanted, className.trimmed());
        if (!maker)
            maker = factory.findAnywhere(className.trimmed());
    }
    if (!maker)
        throw std::invalid_argument("class not defined: " + className.toStdString());
    QVariantList none;
    QVariantList& values = params ? *params : none;
    // values refers to the caller's list when one is given, so a list of eight is itself cut to
    // six.
    if (values.size() > 6)
        values = values.mid(0, 6);
    return (*maker)(values);
}

}
