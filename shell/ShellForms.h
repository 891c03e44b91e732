#pragma once
// Registers the shell's own dialogs and screens that the main window creates
// by class name (the cloud sign-in, the access request, the update manager
// and the update-scripts screen).
void registerShellForms();
