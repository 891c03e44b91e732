#pragma once
// Registers the shell's own screens and dialogs with the screen registry, so
// the main window creates them by their form class names (the cloud sign-in,
// the access request, the update manager, the update-scripts screen and the
// portal replication log).
void registerShellForms();
