-- Creates the session Y_SESSION_DIR (named Y_SESSION_NAME) with one stereo
-- track "t1" and records a take of Y_RECORD_SECONDS from the dummy back end,
-- which the driver then overwrites with its test signal (this interpreter
-- cannot import files). With Y_MIDI_NOTES ("57,69,81") "t1" is a MIDI track
-- instead, holding one region of Y_RECORD_SECONDS with those notes in turn,
-- each starting Y_NOTE_FRAMES after the last and sounding Y_NOTE_LENGTH frames.
local dir, name = os.getenv("Y_SESSION_DIR"), os.getenv("Y_SESSION_NAME")
local seconds = tonumber(os.getenv("Y_RECORD_SECONDS") or "1")
local notes = os.getenv("Y_MIDI_NOTES") or ""
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(not backend:isnil(), "no dummy back end")
backend:set_device_name("Silence")
assert(AudioEngine:start(false) == 0, "engine did not start")
local s = create_session(dir, name, 48000)
assert(s ~= nil, "session not created")
local track, region, model, command
if notes ~= "" then
  local spacing, length = tonumber(os.getenv("Y_NOTE_FRAMES")), tonumber(os.getenv("Y_NOTE_LENGTH"))
  assert(spacing and length and length <= spacing, "bad note timing")
  local midi, audio = ARDOUR.DataType("midi"), ARDOUR.DataType("audio")
  track = s:new_midi_track(ARDOUR.ChanCount(midi, 1), ARDOUR.ChanCount(audio, 2), false, ARDOUR.PluginInfo(), nil, nil,
                           1, "t1", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front()
  -- The headless interpreter cannot make an empty MIDI region; bouncing the
  -- new (silent) track makes one of the take's length.
  region = track:bounce_range(0, math.floor(seconds * 48000), ARDOUR.InterThreadInfo(), track:main_outs(), false, "notes")
  assert(not region:isnil(), "no MIDI region")
  track:playlist():add_region(region, Temporal.timepos_t(0), 1, false, 0, 0, false)
  model = region:to_midiregion():midi_source(0):model()
  command = model:new_note_diff_command("notes")
  local map, k = Temporal.TempoMap.read(), 0
  for note in string.gmatch(notes, "[^,]+") do
    local from = map:quarters_at(Temporal.timepos_t(k * spacing))
    local to = map:quarters_at(Temporal.timepos_t(k * spacing + length))
    command:add(ARDOUR.LuaAPI.new_noteptr(1, from, to - from, assert(tonumber(note), "bad note " .. note), 100))
    k = k + 1
  end
  model:apply_command(s, command)
  for n in ARDOUR.LuaAPI.note_list(model):iter() do print("Y_NOTE", n:note(), n:time(), n:length()) end
else
  track = s:new_audio_track(2, 2, nil, 1, "t1", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
  track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
  s:maybe_enable_record(false)
  s:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep(math.floor((seconds + 0.5) * 1e6))
  s:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep(500000)
  track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
end
assert(s:save_state("", false, false, false, false, false) == 0, "session not saved")
-- Release every session object before the session goes: the collector
-- would otherwise free them after the session they point into.
track, region, model, command = nil, nil, nil, nil
collectgarbage("collect")
collectgarbage("collect")
close_session()
print("Y_RESULT session-created")
