#pragma once

// The element names of the graph editors in window descriptions
// ("grapheditor", "signalgeneratoreditor"), with those of the standard
// widgets.
class YEditorXmlTypes
{
public:
    // Adds the editors' and the widgets' names to the control loader's
    // registry (once).
    static void Install();

private:
    static void Register();
};
