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
#include <functional>

class QObject;
class QWidget;

namespace FormLoader {

using WidgetFactory = std::function<QWidget *(QWidget *parent)>;

/// Loads ":/forms/<layoutName>.ui" into `form`; throws std::runtime_error
/// when the layout is missing or broken. The form must have no layout yet.
void load(QWidget *form, const QString &layoutName);
/// The same from a layout file outside the resources (tests' own layouts).
void loadFile(QWidget *form, const QString &path);

/// Makes `className` in layouts create our own component.
void registerClass(const QString &className, WidgetFactory factory);

/// Resolves a dotted component path of a layout ("Form2.LocalDBConnection").
void setResolver(std::function<QObject *(const QString &path)> resolver);
QObject *resolve(const QString &path);

} // namespace FormLoader
