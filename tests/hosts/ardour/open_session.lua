-- Starts the dummy back end and loads the session Y_SESSION_DIR (named
-- Y_SESSION_NAME) as `s`, with its track "t1" as `track`: the opening of the
-- scripts that work on a saved session, which run after it in one chunk.
local dir, name = os.getenv("Y_SESSION_DIR"), os.getenv("Y_SESSION_NAME")
assert(AudioEngine:set_backend("None (Dummy)", "", ""):isnil() == false, "no dummy back end")
assert(AudioEngine:start(false) == 0, "engine did not start")
local s = load_session(dir, name)
assert(s ~= nil, "session not loaded")
local track = s:route_by_name("t1")
assert(not track:isnil(), "track t1 missing")
