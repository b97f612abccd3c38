-- Loads the saved session (which restores the plug-in from its saved state),
-- prints the first plug-in's parameters and exports again as Y_EXPORT_NAME.
local processor = track:nth_plugin(0)
assert(not processor:isnil(), "the saved session has no plug-in")
local insert = processor:to_insert()
local pi = insert:plugin(0)
print("Y_PLUGIN", pi:name())
for i = 0, pi:parameter_count() - 1 do
  if pi:parameter_is_input(i) then
    local _, pd = pi:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
    local control = insert:to_automatable():automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, i), false)
    print("Y_PARAM", i, pd[2].label, control:isnil() and "-" or control:get_value())
  end
end
local export = s:simple_export()
export:set_name(os.getenv("Y_EXPORT_NAME"))
export:set_folder(dir)
export:set_range(0, tonumber(os.getenv("Y_EXPORT_FRAMES")))
assert(export:set_preset(os.getenv("Y_EXPORT_PRESET")), "export preset not found")
assert(export:run_export(), "export failed")
-- Release every session object before the session goes: the collector
-- would otherwise free them after the session they point into.
track, plugin, insert, pi, processor, export = nil, nil, nil, nil, nil, nil
collectgarbage("collect")
collectgarbage("collect")
close_session()
print("Y_RESULT exported")
