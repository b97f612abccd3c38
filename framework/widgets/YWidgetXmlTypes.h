#pragma once

// The element names of the standard widgets in window descriptions
// ("static", "button", "edit", "listbox", "tracker", ...).
class YWidgetXmlTypes
{
public:
    // Adds the widgets' names to the control loader's registry (once).
    static void Install();

private:
    static void Register();
};
