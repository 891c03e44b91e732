/*
 * Loads a Designer layout into a form that already exists, using a QUiLoader subclass that returns
 * the form itself for the layout's root element. Class names that have a registered factory are
 * built by that factory. The factory table and the path resolver are function-local statics shared
 * by every load. A class must be registered before a layout that names it is loaded; otherwise
 * QUiLoader's own handling of that class name applies.
 */
#include "platform/FormLoader.h"

#include <QFile>
#include <QHash>
#include <QUiLoader>
#include <QWidget>
#include <stdexcept>

namespace {

QHash<QString, FormLoader::WidgetFactory> &factories()
{
    static QHash<QString, FormLoader::WidgetFactory> f;
    return f;
}

std::function<QObject *(const QString &)> &resolver()
{
    static std::function<QObject *(const QString &)> r;
    return r;
}

class IntoFormLoader : public QUiLoader {
public:
    explicit IntoFormLoader(QWidget *form)
        : m_form(form)
    {
    }

    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        // The first widget requested with no parent is the layout's root. Answering it with the
        // form, once only, is what lets loadFrom's `root != form` check pass. Any later request
        // with no parent goes to the factories or to QUiLoader.
        if (!parent && !m_rootDone) {
            m_rootDone = true;
            m_form->setObjectName(name);
            return m_form;
        }
        const auto it = factories().constFind(className);
        if (it != factories().constEnd()) {
            QWidget *w = (*it)(parent);
            w->setObjectName(name);
            return w;
        }
        return QUiLoader::createWidget(className, parent, name);
    }

private:
    QWidget *m_form;
    bool m_rootDone = false;
};

} // namespace

namespace FormLoader {

static void loadFrom(QWidget *form, const QString &fileName, const QString &layoutName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("The layout %1 is missing").arg(layoutName).toStdString());
    IntoFormLoader loader(form);
    QWidget *root = loader.load(&file, nullptr);
    // Any load that did not end at the form, such as an unreadable file or unknown XML, is
    // reported with the loader's own error text.
    if (root != form)
        throw std::runtime_error(
            QStringLiteral("The layout %1 could not be read: %2").arg(layoutName, loader.errorString()).toStdString());
}

void load(QWidget *form, const QString &layoutName)
{
    loadFrom(form, QStringLiteral(":/forms/%1.ui").arg(layoutName), layoutName);
}

void loadFile(QWidget *form, const QString &path)
{
    loadFrom(form, path, path);
}

void registerClass(const QString &className, WidgetFactory factory)
{
    factories().insert(className, std::move(factory));
}

void setResolver(std::function<QObject *(const QString &)> r)
{
    resolver() = std::move(r);
}

QObject *resolve(const QString &path)
{
    return resolver() ? resolver()(path) : nullptr;
}

} // namespace FormLoader
