#pragma once
// Registers the class names of our own components with the form loader, so
// layouts can name them (NavBar, TabHost, StatusPanels, DataGrid, ...).

namespace LayoutClasses {
void registerAll();
}
