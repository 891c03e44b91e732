#pragma once
// Makes the screens and report forms of the sales folder known to the main window.
void registerSalesForms();
