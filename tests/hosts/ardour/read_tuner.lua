-- Loads the session, inserts the LV2 plug-in Y_PLUGIN_NAME first on track
-- "t1" and plays the track. At each time of Y_READ_SECONDS prints "Y_READ
-- INDEX SAMPLE VALUE ...": the transport's position and every parameter the
-- plug-in has (its controls, inputs and outputs, in port order), which a
-- tuner reports its reading on.
local plugin = ARDOUR.LuaAPI.new_plugin(s, os.getenv("Y_PLUGIN_NAME"), ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "the LV2 plug-in is not installed or failed to instantiate")
assert(track:add_processor_by_index(plugin, 0, nil, true) == 0, "plug-in not inserted")
local insert = plugin:to_insert()
local count = insert:plugin(0):parameter_count()
-- Plays from the start in real time and reads the controls at each time of
-- Y_READ_SECONDS ("T,..." in seconds from the start, ascending).
s:request_locate(0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(200000)
s:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
local index = 0
for text in string.gmatch(os.getenv("Y_READ_SECONDS") or "", "[^,]+") do
  local at = tonumber(text)
  assert(at, "bad time " .. text)
  local waited = 0
  while s:transport_sample() < at * s:nominal_sample_rate() do
    assert(waited < (at + 5) * 200, "the transport does not roll")
    ARDOUR.LuaAPI.usleep(5000)
    waited = waited + 1
  end
  local values = {}
  for i = 0, count - 1 do
    local value, _ = ARDOUR.LuaAPI.get_plugin_insert_param(insert, i, false)
    values[#values + 1] = string.format("%.9g", value)
  end
  print("Y_READ " .. index .. " " .. s:transport_sample() .. " " .. table.concat(values, " "))
  index = index + 1
end
s:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(200000)
-- Release every session object before the session goes: the collector
-- would otherwise free them after the session they point into.
track, plugin, insert = nil, nil, nil
collectgarbage("collect")
collectgarbage("collect")
close_session()
print("Y_RESULT read")
