#pragma once
// Registers the shell's own screens with the screen registry, so the main
// window opens them by their form class names.
void registerShellForms();
