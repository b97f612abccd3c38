-- Loads the session, inserts the plug-in Y_PLUGIN_NAME of type Y_PLUGIN_TYPE
-- (LXVST or VST3) first on track "t1", sets the parameters Y_PARAMS
-- ("Label=value,..." in the host's units; "#INDEX=value" names a parameter by
-- its index, for labels the host truncates to look alike), exports Y_EXPORT_FRAMES frames as
-- Y_EXPORT_NAME with preset Y_EXPORT_PRESET and saves the session. Prints each
-- parameter's value before (Y_INITIAL) and after (Y_PARAM) the settings.
local plugin = ARDOUR.LuaAPI.new_plugin(s, os.getenv("Y_PLUGIN_NAME"), ARDOUR.PluginType[os.getenv("Y_PLUGIN_TYPE")], "")
assert(not plugin:isnil(), "plug-in not in the scan cache, or it failed to instantiate")
assert(track:add_processor_by_index(plugin, 0, nil, true) == 0, "plug-in not inserted")
local insert = plugin:to_insert()
print("Y_PLUGIN", insert:plugin(0):name())

local wanted, pending = {}, 0
for pair in string.gmatch(os.getenv("Y_PARAMS") or "", "[^,]+") do
  local label, value = pair:match("^([^=]+)=(.+)$")
  assert(label and tonumber(value), "bad parameter setting " .. pair)
  wanted[label] = tonumber(value)
  pending = pending + 1
end
local pi = insert:plugin(0)
for i = 0, pi:parameter_count() - 1 do
  if pi:parameter_is_input(i) then
    local _, pd = pi:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
    local label = pd[2].label
    local control = insert:to_automatable():automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, i), false)
    -- What the host shows right after the insertion, before any change.
    print("Y_INITIAL", i, label, control:isnil() and "-" or control:get_value())
    for _, key in ipairs({"#" .. i, label}) do
      if wanted[key] ~= nil and not control:isnil() then
        control:set_value(wanted[key], PBD.GroupControlDisposition.NoGroup)
        wanted[key] = nil
        pending = pending - 1
      end
    end
    print("Y_PARAM", i, label, control:isnil() and "-" or control:get_value())
  end
end
for label, _ in pairs(wanted) do print("Y_MISSING_PARAM", label) end
assert(pending == 0, "some parameters were not found")

local export = s:simple_export()
export:set_name(os.getenv("Y_EXPORT_NAME"))
export:set_folder(dir)
export:set_range(0, tonumber(os.getenv("Y_EXPORT_FRAMES")))
assert(export:set_preset(os.getenv("Y_EXPORT_PRESET")), "export preset not found")
assert(export:run_export(), "export failed")
assert(s:save_state("", false, false, false, false, false) == 0, "session not saved")
-- Release every session object before the session goes: the collector
-- would otherwise free them after the session they point into.
track, plugin, insert, pi, processor, export = nil, nil, nil, nil, nil, nil
collectgarbage("collect")
collectgarbage("collect")
close_session()
print("Y_RESULT exported")
