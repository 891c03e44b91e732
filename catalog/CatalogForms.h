#pragma once
// Makes the screens of the catalog folder known to the main window.
void registerCatalogForms();
