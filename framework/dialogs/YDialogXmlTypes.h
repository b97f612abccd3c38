#pragma once

// The element names of the file browser's controls in window descriptions
// ("directorytree", "filelistbox", "fileselector"), with those of the
// standard widgets.
class YDialogXmlTypes
{
public:
    // Adds the browser's and the widgets' names to the control loader's
    // registry (once).
    static void Install();

private:
    static void Register();
};
