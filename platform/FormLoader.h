#pragma once
// Builds a form from its Qt Designer layout (":/forms/<name>.ui") into an
// existing form object when the form is created:
//  - the layout's root element becomes the form object itself, so the
//    layout's <connections> bind control signals straight to the form's slots
//    by their names (cxButton3Click);
//  - class names of our own components (grid, datasets, ...) are created by
//    factories registered here;
//  - names such as "Form2.LocalDBConnection" in a layout are resolved through
//    the resolver the main window installs (platform knows no screens).

#include <QString>
#include <QWidget>
#include <functional>
#include <stdexcept>

class QObject;

namespace FormLoader {

using WidgetFactory = std::function<QWidget *(QWidget *parent)>;

/// Loads ":/forms/<layoutName>.ui" into `form`; throws std::runtime_error
/// when the layout is missing or broken. The form must have no layout yet.
void load(QWidget *form, const QString &layoutName);
/// The same from a layout file outside the resources (tests' own layouts).
void loadFile(QWidget *form, const QString &path);

/// The component `name` of a loaded form; throws std::runtime_error naming
/// the layout when it is missing or of another class.
template <class T> T *child(QWidget *form, const char *name)
{
    T *found = form->findChild<T *>(QLatin1String(name));
    if (!found)
        throw std::runtime_error(QStringLiteral("The layout %1 has no %2")
                                     .arg(form->objectName(), QLatin1String(name))
                                     .toStdString());
    return found;
}

/// Makes `className` in layouts create our own component.
void registerClass(const QString &className, WidgetFactory factory);

/// Resolves a dotted component path of a layout ("Form2.LocalDBConnection").
void setResolver(std::function<QObject *(const QString &path)> resolver);
QObject *resolve(const QString &path);

} // namespace FormLoader
