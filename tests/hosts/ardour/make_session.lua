-- Creates the session Y_SESSION_DIR (named Y_SESSION_NAME) with one stereo
-- track "t1" and records a take of Y_RECORD_SECONDS from the dummy back end,
-- which the driver then overwrites with its test signal (this interpreter
-- cannot import files).
local dir, name = os.getenv("Y_SESSION_DIR"), os.getenv("Y_SESSION_NAME")
local seconds = tonumber(os.getenv("Y_RECORD_SECONDS") or "1")
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(not backend:isnil(), "no dummy back end")
backend:set_device_name("Silence")
assert(AudioEngine:start(false) == 0, "engine did not start")
local s = create_session(dir, name, 48000)
assert(s ~= nil, "session not created")
local track = s:new_audio_track(2, 2, nil, 1, "t1", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
s:maybe_enable_record(false)
s:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(math.floor((seconds + 0.5) * 1e6))
s:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(500000)
track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
assert(s:save_state("", false, false, false, false, false) == 0, "session not saved")
-- Release every session object before the session goes: the collector
-- would otherwise free them after the session they point into.
track, plugin, insert, pi, processor, export = nil, nil, nil, nil, nil, nil
collectgarbage("collect")
collectgarbage("collect")
close_session()
print("Y_RESULT session-created")
